/*
 * Multiplies a small z turn onto the local rotation each frame, scaled by the frame time so the
 * speed doesn't depend on the frame rate.
 */
#include "game/race/Rotate.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Rotate::Update() {
    engine::Transform& t = transform();
    const float degrees = rotateZSpeed * engine::Time::deltaTime();
    t.SetLocalRotation(t.localRotation() *
                       glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace game
