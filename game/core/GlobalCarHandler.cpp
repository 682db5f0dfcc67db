/*
 * Loads car models from a JSON file into a static catalogue and makes the player's owned cars from
 * it. Reading accepts entries one by one and insists that an id equals its position, which is what
 * lets a lookup index the list directly instead of searching. Owned cars are copies kept in the
 * save record, so later changes to the catalogue do not reach them. The catalogue has to be
 * published before a car is made, since an id that is not found yields the blank entry.
 */
#include "game/core/GlobalCarHandler.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

#include "game/core/JsonFields.h"

namespace game {

namespace {

using Json = nlohmann::json;

// The bounds are inclusive, and `out` is written only when the value passes.
bool ReadFloat(const Json& entry, const char* key, float lo, float hi, float& out) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number())
        return false;
    const double d = it->get<double>();
    // Negating the range test also turns away a NaN, for which both comparisons are false.
    if (!(d >= lo && d <= hi))
        return false;
    out = static_cast<float>(d);
    return true;
}

// An empty text counts as bad, although `out` has been overwritten by then.
bool ReadText(const Json& entry, const char* key, std::string& out) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return false;
    out = it->get<std::string>();
    return !out.empty();
}

// One entry, or the name of the first field that is wrong.
const char* ReadEntry(const Json& entry, int position, CarInfo& car) {
    if (!entry.is_object())
        return "entry";
    // The entry at position 1 must carry id 1, so a gap, a repeat or a swap ends the catalogue
    // here.
    if (!ReadInt(entry, "id", car.id) || car.id != position)
        return "id";
    if (!ReadInt(entry, "price", car.price))
        return "price";
    if (!ReadInt(entry, "priceColor", car.priceColor))
        return "priceColor";
    if (!ReadInt(entry, "priceUpgrade", car.priceUpgrade))
        return "priceUpgrade";
    const auto stats = entry.find("stats");
    // The size must match exactly, because the loop below indexes both arrays with the same
    // counter.
    if (stats == entry.end() || !stats->is_array() || stats->size() != car.stats.size())
        return "stats";
    for (size_t i = 0; i < car.stats.size(); ++i) {
        const Json& s = (*stats)[i];
        if (!s.is_number() || !(s.get<double>() >= 0.0 && s.get<double>() <= 100.0))
            return "stats";
        car.stats[i] = s.get<float>();
    }
    if (!ReadFloat(entry, "metallic", 0.0f, 1.0f, car.metallic))
        return "metallic";
    if (!ReadFloat(entry, "colorH", 0.0f, 1.0f, car.colorH))
        return "colorH";
    if (!ReadText(entry, "model", car.model))
        return "model";
    if (!ReadText(entry, "name", car.name))
        return "name";
    return nullptr;
}

// The entry is a function-local static, so the reference ShowCarInfo returns stays valid after the
// call.
const CarInfo& UnknownCar() {
    static const CarInfo unknown = [] {
        CarInfo c;
        c.model = "hatch";
        c.name = "?";
        return c;
    }();
    return unknown;
}

}  // namespace

// This copies, so carList_slot keeps its entries. The assignment replaces whatever was published
// before, and references ShowCarInfo gave into the old list must not be used afterwards.
void GlobalCarHandler::Awake() {
    carList = carList_slot;
}

bool GlobalCarHandler::ReadCatalogue(const std::string& path, std::vector<CarInfo>& out) {
    out.clear();
    constexpr std::size_t kMaxCatalogueBytes = 4u << 20;
    std::string text;
    if (!engine::Storage::ReadText(path, text, kMaxCatalogueBytes)) {
        engine::Log::Error("Car catalogue " + path + ": cannot be read");
        return false;
    }
    const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Text that fails to parse is not an object either, so it takes the end iterator and falls
    // into the error below.
    const auto cars = j.is_object() ? j.find("cars") : j.end();
    if (j.is_discarded() || !j.is_object() || cars == j.end() || !cars->is_array()) {
        engine::Log::Error("Car catalogue " + path + ": not a JSON object with a \"cars\" list");
        return false;
    }
    for (size_t i = 0; i < cars->size(); ++i) {
        CarInfo car;
        if (const char* bad = ReadEntry((*cars)[i], static_cast<int>(i), car)) {
            // Ids are positions, so nothing after a bad entry can be placed: the catalogue ends here.
            engine::Log::Error("Car catalogue " + path + ": entry " + std::to_string(i) + " has a bad " +
                               bad + "; the catalogue ends before it");
            break;
        }
        out.push_back(std::move(car));
    }
    // Entries read before a bad one still count: a bad entry 15 leaves 15 cars and the read
    // succeeds, while a bad entry 12 leaves 12 and fails. `out` keeps those 12 even then.
    if (out.size() < static_cast<size_t>(kGarageCars)) {
        engine::Log::Error("Car catalogue " + path + ": " + std::to_string(out.size()) +
                           " usable cars, the garage needs " + std::to_string(kGarageCars));
        return false;
    }
    return true;
}

bool GlobalCarHandler::LoadCatalogue(const std::string& path) {
    std::vector<CarInfo> cars;
    const bool ok = ReadCatalogue(path, cars);
    // The list is published even when the read failed, so carList may end up short or empty;
    // callers have to look at the result.
    carList = std::move(cars);
    return ok;
}

const CarInfo& GlobalCarHandler::ShowCarInfo(int id) {
    if (id >= 0 && static_cast<size_t>(id) < carList.size())
        return carList[static_cast<size_t>(id)];
    engine::Log::InfoOnce("CarInfo:" + std::to_string(id),
                          "Car catalogue: no car " + std::to_string(id) + ", a blank one stands in");
    return UnknownCar();
}

int GlobalCarHandler::CarCount() {
    return static_cast<int>(carList.size());
}

// For an unknown id the record carries id 0, taken from the blank entry, and not the id that was
// asked for.
Car GlobalCarHandler::NewCar(int id) {
    const CarInfo& info = ShowCarInfo(id);
    Car car;
    car.id = info.id;
    car.price = info.price;
    car.priceColor = info.priceColor;
    car.priceUpgrade = info.priceUpgrade;
    for (size_t i = 0; i < car.stats.size() && i < info.stats.size(); ++i) car.stats[i] = info.stats[i];
    car.metallic = info.metallic;
    car.colorH = info.colorH;
    return car;
}

// The record is appended before the event goes out, so a handler of `addCar` already finds it.
void GlobalCarHandler::AddCar(int id) {
    Save::save.cars.push_back(NewCar(id));
    GlobalEvent::addCar.RaiseIfBound();
}

// The pointer leads into the save record itself, so a change made through it changes the stored
// car. With two records of one id, the earlier one is returned.
Car* GlobalCarHandler::FindCar(int id) {
    for (Car& car : Save::save.cars)
        if (car.id == id)
            return &car;
    return nullptr;
}

}  // namespace game
