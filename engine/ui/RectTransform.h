#pragma once
/// Where a UI object sits inside its parent's rectangle: anchors, pivot, anchored position and size delta, in
/// canvas units. The object's Transform adds its local z rotation and local scale around the pivot (needles
/// are turned by their Euler z, cards are scaled); its local position is not used for UI objects. A UI object
/// without a RectTransform fills its parent.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform : public Component {
public:
    // ---- placement; every setter tells the layout when the value changes
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 v) { Set(anchorMin_, v); }
    void SetAnchorMax(glm::vec2 v) { Set(anchorMax_, v); }
    /// Both anchors at once.
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        Set(anchorMin_, min);
        Set(anchorMax_, max);
    }
    void SetPivot(glm::vec2 v) { Set(pivot_, v); }
    void SetAnchoredPosition(glm::vec2 v) { Set(anchoredPosition_, v); }
    void SetSizeDelta(glm::vec2 v) { Set(sizeDelta_, v); }

    /// Anchors at both corners of the parent with no margin: the object fills its parent.
    void Stretch();
    /// Fixed size at an anchor point of the parent (anchorMin = anchorMax = pivot = `anchor`).
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    /// The rectangle relative to the pivot, as of the last layout (or Refresh).
    const UiRect& rect() const { return rect_; }
    /// Local units to canvas units, as of the last layout (or Refresh).
    const Affine2& localToCanvas() const { return localToCanvas_; }
    /// Lays out the chain from the canvas down to this object now; false when the object is under no canvas.
    bool Refresh();

    /// The pivot's place in canvas units (fresh, not from the last layout).
    glm::vec2 GetWorldPosition();
    /// Moves the object so that its pivot lands on `canvasPoint`, by changing anchoredPosition.
    void SetWorldPosition(glm::vec2 canvasPoint);
    /// Corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec2 (&out)[4]);
    /// Whether a canvas point falls inside the (turned, scaled) rectangle.
    bool ContainsCanvasPoint(glm::vec2 canvasPoint);

    // ---- layout (used by the UI system)
    struct Placement {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    /// The placement of any object: its RectTransform's values, or "fill the parent".
    static Placement PlacementOf(const GameObject& object);
    /// Lays out one object inside its parent's rect (relative to the parent's pivot) and map.
    static void Compute(const GameObject& object, const UiRect& parentRect, const Affine2& parentToCanvas,
                        UiRect& rect, Affine2& toCanvas);
    /// Lays out the chain from the nearest canvas down to `object`; false (and nothing set) under no canvas.
    static bool Resolve(const GameObject& object, UiRect& rect, Affine2& toCanvas, Canvas** canvas = nullptr);
    /// The local z angle (degrees, counter-clockwise on screen) of a transform's rotation.
    static float ZAngle(const GameObject& object);
    void SetComputed(const UiRect& rect, const Affine2& toCanvas) {
        rect_ = rect;
        localToCanvas_ = toCanvas;
    }

private:
    void Set(glm::vec2& field, glm::vec2 v) {
        if (field == v)
            return;
        field = v;
        Touch();
    }

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.0f, 0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    UiRect rect_;
    Affine2 localToCanvas_;
};

}  // namespace engine
