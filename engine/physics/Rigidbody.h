#pragma once
/// A simulated (or kinematic) body made of the solid colliders on its object and its children. Its pose is
/// written to the Transform after every physics step; setting the Transform moves (teleports) the body.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

class Collider;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    /// A kinematic body is moved only by its Transform and pushes dynamic bodies aside.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    /// Freeze flags (engine::Freeze) for rotation axes and position axes.
    std::uint8_t constraints() const { return constraints_; }
    void SetConstraints(std::uint8_t freeze);
    /// Centre of mass in the object's frame; until set, the volume-weighted centre of the colliders.
    glm::vec3 centerOfMass();
    void SetCenterOfMass(const glm::vec3& local);

    glm::vec3 velocity();
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity();  ///< radians per second; positive y turns +z towards +x
    void SetAngularVelocity(const glm::vec3& velocity);
    void AddForce(const glm::vec3& force);
    void AddImpulse(const glm::vec3& impulse);
    /// World position in double precision (the Transform holds floats, coarse far down the road).
    glm::dvec3 position();
    glm::quat rotation();

    /// The physics body, built on first use; nullptr while the object is inactive.
    PhysicsBody* body();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    std::uint8_t constraints_ = FreezeNone;
    bool hasCenterOfMass_ = false;
    glm::vec3 centerOfMass_{0.0f};
    bool registered_ = false;
    bool dirty_ = true;  // shape to be (re)built before the next step
    std::vector<Collider*> parts_;
    std::unique_ptr<PhysicsBody> body_;
    glm::vec3 syncedPosition_{0.0f};  // the Transform pose written after the last step
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
