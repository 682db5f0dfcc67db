/*
 * Checks the seeded random source for repeatability, range ends and distribution. The generator is
 * static state shared by all callers, so each test seeds it first and then gives the same result
 * on every run.
 */
#include "engine/platform/Random.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using engine::Random;

// Mixes integer, float and sphere draws, so that a kind of draw that ignored the seed would show
// up in the comparison.
std::vector<float> Draw() {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(static_cast<float>(Random::Range(0, 1000)));
        values.push_back(Random::Range(-5.0f, 5.0f));
        values.push_back(Random::InsideUnitSphere().y);
    }
    return values;
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(42);
    const auto first = Draw();
    Random::Seed(42);
    EXPECT_EQ(Draw(), first);
    Random::Seed(43);
    EXPECT_NE(Draw(), first);
}

TEST(Random, IntegerRangeExcludesUpperEnd) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The five values -2, -1, 0, 1 and 2 must all turn up in 2000 draws.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives its lower argument back.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(4, 5), 4);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    Random::Seed(9);
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(19.0f, 30.0f);
        ASSERT_GE(v, 19.0f);
        ASSERT_LE(v, 30.0f);
        float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, InsideUnitSphereFillsTheVolume) {
    Random::Seed(11);
    int inner = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        float r = glm::length(Random::InsideUnitSphere());
        // The small allowance covers float rounding in the length of a point on the surface.
        ASSERT_LE(r, 1.0f + 1e-6f);
        if (r < 0.5f)
            ++inner;
    }
    // Uniform over the volume puts an eighth of the points inside radius 0.5 (a surface or radial bias would
    // not).
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.015);
}

}  // namespace
