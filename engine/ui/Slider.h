#pragma once
/// A value between minValue and maxValue set by dragging along the control: the fill image grows from the
/// start and the handle follows the value. Volume sliders hold decibels, the hue slider 0..1.

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

class Slider : public Component, public PointerHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    RectTransform* fillRect = nullptr;    ///< stretched from the start to the value
    RectTransform* handleRect = nullptr;  ///< placed at the value
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps (and rounds with wholeNumbers); calls the listeners when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    bool IsInteractable() const;

    void OnEnable() override { UpdateVisuals(); }
    unsigned pointerEvents() const override { return kDown | kDrag; }
    bool dragsAtOnce() const override { return true; }
    void OnPointerDown(PointerEventData& e) override { SetFromPointer(e); }
    void OnDrag(PointerEventData& e) override { SetFromPointer(e); }

    /// Moves the fill and handle to the value.
    void UpdateVisuals();

private:
    float Clamp(float v) const;
    void SetFromPointer(const PointerEventData& e);
    float value_ = 0.0f;
};

}  // namespace engine
