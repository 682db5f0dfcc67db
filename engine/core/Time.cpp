/*
 * Advances game time by the capped, scaled frame and real time by the whole frame: a 1 s stall at
 * scale 0.5 adds about 0.167 s of game time.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float unscaledSeconds) {
    unscaledSeconds = std::max(0.0f, unscaledSeconds);
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = std::min(unscaledSeconds, maximumDeltaTime) * std::max(0.0f, timeScale);
    time_ += deltaTime_;
    unscaledTime_ += unscaledSeconds;
    ++frameCount_;
}

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    time_ = unscaledTime_ = 0.0;
    frameCount_ = 0;
}

}  // namespace engine
