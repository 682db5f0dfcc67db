/*
 * Tests calendar dates and time spans: writing and parsing their text, adding to them and
 * subtracting them. Most tests are tables of cases run through one loop, with the case's text or
 * name in the failure message. Dates run from the start of year 1 to the end of year 9999; finite
 * sums that pass either end stop there, while infinite or not-a-number amounts leave the date
 * unchanged.
 */
#include "engine/platform/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::DateTime;
using engine::TimeSpan;

TEST(DateTime, TextRoundTrip) {
    struct Case {
        DateTime t;
        const char* text;
    };
    // Month, day and hour are written without padding, minute and second with two digits and the
    // year with four. Midnight and noon both show hour 12, told apart by AM and PM.
    const Case cases[] = {
        {DateTime::FromCivil(2024, 7, 3, 21, 5, 0), "7/3/2024 9:05:00 PM"},
        {DateTime::FromCivil(2099, 1, 1), "1/1/2099 12:00:00 AM"},                // midnight
        {DateTime::FromCivil(2024, 12, 25, 12, 0, 0), "12/25/2024 12:00:00 PM"},  // noon
        {DateTime::FromCivil(2024, 2, 29, 0, 59, 59), "2/29/2024 12:59:59 AM"},   // leap day
        {DateTime::FromCivil(2023, 10, 10, 11, 59, 9), "10/10/2023 11:59:09 AM"},
        {DateTime::FromCivil(1, 1, 1), "1/1/0001 12:00:00 AM"},
        {DateTime::FromCivil(9999, 12, 31, 23, 59, 59), "12/31/9999 11:59:59 PM"},
    };
    for (const Case& c : cases) {
        // Writing and parsing are each checked against the literal text, so matching mistakes in
        // the two cannot cancel out.
        EXPECT_EQ(c.t.ToString(), c.text);
        auto parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.t) << c.text;
    }
}

TEST(DateTime, ParsesIsoAndLooseCase) {
    const DateTime expected = DateTime::FromCivil(2024, 7, 3, 21, 5, 0);
    // The ISO forms use a 24-hour clock and the others need AM or PM. Lower-case pm, leading zeros
    // and surrounding white space are accepted.
    for (const char* text : {"2024-07-03T21:05:00", "2024-07-03 21:05:00", "7/3/2024 9:05:00 pm",
                             "07/03/2024 09:05:00 PM", " 7/3/2024 9:05:00 PM\n"}) {
        auto parsed = DateTime::Parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, expected) << text;
    }
    auto fraction = DateTime::Parse("2024-07-03T21:05:00.250");
    ASSERT_TRUE(fraction.has_value());
    EXPECT_EQ(fraction->Millisecond(), 250);
}

TEST(DateTime, RejectsBadTexts) {
    // Fields must be in range for their date and clock: 2023 has no 29 February, and with AM or PM
    // the hour runs from 1 to 12, so both 0 and 13 fail. The shape must fit too: a missing AM or
    // PM, a two-digit year, a one-digit minute, a sign, a zone letter, a date without a time or
    // trailing text all make the parse fail.
    for (const char* text : {"",
                             "   ",
                             "13/40/2024 9:05:00 PM",
                             "13/1/2024 9:05:00 PM",
                             "2/29/2023 9:05:00 PM",
                             "2/30/2024 1:00:00 AM",
                             "7/3/2024 13:05:00 PM",
                             "7/3/2024 0:05:00 AM",
                             "7/3/2024 9:60:00 PM",
                             "7/3/2024 9:05:60 PM",
                             "7/3/2024 9:05:00",
                             "7/3/2024 9:05:00 PMx",
                             "7/3/2024 9:05:00 PM garbage",
                             "7/3/24 9:05:00 PM",
                             "2024-07-03T25:00:00",
                             "2024-13-03T10:00:00",
                             "2024-07-03T21:05:00Z",
                             "2024-07-03",
                             "0/1/2024 1:00:00 AM",
                             "1/1/0000 1:00:00 AM",
                             "now",
                             "7/3/2024 9:5:00 PM",
                             "-7/3/2024 9:05:00 PM"}) {
        // The quotes make the empty and blank texts visible in a failure message.
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
    }
}

TEST(DateTime, CalendarArithmeticCrossesMonthAndYearEnds) {
    struct Case {
        DateTime from;
        DateTime result;
        DateTime expected;
    };
    const DateTime newYearsEve = DateTime::FromCivil(2023, 12, 31, 23, 30, 0);
    const DateTime leapEve = DateTime::FromCivil(2024, 2, 28, 12, 0, 0);
    // 28 February is day 59 of the year, so going back 24 * 59 hours lands on 31 December. Adding
    // 365 days to it in 2024 passes 29 February and so ends on 27 February, a day short of the
    // same date. Going back 721 minutes, or 12 hours and 1 minute, from noon gives 23:59 the day
    // before.
    const Case cases[] = {
        {newYearsEve, newYearsEve.AddMinutes(45), DateTime::FromCivil(2024, 1, 1, 0, 15, 0)},
        {newYearsEve, newYearsEve.AddDays(1), DateTime::FromCivil(2024, 1, 1, 23, 30, 0)},
        {leapEve, leapEve.AddDays(1), DateTime::FromCivil(2024, 2, 29, 12, 0, 0)},
        {leapEve, leapEve.AddDays(2), DateTime::FromCivil(2024, 3, 1, 12, 0, 0)},
        {leapEve, leapEve.AddHours(-24 * 59), DateTime::FromCivil(2023, 12, 31, 12, 0, 0)},
        {leapEve, leapEve.AddDays(365), DateTime::FromCivil(2025, 2, 27, 12, 0, 0)},
        {leapEve, leapEve.AddDays(0.5), DateTime::FromCivil(2024, 2, 29, 0, 0, 0)},
        {leapEve, leapEve.AddMinutes(-721), DateTime::FromCivil(2024, 2, 27, 23, 59, 0)},
        {DateTime::FromCivil(2100, 2, 28), DateTime::FromCivil(2100, 2, 28).AddDays(1),
         DateTime::FromCivil(2100, 3, 1)},  // 2100 is not a leap year
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.from.ToString() << " -> " << c.result.ToString();

    // Beyond the calendar (a clock text of the last day plus a day's timer, a huge script step): held at its
    // ends, the game goes on.
    const DateTime last = DateTime::FromCivil(9999, 12, 31, 23, 0, 0);
    // The result is later than 23:00 on the last day: the sum goes to the very end of the calendar
    // instead of being dropped.
    EXPECT_EQ(last.AddDays(1).ToString(), "12/31/9999 11:59:59 PM");
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).AddSeconds(-5.0), DateTime::FromCivil(1, 1, 1));
    // Infinity is ignored rather than held at the end, so the time stays 23:00.
    EXPECT_EQ(last.AddSeconds(std::numeric_limits<double>::infinity()), last);

    const DateTime t = DateTime::FromCivil(2024, 7, 3, 21, 5, 7);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 7);
    EXPECT_EQ(t.Day(), 3);
    EXPECT_EQ(t.Hour(), 21);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 7);
}

TEST(DateTime, ArithmeticStopsAtTheEndsOfTheCalendar) {
    // The end of the calendar is the last millisecond of its last day, 23:59:59.999.
    const DateTime last = DateTime::FromCivil(9999, 12, 31, 23, 59, 59).AddSeconds(0.999);
    const DateTime first = DateTime::FromCivil(1, 1, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        DateTime result, expected;
    };
    // Lies 0.999 seconds before the end, so an ignored amount, which gives t, can be told from a
    // clamped one, which gives last.
    const DateTime t = DateTime::FromCivil(9999, 12, 31, 23, 59, 59);
    const Case cases[] = {
        {"a day past the last second", t.AddDays(1), last},
        {"ten thousand years on", DateTime::FromCivil(2024, 7, 3).AddDays(3.65e6), last},
        {"before the first day", DateTime::FromCivil(1, 1, 2).AddDays(-2), first},
        {"huge", t.AddSeconds(1e300), last},
        {"huge back", t.AddSeconds(-1e300), first},
        {"not a number", t.AddHours(nan), t},
        {"infinite", t.AddMinutes(inf), t},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name << ": " << c.result.ToString();
    EXPECT_EQ(t.AddDays(1).ToString(), "12/31/9999 11:59:59 PM");
    // The text holds whole seconds, so the .999 of the clamped value is lost and parsing gives t,
    // not last.
    EXPECT_EQ(DateTime::Parse(t.AddDays(1).ToString()), t);
}

TEST(TimeSpan, DifferenceAndHmsText) {
    const DateTime a = DateTime::FromCivil(2024, 7, 3, 21, 5, 0);
    EXPECT_DOUBLE_EQ((a.AddDays(1) - a).TotalSeconds(), 86400.0);
    // Subtracting a later time from an earlier one gives a negative span.
    EXPECT_DOUBLE_EQ((a - a.AddSeconds(90)).TotalSeconds(), -90.0);

    struct Case {
        double seconds;
        const char* text;
    };
    // Whole days are dropped, so 86400 + 7322 seconds shows just the 7322, which is 02:02:02.
    // Fractions are cut off, not rounded, so 59.999 stays at 59 seconds. The sign is not shown:
    // -3661 reads the same as 3661.
    const Case cases[] = {
        {0, "00:00:00"},     {59.999, "00:00:59"},       {3661, "01:01:01"},  {86399, "23:59:59"},
        {86400, "00:00:00"}, {86400 + 7322, "02:02:02"}, {-3661, "01:01:01"}, {0.3, "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeSpan{c.seconds}.ToHms(), c.text) << c.seconds;
    EXPECT_EQ((a.AddHours(23).AddMinutes(59).AddSeconds(30) - a).ToHms(), "23:59:30");
}

}  // namespace
