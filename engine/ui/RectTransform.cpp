/*
 * Turns anchors, pivot, offset and size delta into a rectangle around the pivot and a map from
 * local to canvas units. Resolve climbs to the nearest canvas and then runs Compute on one object
 * after another downwards, feeding each result to the next. Refresh keeps the outcome in rect_ and
 * localToCanvas_, which the point and corner queries read straight afterwards.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Stretch() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    SetAnchoredPosition({0.0f, 0.0f});
    SetSizeDelta({0.0f, 0.0f});
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    SetAnchors(anchor, anchor);
    // With the pivot on the anchor, position is the gap between matching points: anchor (1, 1) and
    // position (-10, -10) put the top-right corner 10 units in from the parent's.
    SetPivot(anchor);
    SetAnchoredPosition(position);
    SetSizeDelta(size);
}

RectTransform::Placement RectTransform::PlacementOf(const GameObject& object) {
    if (const auto* rt = object.GetComponent<RectTransform>())
        return {rt->anchorMin_, rt->anchorMax_, rt->pivot_, rt->anchoredPosition_, rt->sizeDelta_};
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
}

float RectTransform::ZAngle(const GameObject& object) {
    const glm::quat q = object.transform().localRotation();
    // A pure z turn by angle a has z = sin(a/2) and w = cos(a/2), so twice the arctangent gives a
    // without the full Euler conversion; z = w gives 90.
    if (q.x == 0.0f && q.y == 0.0f)
        return 2.0f * std::atan2(q.z, q.w) * 57.29577951308232f;
    return Transform::QuatToEuler(q).z;
}

void RectTransform::Compute(const GameObject& object, const UiRect& parentRect, const Affine2& parentToCanvas,
                            UiRect& rect, Affine2& toCanvas) {
    const Placement p = PlacementOf(object);
    const glm::vec2 boxMin = parentRect.At(p.anchorMin);
    const glm::vec2 boxMax = parentRect.At(p.anchorMax);
    // Example on one axis: parent 0 to 200, anchors 0 and 1, pivot 0.5, size delta -20 and no
    // offset give size 180, pivotAt 100 and a rect from -90 to 90.
    const glm::vec2 size = boxMax - boxMin + p.sizeDelta;
    const glm::vec2 pivotAt = boxMin + (boxMax - boxMin) * p.pivot + p.anchoredPosition;
    rect.min = -p.pivot * size;
    rect.max = (glm::vec2(1.0f) - p.pivot) * size;
    const glm::vec3 s = object.transform().localScale();
    toCanvas = parentToCanvas * Affine2::TRS(pivotAt, ZAngle(object), {s.x, s.y});
}

bool RectTransform::Resolve(const GameObject& object, UiRect& rect, Affine2& toCanvas, Canvas** canvasOut) {
    // Walk up to the canvas, then lay out downwards. A UI chain is a handful of objects deep.
    const GameObject* chain[64];
    int n = 0;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &object.transform(); t && n < 64; t = t->parent()) {
        chain[n++] = &t->gameObject();
        if ((canvas = t->gameObject().GetComponent<Canvas>()))
            break;
    }
    if (!canvas)
        return false;
    UiRect r{{0.0f, 0.0f}, canvas->size()};
    Affine2 m;
    // The last chain entry is the canvas object, already covered by r, so layout starts one below
    // it. For the canvas object itself the loop does not run.
    for (int i = n - 2; i >= 0; --i) {
        UiRect childRect;
        Affine2 childMap;
        Compute(*chain[i], r, m, childRect, childMap);
        r = childRect;
        m = childMap;
    }
    rect = r;
    toCanvas = m;
    if (canvasOut)
        *canvasOut = const_cast<Canvas*>(canvas);
    return true;
}

bool RectTransform::Refresh() {
    return Resolve(gameObject(), rect_, localToCanvas_);
}

glm::vec2 RectTransform::GetWorldPosition() {
    Refresh();
    return localToCanvas_.t;
}

void RectTransform::SetWorldPosition(glm::vec2 canvasPoint) {
    Transform* parent = transform().parent();
    if (!parent)
        return;
    UiRect parentRect;
    Affine2 parentMap;
    if (!Resolve(parent->gameObject(), parentRect, parentMap))
        return;
    // The pivot's wanted place in the parent's units, less where the anchors alone would put it.
    const glm::vec2 wanted = parentMap.Inverse().Apply(canvasPoint);
    const glm::vec2 boxMin = parentRect.At(anchorMin_);
    const glm::vec2 boxMax = parentRect.At(anchorMax_);
    // Solves Compute's pivotAt for the offset: if the anchors alone put the pivot at 100 and 130
    // is wanted, the offset becomes 30.
    SetAnchoredPosition(wanted - (boxMin + (boxMax - boxMin) * pivot_));
    Refresh();
}

void RectTransform::GetWorldCorners(glm::vec2 (&out)[4]) {
    Refresh();
    out[0] = localToCanvas_.Apply(rect_.min);
    out[1] = localToCanvas_.Apply({rect_.min.x, rect_.max.y});
    out[2] = localToCanvas_.Apply(rect_.max);
    out[3] = localToCanvas_.Apply({rect_.max.x, rect_.min.y});
}

bool RectTransform::ContainsCanvasPoint(glm::vec2 canvasPoint) {
    Refresh();
    return rect_.Contains(localToCanvas_.Inverse().Apply(canvasPoint));
}

}  // namespace engine
