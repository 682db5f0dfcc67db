#pragma once
/// Sums of stored totals that stop at the ends of int instead of wrapping: a wrapped total would turn a
/// record into a debt and lose the store choice to any older copy.

#include <cmath>
#include <limits>

namespace game {

inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

/// A measured float as whole units, truncated toward zero and held inside int (non-finite gives 0).
inline int ClampToInt(float value) {
    if (!std::isfinite(value))
        return 0;
    if (value >= 2147483520.0f)  // the largest float below 2^31
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace game
