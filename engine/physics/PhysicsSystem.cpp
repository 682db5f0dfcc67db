/*
 * Keeps physics bodies in step with colliders and rigid bodies and carries contact reports back to
 * components. Registering and unregistering only update lists and dirty flags; Resolve later turns
 * them into bodies, either one body built from a rigid body's parts or a separate body for a lone
 * collider or trigger. A fixed step runs Sync, which resolves and pushes moved transforms into
 * bodies, then steps the world, copies dynamic poses back and dispatches events. Removing a body
 * reports its exits at once, so handlers can run in the middle of Resolve or an unregister, and
 * much of the ordering here exists for that.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Assert.h"

namespace engine {

namespace {

// Pose of `from` in the frame of its ancestor `ancestor` (ancestor's scale not applied), from the local poses
// so that it stays exact far down the road where world floats are coarse.
void RelativePose(const Transform& from, const Transform& ancestor, glm::vec3& position,
                  glm::quat& rotation) {
    position = glm::vec3(0.0f);
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* t = &from; t && t != &ancestor; t = t->parent()) {
        // Climbs one parent at a time. With no rotation, a part at local (1,0,0) whose parent sits
        // at (0,3,0) with scale 2 goes from (1,0,0) to (2,3,0). When `from` is the ancestor itself
        // the loop does not run and the pose stays identity.
        position = t->localPosition() + t->localRotation() * (t->localScale() * position);
        rotation = t->localRotation() * rotation;
    }
    // The climb stops below the ancestor, but a body's pose has no scale of its own, so the
    // ancestor's scale must stretch the offset here: (2,3,0) under scale (1,2,1) becomes (2,6,0).
    position *= ancestor.lossyScale();
}

Rigidbody* FindRigidbody(Collider& collider) {
    // Starts at the collider's own object, and the nearest active and enabled body wins. A
    // disabled one is passed over and the search goes on upwards.
    for (Transform* t = &collider.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

template <class Fn>
void DeliverTo(GameObject& object, Fn&& fn) {
    if (!object.activeInHierarchy())
        return;
    const auto& components = object.components();
    // Goes by index and asks for the size again on each pass, because a handler may add components
    // while the loop runs.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->destroyed())
            fn(*c);
        // A handler may have switched the object off, in which case its remaining components hear
        // nothing.
        if (!object.activeInHierarchy())
            return;
    }
}

// Reports go to the collider's object and, when the collider belongs to a body on another object, to that
// too.
template <class Fn>
void Deliver(Collider& collider, Fn&& fn) {
    GameObject& own = collider.gameObject();
    Rigidbody* rb = collider.attachedRigidbody();
    // Chosen before the first delivery, so a handler that detaches the collider does not change
    // who is told.
    GameObject* bodyObject = rb ? &rb->gameObject() : nullptr;
    DeliverTo(own, fn);
    if (bodyObject && bodyObject != &own && !bodyObject->destroyed())
        DeliverTo(*bodyObject, fn);
}

}  // namespace

PhysicsSystem& PhysicsSystem::Get() {
    RL_ASSERT(current_, "no engine::Engine is alive: the application and every test fixture make one");
    return *current_;
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {
    colliders_.reserve(256);
    rigidbodies_.reserve(64);
}

void PhysicsSystem::Reset() {
    // Drops bodies without exit reports, and before the world is replaced, since bodies must not
    // outlive their world.
    for (Collider* c : colliders_) {
        c->registered_ = false;
        c->body_.reset();
        c->rigidbody_ = nullptr;
    }
    for (Rigidbody* rb : rigidbodies_) {
        rb->registered_ = false;
        rb->body_.reset();
        rb->parts_.clear();
    }
    colliders_.clear();
    rigidbodies_.clear();
    tracked_ = nullptr;
    dirty_ = false;
    world_ = std::make_unique<PhysicsWorld>();
}

void PhysicsSystem::SetTracked(Rigidbody* rigidbody) {
    tracked_ = rigidbody;
    if (!rigidbody) {
        world_->SetTracked(nullptr);
        return;
    }
    // Recentre before pending bodies are built, so they are made in the new frame rather than shifted into
    // it.
    const bool built = rigidbody->body_ && !rigidbody->dirty_;
    // A body that is up to date gives its position in doubles. A missing or pending one falls back
    // on the transform's float position.
    world_->RecenterOn(built ? rigidbody->body_->Position() : glm::dvec3(rigidbody->transform().position()));
    world_->SetTracked(rigidbody->body());
}

void PhysicsSystem::ForgetOriginIfEmpty() {
    // A world without bodies (between scenes) goes back to the true origin for whatever is built next.
    if (colliders_.empty() && rigidbodies_.empty()) {
        world_->RecenterOn(glm::dvec3(0.0));
        tracked_ = nullptr;
        world_->SetTracked(nullptr);
    }
}

void PhysicsSystem::Register(Collider& collider) {
    if (collider.registered_)
        return;
    collider.registered_ = true;
    colliders_.push_back(&collider);
    dirty_ = true;
}

void PhysicsSystem::Unregister(Collider& collider, bool keepBody) {
    if (!collider.registered_)
        return;
    collider.registered_ = false;
    std::erase(colliders_, &collider);
    if (collider.body_) {
        RemoveAndReport(*collider.body_);
        if (keepBody)
            collider.parked_ = std::move(collider.body_);
        collider.body_.reset();
    }
    if (Rigidbody* rb = collider.rigidbody_) {
        // A trigger can be linked to a rigid body without being one of its parts. Only the loss of
        // a real part changes the body's shape and calls for a rebuild.
        if (std::find(rb->parts_.begin(), rb->parts_.end(), &collider) != rb->parts_.end()) {
            std::erase(rb->parts_, &collider);
            if (rb->body_)
                RemoveAndReport(*rb->body_);  // no report may name the part once it is gone
            // The old body is out of the world but still held, because Rebuild takes the pose and
            // velocities from it.
            rb->dirty_ = true;
        }
    }
    collider.rigidbody_ = nullptr;
    dirty_ = true;
    ForgetOriginIfEmpty();
}

void PhysicsSystem::Register(Rigidbody& rigidbody) {
    if (rigidbody.registered_)
        return;
    rigidbody.registered_ = true;
    rigidbody.dirty_ = true;
    rigidbodies_.push_back(&rigidbody);
    dirty_ = true;
}

void PhysicsSystem::Unregister(Rigidbody& rigidbody) {
    if (!rigidbody.registered_)
        return;
    rigidbody.registered_ = false;
    std::erase(rigidbodies_, &rigidbody);
    // Only the world stops following. `tracked_` stays set, so a body that is switched off and on
    // again is followed once more when Rebuild makes its new body; Forget ends that for good.
    if (tracked_ == &rigidbody)
        world_->SetTracked(nullptr);
    if (rigidbody.body_) {
        RemoveAndReport(*rigidbody.body_);
        rigidbody.body_.reset();
    }
    for (Collider* c : colliders_)
        if (c->rigidbody_ == &rigidbody) {
            // Volumes carried by this rigid body have bodies of their own, which go too. With the
            // link cleared, the next Resolve attaches these colliders afresh.
            if (c->body_) {
                RemoveAndReport(*c->body_);
                c->body_.reset();
            }
            c->rigidbody_ = nullptr;
        }
    rigidbody.parts_.clear();
    rigidbody.dirty_ = true;
    dirty_ = true;
    ForgetOriginIfEmpty();
}

void PhysicsSystem::Forget(Rigidbody& rigidbody) {
    if (tracked_ != &rigidbody)
        return;
    tracked_ = nullptr;
    world_->SetTracked(nullptr);
}

void PhysicsSystem::Resolve() {
    // Removing a body runs handlers, and one of them may ask for Resolve again; the flag turns
    // that inner call into a no-op.
    if (resolving_ || !dirty_)
        return;
    resolving_ = true;
    // Cleared before the work rather than after, so a change made by a handler during the pass is
    // kept for the next Resolve.
    dirty_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        Rigidbody* rb = FindRigidbody(*c);
        const bool part = rb && !c->isTrigger() && c->canBePart();
        Rigidbody* old = c->rigidbody_;
        const bool wasPart = old && std::find(old->parts_.begin(), old->parts_.end(), c) != old->parts_.end();
        // A collider moved from body A to body B leaves A's parts here and joins B's below. Both
        // are marked dirty, so both are rebuilt at the end.
        if (wasPart && (old != rb || !part)) {
            std::erase(old->parts_, c);
            old->dirty_ = true;
        }
        c->rigidbody_ = rb;
        if (part) {
            if (c->body_) {
                RemoveAndReport(*c->body_);
                c->body_.reset();
            }
            if (!wasPart || old != rb) {
                rb->parts_.push_back(c);
                rb->dirty_ = true;
            }
        } else if (!c->body_ || old != rb) {
            // Reached when there is no own body yet or when the rigid body above has changed.
            // Otherwise the existing body is kept, and its contacts go on without a false exit and
            // enter.
            if (c->body_) {
                RemoveAndReport(*c->body_);
                c->body_.reset();
            }
            if (c->parked_ && !rb)
                Unpark(*c);
            else
                BuildOwnBody(*c);
        }
        // A parked body is only reused by a collider with no rigid body above it, so under one it
        // is let go.
        if (part || rb)
            c->parked_.reset();
    }
    // Runs after all colliders are sorted, so a body that gained or lost several parts is rebuilt
    // once, with its full list.
    for (size_t i = 0; i < rigidbodies_.size(); ++i)
        if (rigidbodies_[i]->dirty_)
            Rebuild(*rigidbodies_[i]);
    resolving_ = false;
}

void PhysicsSystem::Rebuild(Rigidbody& rb) {
    rb.dirty_ = false;
    BodyDesc desc;
    glm::vec3 velocity(0.0f), angular(0.0f);
    // Pose and motion carry over from the old body, so a change of shape does not stop a moving
    // object. The synced pose is left alone in this branch, so a transform moved by the game since
    // then is still noticed by Sync.
    if (rb.body_) {
        desc.position = rb.body_->Position();
        desc.rotation = rb.body_->Rotation();
        velocity = rb.body_->Velocity();
        angular = rb.body_->AngularVelocity();
        // Unregistering a part has already taken the body out of the world, and then there is
        // nothing left to report.
        if (rb.body_->inWorld())
            RemoveAndReport(*rb.body_);
        rb.body_.reset();
    } else {
        desc.position = glm::dvec3(rb.transform().position());
        desc.rotation = rb.transform().rotation();
        rb.syncedPosition_ = rb.transform().position();
        rb.syncedRotation_ = rb.transform().rotation();
    }
    desc.type = rb.kinematic_ ? BodyType::Kinematic : BodyType::Dynamic;
    desc.mass = rb.mass_;
    desc.freeze = rb.constraints_;
    desc.hasCenterOfMass = rb.hasCenterOfMass_;
    desc.centerOfMass = rb.centerOfMass_;
    desc.layer = rb.gameObject().layer();
    desc.user = &rb;
    for (Collider* part : rb.parts_) {
        glm::vec3 position;
        glm::quat rotation;
        RelativePose(part->transform(), rb.transform(), position, rotation);
        part->AddShape(desc, position, rotation, part->transform().lossyScale());
    }
    rb.body_ = world_->CreateBody(desc);
    rb.body_->SetVelocity(velocity);
    rb.body_->SetAngularVelocity(angular);
    // The world still points at the body just replaced, so it must be given the new one.
    if (tracked_ == &rb)
        world_->SetTracked(rb.body_.get());
}

void PhysicsSystem::BuildOwnBody(Collider& c) {
    BodyDesc desc;
    desc.type = c.isTrigger() ? BodyType::Trigger : BodyType::Static;
    desc.position = glm::dvec3(c.transform().position());
    desc.rotation = c.transform().rotation();
    desc.layer = c.gameObject().layer();
    desc.user = &c;
    c.AddShape(desc, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), c.transform().lossyScale());
    // Recorded so that the next Sync does not take the starting pose for a teleport.
    c.syncedPosition_ = c.transform().position();
    c.syncedRotation_ = c.transform().rotation();
    c.body_ = world_->CreateBody(desc);
}

void PhysicsSystem::Sync(bool beforeStep) {
    Resolve();
    // Rigid bodies go first, because the carried volumes below are placed from their bodies'
    // poses.
    for (Rigidbody* rb : rigidbodies_) {
        PhysicsBody* body = rb->body_.get();
        if (!body)
            continue;
        body->SetLayer(rb->gameObject().layer());
        const glm::vec3 p = rb->transform().position();
        const glm::quat q = rb->transform().rotation();
        if (p != rb->syncedPosition_ || q != rb->syncedRotation_) {
            body->SetPose(glm::dvec3(p), q);  // the game moved it: a teleport
            rb->syncedPosition_ = p;
            rb->syncedRotation_ = q;
        }
    }
    for (Collider* c : colliders_) {
        PhysicsBody* body = c->body_.get();
        if (!body)
            continue;
        body->SetLayer(c->gameObject().layer());
        Rigidbody* rb = c->rigidbody_;
        // The layer filter uses the carrier to keep a volume from meeting its own body or others
        // on the same carrier, and to count a carried trigger as moving.
        body->SetCarrier(rb ? rb->body_.get() : nullptr);
        if (rb && rb->body_) {
            // A volume carried by a rigid body follows the body's exact pose.
            glm::vec3 position;
            glm::quat rotation;
            RelativePose(c->transform(), rb->transform(), position, rotation);
            const glm::quat bodyRotation = rb->body_->Rotation();
            // The small offset is turned by the body and added in doubles. For a body at
            // (100,0,50) turned 90 degrees about y, an offset of (0,0,2) becomes (2,0,0) and the
            // volume lands at (102,0,50).
            const glm::dvec3 at = rb->body_->Position() + glm::dvec3(bodyRotation * position);
            if (beforeStep)
                body->SetPoseBeforeStep(at, bodyRotation * rotation);
            else
                body->SetPose(at, bodyRotation * rotation);
            continue;
        }
        const glm::vec3 p = c->transform().position();
        const glm::quat q = c->transform().rotation();
        if (p != c->syncedPosition_ || q != c->syncedRotation_) {
            body->SetPose(glm::dvec3(p), q);
            c->syncedPosition_ = p;
            c->syncedRotation_ = q;
        }
    }
}

void PhysicsSystem::FixedStep(float dt) {
    Sync(dt > 0.0f);  // a step of no time does nothing, bounds included
    world_->Step(dt);
    for (Rigidbody* rb : rigidbodies_) {
        PhysicsBody* body = rb->body_.get();
        // Kinematic bodies are driven the other way, from transform to body, so they are not
        // written back.
        if (!body || body->type() != BodyType::Dynamic)
            continue;
        Transform& t = rb->transform();
        t.SetPosition(glm::vec3(body->Position()));
        t.SetRotation(body->Rotation());
        // Read back from the transform rather than taken from the body, since storing the pose may
        // round it. Any difference would look like a teleport to the next Sync.
        rb->syncedPosition_ = t.position();
        rb->syncedRotation_ = t.rotation();
    }
    // Every dynamic pose is written back before the first handler runs, so handlers see all
    // objects where the step left them.
    const std::vector<ContactEvent>& events = world_->events();
    for (size_t i = 0; i < events.size(); ++i) {
        const ContactEvent event = events[i];  // a handler may void later entries, never this copy's bodies
        if (event.a && event.b)
            Dispatch(event);
    }
}

void PhysicsSystem::RemoveAndReport(PhysicsBody& body) {
    if (exitLists_.size() <= exitDepth_)
        exitLists_.emplace_back();
    // This reference must survive nested calls that append lists. A deque keeps references valid
    // when it grows at the end, which a vector would not.
    std::vector<ContactEvent>& exits = exitLists_[exitDepth_];
    exits.clear();
    world_->RemoveBody(body, exits);
    // The side that leaves hears nothing: its object is going inactive or away. A handler may switch off more
    // objects, which report into the next list.
    ++exitDepth_;
    for (size_t i = 0; i < exits.size(); ++i) Dispatch(exits[i], &body);
    --exitDepth_;
}

void PhysicsSystem::Unpark(Collider& c) {
    c.body_ = std::move(c.parked_);
    // Posed before it is added, so it enters the world where the collider is now and not where it
    // was parked.
    c.body_->SetPose(glm::dvec3(c.transform().position()), c.transform().rotation());
    c.syncedPosition_ = c.transform().position();
    c.syncedRotation_ = c.transform().rotation();
    world_->AddBody(*c.body_);
}

void PhysicsSystem::Dispatch(const ContactEvent& e, const PhysicsBody* leaving) {
    auto* a = static_cast<Collider*>(e.a->partUser(e.partA));
    auto* b = static_cast<Collider*>(e.b->partUser(e.partB));
    if (!a || !b)
        return;
    // With no leaving body, as for the events of a step, both sides are told.
    const bool toA = e.a != leaving, toB = e.b != leaving;
    switch (e.kind) {
        case ContactKind::TriggerEnter:
            if (toA)
                Deliver(*a, [b](Component& c) { c.OnTriggerEnter(*b); });
            if (toB)
                Deliver(*b, [a](Component& c) { c.OnTriggerEnter(*a); });
            break;
        case ContactKind::TriggerExit:
            if (toA)
                Deliver(*a, [b](Component& c) { c.OnTriggerExit(*b); });
            if (toB)
                Deliver(*b, [a](Component& c) { c.OnTriggerExit(*a); });
            break;
        default: {
            // The event holds b's velocity minus a's, so each side gets the other's velocity
            // relative to its own. With a at 10 and b at 4 along one axis, a receives -6 and b
            // receives 6.
            Collision forA{b, &b->gameObject(), b->attachedRigidbody(), e.relativeVelocity};
            Collision forB{a, &a->gameObject(), a->attachedRigidbody(), -e.relativeVelocity};
            auto call = [kind = e.kind](Component& c, Collision& collision) {
                if (kind == ContactKind::CollisionEnter)
                    c.OnCollisionEnter(collision);
                else if (kind == ContactKind::CollisionStay)
                    c.OnCollisionStay(collision);
                else
                    c.OnCollisionExit(collision);
            };
            if (toA)
                Deliver(*a, [&](Component& c) { call(c, forA); });
            if (toB)
                Deliver(*b, [&](Component& c) { call(c, forB); });
            break;
        }
    }
}

}  // namespace engine
