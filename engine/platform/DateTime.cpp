/*
 * Keeps a date-time as one count of milliseconds from the start of year 1 and converts it to and
 * from calendar fields and text. Parsing goes from text through a small cursor to checked fields,
 * then through FromCivil to the count; the getters and ToString work back from the count.
 * Arithmetic passes through AddSeconds, which holds results inside the calendar, so the count
 * stays between 0 and kMaxMs. The getters rely on that, since their divisions expect a count that
 * is not negative.
 */
#include "engine/platform/DateTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86400 * kMsPerSecond;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kDaysTo1970 = 719162;
constexpr std::int64_t kMaxMs = (3652059 * kMsPerDay) - 1;  // 9999-12-31 23:59:59.999

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
    // negative years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For 3 July the month index is 4, (153 * 4 + 2) / 5 = 122 days lie before
    // July, and 122 + 3 - 1 = 124.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days separate 0000-03-01 from 1970-01-01. For 2024-07-03, era 5 and day 8890 of the
    // era give 730485 + 8890 - 719468 = 19907.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, with corrections for century years and the
    // era's last day. Day 8890 gives (8890 - 6) / 365 = 24, so the year is 2024 in era 5.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the previous year, so they get their year back here.
    const int y = static_cast<int>(yoe + era * 400) + (m <= 2);
    return {y, m, d};
}

std::int64_t DayNumber(std::int64_t ms) {
    return ms / kMsPerDay;
}  // ms is never negative
std::int64_t MsOfDay(std::int64_t ms) {
    return ms % kMsPerDay;
}

Civil CivilOf(std::int64_t ms) {
    return CivilFromDays(DayNumber(ms) - kDaysTo1970);
}

// A small cursor over the text being parsed.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos == text.size(); }
    // Moves on only when the character matches, so a caller can try one literal and then another
    // at the same place.
    bool Literal(char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // An unsigned number of minDigits to maxDigits digits.
    bool Number(int minDigits, int maxDigits, int& out) {
        std::size_t start = pos;
        // Stops at maxDigits even if more digits follow; the surplus is left to fail the caller's
        // next step. With too few digits the cursor has still moved, so callers give up on a
        // false.
        while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) && text[pos] >= '0' &&
               text[pos] <= '9')
            ++pos;
        if (pos - start < static_cast<std::size_t>(minDigits))
            return false;
        std::from_chars(text.data() + start, text.data() + pos, out);
        return true;
    }
    bool Spaces() {
        std::size_t start = pos;
        while (pos < text.size() && text[pos] == ' ') ++pos;
        return pos > start;
    }
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// "M/d/yyyy h:mm:ss AM|PM"
std::optional<DateTime> ParseUs(std::string_view text) {
    Reader r{text};
    int month, day, year, hour, minute, second;
    if (!r.Number(1, 2, month) || !r.Literal('/') || !r.Number(1, 2, day) || !r.Literal('/') ||
        !r.Number(4, 4, year) || !r.Spaces() || !r.Number(1, 2, hour) || !r.Literal(':') ||
        !r.Number(2, 2, minute) || !r.Literal(':') || !r.Number(2, 2, second) || !r.Spaces())
        return std::nullopt;
    // What is left must be exactly the two letters of AM or PM, so trailing text is refused.
    std::string_view rest = text.substr(r.pos);
    if (rest.size() != 2 || (rest[1] != 'M' && rest[1] != 'm'))
        return std::nullopt;
    bool pm;
    if (rest[0] == 'A' || rest[0] == 'a') {
        pm = false;
    } else if (rest[0] == 'P' || rest[0] == 'p') {
        pm = true;
    } else {
        return std::nullopt;
    }
    if (hour < 1 || hour > 12)
        return std::nullopt;
    // 12 counts as 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 9 PM is 21.
    int hour24 = hour % 12 + (pm ? 12 : 0);
    // Checked first because FromCivil treats bad fields as a broken invariant, and a bad text must
    // only give nullopt.
    if (!DateTime::IsValidCivil(year, month, day, hour24, minute, second))
        return std::nullopt;
    return DateTime::FromCivil(year, month, day, hour24, minute, second);
}

// "yyyy-MM-ddTHH:mm:ss[.fff]" or with a space for the T.
std::optional<DateTime> ParseIso(std::string_view text) {
    Reader r{text};
    int year, month, day, hour, minute, second;
    if (!r.Number(4, 4, year) || !r.Literal('-') || !r.Number(2, 2, month) || !r.Literal('-') ||
        !r.Number(2, 2, day) || !(r.Literal('T') || r.Literal(' ')) || !r.Number(2, 2, hour) ||
        !r.Literal(':') || !r.Number(2, 2, minute) || !r.Literal(':') || !r.Number(2, 2, second))
        return std::nullopt;
    int millis = 0;
    if (r.Literal('.')) {
        std::size_t start = r.pos;
        int fraction;
        if (!r.Number(1, 9, fraction))
            return std::nullopt;
        std::string_view digits = text.substr(start, r.pos - start);
        // Works from the digits, not the number, so leading zeros count: ".5" is 500 ms, ".05" is
        // 50, and ".1239" is cut to 123.
        for (std::size_t i = 0; i < 3; ++i) millis = millis * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    // Anything after the seconds or fraction, such as a "Z" or a zone offset, makes the text
    // invalid.
    if (!r.AtEnd())
        return std::nullopt;
    if (!DateTime::IsValidCivil(year, month, day, hour, minute, second))
        return std::nullopt;
    return DateTime::FromCivil(year, month, day, hour, minute, second).AddSeconds(millis / 1000.0);
}

}  // namespace

bool DateTime::IsValidCivil(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before DaysInMonth runs, since that function indexes its table by month.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    DateTime t;
    // If an installed handler returns, the caller gets the default value, 0001-01-01 00:00:00.
    RL_ASSERT_OR_RETURN_V(IsValidCivil(year, month, day, hour, minute, second), t,
                          "date-time fields out of range");
    std::int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    t.ms = days * kMsPerDay + ((hour * 60LL + minute) * 60LL + second) * kMsPerSecond;
    return t;
}

int DateTime::Year() const {
    return CivilOf(ms).year;
}
int DateTime::Month() const {
    return CivilOf(ms).month;
}
int DateTime::Day() const {
    return CivilOf(ms).day;
}
int DateTime::Hour() const {
    return static_cast<int>(MsOfDay(ms) / (3600 * kMsPerSecond));
}
int DateTime::Minute() const {
    return static_cast<int>(MsOfDay(ms) / (60 * kMsPerSecond) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(MsOfDay(ms) / kMsPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ms % kMsPerSecond);
}

DateTime DateTime::AddSeconds(double s) const {
    const double delta = std::round(s * kMsPerSecond);
    // The largest count, about 3.2e14, is far below 2^53, so a double holds it exactly.
    const double result = static_cast<double>(ms) + delta;
    // The operands come from outside (a clock text, a stored timer, a script): a result beyond the calendar
    // is held at its end (a timer a day past 12/31/9999 waits at the last millisecond), not a reason to stop
    // the game. An amount that is not a number changes nothing.
    if (!std::isfinite(delta) || result < 0 || result > static_cast<double>(kMaxMs))
        Log::InfoOnce("DateTime:range",
                      "Date-time arithmetic beyond years 1 to 9999, held at the calendar's end");
    DateTime t = *this;
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined. An infinite amount, like NaN, leaves the time unchanged.
    if (std::isfinite(delta))
        t.ms = static_cast<std::int64_t>(std::clamp(result, 0.0, static_cast<double>(kMaxMs)));
    return t;
}

DateTime DateTime::AddMinutes(double m) const {
    return AddSeconds(m * 60.0);
}
DateTime DateTime::AddHours(double h) const {
    return AddSeconds(h * 3600.0);
}
DateTime DateTime::AddDays(double d) const {
    // A day is a flat 86400 seconds, so daylight saving changes play no part.
    return AddSeconds(d * 86400.0);
}

std::string DateTime::ToString() const {
    Civil c = CivilOf(ms);
    int hour = Hour();
    int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", c.month, c.day, c.year, hour12, Minute(),
                  Second(), hour < 12 ? "AM" : "PM");
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    text = Trim(text);
    if (text.empty())
        return std::nullopt;
    // The order of the two tries cannot change a result: one form needs a slash after at most two
    // digits, the other a dash after four.
    if (auto t = ParseUs(text))
        return t;
    return ParseIso(text);
}

TimeSpan operator-(const DateTime& a, const DateTime& b) {
    return TimeSpan{static_cast<double>(a.ms - b.ms) / static_cast<double>(kMsPerSecond)};
}

std::string TimeSpan::ToHms() const {
    // Whole 100 ns ticks, as the span's parts are counted; the sign is not shown.
    long long ticks = std::llround(std::fabs(seconds) * 1e7);
    // Part seconds are dropped, so 1.9 s shows as 00:00:01.
    long long totalSeconds = ticks / 10000000;
    char buf[16];
    // Hours wrap at 24 and whole days are not shown: 90000 s, or 25 hours, prints "01:00:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", totalSeconds / 3600 % 24, totalSeconds / 60 % 60,
                  totalSeconds % 60);
    return buf;
}

}  // namespace engine
