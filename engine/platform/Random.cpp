#include "engine/platform/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// Uniform double in [-1, 1) from 53 random bits.
double Signed() {
    return static_cast<double>(Engine()() >> 11) * 0x1p-52 - 1.0;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Engine().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    std::uniform_int_distribution<long long> dist(minInclusive, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(dist(Engine()));
}

float Random::Value() {
    // One of 2^24 + 1 evenly spaced values, so that both 0 and 1 can come up.
    constexpr std::uint64_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint64_t> dist(0, kSteps);
    return static_cast<float>(static_cast<double>(dist(Engine())) / static_cast<double>(kSteps));
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = Value();
    if (t == 1.0f)
        return maxInclusive;
    float v = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding must not step past the far end.
    return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

glm::vec3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube keeps the density even over the volume.
    for (;;) {
        double x = Signed(), y = Signed(), z = Signed();
        if (x * x + y * y + z * z <= 1.0)
            return glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
}

}  // namespace engine
