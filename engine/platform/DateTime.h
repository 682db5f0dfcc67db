#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/TimeSpan.h"

namespace engine {

/// A local wall-clock date-time with millisecond precision, proleptic Gregorian, years 1 to 9999.
class DateTime {
public:
    /// The date-time of those civil fields; fields out of range are a programming error.
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    /// Whether those fields name a real moment (month 1-12, day within the month, 24-hour clock).
    static bool IsValidCivil(int year, int month, int day, int hour, int minute, int second);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    /// Calendar arithmetic, rounded to the millisecond; negative amounts go back. Results stop at the ends of
    /// the calendar (years 1 and 9999); an amount that is not a number changes nothing.
    DateTime AddDays(double d) const;
    DateTime AddHours(double h) const;
    DateTime AddMinutes(double m) const;
    DateTime AddSeconds(double s) const;

    /// en-US general form: "7/3/2024 9:05:00 PM", "1/1/2099 12:00:00 AM".
    std::string ToString() const;
    /// Reads the en-US general form or ISO 8601 ("2024-07-03T21:05:00", "2024-07-03 21:05:00"); else nullopt.
    static std::optional<DateTime> Parse(std::string_view text);

    /// Milliseconds since 0001-01-01 00:00:00.
    std::int64_t Ticks() const { return ms; }

    friend TimeSpan operator-(const DateTime& a, const DateTime& b);
    auto operator<=>(const DateTime&) const = default;

private:
    std::int64_t ms = 0;
};

}  // namespace engine
