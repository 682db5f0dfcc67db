#pragma once
/// A traffic car: held at a velocity derived from the player's speed and its lane's divisor; its wheels spin.

#include <array>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class AICar : public engine::Component {
public:
    std::array<engine::GameObject*, 4> wheel{};  ///< editor data
    engine::Rigidbody* rgb = nullptr;            ///< the rigid body of this object
    glm::vec3 velocity{0.0f};
    int speed = 8;  ///< lane divisor of the lane last placed in

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    /// velocity = (0, current y velocity, player km/h / speed + 3).
    void Move();
    /// velocity = (0, current y velocity, 0).
    void Stop();
    void NewSpeed(int newSpeed) { speed = newSpeed; }
};

}  // namespace game
