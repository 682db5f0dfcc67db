#pragma once
/// What a contact report tells about the other side.

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object (ask it for its layer and components)
    Rigidbody* rigidbody = nullptr;    ///< the other collider's rigid body, if any
    glm::vec3 relativeVelocity{0.0f};  ///< the other side's velocity relative to this one
};

}  // namespace engine
