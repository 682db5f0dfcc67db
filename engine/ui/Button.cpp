/*
 * Turns pointer events into a pressed tint and a listener call: down and up only change the
 * pressed state, while Click(), shared by pointer and code, checks interactability again before
 * invoking the listeners.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    if (interactable_ == interactable)
        return;
    interactable_ = interactable;
    Touch();
}

bool Button::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

bool Button::Click() {
    if (!IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

void Button::Awake() {
    if (!targetGraphic)
        targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::OnDisable() {
    // EventSystem sends no up to a disabled component, so the pressed state has to end here.
    SetPressed(false);
}

void Button::SetPressed(bool pressed) {
    pressed_ = pressed;
    if (targetGraphic)
        targetGraphic->SetStateTint(pressed ? pressedTint : glm::vec4(1.0f));
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        SetPressed(true);
}

void Button::OnPointerUp(PointerEventData&) {
    // Unconditional, so a button made non-interactable during the press still loses its tint.
    SetPressed(false);
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

}  // namespace engine
