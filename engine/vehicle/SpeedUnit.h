#pragma once

#include <string_view>

namespace engine {

/// The unit the speedometer shows.
enum class SpeedUnit { KMH = 0, MPH = 1 };

/// "KMH" or "MPH".
constexpr std::string_view SpeedUnitName(SpeedUnit unit) {
    return unit == SpeedUnit::MPH ? "MPH" : "KMH";
}

}  // namespace engine
