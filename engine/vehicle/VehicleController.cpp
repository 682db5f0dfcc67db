#include "engine/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SegmentBox.h"
#include "engine/vehicle/VehicleManager.h"

namespace engine {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kSteerRate = 6.0f;            // steering input follows the stick at 6 full turns per second
constexpr float kReverseAcceleration = 3.0f;  // m/s²
constexpr float kReverseTopSpeed = 20.0f / kMsToKmh;
constexpr float kDownforce = 1.0e-4f;  // g per (m/s)²: half a g at 250 km/h
constexpr float kSlipDamping = 0.2f;   // share of sideways speed removed per step at full assist
constexpr float kYawDamping = 0.2f;    // share of stray yaw rate removed per step at full assist
// Gear tops as shares of the top speed; the box shifts up near a gear's top and down well below the one
// beneath.
constexpr float kGearTop[6] = {0.18f, 0.32f, 0.47f, 0.63f, 0.80f, 1.0f};
constexpr float kIdleRpm = 900.0f;
constexpr float kRedlineRpm = 7000.0f;

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

// Wheel rays see solid bodies on layers that meet the car's, never the car itself or trigger volumes.
class WheelRaycaster : public btVehicleRaycaster {
public:
    explicit WheelRaycaster(const PhysicsBody& self) : self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Filter : btCollisionWorld::ClosestRayResultCallback {
            Filter(const btVector3& f, const btVector3& t, const PhysicsBody& s)
                : ClosestRayResultCallback(f, t), self(s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == self.collisionObject() || !o->hasContactResponse())
                    return false;
                const auto* other = static_cast<const PhysicsBody*>(o->getUserPointer());
                return !other || self.world().GetLayerCollision(self.layer(), other->layer());
            }
            const PhysicsBody& self;
        } hit(from, to, self_);
        self_.world().dynamicsWorld().rayTest(from, to, hit);
        if (!hit.hasHit())
            return nullptr;
        result.m_hitPointInWorld = hit.m_hitPointWorld;
        result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
        result.m_distFraction = hit.m_closestHitFraction;
        if (hit.m_collisionObject->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
            ExactBoxHit(*hit.m_collisionObject, from, to, result);
        // The vehicle treats what it stands on as a rigid body; static ground stands in as Bullet's fixed
        // body.
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit.m_collisionObject));
        return body ? body : &btTypedConstraint::getFixedBody();
    }

private:
    // The road is made of boxes: wheels on them get the exact slab intersection (Bullet's own cast is
    // iterative, to a tolerance that grows far down the road); a ray starting inside keeps Bullet's answer.
    static void ExactBoxHit(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                            btVehicleRaycasterResult& result) {
        btScalar fraction = 0.0f;
        btVector3 normal;
        if (!bt::SegmentBoxHit(object, from, to, fraction, normal))
            return;
        result.m_distFraction = fraction;
        result.m_hitPointInWorld = from + (to - from) * fraction;
        result.m_hitNormalInWorld = normal;
    }

    const PhysicsBody& self_;
};

}  // namespace

VehicleController::VehicleController() {
    // A mid-size car: 2.7 m wheelbase, 1.6 m track, all four wheels driven, the front two steer.
    for (int i = 0; i < 4; ++i) {
        VehicleWheel w;
        w.localPosition = glm::vec3(i % 2 == 0 ? -0.8f : 0.8f, 0.6f, i < 2 ? 1.35f : -1.35f);
        w.steers = i < 2;
        wheels_.push_back(w);
    }
}

VehicleController::~VehicleController() = default;

void VehicleController::Awake() {
    rigidbody_ = gameObject().GetComponent<Rigidbody>();
}

void VehicleController::OnDisable() {
    vehicle_.reset();
    raycaster_.reset();
    builtFor_ = nullptr;
}

void VehicleController::OnDestroy() {
    VehicleManager::Forget(*this);
}

void VehicleController::SetInput(float throttle, float steer, bool handbrake) {
    separateBrake_ = false;
    throttle_ = std::clamp(throttle, -1.0f, 1.0f);
    brake_ = 0.0f;
    SetSteer(steer);
    handbrake_ = handbrake;
}

void VehicleController::SetInput(float throttle, float brake, float steer, bool handbrake) {
    separateBrake_ = true;
    throttle_ = std::clamp(throttle, 0.0f, 1.0f);
    brake_ = std::clamp(brake, 0.0f, 1.0f);
    SetSteer(steer);
    handbrake_ = handbrake;
}

void VehicleController::SetThrottle(float throttle) {
    throttle_ = std::clamp(throttle, separateBrake_ ? 0.0f : -1.0f, 1.0f);
}
void VehicleController::SetBrake(float brake) {
    separateBrake_ = true;
    throttle_ = std::max(throttle_, 0.0f);
    brake_ = std::clamp(brake, 0.0f, 1.0f);
}
void VehicleController::SetSteer(float steer) {
    steer_ = std::isfinite(steer) ? std::clamp(steer, -1.0f, 1.0f) : 0.0f;
}
void VehicleController::SetHandbrake(bool handbrake) {
    handbrake_ = handbrake;
}

float VehicleController::TopSpeedKmh() const {
    return std::max(topSpeedBase + topSpeedShare * maxSpeed, 1.0f);
}

float VehicleController::SpeedKmh() const {
    PhysicsBody* b = rigidbody_ ? rigidbody_->body() : nullptr;
    return b ? glm::length(b->Velocity()) * kMsToKmh : 0.0f;
}

float VehicleController::ForwardSpeedKmh() const {
    PhysicsBody* b = rigidbody_ ? rigidbody_->body() : nullptr;
    return b ? glm::dot(b->Velocity(), b->Rotation() * glm::vec3(0, 0, 1)) * kMsToKmh : 0.0f;
}

glm::vec3 VehicleController::Position() const {
    return transform().position();
}

glm::dvec3 VehicleController::PrecisePosition() const {
    return rigidbody_ ? rigidbody_->position() : glm::dvec3(transform().position());
}

bool VehicleController::Grounded() const {
    if (!vehicle_)
        return false;
    return std::all_of(wheels_.begin(), wheels_.end(), [](const VehicleWheel& w) { return w.grounded; });
}

bool VehicleController::EnsureVehicle() {
    if (!rigidbody_)
        rigidbody_ = gameObject().GetComponent<Rigidbody>();
    PhysicsBody* body = rigidbody_ ? rigidbody_->body() : nullptr;
    // A kinematic car is moved by its Transform (a show car): nothing for the wheels to do.
    if (!body || wheels_.empty() || rigidbody_->isKinematic())
        return false;
    // A change in the number of wheels rebuilds them too: the wheels are addressed by index on both sides.
    if (body == builtFor_ && body->id() == builtForId_ && vehicle_ &&
        vehicle_->getNumWheels() == static_cast<int>(wheels_.size()))
        return true;

    const float mass = body->mass();
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 40.0f;  // per kg of car: sags 6 cm under its weight
    tuning.m_suspensionCompression = 2.4f;
    tuning.m_suspensionDamping = 3.2f;
    tuning.m_frictionSlip = 2.5f;  // grip of 2.5 g before a wheel slides
    tuning.m_maxSuspensionTravelCm = 30.0f;
    tuning.m_maxSuspensionForce = mass * 9.81f * 3.0f;
    raycaster_ = std::make_unique<WheelRaycaster>(*body);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body->rigidBody(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    const glm::vec3 com = body->centerOfMass();
    for (const VehicleWheel& w : wheels_) {
        btWheelInfo& info =
            vehicle_->addWheel(Bt(w.localPosition - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                               w.suspensionRestLength, w.radius, tuning, w.steers);
        info.m_rollInfluence = 0.05f;  // side forces act low, so hard cornering hardly rolls the body
    }
    builtFor_ = body;
    builtForId_ = body->id();
    return true;
}

void VehicleController::FixedUpdate() {
    // A show car (kinematic) has nothing to drive.
    if (rigidbody_ && rigidbody_->isKinematic())
        return;
    // Wheel rays must see what the game moved since the last step (road segments, traffic).
    PhysicsSystem::Get().Sync();
    if (!EnsureVehicle())
        return;
    const float dt = 0.02f;
    Drive(dt, *builtFor_);
    vehicle_->updateVehicle(dt);
    UpdateWheelStates();
}

void VehicleController::Drive(float dt, PhysicsBody& body) {
    const glm::quat rotation = body.Rotation();
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 velocity = body.Velocity();
    const float speed = glm::length(velocity);
    const float forwardSpeed = glm::dot(velocity, forward);
    const float topSpeed = TopSpeedKmh() / kMsToKmh;
    const float mass = body.mass();

    const float throttle = controllable ? throttle_ : 0.0f;
    const float brakeInput = controllable ? brake_ : 0.0f;
    const float steer = controllable ? steer_ : 0.0f;
    const bool handbrake = controllable && handbrake_;

    // Steering: the wheel angle shrinks with speed so that full lock asks for the same sideways pull at any
    // speed.
    steerSmoothed_ += std::clamp(steer - steerSmoothed_, -kSteerRate * dt, kSteerRate * dt);
    float front = 0.0f, rear = 0.0f;
    int frontCount = 0, rearCount = 0;
    for (const VehicleWheel& w : wheels_) {
        (w.steers ? front : rear) += w.localPosition.z;
        ++(w.steers ? frontCount : rearCount);
    }
    const float wheelbase =
        frontCount && rearCount ? std::max(front / frontCount - rear / rearCount, 0.5f) : 2.7f;
    const float speedSq = std::max(forwardSpeed * forwardSpeed, 1.0f);
    const float lock =
        std::min(glm::radians(maxSteerDegrees), std::atan(wheelbase * maxLateralAcceleration / speedSq));

    float drive = 0.0f, brake = 0.0f;
    if (separateBrake_) {
        drive = throttle;
        brake = brakeInput;
    } else if (throttle >= 0.0f) {
        drive = throttle;
    } else if (forwardSpeed > 1.0f) {
        brake = -throttle;
    } else {
        drive = throttle;  // reverse
    }
    if (brake > 0.0f)
        drive = 0.0f;

    int driven = 0;
    for (const VehicleWheel& w : wheels_) driven += w.driven;
    float steerSum = 0.0f;
    for (size_t i = 0; i < wheels_.size(); ++i) {
        const VehicleWheel& w = wheels_[i];
        const int index = static_cast<int>(i);
        const float angle = w.steers ? steerSmoothed_ * lock * w.steeringMultiplier : 0.0f;
        if (w.steers)
            steerSum += angle;
        vehicle_->setSteeringValue(angle, index);  // a positive angle turns the wheel from +z towards +x

        float engineForce = 0.0f;
        if (engineRunning && w.driven && driven > 0) {
            if (drive > 0.0f && forwardSpeed < topSpeed) {
                const float u = std::max(forwardSpeed, 0.0f) / topSpeed;
                const float pull = acceleration * (1.0f - 0.5f * u) * std::min(1.0f, 10.0f * (1.0f - u));
                engineForce = mass * pull * drive * w.powerMultiplier / static_cast<float>(driven);
            } else if (drive < 0.0f && forwardSpeed > -kReverseTopSpeed) {
                engineForce =
                    mass * kReverseAcceleration * drive * w.powerMultiplier / static_cast<float>(driven);
            }
        }
        float brakeImpulse = mass * brakeDeceleration * brake * w.brakingMultiplier / wheels_.size() * dt;
        if (handbrake && !w.steers)
            brakeImpulse = std::max(brakeImpulse, mass * brakeDeceleration * 0.5f * dt);
        if (brakeImpulse > 0.0f)
            engineForce = 0.0f;  // a wheel either drives or brakes
        vehicle_->applyEngineForce(engineForce, index);
        vehicle_->setBrake(brakeImpulse, index);
    }

    int grounded = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        grounded += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    if (grounded == 0)
        return;

    // Coasting slows the car gently; the top speed is held by taking back any excess.
    if (drive == 0.0f && brake == 0.0f && speed > 0.1f) {
        const float decel = std::min(0.3f + 2.0e-4f * speed * speed, speed / dt);
        body.AddForce(-velocity / speed * mass * decel);
    }
    if (forwardSpeed > topSpeed)
        body.AddImpulse(-forward * mass * (forwardSpeed - topSpeed) * 0.5f);
    body.AddForce(-up * mass * 9.81f * kDownforce * speed * speed);

    // Traction assist: damp sideways slip and any yaw beyond what the wheels' angle asks for.
    const float assist = std::clamp(tractionAssist, 0.0f, 1.0f);
    if (assist > 0.0f) {
        const float slip = glm::dot(velocity, right);
        body.AddImpulse(-right * mass * slip * kSlipDamping * assist);
        const float meanAngle = frontCount ? steerSum / frontCount : 0.0f;
        const float wantedYaw = forwardSpeed * std::tan(meanAngle) / wheelbase;
        const glm::vec3 spin = body.AngularVelocity();
        const float stray = glm::dot(spin, up) - wantedYaw;
        body.SetAngularVelocity(spin - up * stray * kYawDamping * assist);
    }
    UpdateGearbox(std::abs(forwardSpeed));
    if (drive < 0.0f && forwardSpeed < 0.5f)
        gear_ = -1;
}

void VehicleController::UpdateGearbox(float speed) {
    const float topSpeed = TopSpeedKmh() / kMsToKmh;
    if (gear_ < 1)
        gear_ = 1;
    while (gear_ < 6 && speed > kGearTop[gear_ - 1] * topSpeed * 0.97f) ++gear_;
    while (gear_ > 1 && speed < kGearTop[gear_ - 2] * topSpeed * 0.8f) --gear_;
    const float share = std::clamp(speed / (kGearTop[gear_ - 1] * topSpeed), 0.0f, 1.0f);
    rpm_ = kIdleRpm + (kRedlineRpm - kIdleRpm) * share;
    if (controllable && throttle_ > 0.0f)
        rpm_ = std::max(rpm_, kIdleRpm + 1500.0f * throttle_);
}

void VehicleController::UpdateWheelStates() {
    const PhysicsWorld& world = builtFor_->world();
    const glm::quat carRotation = builtFor_->Rotation();
    for (size_t i = 0; i < wheels_.size() && static_cast<int>(i) < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
        VehicleWheel& w = wheels_[i];
        w.grounded = info.m_raycastInfo.m_isInContact;
        w.slip = w.grounded ? std::clamp(1.0f - info.m_skidInfo, 0.0f, 1.0f) : 0.0f;
        w.steerAngleDegrees = glm::degrees(info.m_steering);
        const btVector3& p = info.m_worldTransform.getOrigin();
        w.worldPosition = world.ToWorld(glm::vec3(p.x(), p.y(), p.z()));
        w.worldRotation = carRotation * glm::angleAxis(info.m_steering, glm::vec3(0, 1, 0)) *
                          glm::angleAxis(info.m_rotation, glm::vec3(1, 0, 0));
    }
}

void VehicleController::LateUpdate() {
    for (VehicleWheel& w : wheels_)
        if (w.visual) {
            w.visual->SetPosition(glm::vec3(w.worldPosition));
            w.visual->SetRotation(w.worldRotation);
        }
}

}  // namespace engine
