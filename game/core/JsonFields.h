#pragma once
// Checked reads of the data tables' JSON members: a member that is missing or of the wrong kind reads as
// false and leaves the output alone.

#include <cmath>

#include <nlohmann/json.hpp>

namespace game {

/// A whole number in 0..INT_MAX stored under `key`.
inline bool ReadInt(const nlohmann::json& object, const char* key, int& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return false;
    const double d = it->get<double>();
    if (!std::isfinite(d) || d < 0.0 || d > 2147483647.0 || d != std::floor(d))
        return false;
    out = static_cast<int>(d);
    return true;
}

}  // namespace game
