/*
 * Tells the time from one of two bases, the system's local time or a fixed moment, plus an offset
 * that Advance builds up. All four calls share one state behind a mutex, so a reader never pairs a
 * new base with an old offset. Choosing either base clears the offset, so Advance has to come
 * after SetFixed to count.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    std::optional<DateTime> fixed;
    double offsetSeconds = 0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

DateTime SystemNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0, while FromCivil wants the calendar's own
    // numbers.
    return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min,
                               local.tm_sec < 60 ? local.tm_sec : 59)  // a leap second reads as :59
        .AddSeconds(static_cast<double>(millis < 0 ? millis + 1000 : millis) / 1000.0);
}

}  // namespace

DateTime Clock::Now() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    // A fixed base stands still between calls; only the offset moves it.
    DateTime base = state.fixed ? *state.fixed : SystemNow();
    return state.offsetSeconds == 0 ? base : base.AddSeconds(state.offsetSeconds);
}

void Clock::SetFixed(const DateTime& t) {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.fixed = t;
    state.offsetSeconds = 0;
}

void Clock::Advance(double seconds) {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.offsetSeconds += seconds;
}

void Clock::UseSystem() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.fixed.reset();
    state.offsetSeconds = 0;
}

}  // namespace engine
