/*
 * Adds the look action's horizontal movement to a yaw and writes it to `rot_obj`. Drags call Turn
 * themselves, so Update skips pointer input to avoid turning twice.
 */
#include "game/menu/GarageCamera.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
constexpr float kMinSquaredLength = 0.01f;  // shorter movements are jitter, not a turn
}

void GarageCamera::Update() {
    if (!look.FromPointer())
        Turn();
}

void GarageCamera::Turn() {
    const glm::vec2 value = look.ReadValue();
    if (glm::dot(value, value) < kMinSquaredLength)
        return;
    targetYaw += value.x * speed * engine::Time::deltaTime();
    // Keeps the angle bounded: 365 becomes 5.
    if (targetYaw < -360.0f)
        targetYaw += 360.0f;
    else if (targetYaw > 360.0f)
        targetYaw -= 360.0f;
    if (rot_obj)
        rot_obj->SetLocalEulerAngles({0.0f, targetYaw, 0.0f});
}

}  // namespace game
