/*
 * Drives a car as one forward speed along world z and one sideways speed along x, without
 * simulating tyres. Each physics step reads the body's velocity back, mixes the inputs, writes new
 * speeds to the body and then derives the engine speed from the result. The body is looked up in
 * Awake; without one a step does nothing.
 */
#include "game/race/standin/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/controls/MobileControls.h"
#include "game/race/standin/VehicleManager.h"

namespace game::standin {

namespace {

constexpr float kKmhPerUnit = 3.6f;  // one unit per second is 3.6 km/h
// Top of each gear in km/h; the engine runs from idle to the redline within a gear.
constexpr std::array<float, 6> kGearTops{0.0f, 45.0f, 85.0f, 125.0f, 170.0f, 400.0f};

// Keeps the sign of the stronger input; on a tie the first one wins.
float Strongest(float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; }

}  // namespace

void VehicleController::Awake() { body_ = gameObject().GetComponent<engine::Rigidbody>(); }

void VehicleController::OnDestroy() {
    // Cleared only if this car is still the active one, so destroying an old car does not drop its
    // successor.
    if (VehicleManager::active_ == this) VehicleManager::active_ = nullptr;
}

void VehicleController::SetSpeedKmh(float kmh) {
    speedKmh_ = kmh;
    if (body_) {
        glm::vec3 v = body_->velocity();
        v.z = kmh / kKmhPerUnit;
        body_->SetVelocity(v);
    }
}

void VehicleController::FixedUpdate() {
    if (!simulate || !body_) return;
    const float dt = engine::Time::fixedDeltaTime;
    glm::vec3 v = body_->velocity();
    // Starting from the body's velocity lets a collision slow the car; backward motion counts as
    // standstill.
    float speed = std::max(0.0f, v.z * kKmhPerUnit);  // what the physics left after contacts

    float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
    if (canControl && engineRunning) {
        throttle = engine::Input::Throttle();
        brake = engine::Input::Brake();
        steer = engine::Input::Axis("steer");
        if (const engine::MobileControls* touch = engine::MobileControls::active()) {
            throttle = std::max(throttle, touch->throttle());
            brake = std::max(brake, touch->brake());
            steer = Strongest(steer, touch->steer());
        }
    }
    float power = 0.0f, braking = 0.0f, steering = 0.0f;
    for (const Wheel& w : wheels) {
        // Averages the four wheels: one wheel at 0 with the others at 1 leaves 0.75.
        power += w.powerMultiplier / 4.0f;
        braking += w.brakingMultiplier / 4.0f;
        steering += w.steeringMultiplier / 4.0f;
    }
    const float top = std::max(1.0f, maxspeed);
    // Pull fades linearly to nothing at the top speed. With a top of 220 and power 1, 110 km/h
    // leaves 22.5 km/h per second; as coasting still takes 5, full throttle levels out near 196.
    const float pull = kAccelerationKmhPerSecond * power * std::max(0.0f, 1.0f - speed / top);
    speed += (throttle * pull - brake * kBrakeKmhPerSecond * braking - kCoastKmhPerSecond) * dt;
    speed = std::clamp(speed, 0.0f, top);

    // Sideways speed settles towards the steer; traction assist settles it faster. No steering at a standstill.
    const float grip = std::min(1.0f, speed / 30.0f);
    const float wantSide = steer * kSideSpeed * steering * grip;
    // The exponential keeps the settling rate the same for any step length; an assist of 0.5 gives
    // a rate of 8 per second.
    const float settle = 1.0f - std::exp(-(4.0f + 8.0f * tractionAssist) * dt);
    v.x += (wantSide - v.x) * settle;
    v.z = speed / kKmhPerUnit;
    body_->SetVelocity(v);
    body_->SetAngularVelocity(glm::vec3(0.0f));

    speedKmh_ = speed;
    // Starting at gear 1 keeps the index below it valid. At 100 km/h the gear is 3, from 85 to
    // 125, so `within` is 0.375 and the engine turns at about 4141 rpm.
    size_t gear = 1;
    while (gear + 1 < kGearTops.size() && speed > kGearTops[gear]) ++gear;
    const float low = kGearTops[gear - 1], high = kGearTops[gear];
    const float within = std::clamp((speed - low) / (high - low), 0.0f, 1.0f);
    if (!engineRunning)
        engineRpm_ = 0.0f;
    else if (speed <= 1.0f)
        engineRpm_ = kIdleRpm + throttle * 2000.0f;
    else
        engineRpm_ = kIdleRpm + (kRedlineRpm - kIdleRpm) * (0.25f + 0.75f * within);
}

}  // namespace game::standin
