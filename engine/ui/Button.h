#pragma once
/// A control that calls its click listeners when the player presses and releases on it. It darkens its
/// graphic while pressed; when not interactable it ignores touches and the whole button is dimmed to 40 %.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

class Button : public Component, public PointerHandler {
public:
    static constexpr float kDisabledAlpha = 0.4f;

    /// False: the button ignores touches and is dimmed.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    UiEvent<> onClick;
    Graphic* targetGraphic = nullptr;  ///< tinted while pressed; the graphic on this object unless set
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};

    /// Interactable, enabled, visible, and no canvas group above switches controls off.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    /// Calls the listeners as a click would, when interactable; false otherwise.
    bool Click();

    void Awake() override;
    void OnDisable() override;
    unsigned pointerEvents() const override { return kDown | kUp | kClick; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void SetPressed(bool pressed);
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
