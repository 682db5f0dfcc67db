/*
 * Scrolls by changing the content's anchored position, measuring content and viewport in the
 * viewport's units through GetBounds. Drags, the wheel and ScrollIntoView move the content, clamp
 * it and then sync the bars; a position set by value goes through SetAxis instead. LateUpdate
 * repeats the clamp and sync each frame and adds the glide from velocity_, which OnDrag builds up.
 * The flag syncing_ keeps the bars' own change events from moving the content back.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

bool ScrollRect::GetBounds(Bounds& b) {
    if (!content)
        return false;
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    UiRect viewRect, contentRect;
    Affine2 viewMap, contentMap;
    if (!RectTransform::Resolve(view, viewRect, viewMap) ||
        !RectTransform::Resolve(content->gameObject(), contentRect, contentMap))
        return false;
    // Goes from content units to the canvas and back into the viewport, so turned or scaled
    // objects are compared in one space. The box below is taken around the four mapped corners for
    // the same reason.
    const Affine2 toView = viewMap.Inverse() * contentMap;
    b.viewMin = viewRect.min;
    b.viewMax = viewRect.max;
    const glm::vec2 corners[4] = {contentRect.min,
                                  {contentRect.min.x, contentRect.max.y},
                                  contentRect.max,
                                  {contentRect.max.x, contentRect.min.y}};
    b.contentMin = glm::vec2(1e30f);
    b.contentMax = glm::vec2(-1e30f);
    for (glm::vec2 c : corners) {
        const glm::vec2 p = toView.Apply(c);
        b.contentMin = glm::min(b.contentMin, p);
        b.contentMax = glm::max(b.contentMax, p);
    }
    return true;
}

// Moves without clamping, so a caller that must leave no gap at the ends has to call Clamp
// afterwards.
void ScrollRect::MoveContent(glm::vec2 delta) {
    if (!content)
        return;
    if (!horizontal)
        delta.x = 0.0f;
    if (!vertical)
        delta.y = 0.0f;
    if (delta.x == 0.0f && delta.y == 0.0f)
        return;
    // Viewport units to the units of the content's parent, where its anchored position lives.
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    UiRect r;
    Affine2 viewMap, parentMap;
    if (!RectTransform::Resolve(view, r, viewMap))
        return;
    const Transform* parent = content->transform().parent();
    if (!parent || !RectTransform::Resolve(parent->gameObject(), r, parentMap))
        return;
    // The delta is a displacement, not a point, so it goes through both maps as a vector.
    content->SetAnchoredPosition(content->anchoredPosition() +
                                 parentMap.Inverse().ApplyVector(viewMap.ApplyVector(delta)));
}

bool ScrollRect::ScrollIntoView(const GameObject& target, float margin) {
    Bounds b;
    UiRect targetRect, viewRect;
    Affine2 targetMap, viewMap;
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    if (!GetBounds(b) || !RectTransform::Resolve(target, targetRect, targetMap) ||
        !RectTransform::Resolve(view, viewRect, viewMap))
        return false;
    const Affine2 toView = viewMap.Inverse() * targetMap;
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 c : {targetRect.min, glm::vec2(targetRect.min.x, targetRect.max.y), targetRect.max,
                        glm::vec2(targetRect.max.x, targetRect.min.y)}) {
        lo = glm::min(lo, toView.Apply(c));
        hi = glm::max(hi, toView.Apply(c));
    }
    glm::vec2 shift{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        // The margin shrinks until it fits on both sides: with room 300, a target of 280 and
        // margin 24, m becomes (300 - 280) * 0.5 = 10.
        const float room = b.viewMax[axis] - b.viewMin[axis];
        // A target too big to fit with its margins keeps its start (left, or top) in view.
        const float m = std::max(0.0f, std::min(margin, (room - (hi[axis] - lo[axis])) * 0.5f));
        if (hi[axis] - lo[axis] > room)
            shift[axis] = axis == 0 ? b.viewMin[axis] - lo[axis] : b.viewMax[axis] - hi[axis];
        else if (lo[axis] < b.viewMin[axis] + m)
            shift[axis] = b.viewMin[axis] + m - lo[axis];
        else if (hi[axis] > b.viewMax[axis] - m)
            shift[axis] = b.viewMax[axis] - m - hi[axis];
    }
    // A glide still running would carry the target out of view again.
    velocity_ = {0.0f, 0.0f};
    MoveContent(shift);
    // Near an end of the content the margin may not be reachable; the clamp then takes back part
    // of the shift.
    Clamp();
    SyncScrollbars();
    return true;
}

void ScrollRect::Clamp() {
    Bounds b;
    if (!GetBounds(b))
        return;
    glm::vec2 shift{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        const float view = b.viewMax[axis] - b.viewMin[axis];
        const float size = b.contentMax[axis] - b.contentMin[axis];
        if (size <= view) {
            // Content smaller than the view rests at its start: the left end, or the top.
            shift[axis] =
                axis == 0 ? b.viewMin[axis] - b.contentMin[axis] : b.viewMax[axis] - b.contentMax[axis];
        } else if (b.contentMin[axis] > b.viewMin[axis]) {
            // Content from 20 to 520 in a view from 0 to 300 leaves a gap of 20 at the left, so
            // the shift is -20. Content larger than the view cannot have a gap at both ends.
            shift[axis] = b.viewMin[axis] - b.contentMin[axis];
        } else if (b.contentMax[axis] < b.viewMax[axis]) {
            shift[axis] = b.viewMax[axis] - b.contentMax[axis];
        }
    }
    // The threshold ignores rounding noise. Velocity is cleared only on the axis that hit its end,
    // so a glide along the other one goes on.
    if (std::fabs(shift.x) > 1e-4f || std::fabs(shift.y) > 1e-4f) {
        MoveContent(shift);
        if (std::fabs(shift.x) > 1e-4f)
            velocity_.x = 0.0f;
        if (std::fabs(shift.y) > 1e-4f)
            velocity_.y = 0.0f;
    }
}

glm::vec2 ScrollRect::normalizedPosition() {
    Bounds b;
    if (!GetBounds(b))
        return {0.0f, 1.0f};
    glm::vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float range = (b.contentMax[axis] - b.contentMin[axis]) - (b.viewMax[axis] - b.viewMin[axis]);
        // With content 500 and view 300 the range is 200; content starting 50 before the view
        // gives 50 / 200 = 0.25. With nothing to scroll the result is the start: left, or top.
        out[axis] = range <= 1e-4f ? (axis == 0 ? 0.0f : 1.0f)
                                   : std::clamp((b.viewMin[axis] - b.contentMin[axis]) / range, 0.0f, 1.0f);
    }
    return out;
}

void ScrollRect::SetAxis(int axis, float value) {
    Bounds b;
    // NaN has to be refused here, as the clamp below would let it through into the content's
    // position.
    if (!GetBounds(b) || std::isnan(value))
        return;
    const float range = (b.contentMax[axis] - b.contentMin[axis]) - (b.viewMax[axis] - b.viewMin[axis]);
    if (range <= 1e-4f)
        return;
    // Inverse of normalizedPosition: value 0.25 with range 200 puts the content's start 50 before
    // the view's.
    const float wantedMin = b.viewMin[axis] - std::clamp(value, 0.0f, 1.0f) * range;
    glm::vec2 delta{0.0f};
    delta[axis] = wantedMin - b.contentMin[axis];
    // MoveContent drops movement on disabled axes, so both flags are raised for this one call and
    // then restored.
    const bool h = horizontal, v = vertical;
    horizontal = vertical = true;  // a position set by code or a scroll bar applies on either axis
    MoveContent(delta);
    horizontal = h;
    vertical = v;
}

// Both axes are set before the single sync, so listeners see the final position, not a half-way
// one.
void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    SetAxis(0, p.x);
    SetAxis(1, p.y);
    SyncScrollbars();
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetAxis(0, x);
    SyncScrollbars();
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetAxis(1, y);
    SyncScrollbars();
}

void ScrollRect::SyncScrollbars() {
    if (syncing_)
        return;
    // SetValue on a bar calls the listener added in Link, which would set the content's position
    // again; the flag makes that listener do nothing.
    syncing_ = true;
    Bounds b;
    const glm::vec2 n = normalizedPosition();
    if (GetBounds(b)) {
        Scrollbar* bars[2] = {horizontalScrollbar, verticalScrollbar};
        for (int axis = 0; axis < 2; ++axis) {
            if (!bars[axis])
                continue;
            const float size = b.contentMax[axis] - b.contentMin[axis];
            // View 300 over content 500 gives a handle of 0.6; a ratio above 1 is cut to 1 by the
            // bar.
            bars[axis]->SetSize(size > 0.0f ? (b.viewMax[axis] - b.viewMin[axis]) / size : 1.0f);
            bars[axis]->SetValue(n[axis]);
        }
    }
    syncing_ = false;
    if (n != lastNormalized_) {
        // Stored before the event goes out, so a listener that scrolls again is compared with the
        // new position. The initial -1 lies outside 0..1, which makes the first sync notify.
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::Link() {
    if (linkedH_ == horizontalScrollbar && linkedV_ == verticalScrollbar)
        return;
    // The old listeners go first, or a replaced bar would keep moving this content. The lambdas
    // capture this, which is why OnDisable unlinks too.
    Unlink();
    // A scroll bar moved by the player or by code moves the content.
    linkedH_ = horizontalScrollbar;
    linkedV_ = verticalScrollbar;
    if (linkedH_)
        hListener_ = linkedH_->onValueChanged.AddListener([this](float v) {
            if (!syncing_)
                SetHorizontalNormalizedPosition(v);
        });
    if (linkedV_)
        vListener_ = linkedV_->onValueChanged.AddListener([this](float v) {
            if (!syncing_)
                SetVerticalNormalizedPosition(v);
        });
}

void ScrollRect::Unlink() {
    // Uses the remembered bar, as the public pointer may already name another. A linked bar must
    // therefore still exist when it is unlinked.
    if (linkedH_ && hListener_)
        linkedH_->onValueChanged.RemoveListener(hListener_);
    if (linkedV_ && vListener_)
        linkedV_->onValueChanged.RemoveListener(vListener_);
    linkedH_ = linkedV_ = nullptr;
    hListener_ = vListener_ = 0;
}

void ScrollRect::OnEnable() {
    Link();
}

void ScrollRect::OnDisable() {
    Unlink();
    dragging_ = false;
    velocity_ = {0.0f, 0.0f};
}

void ScrollRect::LateUpdate() {
    // Checked each frame because the bar pointers are plain fields that can change at any time.
    Link();
    const float dt = Time::unscaledDeltaTime();
    if (!dragging_ && inertia && dt > 0.0f && (velocity_.x != 0.0f || velocity_.y != 0.0f)) {
        // The power makes the slowdown independent of frame rate: at 0.135, a speed of 1000 is
        // about 367 after half a second, in however many steps. Decay alone would not reach zero,
        // hence the cut-off below 1.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_.x) < 1.0f)
            velocity_.x = 0.0f;
        if (std::fabs(velocity_.y) < 1.0f)
            velocity_.y = 0.0f;
        MoveContent(velocity_ * dt);
    }
    // Runs even when nothing moved, since content or viewport may have been resized.
    Clamp();
    SyncScrollbars();
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    // Taking hold of gliding content stops it.
    velocity_ = {0.0f, 0.0f};
    onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // Canvas units to viewport units.
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    UiRect r;
    Affine2 viewMap;
    if (!RectTransform::Resolve(view, r, viewMap))
        return;
    const glm::vec2 delta = viewMap.Inverse().ApplyVector(e.delta);
    MoveContent(delta);
    Clamp();
    const float dt = Time::unscaledDeltaTime();
    // Averaging with the previous speed smooths jumps: 10 units in 0.02 s is 500 per second, so
    // from rest the speed becomes 250, then 375.
    if (dt > 0.0f)
        velocity_ = glm::mix(velocity_, delta / dt, 0.5f);
    if (!horizontal)
        velocity_.x = 0.0f;
    if (!vertical)
        velocity_.y = 0.0f;
    SyncScrollbars();
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    if (!inertia)
        velocity_ = {0.0f, 0.0f};
    onEndDrag.Invoke();
}

void ScrollRect::OnScroll(PointerEventData& e) {
    // The wheel scrolls the list: vertically when it can, else sideways.
    glm::vec2 d = vertical ? glm::vec2(0.0f, -e.delta.y) : glm::vec2(e.delta.y, 0.0f);
    MoveContent(d * scrollSensitivity);
    Clamp();
    SyncScrollbars();
    onWheel.Invoke();
}

}  // namespace engine
