/*
 * Turns the record into JSON text and back. Write puts the fields into an ordered object, so an
 * unchanged record gives the same text, which Save relies on to notice changes at quit. Read works
 * in stages: parse, copy usable values over a fresh record through Reader, complete the cars and
 * tasks, then let SaveRange apply the limits. The stages add to one repairs string, and the
 * caller's record is replaced at the very end, so a failed parse leaves it alone. The key names in
 * Write and Read have to match.
 */
#include "game/core/SaveText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/GlobalCarHandler.h"
#include "game/core/NewGame.h"
#include "game/core/SaveRange.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// A float written as the shortest decimal that reads back to it (0.6f as 0.6, not 0.6000000238418579).
double FloatAsDouble(float value) {
    // JSON has no form for NaN or infinity; the library would write null, which Read would then
    // refuse as not a number.
    if (!std::isfinite(value))
        return 0.0;
    char buffer[32];
    // Formatting the float itself picks the fewest digits; reading those digits as a double gives
    // a value that the library prints with the same digits.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double result = 0.0;
    std::from_chars(buffer, end, result);
    return result;
}

template <size_t N>
Json BoolArray(const std::array<bool, N>& values) {
    Json array = Json::array();
    for (bool v : values) array.push_back(v);
    return array;
}

Json CarToJson(const Car& car) {
    Json j = Json::object();
    j["id"] = car.id;
    j["price"] = car.price;
    j["priceColor"] = car.priceColor;
    j["priceUpgrade"] = car.priceUpgrade;
    Json stats = Json::array();
    for (float s : car.stats) stats.push_back(FloatAsDouble(s));
    j["stats"] = std::move(stats);
    Json upgrades = Json::array();
    for (int u : car.addUpgrade) upgrades.push_back(u);
    j["addUpgrade"] = std::move(upgrades);
    j["metallic"] = FloatAsDouble(car.metallic);
    j["colorH"] = FloatAsDouble(car.colorH);
    return j;
}

// Reads values of one object, noting every repair as "path (why)".
class Reader {
public:
    // Holds a reference, so the string must outlive the Reader; in Read it is the result's own
    // repairs member.
    explicit Reader(std::string& repairs) : repairs_(repairs) {}

    void Note(const std::string& path, const char* why) {
        if (!repairs_.empty())
            repairs_ += ", ";
        repairs_ += path + " (" + why + ")";
    }

    static std::optional<int> AsInt(const Json& v) {
        // The library counts unsigned values as integers too, and its parser stores a whole number
        // without a minus sign as unsigned, so the two kinds are told apart before a 64-bit type
        // is chosen.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            const auto n = v.get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(n);
        }
        if (v.is_number_unsigned()) {
            const auto n = v.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return std::nullopt;
            return static_cast<int>(n);
        }
        if (v.is_number_float()) {
            // 12.9 gives 12 and -12.9 gives -12. The lower limit lies one below the lowest int
            // because -2147483648.5 still truncates to a value that fits. The test comes before
            // the cast, which is undefined outside int's range.
            const double d = v.get<double>();
            // Any finite number inside int's range, truncated toward zero.
            if (!std::isfinite(d) || d <= -2147483649.0 || d >= 2147483648.0)
                return std::nullopt;
            return static_cast<int>(d);
        }
        return std::nullopt;
    }
    static std::optional<float> AsFloat(const Json& v) {
        if (!v.is_number())
            return std::nullopt;
        const double d = v.get<double>();
        // Tested as a double, before narrowing: 1e39 is finite here yet beyond the largest float,
        // about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return std::nullopt;
        return static_cast<float>(d);
    }

    // An absent key leaves the field as it was without a note; a present key of the wrong kind
    // also keeps the field but is noted. Int, Float and String follow the same rule.
    void Bool(const Json& obj, const char* key, bool& field, const std::string& prefix = {}) {
        const auto it = obj.find(key);
        if (it == obj.end())
            return;
        if (it->is_boolean())
            field = it->get<bool>();
        else
            Note(prefix + key, "not true/false");
    }
    void Int(const Json& obj, const char* key, int& field, const std::string& prefix = {}) {
        const auto it = obj.find(key);
        if (it == obj.end())
            return;
        // AsInt gives nothing for two reasons, and the JSON kind picks the message: 3000000000 is
        // out of range, while "12" in quotes is not a number.
        if (auto v = AsInt(*it))
            field = *v;
        else
            Note(prefix + key, it->is_number() ? "out of range" : "not a number");
    }
    void Float(const Json& obj, const char* key, float& field, const std::string& prefix = {}) {
        const auto it = obj.find(key);
        if (it == obj.end())
            return;
        if (auto v = AsFloat(*it))
            field = *v;
        else
            Note(prefix + key, it->is_number() ? "out of range" : "not a number");
    }
    void String(const Json& obj, const char* key, std::string& field) {
        const auto it = obj.find(key);
        if (it == obj.end())
            return;
        if (it->is_string())
            field = it->get<std::string>();
        else
            Note(key, "not a text");
    }

    // A fixed-length array: stored elements are kept, the rest stay fresh, extra ones are dropped.
    template <class T, size_t N, class Convert>
    void Array(const Json& obj, const char* key, std::array<T, N>& field, Convert convert,
               const std::string& prefix = {}) {
        const auto it = obj.find(key);
        if (it == obj.end())
            return;
        if (!it->is_array()) {
            Note(prefix + key, "not an array");
            return;
        }
        // A wrong length is noted, but the shared part is still read: [true, false] for the four
        // slots of buyMap sets slots 0 and 1 and leaves 2 and 3 as they were.
        if (it->size() != N)
            Note(prefix + key, it->size() < N ? "too short" : "too long");
        // A flag, so that several bad elements give one note; their slots keep the previous value
        // and later elements stay in position.
        bool badElement = false;
        for (size_t i = 0; i < N && i < it->size(); ++i) {
            if (auto v = convert((*it)[i]))
                field[i] = *v;
            else
                badElement = true;
        }
        if (badElement)
            Note(prefix + key, "bad element");
    }

    static std::optional<bool> AsBool(const Json& v) {
        if (v.is_boolean())
            return v.get<bool>();
        return std::nullopt;
    }

private:
    std::string& repairs_;
};

// SaveRange.cpp uses the same 4 when it rebuilds a bad stat, so the two values must change
// together.
constexpr float kStatPerUpgrade = 4.0f;  // an owned car's stat is its base plus this per level bought

Car CarFromJson(const Json& j, Reader& r, const std::string& prefix) {
    Car car;
    r.Int(j, "id", car.id, prefix);
    // A damaged or hand-edited record may lack fields; zeros would leave a car that cannot move. Those
    // fields come from the car's catalogue entry instead: its prices and paint, and its stats as bought
    // (the base plus the stored upgrade levels).
    std::string missing;
    for (const char* key :
         {"price", "priceColor", "priceUpgrade", "stats", "addUpgrade", "metallic", "colorH"})
        if (!j.contains(key))
            missing += std::string(missing.empty() ? "" : ", ") + key;
    const bool inCatalogue = car.id >= 0 && car.id < GlobalCarHandler::CarCount();
    // Replaces the whole car, so it has to run after the id is read and before the other stored
    // values, which then overwrite the catalogue's. With an id outside the catalogue, absent
    // fields keep a new Car's values.
    if (!missing.empty() && inCatalogue)
        car = GlobalCarHandler::NewCar(car.id);
    // A stat the stored list does not give (or gives badly) stays NaN here, so that the range step can tell
    // it from a stored 0 and take it from the catalogue.
    if (j.contains("stats"))
        car.stats.fill(std::numeric_limits<float>::quiet_NaN());
    r.Int(j, "price", car.price, prefix);
    r.Int(j, "priceColor", car.priceColor, prefix);
    r.Int(j, "priceUpgrade", car.priceUpgrade, prefix);
    r.Array(j, "stats", car.stats, &Reader::AsFloat, prefix);
    r.Array(j, "addUpgrade", car.addUpgrade, &Reader::AsInt, prefix);
    r.Float(j, "metallic", car.metallic, prefix);
    r.Float(j, "colorH", car.colorH, prefix);
    // Without a stored list the stats are still those of the catalogue car, so the bought levels
    // are added here: a base of 60 with level 2 gives 68. The levels have not been through
    // SaveRange yet, hence the clamp, which makes a stored 9 count as 4.
    if (!j.contains("stats") && inCatalogue)
        for (size_t i = 0; i < car.stats.size(); ++i)
            car.stats[i] += kStatPerUpgrade * static_cast<float>(std::clamp(car.addUpgrade[i], 0, 4));
    if (!missing.empty())
        r.Note(prefix + "{" + missing + "}", inCatalogue ? "missing, taken from the catalogue" : "missing");
    return car;
}

// The task list holds one entry per task: a short list is filled with fresh tasks at its end (an empty one is
// the first-run set-up's to fill), and a level or count outside its range is brought into it.
void MendTasks(std::vector<TaskSave>& tasks, Reader& r) {
    // A list longer than the task count keeps its length.
    if (!tasks.empty() && tasks.size() < static_cast<size_t>(NewGame::kTaskCount)) {
        r.Note("task", "too short, filled with fresh tasks");
        tasks.resize(NewGame::kTaskCount);
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        TaskSave& t = tasks[i];
        const std::string prefix = "task[" + std::to_string(i) + "].";
        if (t.lv < 0 || t.lv > TaskSave::kFinished) {
            r.Note(prefix + "lv", "out of range");
            t.lv = std::clamp(t.lv, 0, TaskSave::kFinished);
        }
        if (t.progress < 0) {
            r.Note(prefix + "progress", "negative");
            t.progress = 0;
        }
    }
}

}  // namespace

// ordered_json keeps the order in which keys are added. A new field needs a line here and one in
// Read, or it falls back to its fresh value on the next load.
std::string SaveText::Write(const Save_json& s) {
    Json j = Json::object();
    j["newGame"] = s.newGame;
    j["rules"] = s.rules;
    j["speedMpH"] = s.speedMpH;
    j["rate"] = s.rate;
    j["addDailyReward"] = BoolArray(s.addDailyReward);
    j["takeDailyReward"] = BoolArray(s.takeDailyReward);
    j["buyMap"] = BoolArray(s.buyMap);
    j["passRewardFree"] = BoolArray(s.passRewardFree);
    j["passRewardPass"] = BoolArray(s.passRewardPass);
    j["coint"] = s.coint;
    j["choseCar"] = s.choseCar;
    j["language"] = s.language;
    j["controlCar"] = s.controlCar;
    j["camera"] = s.camera;
    j["choseMap"] = s.choseMap;
    j["graphics"] = s.graphics;
    j["totalDisnace"] = s.totalDisnace;
    j["dangerCollision"] = s.dangerCollision;
    j["overtaking"] = s.overtaking;
    j["lvPass"] = s.lvPass;
    j["sound"] = FloatAsDouble(s.sound);
    j["music"] = FloatAsDouble(s.music);
    j["dateTimeReward"] = s.dateTimeReward;
    // Stored as the enum's number; Read passes it through SceneFromValue, and a number refused
    // there leaves the fresh scene.
    j["scene"] = static_cast<int>(s.scene);
    Json cars = Json::array();
    for (const Car& car : s.cars) cars.push_back(CarToJson(car));
    j["cars"] = std::move(cars);
    Json tasks = Json::array();
    for (const TaskSave& t : s.task) {
        Json task = Json::object();
        task["lv"] = t.lv;
        task["progress"] = t.progress;
        tasks.push_back(std::move(task));
    }
    j["task"] = std::move(tasks);
    // Invalid UTF-8 in a text (it can only come from a bad stored copy) is replaced, not thrown.
    return j.dump(4, ' ', false, Json::error_handler_t::replace);
}

SaveReadResult SaveText::Read(std::string_view text, Save_json& out) {
    SaveReadResult result;
    // With exceptions off, a syntax error gives a discarded value instead of a throw; the early
    // return then carries ok false and no repairs.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object())
        return result;

    Save_json s;
    Reader r(result.repairs);
    r.Bool(j, "newGame", s.newGame);
    r.Bool(j, "rules", s.rules);
    r.Bool(j, "speedMpH", s.speedMpH);
    r.Bool(j, "rate", s.rate);
    r.Array(j, "addDailyReward", s.addDailyReward, &Reader::AsBool);
    r.Array(j, "takeDailyReward", s.takeDailyReward, &Reader::AsBool);
    r.Array(j, "buyMap", s.buyMap, &Reader::AsBool);
    r.Array(j, "passRewardFree", s.passRewardFree, &Reader::AsBool);
    r.Array(j, "passRewardPass", s.passRewardPass, &Reader::AsBool);
    r.Int(j, "coint", s.coint);
    r.Int(j, "choseCar", s.choseCar);
    r.Int(j, "language", s.language);
    r.Int(j, "controlCar", s.controlCar);
    r.Int(j, "camera", s.camera);
    r.Int(j, "choseMap", s.choseMap);
    r.Int(j, "graphics", s.graphics);
    r.Int(j, "totalDisnace", s.totalDisnace);
    r.Int(j, "dangerCollision", s.dangerCollision);
    r.Int(j, "overtaking", s.overtaking);
    r.Int(j, "lvPass", s.lvPass);
    r.Float(j, "sound", s.sound);
    r.Float(j, "music", s.music);
    r.String(j, "dateTimeReward", s.dateTimeReward);
    if (const auto it = j.find("scene"); it != j.end()) {
        const auto value = Reader::AsInt(*it);
        const auto scene = value ? SceneFromValue(*value) : std::nullopt;
        if (scene)
            s.scene = *scene;
        else
            r.Note("scene", "not a scene");
    }
    if (const auto it = j.find("cars"); it != j.end()) {
        if (!it->is_array()) {
            r.Note("cars", "not an array");
        } else {
            // Dropping an entry moves later cars up. Notes made here keep the stored index, while
            // SaveRange numbers the cars that were kept: if entry 0 is dropped, stored car 1 is
            // cars[1] here and cars[0] there.
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string prefix = "cars[" + std::to_string(i) + "].";
                if ((*it)[i].is_object())
                    s.cars.push_back(CarFromJson((*it)[i], r, prefix));
                else
                    r.Note("cars[" + std::to_string(i) + "]", "not a car, dropped");
            }
        }
    }
    if (const auto it = j.find("task"); it != j.end()) {
        if (!it->is_array()) {
            r.Note("task", "not an array");
        } else {
            // The index is the task id, so a bad entry becomes a fresh one rather than shifting the rest.
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string prefix = "task[" + std::to_string(i) + "].";
                // Made anew for each entry, so a missing or bad field takes the default and not
                // the previous task's value.
                TaskSave t;
                if ((*it)[i].is_object()) {
                    r.Int((*it)[i], "lv", t.lv, prefix);
                    r.Int((*it)[i], "progress", t.progress, prefix);
                } else {
                    r.Note("task[" + std::to_string(i) + "]", "not a task, fresh");
                }
                s.task.push_back(t);
            }
            MendTasks(s.task, r);
        }
    }
    // Has to follow all the reading: it replaces the NaN stats left by CarFromJson and checks
    // choseCar against the finished car list.
    const std::string mended = SaveRange::Apply(s);
    if (!mended.empty())
        result.repairs += (result.repairs.empty() ? "" : ", ") + mended;
    out = std::move(s);
    result.ok = true;
    return result;
}

}  // namespace game
