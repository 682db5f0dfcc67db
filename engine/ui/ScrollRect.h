#pragma once
/// A scroll view: drags move `content` inside `viewport` (clamped so no gap opens at the ends), with optional
/// inertia after release; linked scroll bars follow the position and move it. Normalised position: x 0 shows
/// the content's left end, 1 its right end; y 0 shows the bottom, 1 the top. Put a Mask on the viewport to
/// clip.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class GameObject;
class RectTransform;
class Scrollbar;

class ScrollRect : public Component, public PointerHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  ///< nullptr: this object's own rect
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< speed kept after one second of gliding
    float scrollSensitivity = 40.0f;  ///< canvas units per wheel notch
    Scrollbar* horizontalScrollbar = nullptr;
    Scrollbar* verticalScrollbar = nullptr;
    UiEvent<glm::vec2> onValueChanged;
    UiEvent<> onBeginDrag;  ///< a finger or the mouse took the content
    UiEvent<> onEndDrag;    ///< and let it go
    UiEvent<> onWheel;      ///< a wheel turn moved the content

    glm::vec2 normalizedPosition();
    void SetNormalizedPosition(glm::vec2 position);
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    glm::vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0.0f, 0.0f}; }
    /// Moves the content the least along the enabled axes that brings `target` (an object inside the
    /// content) wholly into the viewport with `margin` units to spare where it fits; false when either is
    /// under no canvas.
    bool ScrollIntoView(const GameObject& target, float margin = 24.0f);
    bool dragging() const { return dragging_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    unsigned pointerEvents() const override { return kDrag | kScroll; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    struct Bounds {
        glm::vec2 viewMin, viewMax, contentMin, contentMax;  // in the viewport's units
    };
    bool GetBounds(Bounds& b);
    /// Moves the content by `delta` viewport units (only along the enabled axes) and clamps it.
    void MoveContent(glm::vec2 delta);
    void Clamp();
    void SyncScrollbars();
    void SetAxis(int axis, float value);
    void Link();
    void Unlink();

    glm::vec2 velocity_{0.0f};
    glm::vec2 lastNormalized_{-1.0f};
    bool dragging_ = false;
    bool syncing_ = false;
    Scrollbar* linkedH_ = nullptr;  // the bars whose changes we listen to (they may be set after OnEnable)
    Scrollbar* linkedV_ = nullptr;
    int hListener_ = 0, vListener_ = 0;
};

}  // namespace engine
