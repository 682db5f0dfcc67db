/*
 * Keeps a number inside a range and shows it by moving the anchors of a fill and a handle. A press
 * or drag is mapped into the track's local space, turned into a 0..1 fraction and passed through
 * SetNormalizedValue to SetValue, which clamps it, moves the visuals and then calls the listeners.
 * SetValueWithoutNotify skips the listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const {
    // The bounds may come in either order, but std::clamp needs lo <= hi.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // A NaN would pass through std::clamp unchanged, and as it is unequal to itself SetValue would
    // notify on every call.
    if (std::isnan(v))
        v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (v == value_)
        return;
    value_ = v;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue)
        return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

bool Slider::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (fillRect) {
        glm::vec2 min, max;
        // A reversed fill grows from the far end: t = 0.3 spans anchors 0.7 to 1.
        min[axis] = reversed ? 1.0f - t : 0.0f;
        max[axis] = reversed ? 1.0f : t;
        min[1 - axis] = 0.0f;
        max[1 - axis] = 1.0f;
        fillRect->SetAnchors(min, max);
    }
    if (handleRect) {
        glm::vec2 min, max;
        min[axis] = max[axis] = reversed ? 1.0f - t : t;
        min[1 - axis] = 0.0f;
        max[1 - axis] = 1.0f;
        handleRect->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!IsInteractable())
        return;
    // The track is the handle's (or fill's) parent, else the slider itself.
    const RectTransform* part = handleRect ? handleRect : fillRect;
    const GameObject* track =
        part && part->transform().parent() ? &part->transform().parent()->gameObject() : &gameObject();
    UiRect rect;
    Affine2 map;
    if (!RectTransform::Resolve(*track, rect, map))
        return;
    // The inverse map takes rotation and scale out, so the fraction is measured along the track's
    // own axis.
    const glm::vec2 local = map.Inverse().Apply(e.position);
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const int axis = horizontal ? 0 : 1;
    const float length = rect.size()[axis];
    if (length <= 0.0f)
        return;
    float t = std::clamp((local[axis] - rect.min[axis]) / length, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom)
        t = 1.0f - t;
    SetNormalizedValue(t);
}

}  // namespace engine
