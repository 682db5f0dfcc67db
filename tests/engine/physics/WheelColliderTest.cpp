#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"

namespace engine::testing {
namespace {

// A 1500 kg car on four wheel colliders over a wide flat ground; its origin at the ground, wheels at the
// corners of a 1.6 m × 2.7 m base.
class WheelTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Solid("ground", {0, -0.5f, 0}, {400, 1, 400});
    }

    /// `afterWheel(i)` runs once wheel i is made: objects made there step between that wheel and the next.
    GameObject& Car(const glm::vec3& position = {0, 0.1f, 0}, int layer = 0,
                    const std::function<void(size_t)>& afterWheel = {}) {
        GameObject& car = GameObject::Create("car");
        car.SetLayer(layer);
        car.transform().SetPosition(position);
        car.AddComponent<BoxCollider>(glm::vec3(0, 0.95f, 0), glm::vec3(1.8f, 1.0f, 4.2f));
        Rigidbody& rb = car.AddComponent<Rigidbody>();
        rb.SetMass(1500.0f);
        rb.SetCenterOfMass(glm::vec3(0.0f));
        const std::array<glm::vec3, 4> at{glm::vec3(-0.8f, 0.6f, 1.35f), glm::vec3(0.8f, 0.6f, 1.35f),
                                          glm::vec3(-0.8f, 0.6f, -1.35f), glm::vec3(0.8f, 0.6f, -1.35f)};
        for (size_t i = 0; i < 4; ++i) {
            GameObject& w = GameObject::Create("wheel" + std::to_string(i), &car.transform());
            w.transform().SetLocalPosition(at[i]);
            wheels_[i] = &w.AddComponent<WheelCollider>();
            if (afterWheel)
                afterWheel(i);
        }
        body_ = &rb;
        return car;
    }

    void Torque(float motor, float brake = 0.0f) {
        for (WheelCollider* w : wheels_) {
            w->motorTorque = motor;
            w->brakeTorque = brake;
        }
    }
    void Steer(float degrees) {
        wheels_[0]->steerAngle = degrees;
        wheels_[1]->steerAngle = degrees;
    }
    float ForwardSpeed() { return glm::dot(body_->velocity(), body_->rotation() * glm::vec3(0, 0, 1)); }
    float MeanRpm() const {
        float sum = 0.0f;
        for (const WheelCollider* w : wheels_) sum += w->rpm();
        return sum / 4.0f;
    }

    std::array<WheelCollider*, 4> wheels_{};
    Rigidbody* body_ = nullptr;
};

TEST_F(WheelTest, CarSettlesLevelOnItsSuspension) {
    Car();
    Step(100);
    float load = 0.0f;
    for (WheelCollider* w : wheels_) {
        EXPECT_TRUE(w->isGrounded());
        load += w->load();
        glm::vec3 hub;
        glm::quat turn;
        w->GetWorldPose(hub, turn);
        EXPECT_NEAR(hub.y, w->radius, 0.01f) << "the tyre stands on the ground";
    }
    EXPECT_NEAR(load, 1500.0f * 9.81f, 150.0f) << "the springs carry the car";
    EXPECT_LT(glm::length(body_->velocity()), 0.05f);
    const glm::vec3 up = body_->rotation() * glm::vec3(0, 1, 0);
    EXPECT_GT(up.y, 0.9999f);
    EXPECT_NEAR(body_->position().y, -0.07, 0.03) << "springs compressed by about a tenth of a metre";
}

TEST_F(WheelTest, MotorTorqueDrivesEitherWayAndRpmFollowsTheRoll) {
    struct Case {
        float torque;
        float sign;
    };
    for (const Case c : {Case{400.0f, 1.0f}, Case{-400.0f, -1.0f}}) {
        SCOPED_TRACE(c.torque);
        TearDown();
        SetUp();
        Car();
        Step(50);
        Torque(c.torque);
        Step(100);  // two seconds
        const float speed = ForwardSpeed();
        EXPECT_GT(speed * c.sign, 4.0f) << "1600 N·m on 1500 kg: about 3 m/s²";
        EXPECT_LT(speed * c.sign, 8.0f);
        EXPECT_NEAR(body_->position().x, 0.0, 0.05) << "straight on";
        for (WheelCollider* w : wheels_) {
            // Rolling at the ground's speed, give or take the slip that carries the drive.
            const float rolling = speed / w->radius * 60.0f / 6.2831853f;
            EXPECT_NEAR(w->rpm(), rolling, std::abs(rolling) * 0.15f);
        }
        // Let go: it rolls on, slowing only a little.
        Torque(0.0f);
        Step(50);
        EXPECT_GT(ForwardSpeed() * c.sign, speed * c.sign * 0.8f);
        EXPECT_GT(MeanRpm() * c.sign, 0.0f);
    }
}

TEST_F(WheelTest, BrakeTorqueStopsTheCarAndLocksTheWheels) {
    Car();
    Step(50);
    body_->SetVelocity({0, 0, 15.0f});
    Step(2);
    Torque(0.0f, 5000.0f);
    const double startZ = body_->position().z;
    int steps = 0;
    while (ForwardSpeed() > 0.01f && steps < 500) {
        Step(1);
        ++steps;
    }
    EXPECT_LT(steps, 5 * 50) << "stops within a few seconds";
    // 15 m/s at about a g of grip: some 11 m; far less grip would take far longer.
    EXPECT_LT(body_->position().z - startZ, 20.0);
    EXPECT_GT(body_->position().z - startZ, 8.0);
    Step(50);
    EXPECT_LT(glm::length(body_->velocity()), 0.05f) << "held still";
    EXPECT_NEAR(MeanRpm(), 0.0f, 0.5f);
}

// A wheel whose substep leaves its spin as it was takes the rest of the step's substeps as summed pulls. The
// car must move exactly as when every substep is worked out: braked to a stop and held there, spun up from
// rest at full torque, and coasting, its pose and every wheel's spin compared bit for bit every step.
TEST_F(WheelTest, SettledSubstepsGiveTheSameDriveBitForBit) {
    struct Frame {
        glm::dvec3 position;
        glm::quat rotation;
        std::array<float, 4> rpm;
        bool operator==(const Frame&) const = default;
    };
    const auto drive = [&](bool skip) {
        TearDown();
        SetUp();
        WheelCollider::skipSettledSubsteps = skip;
        Car();
        for (WheelCollider* w : wheels_) w->ConfigureVehicleSubsteps(5.0f, 12, 15);  // as the drivers do
        std::vector<Frame> frames;
        const auto record = [&](int steps) {
            for (int s = 0; s < steps; ++s) {
                Step(1);
                Frame f{body_->position(), body_->rotation(), {}};
                for (size_t i = 0; i < 4; ++i) f.rpm[i] = wheels_[i]->rpm();
                frames.push_back(f);
            }
        };
        record(50);
        Torque(1500.0f);  // spins up from rest, sliding at first
        record(100);
        Torque(0.0f);
        Steer(10.0f);
        record(50);
        Torque(0.0f, 5000.0f);  // to a stop, then held
        record(150);
        WheelCollider::skipSettledSubsteps = true;
        return frames;
    };
    const std::vector<Frame> skipping = drive(true);
    const std::vector<Frame> working = drive(false);
    ASSERT_EQ(skipping.size(), working.size());
    for (size_t i = 0; i < skipping.size(); ++i) ASSERT_TRUE(skipping[i] == working[i]) << "step " << i;
    EXPECT_LT(glm::length(body_->velocity()), 0.05f) << "the drive ended held still";
}

TEST_F(WheelTest, PositiveSteerTurnsTheCarToItsRight) {
    for (const float steer : {20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        TearDown();
        SetUp();
        Car();
        Step(50);
        Torque(300.0f);
        Step(50);
        Steer(steer);
        Step(100);
        const glm::vec3 heading = body_->rotation() * glm::vec3(0, 0, 1);
        EXPECT_GT(heading.x * steer, 0.0f) << "heading turned towards the steer";
        EXPECT_GT(body_->position().x * static_cast<double>(steer), 0.0) << "and drove that way";
        EXPECT_GT(body_->angularVelocity().y * steer, 0.1f);
        const glm::vec3 up = body_->rotation() * glm::vec3(0, 1, 0);
        EXPECT_GT(up.y, 0.98f) << "stays on its wheels";
    }
}

TEST_F(WheelTest, PoseHangsInTheAirAndRidesCompressedOnTheGround) {
    GameObject& car = Car({0, 3.0f, 0});
    Step(3);  // still falling
    WheelCollider& front = *wheels_[0];
    EXPECT_FALSE(front.isGrounded());
    glm::vec3 hub;
    glm::quat turn;
    front.GetWorldPose(hub, turn);
    const glm::vec3 top = front.transform().position();
    EXPECT_NEAR(top.y - hub.y, front.suspensionDistance, 1e-4f) << "full travel in the air";

    Step(100);
    front.GetWorldPose(hub, turn);
    EXPECT_TRUE(front.isGrounded());
    const float travel = front.transform().position().y - hub.y;
    EXPECT_LT(travel, front.suspensionDistance - 0.05f) << "compressed by the car's weight";
    EXPECT_GT(travel, 0.0f);
    EXPECT_NEAR(hub.x, car.transform().position().x - 0.8f, 0.01f);

    // Steering turns the visible wheel; rolling forward turns its top forward.
    Steer(30.0f);
    Torque(200.0f);
    Step(5);
    front.GetWorldPose(hub, turn);
    const glm::vec3 axle = turn * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-axle.z, axle.x)), 30.0f, 0.5f);
    EXPECT_GT(front.rpm(), 0.0f);
    // The top spoke in the steered wheel's own frame: rolling forward tips it towards +z.
    const auto spokeAngle = [&](const glm::quat& q) {
        const glm::quat steered =
            car.transform().rotation() * glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
        const glm::vec3 spoke = glm::inverse(steered) * (q * glm::vec3(0, 1, 0));
        return std::atan2(spoke.z, spoke.y);
    };
    const float before = spokeAngle(turn);
    Step(1);
    front.GetWorldPose(hub, turn);
    const float after = spokeAngle(turn);
    EXPECT_GT(after, before) << "the top spoke moves forward";
    EXPECT_NEAR(after - before, front.rpm() / 60.0f * 6.2831853f * 0.02f, 0.01f);
}

TEST_F(WheelTest, SubstepsFollowTheSpeedThreshold) {
    Car();
    Step(50);
    for (WheelCollider* w : wheels_) w->ConfigureVehicleSubsteps(5.0f, 12, 15);
    Step(1);
    EXPECT_EQ(wheels_[0]->substeps(), 12) << "at rest";
    body_->SetVelocity({0, 0, 8.0f});
    Step(1);
    EXPECT_EQ(wheels_[0]->substeps(), 15) << "above the threshold";
}

// Switches an object off in its physics step once armed: ordered between two wheels of a car, it takes ground
// away after the first wheel has searched round the car and before the second looks.
class TakeAway : public Component {
public:
    GameObject* target = nullptr;
    bool armed = false;
    void FixedUpdate() override {
        if (armed && target && target->activeSelf())
            target->SetActive(false);
    }
};

// The wheels of a car share one broadphase search per step; ground that leaves between two of them must not
// be found by the second.
TEST_F(WheelTest, GroundTakenAwayMidStepIsGoneForTheNextWheel) {
    // A plank under the front right wheel only, 6 cm above the ground.
    GameObject& plank = Solid("plank", {0.8f, 0.03f, 1.35f}, {0.5f, 0.06f, 0.5f});
    TakeAway* takeAway = nullptr;
    Car({0, 0.1f, 0}, 0, [&](size_t wheel) {
        if (wheel == 0)  // steps after the front left wheel, before the front right one
            takeAway = &GameObject::Create("hand").AddComponent<TakeAway>();
    });
    takeAway->target = &plank;
    Step(100);
    WheelCollider& wheel = *wheels_[1];
    glm::vec3 hub;
    glm::quat turn;
    wheel.GetWorldPose(hub, turn);
    ASSERT_NEAR(hub.y, 0.06f + wheel.radius, 0.01f) << "resting on the plank";
    const float restingLength = wheel.transform().position().y - hub.y;

    takeAway->armed = true;
    Step(1);
    EXPECT_FALSE(plank.activeSelf());
    wheel.GetWorldPose(hub, turn);
    EXPECT_GT(wheel.transform().position().y - hub.y, restingLength + 0.04f)
        << "the wheel reached down to the ground in the step the plank went";
}

TEST_F(WheelTest, RaysIgnoreLayersThatDoNotMeetTheCar) {
    PhysicsSystem::Get().SetLayerCollision(0, 9, false);
    Car({0, 0.1f, 0}, 9);
    Step(30);
    EXPECT_FALSE(wheels_[0]->isGrounded());
    EXPECT_LT(body_->position().y, -1.0) << "falls through ground it does not meet";
}

// The spin angle's wrap is fmod's result bit for bit, either sign: every float within a tenth of a radian of
// one and of two whole turns (the turns themselves and fmod's signed zeros among them), every 61st float from
// zero to past three turns, and what is not a number.
TEST(WheelSpinWrap, EqualsFmodForTheAnglesAStepBrings) {
    constexpr float kTurn = 6.2831853f;
    long checked = 0, mismatched = 0;
    const auto check = [&](float a) {
        for (const float x : {a, -a}) {
            const float mine = WheelCollider::WrapTurn(x), theirs = std::fmod(x, kTurn);
            mismatched += std::memcmp(&mine, &theirs, sizeof mine) != 0;
            ++checked;
        }
    };
    for (const float turns : {1.0f, 2.0f})
        for (float a = turns * kTurn - 0.1f; a < turns * kTurn + 0.1f; a = std::nextafter(a, 100.0f))
            check(a);
    const float far = 3.5f * kTurn;
    std::uint32_t end = 0;
    std::memcpy(&end, &far, sizeof end);
    for (std::uint32_t bits = 0; bits < end; bits += 61) {
        float a = 0.0f;
        std::memcpy(&a, &bits, sizeof a);
        check(a);
    }
    EXPECT_GT(checked, 30'000'000L);
    EXPECT_EQ(mismatched, 0);
    EXPECT_TRUE(std::isnan(WheelCollider::WrapTurn(std::nanf(""))));
    EXPECT_TRUE(std::isnan(WheelCollider::WrapTurn(INFINITY)));
}

}  // namespace
}  // namespace engine::testing
