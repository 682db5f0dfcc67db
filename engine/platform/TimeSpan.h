#pragma once

#include <string>

namespace engine {

/// A signed length of time.
struct TimeSpan {
    double seconds = 0;

    double TotalSeconds() const { return seconds; }
    /// "hh:mm:ss": hours within the day (0-23), minutes, seconds, two digits each; days and sign not shown.
    std::string ToHms() const;
};

}  // namespace engine
