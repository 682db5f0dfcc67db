#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Collider::~Collider() {
    if (registered_)
        PhysicsSystem::Get().Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger)
        return;
    isTrigger_ = trigger;
    ShapeChanged();
}

int Collider::layer() const {
    return gameObject().layer();
}

void Collider::OnEnable() {
    PhysicsSystem::Get().Register(*this);
}

void Collider::OnDisable() {
    // Kept aside, so that switching an object off and on again (a recycled road segment) builds nothing.
    PhysicsSystem::Get().Unregister(*this, /*keepBody=*/true);
}

void Collider::ShapeChanged() {
    parked_.reset();
    if (!registered_)
        return;
    // Re-registering ends the old shape's contacts and builds the new one before the next step.
    PhysicsSystem& physics = PhysicsSystem::Get();
    physics.Unregister(*this);
    physics.Register(*this);
}

}  // namespace engine
