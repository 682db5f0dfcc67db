/*
 * Keeps no drag state: each read asks Input again, and any nonzero drag component wins outright,
 * so drag and stick never add up.
 */
#include "engine/input/LookAction.h"

#include "engine/input/Input.h"

namespace engine {

bool LookAction::FromPointer() const {
    const glm::vec2 d = Input::dragDelta();
    return d.x != 0.0f || d.y != 0.0f;
}

glm::vec2 LookAction::ReadValue() const {
    if (!enabled_)
        return glm::vec2(0.0f);
    if (FromPointer())
        return Input::dragDelta();
    return Input::RightStick() * kStickUnits;
}

}  // namespace engine
