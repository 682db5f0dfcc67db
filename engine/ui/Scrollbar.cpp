/*
 * Keeps a value and a handle size, both within 0..1, and shows them by setting the handle's
 * anchors inside its parent, the track. For input, TrackPlace turns the pointer into a fraction of
 * the track; OnPointerDown records the hold point in grab_, and OnDrag subtracts it to find the
 * new value.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Scrollbar::SetValue(float v) {
    // NaN would pass through the clamp and differ from any stored value, so it becomes 0.
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (v == value_)
        return;
    value_ = v;
    // The handle moves before the listeners run, so they see the bar in its new state.
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    value_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetSize(float size) {
    size_ = std::isnan(size) ? 1.0f : std::clamp(size, 0.0f, 1.0f);
    UpdateVisuals();
}

bool Scrollbar::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Scrollbar::UpdateVisuals() {
    if (!handleRect)
        return;
    const int axis = horizontal() ? 0 : 1;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Value 0.5 and size 0.2 place the handle at 0.4 to 0.6. Reversed, value 0.25 gives 1 - 0.2 -
    // 0.2 = 0.6, so 0.6 to 0.8.
    float lo = value_ * (1.0f - size_);
    if (reversed)
        lo = 1.0f - size_ - lo;
    glm::vec2 min, max;
    min[axis] = lo;
    max[axis] = lo + size_;
    min[1 - axis] = 0.0f;
    max[1 - axis] = 1.0f;
    handleRect->SetAnchors(min, max);
}

bool Scrollbar::TrackPlace(const PointerEventData& e, float& t, float& length) const {
    const GameObject* track = handleRect && handleRect->transform().parent()
                                  ? &handleRect->transform().parent()->gameObject()
                                  : &gameObject();
    UiRect rect;
    Affine2 map;
    if (!RectTransform::Resolve(*track, rect, map))
        return false;
    const int axis = horizontal() ? 0 : 1;
    length = rect.size()[axis];
    if (length <= 0.0f)
        return false;
    t = (map.Inverse().Apply(e.position)[axis] - rect.min[axis]) / length;
    // Flipped so that callers can ignore the direction. The result may lie outside 0..1; SetValue
    // clamps what follows from it.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom)
        t = 1.0f - t;
    return true;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    float t = 0.0f, length = 0.0f;
    if (!IsInteractable() || !TrackPlace(e, t, length))
        return;
    const float lo = value_ * (1.0f - size_);
    if (t >= lo && t <= lo + size_) {
        grab_ = t - lo;  // took hold of the handle: keep that point under the finger
        return;
    }
    // A touch on the track brings the handle's middle there.
    grab_ = size_ * 0.5f;
    // A full-size handle has no travel, and the division would be by zero.
    if (size_ < 1.0f)
        SetValue((t - grab_) / (1.0f - size_));
}

void Scrollbar::OnDrag(PointerEventData& e) {
    float t = 0.0f, length = 0.0f;
    if (!IsInteractable() || !TrackPlace(e, t, length) || size_ >= 1.0f)
        return;
    // Undoes lo = value * (1 - size): held at 0.05 and dragged to 0.65 with size 0.2, the value is
    // 0.6 / 0.8 = 0.75.
    SetValue((t - grab_) / (1.0f - size_));
}

}  // namespace engine
