#pragma once
/// The frame loop's physics: owns the PhysicsWorld, builds bodies for the Rigidbody and Collider components,
/// pushes Transform teleports into bodies before each fixed step, writes body poses back after it, and
/// delivers the step's trigger and contact reports to the objects' components.

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsSystem : public Subsystem {
public:
    /// The physics of the living engine::Engine.
    static PhysicsSystem& Get();

    PhysicsWorld& world() { return *world_; }
    void SetLayerCollision(int layerA, int layerB, bool collide) {
        world_->SetLayerCollision(layerA, layerB, collide);
    }

    /// The floating origin follows this body (the player's car) and jumps to it now; nullptr stops following.
    void SetTracked(Rigidbody* rigidbody);
    Rigidbody* tracked() const { return tracked_; }

    /// Builds pending bodies and applies Transform changes, without stepping.
    void Sync() { Sync(false); }
    /// One fixed step of the loop.
    void FixedStep(float dt) override;

    /// A fresh world: no bodies, all layers colliding, the origin at zero (tests). Components must be gone.
    void Reset();

    // ---- used by the components
    void Register(Collider& collider);
    /// keepBody: an own body leaves the world but is kept for the next Register.
    void Unregister(Collider& collider, bool keepBody = false);
    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);
    /// A rigid body going away for good stops being tracked.
    void Forget(Rigidbody& rigidbody);
    /// Something changed in the shape of bodies: rebuild before the next step or query.
    void MarkDirty() { dirty_ = true; }
    void Resolve();

private:
    friend class Engine;  // the one owner
    PhysicsSystem();
    static inline PhysicsSystem* current_ = nullptr;
    // Just before a step, the volumes carried by rigid bodies leave their broadphase bounds to the step.
    void Sync(bool beforeStep);
    void Rebuild(Rigidbody& rigidbody);
    void BuildOwnBody(Collider& collider);
    void Unpark(Collider& collider);
    void RemoveAndReport(PhysicsBody& body);
    void ForgetOriginIfEmpty();
    void Dispatch(const ContactEvent& event, const PhysicsBody* leaving = nullptr);

    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Collider*> colliders_;
    // Exit reports of bodies leaving the world, one list per nesting level (a handler may switch off more).
    std::deque<std::vector<ContactEvent>> exitLists_;
    size_t exitDepth_ = 0;
    std::vector<Rigidbody*> rigidbodies_;
    Rigidbody* tracked_ = nullptr;
    bool dirty_ = false;
    bool resolving_ = false;
};

}  // namespace engine
