#pragma once
/// A scroll bar: a handle of `size` (0..1 of the track) placed by `value` (0..1). Dragging the handle, or
/// touching the track, moves the value. A vertical bar (BottomToTop) is at the top of its list at value 1.

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Component, public PointerHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    RectTransform* handleRect = nullptr;
    bool interactable = true;
    UiEvent<float> onValueChanged;
    UiEvent<> onBeginDrag;  ///< a finger or the mouse took the handle or touched the track
    UiEvent<> onEndDrag;    ///< and let it go

    float value() const { return value_; }
    /// Kept within 0..1; calls the listeners when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return size_; }
    void SetSize(float size);
    bool IsInteractable() const;
    bool horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }

    void OnEnable() override { UpdateVisuals(); }
    unsigned pointerEvents() const override { return kDown | kDrag; }
    bool dragsAtOnce() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData&) override { onBeginDrag.Invoke(); }
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override { onEndDrag.Invoke(); }
    void UpdateVisuals();

private:
    bool TrackPlace(const PointerEventData& e, float& t, float& length) const;
    float value_ = 0.0f;
    float size_ = 0.2f;
    float grab_ = 0.0f;  // where on the handle the drag took hold, 0..1 of the track
};

}  // namespace engine
