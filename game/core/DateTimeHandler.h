#pragma once
/// Timer texts of the record ("7/3/2024 9:05:00 PM", en-US general form) read from and made on the clock
/// service.

#include <string>
#include <string_view>

#include "engine/platform/DateTime.h"

namespace game {

class DateTimeHandler {
public:
    /// The date-time of `stringDataTime`; now when the text is empty or does not parse (a timer that is due).
    static engine::DateTime ToDateTime(std::string_view stringDataTime);
    /// Now plus `addDays` days, then `addHouse` hours, then `addMinute` minutes, as text.
    static std::string NewTimerDateTimeString(double addMinute, double addHouse, double addDays);
};

}  // namespace game
