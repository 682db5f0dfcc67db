#pragma once
/// Number texts for labels rewritten every frame, built without allocating.

#include <charconv>
#include <cmath>
#include <string>

#include "engine/platform/Text.h"

namespace game {

/// Appends a float in pattern "0" (no decimals, halfway away from zero), the same text engine::text::Pattern0
/// gives: a float has too few digits for its 15-digit rounding to land anywhere else than std::round does.
inline void AppendPattern0(std::string& out, float value) {
    const double whole = std::round(static_cast<double>(value));
    if (!std::isfinite(whole) || std::fabs(whole) >= 9.0e18) {
        out += engine::text::Pattern0(value);  // out of the everyday range: the general form
        return;
    }
    char buf[32];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, static_cast<long long>(whole));  // -0.4 gives "0"
    out.append(buf, result.ptr);
}

}  // namespace game
