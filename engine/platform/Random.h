#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

/// The game's random source, seedable so that runs repeat (--seed N). Main thread only.
class Random {
public:
    /// Restarts the sequence; until the first call the seed comes from std::random_device.
    static void Seed(std::uint64_t seed);
    /// Uniform integer in [a, b); returns a when b <= a.
    static int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [a, b], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1], both ends included.
    static float Value();
    /// A point uniform over the volume of the unit ball.
    static glm::vec3 InsideUnitSphere();
};

}  // namespace engine
