// The render scale follows the frame time: down after a slow second, back up after seconds with headroom,
// waiting longer after a step up that missed.

#include <gtest/gtest.h>

#include "engine/render/RenderScaler.h"

namespace engine {
namespace {

constexpr float kBudget = 1.0f / 60.0f;

// Feeds `seconds` of frames that each take `frame` seconds; returns the scale after them.
float Frames(RenderScaler& s, float frame, float seconds) {
    const int frames = static_cast<int>(seconds / frame + 0.5f);
    for (int i = 0; i < frames; ++i) s.AddFrame(frame);
    return s.scale();
}

// Seconds of `frame`-long frames until the scale changes (up to a minute).
float SecondsUntilChange(RenderScaler& s, float frame) {
    const float before = s.scale();
    float t = 0.0f;
    while (s.scale() == before && t < 60.0f) {
        s.AddFrame(frame);
        t += frame;
    }
    return t;
}

TEST(RenderScalerTest, StepsDownWhileFramesMissAndStopsAtHalf) {
    RenderScaler s(kBudget);
    EXPECT_FLOAT_EQ(Frames(s, kBudget, 5.0f), 1.0f) << "frames on budget keep the full scale";
    EXPECT_LE(SecondsUntilChange(s, 1.0f / 30.0f), 2.0f) << "a slow second steps down";
    EXPECT_NEAR(s.scale(), RenderScaler::kStep, 1e-4f);
    EXPECT_FLOAT_EQ(Frames(s, 1.0f / 20.0f, 10.0f), RenderScaler::kMinScale);
    EXPECT_FLOAT_EQ(Frames(s, 1.0f / 20.0f, 5.0f), RenderScaler::kMinScale) << "never below half";
}

TEST(RenderScalerTest, ComesBackUpWithHeadroomAndWaitsLongerAfterAFailedTry) {
    RenderScaler s(kBudget);
    SecondsUntilChange(s, 1.0f / 30.0f);
    ASSERT_NEAR(s.scale(), RenderScaler::kStep, 1e-4f);
    const float first = SecondsUntilChange(s, kBudget);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    EXPECT_GE(first, 3.0f);
    EXPECT_LE(first, 4.1f);

    // The step up misses at once: down again, and the next try waits about twice as long.
    SecondsUntilChange(s, 1.0f / 30.0f);
    ASSERT_NEAR(s.scale(), RenderScaler::kStep, 1e-4f);
    const float second = SecondsUntilChange(s, kBudget);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    EXPECT_GE(second, 6.0f);
    EXPECT_LE(second, 7.1f);
}

TEST(RenderScalerTest, LongStallsAreLeftOut) {
    RenderScaler s(kBudget);
    for (int i = 0; i < 3; ++i) s.AddFrame(2.0f);  // loading a level
    EXPECT_FLOAT_EQ(Frames(s, kBudget, 1.0f), 1.0f);
}

}  // namespace
}  // namespace engine
