/*
 * Moves the camera to its follow target first, then turns it toward the look-at target from that
 * new position.
 */
#include "engine/services/VirtualCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void VirtualCamera::LateUpdate() {
    Transform& self = transform();
    if (Follow)
        self.SetPosition(Follow->position() + followOffset);
    if (LookAt) {
        const glm::vec3 d = LookAt->position() - self.position();
        // Closer than this, the direction is meaningless, so the old rotation stays.
        if (glm::length(d) > 1e-4f) {
            const float yaw = std::atan2(d.x, d.z) * 57.29578f;
            const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
            self.SetEulerAngles({pitch, yaw, 0.0f});
        }
    }
}

}  // namespace engine
