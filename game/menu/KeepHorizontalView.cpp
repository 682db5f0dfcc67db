/*
 * Recomputes the vertical field every frame from the current screen size, so a resized window is
 * followed.
 */
#include "game/menu/KeepHorizontalView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {

namespace {
constexpr float kRadians = 0.017453292519943295f;
}

float KeepHorizontalView::FieldOfViewFor(float aspect) const {
    // The negated test also catches NaN, which a 0 by 0 screen produces.
    if (!(aspect > 0.0f) || aspect >= referenceAspect)
        return fieldOfView;
    // The same horizontal half-angle: tan(h / 2) = tan(v / 2) x aspect.
    const float halfWidth = std::tan(fieldOfView * 0.5f * kRadians) * referenceAspect;
    // With the defaults, 4:3 gives about 75.2 degrees instead of 60.
    return 2.0f * std::atan(halfWidth / aspect) / kRadians;
}

void KeepHorizontalView::Awake() {
    camera_ = gameObject().GetComponent<engine::Camera>();
}

void KeepHorizontalView::LateUpdate() {
    if (!camera_)
        return;
    const glm::ivec2 screen = engine::Canvas::screenSize();
    camera_->fieldOfView = FieldOfViewFor(static_cast<float>(screen.x) / static_cast<float>(screen.y));
}

}  // namespace game
