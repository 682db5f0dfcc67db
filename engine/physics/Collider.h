#pragma once
/// Base of the colliders. A solid collider under a Rigidbody (on its object or a child) is one part of that
/// body's shape; any other collider is a body of its own: static, or a trigger volume that follows its
/// Transform (so a trigger on a child of a rigid body moves with the body). Reports go to every component of
/// the collider's object and of its rigid body's object.

#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsBody;
class Rigidbody;
struct BodyDesc;

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports overlaps and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// The physics layer is the object's layer.
    int layer() const;
    /// The rigid body this collider belongs to (as a shape part or, for a trigger, by hierarchy); may be
    /// nullptr.
    Rigidbody* attachedRigidbody() const { return rigidbody_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Appends this collider's shape to `desc`: `position` and `rotation` place the collider's object in the
    /// body's frame, `scale` is its world scale.
    virtual void AddShape(BodyDesc& desc, const glm::vec3& position, const glm::quat& rotation,
                          const glm::vec3& scale) = 0;
    /// Mesh colliders cannot be parts of a moving body.
    virtual bool canBePart() const { return true; }
    /// Call after a change of shape: the body is rebuilt before the next step.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    bool isTrigger_ = false;
    bool registered_ = false;
    Rigidbody* rigidbody_ = nullptr;
    std::unique_ptr<PhysicsBody> body_;    // own body (static or trigger), else nullptr
    std::unique_ptr<PhysicsBody> parked_;  // the own body kept out of the world while disabled, for reuse
    glm::vec3 syncedPosition_{0.0f};       // the Transform pose the own body was last placed at
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
