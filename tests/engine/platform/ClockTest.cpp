/*
 * Tests the replaceable clock, held at a fixed time or running with an offset. The setting is
 * process-wide, so the fixture returns to system time after each test.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

namespace {

using engine::Clock;
using engine::DateTime;

class ClockTest : public testing::Test {
protected:
    void TearDown() override { Clock::UseSystem(); }
};

TEST_F(ClockTest, FixedClockMovesOnlyByAdvance) {
    const DateTime start = DateTime::FromCivil(2024, 12, 31, 23, 59, 0);
    Clock::SetFixed(start);
    EXPECT_EQ(Clock::Now(), start);
    EXPECT_EQ(Clock::Now(), start);
    Clock::Advance(90);
    // 90 seconds after 23:59:00 is 00:00:30, here also in the next year.
    EXPECT_EQ(Clock::Now(), DateTime::FromCivil(2025, 1, 1, 0, 0, 30));
    Clock::SetFixed(start);  // a new fixed time starts without the earlier advance
    EXPECT_EQ(Clock::Now(), start);
}

TEST_F(ClockTest, SystemClockTakesAnOffset) {
    const DateTime before = Clock::Now();
    Clock::Advance(86400);
    const double ahead = (Clock::Now() - before).TotalSeconds();
    EXPECT_GE(ahead, 86400.0);
    // The minute of slack covers real time passing between the two readings.
    EXPECT_LT(ahead, 86400.0 + 60.0);
    Clock::UseSystem();
    EXPECT_LT((Clock::Now() - before).TotalSeconds(), 60.0);
}

}  // namespace
