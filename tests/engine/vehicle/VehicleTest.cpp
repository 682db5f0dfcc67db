/*
 * Drives a simulated car down the fixture's recycled road and checks how it settles, accelerates,
 * steers, brakes, reverses, coasts and is followed by its camera. A test first calls SpawnAt,
 * since the stepping helpers read the car it creates, then sets an input that holds while Drive
 * advances the physics and moves the road along; one step counts as 0.02 s. Launch skips the
 * run-up by setting the body's velocity after a short settling time. The tests at the end log two
 * whole drives step by step and compare them, one pair by distance and the other bit for bit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "VehicleFixture.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/PlayerCamera.h"

namespace engine::testing {
namespace {

TEST_F(VehicleTest, SettlesOnItsWheelsWithinASecond) {
    VehicleController& car = SpawnAt(0.0);
    GameObject& tyre = GameObject::Create("front_left", &car.transform());
    // The test never positions the tyre itself, so the hub checks below hold only if the car moves
    // a wheel's visual to where the wheel is.
    car.Wheels()[0].visual = &tyre.transform();
    Drive(50);
    EXPECT_TRUE(car.Grounded());
    const glm::vec3 hub = tyre.transform().position();
    EXPECT_NEAR(hub.x, -0.8f, 0.02f) << "front left is on the -x side";
    EXPECT_NEAR(hub.z, 1.35f, 0.02f);
    EXPECT_NEAR(hub.y, car.Wheels()[0].radius, 0.03f) << "the tyre stands on the road";
    EXPECT_LT(car.SpeedKmh(), 1.0f);
    EXPECT_LT(TiltDegrees(), 1.0f);
    EXPECT_NEAR(car.Position().y, 0.0f, 0.1f);
}

TEST_F(VehicleTest, WheelAddedAfterTheFirstStepsIsBuiltIn) {
    VehicleController& car = SpawnAt(0.0);
    Drive(5);
    VehicleWheel middle;
    middle.localPosition = {-0.8f, 0.6f, 0.0f};
    // The car has already run for five steps on four wheels, so this one becomes index 4 and has
    // to be picked up between steps. Removing it again further down checks the opposite change
    // under the same throttle and steering.
    car.Wheels().push_back(middle);
    car.SetInput(1.0f, 0.5f);  // drive and steer address every wheel
    Drive(50);
    EXPECT_TRUE(car.Wheels()[4].grounded);
    EXPECT_TRUE(car.Grounded());
    EXPECT_NEAR(car.Wheels()[4].worldPosition.y, car.Wheels()[4].radius, 0.05);
    car.Wheels().pop_back();
    Drive(10);
    EXPECT_TRUE(car.Grounded());
    EXPECT_GT(car.ForwardSpeedKmh(), 10.0f);
}

TEST_F(VehicleTest, ThrottleDrivesAlongPlusZ) {
    VehicleController& car = SpawnAt(0.0);
    Drive(25);
    car.SetInput(1.0f, 0.0f);
    Drive(100);
    EXPECT_GT(Offset().z, 5.0);
    EXPECT_NEAR(Offset().x, 0.0, 0.05);
    EXPECT_GT(car.ForwardSpeedKmh(), 40.0f);
    EXPECT_GT(car.EngineRpm(), 900.0f);
}

TEST_F(VehicleTest, SteeringTurnsTowardsItsSideOfTheLeftHandedWorld) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        // The test framework sets the fixture up once per test, so each pass rebuilds it by hand.
        // Without this, SpawnAt would append a second road to the segment lists and the old car
        // would still be in the world.
        TearDown();
        SetUp();
        VehicleController& car = SpawnAt(0.0);
        Launch(60.0f);
        car.SetInput(0.3f, steer);
        Drive(25);
        // Multiplying by the steer sign lets one bound serve both directions: a left turn with
        // steer -1 and a yaw rate of -0.3 gives 0.3, which passes.
        EXPECT_GT(body().angularVelocity().y * steer, 0.1f) << "right steer is a positive turn about y";
        Drive(25);
        EXPECT_GT(Offset().x * steer, 1.0) << "right is +x";
    }
}

TEST_F(VehicleTest, TopSpeedFollowsMaxSpeed) {
    for (float top : {80.0f, 150.0f}) {
        SCOPED_TRACE(top);
        TearDown();
        SetUp();
        VehicleController& car = SpawnAt(0.0);
        car.maxSpeed = top;
        car.SetInput(1.0f, 0.0f);
        // The final speed alone would hide an overshoot, so the peak is kept as well. For a top of
        // 80 the car must end above 76 km/h and at no step reach 81.
        float highest = 0.0f;
        for (int s = 0; s < 1500; ++s) {
            Drive(1);
            highest = std::max(highest, car.SpeedKmh());
        }
        EXPECT_GT(car.SpeedKmh(), top - 4.0f);
        EXPECT_LT(highest, top + 1.0f);
        EXPECT_EQ(car.Gear(), 6);
    }
}

TEST_F(VehicleTest, MultipliersScalePowerAndBrakes) {
    // Half the multiplier should take about twice the time, hence the roughly doubled bounds.
    // Stopping from 100 km/h (27.8 m/s) in 3 to 4 s is a deceleration of about 7 to 9 m/s², and in
    // 6 to 8 s half that.
    struct Case {
        float power, braking;
        float minToHundred, maxToHundred;  // seconds
        float minStop, maxStop;            // seconds from 100 km/h
    } cases[] = {{1.0f, 1.0f, 3.0f, 6.0f, 3.0f, 4.0f}, {0.5f, 0.5f, 6.5f, 12.0f, 6.0f, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        TearDown();
        SetUp();
        VehicleController& car = SpawnAt(0.0);
        car.maxSpeed = 200.0f;
        for (VehicleWheel& w : car.Wheels()) {
            w.powerMultiplier = c.power;
            w.brakingMultiplier = c.braking;
        }
        Drive(25);
        car.SetInput(1.0f, 0.0f);
        // If the speed is never reached, DriveUntil returns all 1000 steps, or 20 s, which is over
        // each upper bound here, so a timeout fails the test.
        const float toHundred = DriveUntil([&] { return car.SpeedKmh() >= 100.0f; }, 1000) * 0.02f;
        EXPECT_GT(toHundred, c.minToHundred);
        EXPECT_LT(toHundred, c.maxToHundred);
        // With four arguments the second is the brake and the third the steering; in the shorter
        // calls the second is the steering.
        car.SetInput(0.0f, 1.0f, 0.0f, false);
        const float stop = DriveUntil([&] { return car.SpeedKmh() < 1.0f; }, 1000) * 0.02f;
        EXPECT_GT(stop, c.minStop);
        EXPECT_LT(stop, c.maxStop);
        EXPECT_LT(TiltDegrees(), 3.0f);
    }
}

TEST_F(VehicleTest, ReverseThrottleBrakesThenBacksUp) {
    VehicleController& car = SpawnAt(0.0);
    Launch(50.0f);
    // Four seconds have to cover both halves: stopping from 50 km/h and then picking up speed
    // backwards, which must stay under 21 km/h.
    car.SetInput(-1.0f, 0.0f);
    Drive(200);
    EXPECT_LT(car.ForwardSpeedKmh(), -5.0f);
    EXPECT_GT(car.ForwardSpeedKmh(), -21.0f);
    EXPECT_EQ(car.Gear(), -1);
}

TEST_F(VehicleTest, StaysFlatAndStraightAt250KmhForTenSeconds) {
    VehicleController& car = SpawnAt(0.0);
    car.maxSpeed = 260.0f;
    Launch(250.0f);
    car.SetInput(1.0f, 0.0f);
    float tilt = 0.0f, yawRate = 0.0f;
    for (int s = 0; s < 250; ++s) {
        Drive(1);
        tilt = std::max(tilt, TiltDegrees());
        yawRate = std::max(yawRate, std::abs(body().angularVelocity().y));
    }
    // Drift and yaw are judged before the weaving starts, because steering changes both on
    // purpose. The tilt maximum runs on through both halves.
    EXPECT_LT(std::abs(Offset().x), 0.2) << "no weave";
    EXPECT_LT(yawRate, 0.01f);
    for (int s = 0; s < 250; ++s) {  // then gentle weaving by the driver
        // s * 0.02 is the time in seconds, so this is a 1 Hz sine at 0.4 of full steering, five
        // full swings in the 250 steps.
        car.SetSteer(0.4f * std::sin(s * 0.02f * 2.0f * 3.14159f));
        Drive(1);
        tilt = std::max(tilt, TiltDegrees());
        EXPECT_TRUE(car.Grounded()) << "step " << s;
    }
    EXPECT_LT(tilt, 3.0f);
    EXPECT_GT(car.SpeedKmh(), 240.0f);
}

TEST_F(VehicleTest, ChangesLaneWellUnderASecondAt150Kmh) {
    VehicleController& car = SpawnAt(0.0);
    car.maxSpeed = 160.0f;
    Launch(150.0f);
    car.SetInput(1.0f, 1.0f);
    const double x0 = Offset().x;
    // Measuring from x0 leaves out any sideways drift during the launch. The signed difference
    // also means a move to the left cannot pass; it would run to 100 steps, or 2 s, and fail the
    // time limit.
    const int steps = DriveUntil([&] { return Offset().x - x0 >= 2.5; }, 100);
    EXPECT_LT(steps * 0.02f, 0.9f);
    EXPECT_LT(TiltDegrees(), 5.0f);
    EXPECT_TRUE(car.Grounded());
}

TEST_F(VehicleTest, DeregisteredCarCoastsWithoutAnyone) {
    VehicleController& car = SpawnAt(0.0);
    ASSERT_NE(VehicleManager::ActivePlayerCamera(), nullptr) << "spawning the player brings a camera";
    EXPECT_EQ(VehicleManager::ActivePlayerVehicle(), &car);
    Launch(100.0f);
    // Throttle and steering are left applied on purpose: the falling speed and the straight path
    // below show that letting go drops this earlier input as well as ignoring the later one.
    car.SetInput(1.0f, 0.5f);
    VehicleManager::DeregisterPlayer();
    EXPECT_EQ(VehicleManager::ActivePlayerVehicle(), nullptr);
    car.SetInput(1.0f, 1.0f);  // nobody's input counts any more
    Drive(50);
    EXPECT_GT(car.SpeedKmh(), 80.0f);
    EXPECT_LT(car.SpeedKmh(), 100.0f);
    EXPECT_NEAR(Offset().x, 0.0, 0.05);
}

// After a crash the car is let go; the view stays behind it while it coasts to rest, and holds still once the
// car is gone with its scene.
TEST_F(VehicleTest, CameraStaysWithTheCarAfterItIsLetGo) {
    VehicleController& car = SpawnAt(0.0);
    PlayerCamera& camera = *VehicleManager::ActivePlayerCamera();
    Launch(100.0f);
    Drive(20);
    VehicleManager::DeregisterPlayer();
    const float letGoZ = car.Position().z;
    Drive(50);
    ASSERT_GT(car.Position().z, letGoZ + 20.0f) << "the car coasted on";
    // Car minus camera, so a positive z means the camera is behind a car heading along +z.
    const glm::vec3 behind = car.Position() - camera.position();
    EXPECT_GT(behind.z, 3.0f);
    EXPECT_LT(behind.z, 12.0f);

    GameObject::Destroy(car.gameObject());
    Step(1);  // frames only: the fixture's drive reads the car
    // Sampled one frame after the car is destroyed, so the camera has already run once without it.
    // From then on its position must stay exactly the same.
    const glm::vec3 last = camera.position();
    Step(5);
    EXPECT_EQ(camera.position(), last);
}

TEST_F(VehicleTest, CameraFollowsBehindAndWidensWithSpeed) {
    VehicleController& car = SpawnAt(0.0);
    PlayerCamera& camera = *VehicleManager::ActivePlayerCamera();
    // Added to the camera's own object after the spawn, so the player camera has to find it there
    // and copy its field of view into it.
    auto& lens = camera.gameObject().AddComponent<Camera>();
    camera.distance = 7.0f;
    camera.offset.y = 0.5f;
    Launch(150.0f);
    Drive(100);
    const glm::vec3 behind = car.Position() - camera.position();
    EXPECT_GT(behind.z, 5.0f);
    EXPECT_LT(behind.z, 12.0f) << "lags a little, never far";
    EXPECT_GT(camera.position().y, car.Position().y + 1.5f);
    EXPECT_GT(camera.fieldOfView(), camera.baseFieldOfView);
    EXPECT_EQ(lens.fieldOfView, camera.fieldOfView());
    EXPECT_EQ(camera.transform().position(), camera.position()) << "the render camera's object is moved";

    // One step must bring the camera from over 5 m behind to within 2 m of the car, so the change
    // of mode cannot be a slow glide.
    camera.mode = CameraMode::FirstPerson;
    Drive(1);
    EXPECT_LT(glm::length(camera.position() - car.Position()), 2.0f);
}

// What one drive leaves behind for comparison. Offsets are relative to the start, so drives begun
// at different places can be compared within a tolerance; the hash is for exact equality and
// covers position and rotation, but not the contacts.
struct DriveLog {
    std::vector<glm::dvec3> offsets;    // car position relative to its start, every step
    std::vector<std::string> contacts;  // "step: report"
    std::uint64_t hash = 1469598103934665603ull;
};

class DriveTest : public VehicleTest {
protected:
    /// Throttle, a lane change to the right, more throttle, then the brakes: 8 s in all.
    DriveLog ScriptedDrive(double startZ) {
        VehicleController& car = SpawnAt(startZ);
        car.maxSpeed = 180.0f;
        DriveLog log;
        // Holds one input for a number of steps and logs each of them.
        auto phase = [&](int steps, float throttle, float brake, float steer) {
            car.SetInput(throttle, brake, steer, false);
            Record(log, steps);
        };
        phase(150, 1.0f, 0.0f, 0.0f);
        phase(15, 1.0f, 0.0f, 1.0f);  // right, then as much back to the left to straighten out
        phase(23, 1.0f, 0.0f, -1.0f);
        phase(250, 1.0f, 0.0f, 0.0f);
        phase(150, 0.0f, 1.0f, 0.0f);
        return log;
    }

    /// Random throttle, brake and steering every half second for 10 s, from a fixed seed.
    DriveLog SeededDrive() {
        // Seeding comes after the spawn, so the draws below start from the same point whatever
        // spawning may have drawn.
        VehicleController& car = SpawnAt(0.0);
        Random::Seed(20240703);
        DriveLog log;
        for (int leg = 0; leg < 20; ++leg) {
            // Random weaving, pulled back towards the road's middle so the drive stays on the road.
            const glm::vec3 heading = body().rotation() * glm::vec3(0, 0, 1);
            // At 4 m right of the middle with heading.x at 0.1, the pull is -0.2 - 0.2 = -0.4, so
            // the steering lands between -0.8 and 0, back to the left. The heading term eases the
            // car straight as it returns, so it does not swing across the road.
            const float steer = std::clamp(
                Random::Range(-0.4f, 0.4f) - 0.05f * static_cast<float>(Offset().x) - 2.0f * heading.x, -1.0f,
                1.0f);
            const float throttle = Random::Range(0.0f, 1.0f);
            // About one leg in five brakes. The second draw happens only then, so legs use
            // different numbers of draws, and adding or reordering a draw changes the rest of the
            // drive and its hash.
            const float brake = Random::Value() < 0.2f ? Random::Range(0.0f, 1.0f) : 0.0f;
            car.SetInput(throttle, brake, steer, false);
            Record(log, 25);
        }
        return log;
    }

private:
    void Record(DriveLog& log, int steps) {
        for (int s = 0; s < steps; ++s) {
            // The markers' recorders write into this shared list; emptying it before each step
            // ties each report to the step that caused it. TearDown resets the step count, so a
            // second drive numbers its reports from 1 again.
            j.clear();
            Drive(1);
            const glm::dvec3 offset = Offset();
            const glm::quat rotation = body().rotation();
            log.offsets.push_back(offset);
            for (const std::string& line : j)
                log.contacts.push_back(std::to_string(stepCount_) + ": " + line);
            // The raw bytes are hashed, so a difference in the last bit of one value at one step
            // changes the result.
            Mix(log.hash, &offset, sizeof offset);
            Mix(log.hash, &rotation, sizeof rotation);
        }
    }
    static void Mix(std::uint64_t& hash, const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;  // FNV-1a
    }
};

TEST_F(DriveTest, FarDownTheRoadDrivesExactlyAsAtTheStart) {
    const DriveLog nearStart = ScriptedDrive(0.0);
    TearDown();
    SetUp();
    // At 100 km neighbouring float values are about 8 mm apart, so the 1 mm tolerance below could
    // not be met by simulating in plain float world coordinates.
    const DriveLog farAway = ScriptedDrive(100000.0);
    EXPECT_GT(PhysicsSystem::Get().world().origin().z, 100000.0) << "the origin followed the car";

    ASSERT_EQ(nearStart.offsets.size(), farAway.offsets.size());
    double worst = 0.0;
    for (size_t i = 0; i < nearStart.offsets.size(); ++i)
        worst = std::max(worst, glm::length(nearStart.offsets[i] - farAway.offsets[i]));
    EXPECT_LT(worst, 1e-3);
    EXPECT_GT(nearStart.offsets.back().z, 300.0) << "the drive crossed several segments";
    EXPECT_GT(nearStart.offsets.back().x, 1.5) << "and changed lane";
    EXPECT_EQ(nearStart.contacts, farAway.contacts);
    // Two empty lists would also compare equal; this makes sure markers were really passed.
    EXPECT_GE(nearStart.contacts.size(), 4u);

    VehicleManager::DeregisterPlayer();
    Loop::Reset();  // the scene goes: the next one is built about the true origin again
    EXPECT_EQ(PhysicsSystem::Get().world().origin(), glm::dvec3(0.0));
}

TEST_F(DriveTest, SeededDriveRepeatsBitForBit) {
    const DriveLog first = SeededDrive();
    TearDown();
    SetUp();
    const DriveLog second = SeededDrive();
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.contacts, second.contacts);
    const glm::dvec3 end = first.offsets.back();
    EXPECT_GT(end.z, 30.0) << "a real drive, still on the road";
    // The ground is 40 m wide with its top at y = 0, so these bounds mean the car is within 2 m of
    // neither edge and has not fallen off.
    EXPECT_LT(std::abs(end.x), 18.0);
    EXPECT_GT(end.y, -0.5);
    // Recorded from this build of the handling; a change here means the simulation changed or lost
    // determinism.
    EXPECT_EQ(first.hash, 0x9f21b1c83875ddaeull) << std::hex << first.hash;
}

}  // namespace
}  // namespace engine::testing
