#include "engine/render/RenderScaler.h"

#include <algorithm>

namespace engine {

void RenderScaler::Reset() {
    *this = RenderScaler(budget_);
}

float RenderScaler::AddFrame(float seconds) {
    if (seconds <= 0.0f)
        return scale_;
    // A frame of seconds (a stall, a load) says nothing about drawing; it is left out.
    if (seconds > 0.5f)
        return scale_;
    windowSeconds_ += seconds;
    ++windowFrames_;
    if (windowSeconds_ < 1.0f)
        return scale_;
    const float mean = windowSeconds_ / static_cast<float>(windowFrames_);
    windowSeconds_ = 0.0f;
    windowFrames_ = 0;
    if (mean > budget_ * 1.1f) {
        if (scale_ > kMinScale) {
            // A step up that missed: wait longer before the next try.
            if (justStepped_)
                waitSeconds_ = std::min(kLongestWait, waitSeconds_ * 2);
            scale_ = std::max(kMinScale, scale_ * kStep);
        }
        goodSeconds_ = 0;
        justStepped_ = false;
        return scale_;
    }
    if (justStepped_ && mean <= budget_ * 1.05f)
        waitSeconds_ = kFirstWait;  // the step held
    justStepped_ = false;
    if (scale_ >= 1.0f || mean > budget_ * 1.05f) {
        goodSeconds_ = 0;
        return scale_;
    }
    if (++goodSeconds_ >= waitSeconds_) {
        scale_ = std::min(1.0f, scale_ / kStep);
        if (scale_ > 0.995f)
            scale_ = 1.0f;
        goodSeconds_ = 0;
        justStepped_ = true;
    }
    return scale_;
}

}  // namespace engine
