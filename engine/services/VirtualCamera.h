#pragma once
/// The virtual camera: a camera rig with a follow target (kept at `followOffset` from it) and a look-at
/// target, placed every frame after the updates.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform;

class VirtualCamera : public engine::Component {
public:
    engine::Transform* Follow = nullptr;
    engine::Transform* LookAt = nullptr;
    glm::vec3 followOffset{0.0f, 2.2f, -6.0f};

    void LateUpdate() override;
};

}  // namespace engine
