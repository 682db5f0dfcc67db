// The save text: any input either is refused or reads to a record inside every range, which writes and
// reads back to itself without further repair.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/platform/Log.h"
#include "fuzz/FuzzFile.h"
#include "game/core/SaveRange.h"
#include "game/core/SaveText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    game::Save_json record;
    const game::SaveReadResult read =
        game::SaveText::Read(std::string_view(reinterpret_cast<const char*>(data), size), record);
    // A refusal is a valid outcome, so the record's contents are checked only when the read
    // reports success.
    if (!read.ok)
        return 0;
    if (record.language < 0 || record.language > 1 || record.controlCar < 0 || record.controlCar > 3 ||
        record.camera < 0 || record.camera > 2 || record.graphics < 0 || record.graphics > 2 ||
        record.choseMap < 0 || record.choseMap > 3 || record.coint < 0 || record.totalDisnace < 0)
        fuzz::Broken("a setting or total out of range");
    // Written as "not inside the range" because every comparison with NaN is false: a NaN volume
    // fails the inner test and is reported, while "below min or above max" would let it pass. The
    // stat check below uses the same form.
    if (!(record.sound >= game::kVolumeMinDb && record.sound <= game::kVolumeMaxDb) ||
        !(record.music >= game::kVolumeMinDb && record.music <= game::kVolumeMaxDb))
        fuzz::Broken("a volume out of range");
    if (record.dateTimeReward.size() > game::kMaxDateTimeText)
        fuzz::Broken("a date text too long");
    for (const game::Car& car : record.cars) {
        for (float s : car.stats)
            if (!(s >= game::kStatMin && s <= game::kStatMax))
                fuzz::Broken("a stat out of range");
        // The top level itself is allowed, so the valid values run from 0 to kUpgradeLevels
        // inclusive.
        for (int u : car.addUpgrade)
            if (u < 0 || u > game::kUpgradeLevels)
                fuzz::Broken("an upgrade level out of range");
        if (!std::isfinite(car.metallic) || !std::isfinite(car.colorH))
            fuzz::Broken("a car float not finite");
    }
    // The round trip starts from the record, not from the raw input, since the first read may
    // already have repaired values.
    const std::string text = game::SaveText::Write(record);
    game::Save_json again;
    const game::SaveReadResult second = game::SaveText::Read(text, again);
    if (!second.ok)
        fuzz::Broken("a written record does not read back");
    // Comparing the two texts covers whatever Write puts out, with no field-by-field comparison of
    // the records.
    if (game::SaveText::Write(again) != text)
        fuzz::Broken("a written record reads back different");
    return 0;
}
