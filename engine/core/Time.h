#pragma once
/// The game clock of the frame loop: scaled and unscaled frame time, the fixed physics step and the frame
/// count.

#include <cstdint>

namespace engine {

class Time {
public:
    /// Scale of game time; 0 stops fixed steps and every scaled wait. Per-frame updates still run.
    static inline float timeScale = 1.0f;
    static constexpr float fixedDeltaTime = 0.02f;
    /// Longest frame counted as game time, so a stall does not turn into a burst of physics steps.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static std::int64_t frameCount() { return frameCount_; }

    /// Called by the loop at the start of every frame with the real time the last frame took.
    static void BeginFrame(float unscaledSeconds);
    /// Back to the state at program start (tests).
    static void Reset();

private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline std::int64_t frameCount_ = 0;
};

}  // namespace engine
