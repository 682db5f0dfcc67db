/*
 * Holds a body's settings and passes them on once the body exists. Mass and freeze flags reach a
 * live body at once; a kinematic switch, or a centre of mass the body declines, marks it dirty for
 * the PhysicsSystem to resolve. Velocities, forces and the pose go through body(), so even a
 * getter can trigger that work.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Rigidbody::~Rigidbody() {
    PhysicsSystem& physics = PhysicsSystem::Get();
    if (registered_)
        physics.Unregister(*this);
    physics.Forget(*this);
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Get().Register(*this);
}

void Rigidbody::OnDisable() {
    PhysicsSystem::Get().Unregister(*this);
}

PhysicsBody* Rigidbody::body() {
    if (!registered_)
        return nullptr;
    // Settles pending changes now instead of at the next step, so a caller that has just changed a
    // setting works on the updated body.
    if (dirty_ || !body_)
        PhysicsSystem::Get().Resolve();
    return body_.get();
}

void Rigidbody::SetMass(float mass) {
    // Zero or negative mass is ignored and the previous value stays.
    if (mass <= 0.0f)
        return;
    mass_ = mass;
    if (body_)
        body_->SetMass(mass);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic)
        return;
    kinematic_ = kinematic;
    dirty_ = true;
    PhysicsSystem::Get().MarkDirty();
}

void Rigidbody::SetConstraints(std::uint8_t freeze) {
    constraints_ = freeze;
    if (body_)
        body_->SetFreeze(freeze);
}

glm::vec3 Rigidbody::centerOfMass() {
    if (PhysicsBody* b = body())
        return b->centerOfMass();
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    hasCenterOfMass_ = true;
    centerOfMass_ = local;
    // The value is stored first, so it is kept even when no body exists yet; a rebuild is
    // requested only if the live body returns false.
    if (body_ && !body_->SetCenterOfMass(local)) {
        dirty_ = true;
        PhysicsSystem::Get().MarkDirty();
    }
}

glm::vec3 Rigidbody::velocity() {
    PhysicsBody* b = body();
    return b ? b->Velocity() : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    // Without a body the velocity is dropped, not kept for later.
    if (PhysicsBody* b = body())
        b->SetVelocity(velocity);
}

glm::vec3 Rigidbody::angularVelocity() {
    PhysicsBody* b = body();
    return b ? b->AngularVelocity() : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (PhysicsBody* b = body())
        b->SetAngularVelocity(velocity);
}

void Rigidbody::AddForce(const glm::vec3& force) {
    if (PhysicsBody* b = body())
        b->AddForce(force);
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    if (PhysicsBody* b = body())
        b->AddImpulse(impulse);
}

glm::dvec3 Rigidbody::position() {
    PhysicsBody* b = body();
    return b ? b->Position() : glm::dvec3(transform().position());
}

glm::quat Rigidbody::rotation() {
    PhysicsBody* b = body();
    return b ? b->Rotation() : transform().rotation();
}

}  // namespace engine
