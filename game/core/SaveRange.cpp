/*
 * Checks a record's fields in turn and overwrites those outside their limits in place, while a
 * helper gathers notes on the changes. Apply takes settings, totals and volumes first, then the
 * cars one by one, then the chosen car, which is compared with the ids in the car list. What a bad
 * stat or price becomes depends on the catalogue in GlobalCarHandler. A NaN stat is ordinary input
 * here: SaveText leaves one where a stored list gave no usable value.
 */
#include "game/core/SaveRange.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/SystemInfo.h"
#include "engine/vehicle/MobileControlType.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalSetting.h"

namespace game {

namespace {

class Mender {
public:
    // Joins items with a comma and a space, the form SaveText uses too, so that the two lists can
    // be put end to end.
    void Note(const std::string& what, const char* why) {
        if (!notes_.empty())
            notes_ += ", ";
        notes_ += what + " (" + why + ")";
    }

    // An int setting with a range; out of it the first-launch value stands in.
    void Setting(int& field, int lo, int hi, int firstLaunch, const char* name) {
        if (field >= lo && field <= hi)
            return;
        field = firstLaunch;
        Note(name, "out of range");
    }

    void AtLeastZero(int& field, const std::string& name) {
        if (field >= 0)
            return;
        field = 0;
        Note(name, "below zero");
    }

    void Clamp(float& field, float lo, float hi, const std::string& name) {
        if (std::isfinite(field) && field >= lo && field <= hi)
            return;
        // Non-finite values go to lo and the others to the nearer end: in the range -80 to 0, 5
        // becomes 0, -100 becomes -80 and NaN becomes -80. NaN needs its own case because
        // std::clamp would hand it back.
        field = std::isfinite(field) ? std::clamp(field, lo, hi) : lo;
        Note(name, "out of range");
    }

    std::string& notes() { return notes_; }

private:
    std::string notes_;
};

int FirstLaunchLanguage() {
    return engine::SystemInfo::SystemLanguage() == "Russian" ? 0 : 1;
}

int FirstLaunchGraphics() {
    const int memoryMb = engine::SystemInfo::SystemMemorySizeMb();
    if (memoryMb >= GlobalSetting::kHighGraphicsMb)
        return 2;
    return memoryMb >= GlobalSetting::kMediumGraphicsMb ? 1 : 0;
}

void MendCar(Car& car, size_t index, Mender& m) {
    const std::string prefix = "cars[" + std::to_string(index) + "].";
    // Guards the use of the id as an index into carList; a car with an unknown id gets plain
    // clamping and zero prices.
    const bool known = car.id >= 0 && car.id < GlobalCarHandler::CarCount();
    // Levels are mended before the stats because a stat may be rebuilt from them: a stored level
    // of 9 has to be 4 by then.
    for (size_t i = 0; i < car.addUpgrade.size(); ++i) {
        int& level = car.addUpgrade[i];
        if (level >= 0 && level <= kUpgradeLevels)
            continue;
        level = std::clamp(level, 0, kUpgradeLevels);
        m.Note(prefix + "addUpgrade", "out of range");
    }
    bool mended = false;
    for (size_t i = 0; i < car.stats.size(); ++i) {
        float& stat = car.stats[i];
        if (std::isfinite(stat) && stat >= kStatMin && stat <= kStatMax)
            continue;
        mended = true;
        if (known) {
            // What the garage would have made of this car: the base plus 4 for each level bought.
            const float base = GlobalCarHandler::carList[static_cast<size_t>(car.id)].stats[i];
            // Base 60 with 3 levels gives 72; base 95 with 4 levels would give 111 and stops at
            // 100.
            stat = std::clamp(base + 4.0f * static_cast<float>(car.addUpgrade[i]), kStatMin, kStatMax);
        } else {
            stat = std::isfinite(stat) ? std::clamp(stat, kStatMin, kStatMax) : kStatMin;
        }
    }
    if (mended)
        m.Note(prefix + "stats", known ? "missing or out of range, from the catalogue" : "out of range");
    m.Clamp(car.metallic, 0.0f, 1.0f, prefix + "metallic");
    m.Clamp(car.colorH, 0.0f, 1.0f, prefix + "colorH");

    // A price below zero would pay the player for a repaint or an upgrade: the catalogue's price instead.
    const CarInfo* entry = known ? &GlobalCarHandler::carList[static_cast<size_t>(car.id)] : nullptr;
    const auto price = [&](int& field, int catalogue, const char* name) {
        if (field >= 0)
            return;
        field = entry ? catalogue : 0;
        m.Note(prefix + name, "below zero");
    };
    price(car.price, entry ? entry->price : 0, "price");
    price(car.priceColor, entry ? entry->priceColor : 0, "priceColor");
    price(car.priceUpgrade, entry ? entry->priceUpgrade : 0, "priceUpgrade");
}

}  // namespace

std::string SaveRange::Apply(Save_json& save) {
    Mender m;
    m.Setting(save.language, 0, 1, FirstLaunchLanguage(), "language");
    m.Setting(save.controlCar, 0, 3, static_cast<int>(engine::MobileControlType::Buttons), "controlCar");
    m.Setting(save.camera, 0, 2, 1, "camera");
    m.Setting(save.graphics, 0, 2, FirstLaunchGraphics(), "graphics");
    // The last valid index follows the length of buyMap: four slots give 0 to 3.
    m.Setting(save.choseMap, 0, static_cast<int>(save.buyMap.size()) - 1, 0, "choseMap");
    m.AtLeastZero(save.coint, "coint");
    m.AtLeastZero(save.totalDisnace, "totalDisnace");
    m.Clamp(save.sound, kVolumeMinDb, kVolumeMaxDb, "sound");
    m.Clamp(save.music, kVolumeMinDb, kVolumeMaxDb, "music");
    if (save.dateTimeReward.size() > kMaxDateTimeText) {
        save.dateTimeReward.clear();
        m.Note("dateTimeReward", "too long");
    }
    for (size_t i = 0; i < save.cars.size(); ++i) MendCar(save.cars[i], i, m);

    // The chosen car is one the player owns: the first owned car otherwise (car 0 before any is owned).
    const bool owned = std::any_of(save.cars.begin(), save.cars.end(),
                                   [&](const Car& car) { return car.id == save.choseCar; });
    const int fallback = save.cars.empty() ? 0 : save.cars.front().id;
    // With no cars and choseCar already 0 nothing changes, so a fresh record is not reported as
    // repaired.
    if (!owned && save.choseCar != fallback) {
        save.choseCar = fallback;
        m.Note("choseCar", "not an owned car");
    }
    return std::move(m.notes());
}

}  // namespace game
