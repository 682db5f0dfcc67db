#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SegmentBox.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kRadPerSecToRpm = 60.0f / kTwoPi;
// Slip speeds at which the tyre pulls with all the grip it has: the pull grows linearly up to them. Soft
// enough that one 20 ms step never overshoots a quarter of the car's mass.
constexpr float kFullSlipLong = 0.5f;         // m/s
constexpr float kFullSlipSide = 0.5f;         // m/s
constexpr float kRollingResistance = 0.015f;  // share of the load, as a torque at the rim

// The suspension ray sees solid bodies on layers that meet the car's, never the car itself or triggers.
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const btVector3& from, const btVector3& to, const PhysicsBody& carrier)
        : ClosestRayResultCallback(from, to), self(carrier) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self.collisionObject() || !o->hasContactResponse())
            return false;
        const auto* other = static_cast<const PhysicsBody*>(o->getUserPointer());
        return !other || self.world().GetLayerCollision(self.layer(), other->layer());
    }
    const PhysicsBody& self;
};

// One broadphase candidate against the ray. Bullet casts rays at convex shapes iteratively, to about a
// centimetre and at some cost; the ground is mostly boxes, so a box gets the exact slab test instead, and any
// other shape (or a ray starting inside a box) Bullet's own test. False once nothing can be nearer.
bool Probe(const btCollisionObject* object, const btVector3& from, const btVector3& to, GroundRay& hit) {
    if (hit.m_closestHitFraction == btScalar(0.0))
        return false;
    if (!hit.needsCollision(const_cast<btCollisionObject*>(object)->getBroadphaseHandle()))
        return true;
    const btCollisionShape* shape = object->getCollisionShape();
    btScalar fraction = 1.0f;
    btVector3 normal;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        bt::SegmentBoxHit(*object, from, to, fraction, normal)) {
        if (fraction < hit.m_closestHitFraction) {
            hit.m_closestHitFraction = fraction;
            hit.m_collisionObject = object;
            hit.m_hitNormalWorld = normal;
            hit.m_hitPointWorld = from + (to - from) * fraction;
        }
        return true;
    }
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(object), shape,
                                    object->getWorldTransform(), hit);
    return true;
}

// Walks the broadphase's candidates along the ray.
struct GroundCaster : btBroadphaseRayCallback {
    GroundCaster(const btVector3& start, const btVector3& end, GroundRay& ray)
        : from(start), to(end), hit(ray) {
        btVector3 dir = end - start;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = dir.dot(end - start);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        return Probe(static_cast<const btCollisionObject*>(proxy->m_clientObject), from, to, hit);
    }
    btVector3 from, to;
    GroundRay& hit;
};

// Gathers what a box round a body meets in the broadphase, the body itself left out.
struct NeighbourSearch : btBroadphaseAabbCallback {
    NeighbourSearch(const btCollisionObject* own, PhysicsBody::Neighbourhood& into) : self(own), near(into) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self)
            return true;
        if (near.count == static_cast<int>(near.objects.size())) {
            near.complete = false;
            return false;
        }
        near.objects[static_cast<size_t>(near.count++)] = object;
        return true;
    }
    const btCollisionObject* self;
    PhysicsBody::Neighbourhood& near;
};

// A segment whose bounds lie this far inside a search box meets nothing in the broadphase that the search
// missed, whatever the rounding of the broadphase's own ray walk.
constexpr btScalar kSearchSlack = 0.02f;

// The ground under one wheel: the closest solid the segment from -> to strikes. The first wheel of a body in
// a step searches the broadphase once round the whole body, grown by its reach, and every wheel of that body
// then tests the segment against what was found, as the broadphase's ray walk would have offered them. A
// wheel whose segment reaches outside the search walks the broadphase itself.
void CastGround(const PhysicsBody& body, const btVector3& from, const btVector3& to, btScalar reach,
                GroundRay& hit) {
    PhysicsWorld& world = body.world();
    btBroadphaseInterface& broadphase = *world.dynamicsWorld().getBroadphase();
    PhysicsBody::Neighbourhood& near = body.neighbourhood();
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    const btBroadphaseProxy* own = body.collisionObject()->getBroadphaseHandle();
    if (near.count < 0 && own) {
        const btVector3 grow(reach, reach, reach);
        const btVector3 slack(2.0f * kSearchSlack, 2.0f * kSearchSlack, 2.0f * kSearchSlack);
        near.min = own->m_aabbMin - grow;
        near.max = own->m_aabbMax + grow;
        near.min.setMin(low - slack);
        near.max.setMax(high + slack);
        near.count = 0;
        near.complete = true;
        NeighbourSearch search(body.collisionObject(), near);
        broadphase.aabbTest(near.min, near.max, search);
    }
    const btVector3 slack(kSearchSlack, kSearchSlack, kSearchSlack);
    const btVector3 inLow = near.min + slack, inHigh = near.max - slack;
    const bool inside = near.revision == world.broadphaseRevision() && near.complete &&
                        low.x() >= inLow.x() && low.y() >= inLow.y() && low.z() >= inLow.z() &&
                        high.x() <= inHigh.x() && high.y() <= inHigh.y() && high.z() <= inHigh.z();
    if (!inside) {
        GroundCaster caster(from, to, hit);
        broadphase.rayTest(from, to, caster);
        return;
    }
    for (int i = 0; i < near.count; ++i) {
        const btCollisionObject* object = near.objects[static_cast<size_t>(i)];
        // Nothing whose broadphase box the segment's bounds keep clear of: the exact test decides the rest.
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (proxy && !TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax))
            continue;
        if (!Probe(object, from, to, hit))
            return;
    }
}

// The wheel's spin through one step's substeps on the ground. Each substep takes the tyre's pull implicitly,
//     w' = (w + h/I (T - s R + k r v)) / c,    c = 1 + h k r² / I,
// with s the way the wheel turns (brakes and rolling resistance act against it). While the wheel keeps
// turning one way and the tyre grips, every substep is the same map, w' = w* + (w - w*) / c, towards the spin
// w* at which the tyre's pull balances the torques; the spin after n substeps and the sum of their pulls
// then follow in closed form. The map is monotone, so its first and last substeps show whether every one of
// them stayed so. False (the substeps are to be taken one by one) when the wheel stops, turns back or slides
// within the step.
bool SpinInClosedForm(float omega, float along, float motor, float resist, float k, float grip, float radius,
                      float inertia, float h, int n, float& omegaAfter, float& pullSum) {
    const float g = h * k * radius * radius / inertia;  // c - 1
    if (!(g > 0.01f) || n < 1)
        return false;  // a loose tyre: the map is too close to a plain sum for its closed form
    const float c = 1.0f + g;
    const float free = motor + k * radius * along;  // the torques before the brakes
    const float unbrakedFirst = (omega + h / inertia * free) / c;
    float s = 0.0f;
    if (resist > 0.0f) {
        if (unbrakedFirst == 0.0f)
            return false;
        s = unbrakedFirst > 0.0f ? 1.0f : -1.0f;
    }
    // Spins are taken as slip from rolling with the ground (w - v/r), the small difference the pull follows.
    const float rolling = along / radius;
    const float slip = (motor - s * resist) / (k * radius * radius);  // w* - v/r
    double decay = 1.0;                                               // (1/c)^n, by squaring
    double factor = 1.0 / static_cast<double>(c);
    for (int m = n; m > 0; m >>= 1, factor *= factor)
        if (m & 1)
            decay *= factor;
    const float gap = (omega - rolling) - slip;  // w - w*
    const float first = slip + gap / c;          // after the first substep
    const float last = slip + static_cast<float>(decay) * gap;
    // Turning one way throughout: before its brakes each substep's spin turns that way by more still, so the
    // brakes hold it back without stopping it.
    if (s != 0.0f && ((rolling + first) * s <= 0.0f || (rolling + last) * s <= 0.0f))
        return false;
    if (std::abs(k * radius * first) > grip || std::abs(k * radius * last) > grip)
        return false;  // it slides
    const float steps = static_cast<float>(n);
    // The slips w* + gap / c^i for i = 1..n, summed.
    const float sum = steps * slip + gap * static_cast<float>((1.0 - decay) / static_cast<double>(g));
    pullSum = k * radius * sum;
    omegaAfter = rolling + last;
    return true;
}

}  // namespace

float WheelCollider::rpm() const {
    return omega_ * kRadPerSecToRpm;
}

// std::fmod(angle, 2π), without the library call for the angles a step brings: less than a turn is kept as
// it is, and between one turn and two the turn is taken off, which is exact (the two differ by at most a
// factor of two) and keeps the sign fmod gives. A whole turn exactly (fmod's signed zero) and anything larger
// go to fmod.
float WheelCollider::WrapTurn(float angle) {
    const float size = std::abs(angle);
    if (size < kTwoPi)
        return angle;
    if (size > kTwoPi && size < 2.0f * kTwoPi)
        return angle - std::copysign(kTwoPi, angle);
    return std::fmod(angle, kTwoPi);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    substepThreshold_ = speedThreshold;
    stepsBelow_ = std::clamp(stepsBelow, 1, 100);
    stepsAbove_ = std::clamp(stepsAbove, 1, 100);
}

Rigidbody* WheelCollider::Body() {
    if (!body_ || body_->destroyed())
        body_ = gameObject().GetComponentInParent<Rigidbody>();
    return body_;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& car = body_ ? body_->transform() : transform();
    const glm::quat carRotation = car.rotation();
    const float length = length_ < 0.0f ? suspensionDistance : length_;
    position = transform().position() - carRotation * glm::vec3(0.0f, length, 0.0f);
    rotation = carRotation * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spinRad_, glm::vec3(1, 0, 0));
}

bool WheelCollider::GetBodyPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& own = transform();
    if (!body_ || own.parent() != &body_->transform() || body_->transform().lossyScale() != glm::vec3(1.0f))
        return false;
    const float length = length_ < 0.0f ? suspensionDistance : length_;
    position = own.localPosition() - glm::vec3(0.0f, length, 0.0f);
    rotation = glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spinRad_, glm::vec3(1, 0, 0));
    return true;
}

void WheelCollider::FixedUpdate() {
    Rigidbody* rigidbody = Body();
    PhysicsBody* body = rigidbody ? rigidbody->body() : nullptr;
    btRigidBody* bullet = body ? body->rigidBody() : nullptr;
    if (!bullet || body->type() != BodyType::Dynamic)
        return;
    const float dt = Time::fixedDeltaTime;
    PhysicsWorld& world = body->world();

    // The top of the suspension, carried by the body (the transforms hold the pose of the last step).
    const Transform& car = rigidbody->transform();
    PhysicsBody::Neighbourhood& near = body->neighbourhood();
    if (near.revision != world.broadphaseRevision()) {
        // The first wheel of the body this step: its pose is read once for all, its search is still to do.
        near.revision = world.broadphaseRevision();
        near.position = body->Position();
        near.rotation = body->Rotation();
        near.count = -1;
    }
    const glm::quat carRotation = near.rotation;
    // Where the wheel's object sits in the car: its own place when it hangs straight from the unscaled car.
    const Transform& own = transform();
    const glm::vec3 offset = own.parent() == &car && car.lossyScale() == glm::vec3(1.0f)
                                 ? own.localPosition()
                                 : glm::inverse(car.rotation()) * (own.position() - car.position());
    const glm::vec3 up = carRotation * glm::vec3(0, 1, 0);
    const glm::vec3 from = world.ToLocal(near.position + glm::dvec3(carRotation * offset));
    const float reach = suspensionDistance + radius;
    const glm::vec3 to = from - up * reach;

    GroundRay hit(bt::Vec(from), bt::Vec(to), *body);
    CastGround(*body, bt::Vec(from), bt::Vec(to), reach, hit);

    const float inertia = 0.5f * wheelMass * radius * radius;
    substeps_ = std::abs(glm::dot(body->Velocity(), carRotation * glm::vec3(0, 0, 1))) < substepThreshold_
                    ? stepsBelow_
                    : stepsAbove_;
    const float h = dt / static_cast<float>(substeps_);

    grounded_ = hit.hasHit();
    if (!grounded_) {
        length_ = suspensionDistance;
        load_ = 0.0f;
        for (int i = 0; i < substeps_; ++i) {
            float w = omega_ + h * motorTorque / inertia;
            const float stop = std::max(brakeTorque, 0.0f) * h / inertia;
            w = std::abs(w) <= stop ? 0.0f : w - std::copysign(stop, w);
            omega_ = w;
        }
        spinRad_ = WrapTurn(spinRad_ + omega_ * dt);
        return;
    }

    const glm::vec3 point = bt::Vec(hit.m_hitPointWorld);
    glm::vec3 normal = bt::Vec(hit.m_hitNormalWorld);
    normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : up;
    length_ = std::clamp(hit.m_closestHitFraction * reach - radius, 0.0f, suspensionDistance);

    // Velocity of the car at the contact, less that of what it stands on.
    const glm::dvec3 pointWorld = world.ToWorld(point);
    glm::vec3 velocity = body->PointVelocity(pointWorld);
    if (const btRigidBody* ground = btRigidBody::upcast(hit.m_collisionObject))
        velocity -=
            bt::Vec(ground->getVelocityInLocalPoint(hit.m_hitPointWorld - ground->getCenterOfMassPosition()));

    const float compression = suspensionDistance - length_;
    const float compressionSpeed = -glm::dot(velocity, up);
    load_ = std::max(0.0f, spring * compression + damper * compressionSpeed);

    // The tyre's axes on the ground: forward turned by the steer angle, and right.
    glm::vec3 forward =
        carRotation * (glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1));
    forward -= normal * glm::dot(forward, normal);
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : carRotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = glm::normalize(glm::cross(normal, forward));
    const float along = glm::dot(velocity, forward);
    const float across = glm::dot(velocity, right);

    // Spin and pull along: the tyre's pull is taken implicitly in the slip so that the stiff coupling of a
    // light wheel to a heavy car stays steady.
    const float grip = friction * load_;
    const float k = grip / kFullSlipLong;
    float pullSum = 0.0f;
    const float resist = std::max(brakeTorque, 0.0f) + kRollingResistance * load_ * radius;
    const float coupling = 1.0f + h * k * radius * radius / inertia;
    float spun = omega_;
    const bool closed = SpinInClosedForm(omega_, along, motorTorque, resist, k, grip, radius, inertia, h,
                                         substeps_, spun, pullSum);
    if (closed)
        omega_ = spun;
    for (int i = 0; !closed && i < substeps_; ++i) {
        float w = (omega_ + h / inertia * (motorTorque + k * radius * along)) / coupling;
        if (resist > 0.0f && w != 0.0f) {
            // Brakes and rolling resistance act against the spin, and at most stop it.
            const float against = w > 0.0f ? 1.0f : -1.0f;
            const float braked =
                (omega_ + h / inertia * (motorTorque - against * resist + k * radius * along)) / coupling;
            w = braked * against <= 0.0f ? 0.0f : braked;
        }
        float pull = k * (w * radius - along);
        if (std::abs(pull) > grip) {
            // Sliding: the tyre pulls with all its grip and the wheel spins up or down freely.
            pull = std::copysign(grip, pull);
            w = omega_ + h / inertia * (motorTorque - pull * radius);
            const float stop = resist * h / inertia;
            w = std::abs(w) <= stop ? 0.0f : w - std::copysign(stop, w);
        }
        // A substep depends on the spin alone: one that leaves it as it was (a wheel the brakes hold still)
        // is what every later one would be, so their pulls are only summed.
        const bool same = std::bit_cast<std::uint32_t>(w) == std::bit_cast<std::uint32_t>(omega_);
        omega_ = w;
        pullSum += pull;
        if (same && skipSettledSubsteps) {
            for (int rest = i + 1; rest < substeps_; ++rest) pullSum += pull;
            break;
        }
    }
    float pull = pullSum / static_cast<float>(substeps_);
    float side = -std::clamp(across * grip / kFullSlipSide, -grip, grip);
    // Both pulls share one friction circle.
    const float total = std::sqrt(pull * pull + side * side);
    if (total > grip && total > 0.0f) {
        pull *= grip / total;
        side *= grip / total;
    }
    spinRad_ = WrapTurn(spinRad_ + omega_ * dt);

    const glm::vec3 force = up * load_ + forward * pull + right * side;
    bullet->activate();
    bullet->applyForce(bt::Vec(force), bt::Vec(point) - bullet->getCenterOfMassPosition());
}

}  // namespace engine
