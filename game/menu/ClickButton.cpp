/*
 * Raises buttonClick for each press of the button on the same object, from Awake until OnDestroy
 * takes the listener off again.
 */
#include "game/menu/ClickButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/GlobalEvent.h"

namespace game {

void ClickButton::Awake() {
    if (auto* button = gameObject().GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { Click(); });
}

void ClickButton::OnDestroy() {
    // The id is still -1 when Awake found no button, so there is nothing to remove.
    if (listener_ < 0)
        return;
    if (auto* button = gameObject().GetComponent<engine::Button>())
        button->onClick.RemoveListener(listener_);
    listener_ = -1;
}

void ClickButton::Click() {
    GlobalEvent::buttonClick.RaiseIfBound();
}

}  // namespace game
