/*
 * Reads timer texts against the clock and writes new ones as an offset from the current time.
 */
#include "game/core/DateTimeHandler.h"

#include "engine/platform/Clock.h"

namespace game {

engine::DateTime DateTimeHandler::ToDateTime(std::string_view stringDataTime) {
    if (stringDataTime.empty())
        return engine::Clock::Now();
    if (const auto parsed = engine::DateTime::Parse(stringDataTime))
        return *parsed;
    return engine::Clock::Now();
}

// The parameters run minutes, hours, days, so (30, 2, 1) gives now plus 1 day, 2 hours and 30
// minutes.
std::string DateTimeHandler::NewTimerDateTimeString(double addMinute, double addHouse, double addDays) {
    return engine::Clock::Now().AddDays(addDays).AddHours(addHouse).AddMinutes(addMinute).ToString();
}

}  // namespace game
