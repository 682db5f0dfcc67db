/*
 * Fixes the engine clock at chosen moments and checks the exact text a timer gets when minutes,
 * hours and days are added to that moment. It then checks that such texts read back as the same
 * moment and that unreadable ones give the current time. The clock has to be set before each call,
 * since both results depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "game/core/DateTimeHandler.h"
#include "tests/game/core/GameCoreFixture.h"

namespace game {
namespace {

using DateTimeHandlerTest = testing::GameCoreTest;
using engine::DateTime;

TEST_F(DateTimeHandlerTest, NewTimerTextsAddDaysHoursMinutes) {
    struct Row {
        DateTime now;
        double addMinute, addHouse, addDays;
        std::string expected;
    };
    // The rows cross each boundary: 21:05 plus 3 hours moves to the next day, 23:30 on December 31
    // plus 45 minutes moves to the next year, and February 28, 2024 gains a leap day. Midnight and
    // noon both print as 12.
    const std::vector<Row> table = {
        {DateTime::FromCivil(2024, 7, 3, 21, 5, 0), 0, 0, 0, "7/3/2024 9:05:00 PM"},
        {DateTime::FromCivil(2024, 7, 3, 21, 5, 0), 0, 0, 1,
         "7/4/2024 9:05:00 PM"},  // the daily reward's timer
        {DateTime::FromCivil(2024, 7, 3, 21, 5, 0), 30, 2, 0, "7/3/2024 11:35:00 PM"},
        {DateTime::FromCivil(2024, 7, 3, 21, 5, 0), 0, 3, 0, "7/4/2024 12:05:00 AM"},
        {DateTime::FromCivil(2024, 12, 31, 23, 30, 0), 45, 0, 0, "1/1/2025 12:15:00 AM"},
        {DateTime::FromCivil(2024, 2, 28, 11, 59, 59), 0, 0, 1, "2/29/2024 11:59:59 AM"},
        {DateTime::FromCivil(2024, 7, 3, 9, 0, 0), 0, 3, 0, "7/3/2024 12:00:00 PM"},
    };
    for (const Row& row : table) {
        engine::Clock::SetFixed(row.now);
        EXPECT_EQ(DateTimeHandler::NewTimerDateTimeString(row.addMinute, row.addHouse, row.addDays),
                  row.expected);
    }
}

TEST_F(DateTimeHandlerTest, ToDateTimeReadsTextsAndTreatsBadOnesAsNow) {
    const DateTime now = DateTime::FromCivil(2030, 1, 15, 8, 0, 0);
    engine::Clock::SetFixed(now);
    EXPECT_EQ(DateTimeHandler::ToDateTime("7/4/2024 9:05:00 PM"), DateTime::FromCivil(2024, 7, 4, 21, 5, 0));
    EXPECT_EQ(DateTimeHandler::ToDateTime("1/1/2099 12:00:00 AM"), DateTime::FromCivil(2099, 1, 1));
    // The third text has the right shape but an impossible month and day, and the last has a valid
    // date with text left over, so neither a matching pattern nor a good beginning is enough.
    for (const char* bad : {"", "tomorrow", "13/40/2024 9:05:00 PM", "7/4/2024 9:05:00 PM extra"})
        EXPECT_EQ(DateTimeHandler::ToDateTime(bad), now) << bad;
    // A timer made now reads back as the same moment.
    EXPECT_EQ(DateTimeHandler::ToDateTime(DateTimeHandler::NewTimerDateTimeString(0, 0, 1)), now.AddDays(1));
}

}  // namespace
}  // namespace game
