#pragma once
/// Local stand-in for the UI button until engine/ui can be linked (same `onClick` as engine::Button): a press
/// calls the listeners only while the button is visible and interactable.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiEvent.h"

namespace game::standin {

class Button : public engine::Component {
public:
    engine::UiEvent<> onClick;
    bool interactable = true;

    /// A press (automation, tests): false when the button cannot be pressed now.
    bool Click() {
        if (!interactable || !isActiveAndEnabled() || !gameObject().activeInHierarchy()) return false;
        onClick.Invoke();
        return true;
    }
};

}  // namespace game::standin
