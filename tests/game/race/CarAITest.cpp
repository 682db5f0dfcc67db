/*
 * Drives the AI car over small navigation meshes and checks its steering, wheel-speed control,
 * path requests, sensor stop and debug drawing. A test places ground and blocks, builds the mesh
 * from them and then adds a car that points at the fixture's mesh. Targets reach the driver either
 * as a route passed to Init or as waypoints written straight into it. Fixed steps then move the
 * world on, and the test reads back wheels, waypoints, the failure count and the captured log.
 * Tests with several cases call TearDown and SetUp themselves to get a fresh engine for each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Gizmos.h"
#include "engine/render/LineRenderer.h"
#include "game/race/CarAI.h"
#include "game/race/DriverCar.h"
#include "game/race/SensorManager.h"

namespace game::testing {
namespace {

using engine::GameObject;

// Count compares whole lines, so these texts must match the driver's messages to the letter.
constexpr const char* kCustomOk = "Custom Path generated successfully";
constexpr const char* kCustomInvalid = "Failed to generate a Custom path. Invalid Path. Generating a new one";
constexpr const char* kCustomFov =
    "Failed to generate a Custom path. Waypoints are outside the AIFOV. Generating a new one";
constexpr const char* kRandomOk = "Random Path generated successfully";
constexpr const char* kRandomInvalid = "Failed to generate a random path. Invalid Path. Generating a new one";

// A driving ground marked walkable, cars fitted by EquipDriverCar, the log kept; one physics step per frame.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.emplace();
        engine::Log::SetQuiet(true);
        hook_ = engine::Log::AddHook([this](std::string_view message, std::string_view, engine::LogType) {
            log.emplace_back(message);
        });
    }
    // Must leave the fixture ready for another SetUp, since tests call the pair in the middle of
    // their bodies. The engine goes while the hook is still in place, and the log is cleared after
    // that, so lines from shutdown do not reach the next case either.
    void TearDown() override {
        services.reset();
        engine::Log::RemoveHook(hook_);
        log.clear();
        mesh.Clear();
    }

    // The position is the middle of the box, so a slab 1 m thick centred at y = -0.5 has its top
    // at y = 0, where the cars and routes are placed.
    GameObject& Ground(const glm::vec3& center, const glm::vec3& size) {
        GameObject& o = GameObject::Create("ground");
        o.transform().SetPosition(center);
        o.AddComponent<engine::BoxCollider>(glm::vec3(0.0f), size);
        o.AddComponent<engine::NavWalkable>();
        return o;
    }
    GameObject& Block(const glm::vec3& center, const glm::vec3& size) {
        GameObject& o = GameObject::Create("block");
        o.transform().SetPosition(center);
        o.AddComponent<engine::BoxCollider>(glm::vec3(0.0f), size);
        o.AddComponent<engine::NavWalkable>(engine::NavWalkable::notWalkable);
        return o;
    }
    /// An open 200 m square of ground around the origin, meshed.
    void OpenField() {
        Ground({0, -0.5f, 0}, {200, 1, 200});
        BuildMesh();
    }
    // Call it once all ground and blocks are placed, as the mesh is built from the scene as it
    // stands. The probe object serves only to reach that scene. A failed ASSERT here leaves this
    // helper but not the calling test.
    void BuildMesh() {
        GameObject& any = GameObject::Create("mesh_probe");
        ASSERT_TRUE(engine::BuildNavMesh(mesh, *any.scene()));
        GameObject::Destroy(any);
    }

    /// A car standing at `position` facing `yawDegrees` (0 = +z, 90 = +x).
    CarAI& Car(const glm::vec3& position, float yawDegrees = 0.0f, const std::string& sensorTag = "") {
        GameObject& car = GameObject::Create("driver");
        car.transform().SetPosition(position);
        car.transform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        DriverCarBuild build;
        build.sensorTag = sensorTag;
        CarAI& ai = *EquipDriverCar(car, build).ai;
        // The driver keeps a pointer to the fixture's mesh, so rebuilding or clearing the mesh
        // affects a car that already exists.
        ai.navMesh = &mesh;
        // Without this flag the driver logs no path messages, and the counts of those lines would
        // stay at zero.
        ai.Debugger = true;
        return ai;
    }

    /// A route: a line renderer holding the points.
    static engine::LineRenderer& Line(const std::vector<glm::vec3>& points) {
        engine::LineRenderer& line = GameObject::Create("route").AddComponent<engine::LineRenderer>();
        line.SetPositions(points);
        line.loop = true;
        return line;
    }

    // The frame time equals the fixed step, which keeps frames and physics steps one to one. The
    // step counts in the tests assume 0.02 s, so 300 steps are six seconds.
    static void Steps(int n) { engine::Loop::Run(n, engine::Time::fixedDeltaTime); }

    long Count(std::string_view line) const { return std::count(log.begin(), log.end(), std::string(line)); }
    static std::array<engine::WheelCollider*, 4> Wheels(const CarAI& ai) {
        return {ai.frontLeft, ai.frontRight, ai.backLeft, ai.backRight};
    }
    static float MeanRpm(const CarAI& ai) {
        float sum = 0.0f;
        for (const engine::WheelCollider* w : Wheels(ai)) sum += w->rpm();
        return sum / 4.0f;
    }
    static float Speed(CarAI& ai) {
        return glm::length(ai.gameObject().GetComponent<engine::Rigidbody>()->velocity());
    }

    std::optional<engine::Engine> services;
    engine::NavMesh mesh;
    std::vector<std::string> log;

private:
    int hook_ = 0;
};

TEST_F(DriverTest, SteersTowardsTheWaypointBySideAndSlowsOnlyForRightTurns) {
    struct Case {
        float yaw;          // the car's heading
        glm::vec3 target;   // the waypoint, in world space
        float steer;        // expected: sine of the angle off the nose × 45°
        float targetSpeed;  // expected LocalMaxSpeed with MaxRPM 150
    };
    // The sine of 45° times the 45° lock gives about 31.8° of steering for a target diagonally
    // ahead.
    const float diagonal = 45.0f * std::sqrt(0.5f);
    const Case cases[] = {
        {0.0f, {0, 0, 20}, 0.0f, 150.0f},                              // dead ahead
        {0.0f, {10, 0, 10}, diagonal, 100.0f},                         // right: slows for the turn
        {0.0f, {-10, 0, 10}, -diagonal, 150.0f},                       // left: keeps MaxRPM
        {0.0f, {20, 0, 0}, 45.0f, 100.0f},                             // square to the right: full lock
        {0.0f, {3, 0, 10}, 45.0f * 3.0f / std::sqrt(109.0f), 150.0f},  // 12.9°: not yet a turn
        {90.0f, {10, 0, -10}, diagonal, 100.0f},                       // facing +x: -z is its right
        {90.0f, {10, 0, 10}, -diagonal, 150.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "yaw " << c.yaw << " target " << c.target.x << "," << c.target.z);
        // The first pass tears down what the framework set up, and the framework's own TearDown
        // clears up after the last pass, so the calls stay paired.
        TearDown();
        SetUp();
        OpenField();
        CarAI& ai = Car({0, 0, 0}, c.yaw);
        // Written directly, with no route and no path request, so the angles depend on the target
        // alone.
        ai.waypoints = {c.target};
        Steps(2);  // the first step picks the waypoint up, the second steers at it
        EXPECT_NEAR(ai.frontLeft->steerAngle, c.steer, 0.05f);
        EXPECT_NEAR(ai.frontRight->steerAngle, c.steer, 0.05f);
        EXPECT_EQ(ai.backLeft->steerAngle, 0.0f) << "the rear wheels never steer";
        EXPECT_EQ(ai.LocalMaxSpeed, c.targetSpeed);
    }
}

TEST_F(DriverTest, HoldsItsWheelSpeedWithThrottleCoastAndBrake) {
    OpenField();
    CarAI& ai = Car({0, 0, -80});
    // Both points lie straight ahead, so no turn lowers the target speed while the car gets up to
    // MaxRPM.
    const std::vector<glm::vec3> route{{0, 0, 90}, {0, 0, 95}};
    ai.Init(&Line(route), 0);
    Steps(300);  // six seconds up to speed on a straight
    const float cruising = MeanRpm(ai);
    EXPECT_GE(cruising, 150.0f * 0.97f) << "reaches MaxRPM";
    EXPECT_LT(cruising, 150.0f * 1.25f) << "and stays below the brake band";

    // The band around the speed it holds, read by one more driver step at that wheel speed: below the
    // target it drives, up to a quarter over it coasts with neither torque nor brake, beyond that it brakes.
    struct Case {
        float maxRpm;
        float motor, brake;
    };
    // With a cruising speed of 150 rpm the targets round to 170, 136, 121 and 115. At 121 the
    // brake limit is 121 × 1.25 = 151.25, still above 150, so the car coasts; at 115 it is 143.75,
    // so it brakes.
    const Case cases[] = {{cruising + 20.0f, 400.0f, 0.0f},
                          {cruising / 1.1f, 0.0f, 0.0f},
                          {cruising / 1.24f, 0.0f, 0.0f},
                          {cruising / 1.3f, -1.0f, 5000.0f}};  // motor: whatever it was
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxRpm);
        ai.MaxRPM = static_cast<int>(std::lround(c.maxRpm));
        // Called directly and not through Steps: no physics runs in between, so the wheels still
        // turn at the speed measured above.
        ai.FixedUpdate();
        for (const engine::WheelCollider* w : Wheels(ai)) {
            // The negative value marks a torque that is not checked; only the brake matters in
            // that case.
            if (c.motor >= 0.0f) {
                EXPECT_EQ(w->motorTorque, c.motor);
            }
            EXPECT_EQ(w->brakeTorque, c.brake);
        }
    }
}

TEST_F(DriverTest, TurnsRightAtTheTurnSpeedAndLeftAtFullSpeed) {
    // A right-angle corner each way, in two 45° legs: the right one is taken at 100 rpm, the left one at
    // MaxRPM.
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        TearDown();
        SetUp();
        OpenField();
        CarAI& ai = Car({0, 0, -60});
        // The heading changes by 45° at the first point and by another 45° at the second; side
        // mirrors the route to the left.
        const std::vector<glm::vec3> route{
            {0, 0, 0}, {side * 8.0f, 0, 8}, {side * 50.0f, 0, 8}, {side * 55.0f, 0, 8}};
        ai.Init(&Line(route), 0);
        // The huge starting value also guards the test: if the car never enters the corner window,
        // slowest stays at 1e9 and the comparison below fails.
        float turning = 0.0f, slowest = 1e9f;
        bool sawTurnSpeed = false;
        for (int s = 0; s < 1500 && ai.point < 3; ++s) {
            Steps(1);
            const glm::vec3 p = ai.transform().position();
            // Only readings inside the corner count, so the approach and the long straight after
            // it cannot blur the result.
            if (ai.point >= 1 && p.z > -5.0f && std::abs(p.x) < 15.0f) {  // in the corner
                turning = std::max(turning, std::abs(ai.frontLeft->steerAngle));
                slowest = std::min(slowest, ai.LocalMaxSpeed);
                sawTurnSpeed |= ai.LocalMaxSpeed == 100.0f;
            }
        }
        EXPECT_EQ(ai.point, 3) << "took the corner";
        EXPECT_GT(turning, 15.0f);
        EXPECT_EQ(sawTurnSpeed, side > 0.0f);
        EXPECT_EQ(slowest, side > 0.0f ? 100.0f : 150.0f);
        EXPECT_NEAR(ai.transform().position().z, 8.0f, 3.0f) << "drives along the new leg";
    }
}

TEST_F(DriverTest, TrimsPassedWaypointsOneAStepDownToThirty) {
    OpenField();
    CarAI& ai = Car({0, 0, 0});
    // The points run from z = 3 to z = 3 + 2.5 × 39 = 100.5, ten more than the driver keeps.
    for (int i = 0; i < 40; ++i) ai.waypoints.push_back({0, 0, 3.0f + 2.5f * static_cast<float>(i)});
    std::vector<size_t> sizes{ai.waypoints.size()};
    float lastFollowed = -1.0f;
    bool followedBackwards = false;
    for (int s = 0; s < 1500; ++s) {
        Steps(1);
        sizes.push_back(ai.waypoints.size());
        // When the oldest waypoint is removed, the index has to move down with it. Otherwise the
        // driver would skip ahead by one point at every trim, or jump back if the index moved too
        // far.
        followedBackwards |= ai.PostionToFollow.z < lastFollowed;
        lastFollowed = ai.PostionToFollow.z;
        // An index equal to the size is legal: it means that the last waypoint has been passed.
        ASSERT_LE(ai.currentWayPoint, static_cast<int>(ai.waypoints.size()));
        if (!ai.allowMovement)
            break;
    }
    // The sizes are unsigned, so a list that grew would wrap to a huge difference and fail here
    // just as one that lost two points in a step would.
    for (size_t i = 1; i < sizes.size(); ++i) ASSERT_LE(sizes[i - 1] - sizes[i], 1u) << "step " << i;
    EXPECT_EQ(sizes.back(), 30u) << "trimming stops at thirty";
    EXPECT_FALSE(followedBackwards) << "trimming keeps the index on the same waypoint";
    EXPECT_NEAR(ai.waypoints.front().z, 3.0f + 2.5f * 10.0f, 1e-4f) << "the ten oldest went";
    EXPECT_EQ(ai.currentWayPoint, static_cast<int>(ai.waypoints.size())) << "drove past the last one";
    EXPECT_GT(ai.carFront->transform().position().z, 3.0f + 2.5f * 39.0f - 2.0f);
}

TEST_F(DriverTest, APathOutsideTheFieldOfViewIsRejectedAndRetriedEveryStep) {
    struct Case {
        float bearing;  // of the route point from the nose, degrees right of ahead
        bool accepted;
    };
    // The cases lie on both sides of the 60° limit: 50° and -55° pass, 65° and everything further
    // round is refused.
    for (const Case c : {Case{0.0f, true}, Case{50.0f, true}, Case{-55.0f, true}, Case{65.0f, false},
                         Case{-120.0f, false}, Case{180.0f, false}}) {
        SCOPED_TRACE(c.bearing);
        TearDown();
        SetUp();
        OpenField();
        CarAI& ai = Car({0, 0, 0});
        const float b = glm::radians(c.bearing);
        // The bearing is measured from the nose, 2.1 m ahead of the car's origin. Measured from
        // the origin, the angles near the limit would shift.
        const glm::vec3 nose{0, 0, 2.1f};
        const std::vector<glm::vec3> route{nose + 30.0f * glm::vec3(std::sin(b), 0, std::cos(b))};
        // Init asks for a path at once, so the outcome can be read without running a step.
        ai.Init(&Line(route), 0);
        EXPECT_EQ(Count(kCustomOk), c.accepted ? 1 : 0);
        EXPECT_EQ(Count(kCustomFov), c.accepted ? 0 : 1);
        EXPECT_EQ(ai.Fails, c.accepted ? 0 : 1);
        EXPECT_EQ(ai.waypoints.empty(), !c.accepted);
    }

    // Rejected behind it, the driver brakes and asks again every step; turned round, the next ask succeeds.
    TearDown();
    SetUp();
    OpenField();
    CarAI& ai = Car({0, 0, 0});
    const std::vector<glm::vec3> behind{{0, 0, -30}};
    ai.Init(&Line(behind), 0);
    Steps(10);
    EXPECT_EQ(ai.Fails, 11) << "once in Init and once a step";
    EXPECT_EQ(Count(kCustomFov), 11);
    EXPECT_FALSE(ai.allowMovement);
    EXPECT_EQ(ai.frontLeft->brakeTorque, 5000.0f);
    // Turning the car on the spot puts the same route point dead ahead, so the request made in the
    // next step is accepted without a new Init.
    ai.transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    Steps(1);
    EXPECT_EQ(Count(kCustomOk), 1);
    EXPECT_EQ(ai.Fails, 11);
    ASSERT_GE(ai.waypoints.size(), 2u);
    EXPECT_NEAR(ai.waypoints.back().z, -30.0f, 0.6f);
    // The path is accepted in one step, but the driver gets two more to take up a waypoint and let
    // go of the brakes.
    Steps(2);
    EXPECT_TRUE(ai.allowMovement);
    EXPECT_EQ(ai.frontLeft->brakeTorque, 0.0f);
}

TEST_F(DriverTest, WithoutAPathItBrakesAndAsksEveryStepLoggingOnlyWithDebugger) {
    for (const bool debugger : {true, false}) {
        SCOPED_TRACE(debugger);
        TearDown();
        SetUp();
        OpenField();
        CarAI& ai = Car({0, 0, 0});
        ai.Debugger = debugger;
        const std::vector<glm::vec3> nowhere{{0, 0, 600}};  // 500 m off the ground's edge
        ai.Init(&Line(nowhere), 0);
        Steps(50);
        // One request in Init and one in each of the 50 steps. Failures are counted whether or not
        // Debugger lets them be logged.
        EXPECT_EQ(ai.Fails, 51);
        EXPECT_EQ(Count(kCustomInvalid), debugger ? 51 : 0);
        EXPECT_TRUE(ai.waypoints.empty());
        EXPECT_FALSE(ai.allowMovement);
        for (const engine::WheelCollider* w : Wheels(ai)) EXPECT_EQ(w->brakeTorque, 5000.0f);
        EXPECT_LT(Speed(ai), 0.05f) << "stands still";
        if (!debugger) {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST_F(DriverTest, TheAreaMaskComesFromTheAreaNames) {
    struct Case {
        std::vector<std::string> names;
        int mask;
    };
    // A name's bit is its index in areaNames, so Road is 2, Grass is 4 and both together are 6. An
    // unknown name adds nothing. AllAreas selects everything, as -1, only when it comes first;
    // after Road it is ignored.
    const Case cases[] = {{{}, -1},
                          {{"AllAreas", "Road"}, -1},
                          {{"Road"}, 1 << 1},
                          {{"Road", "Grass"}, (1 << 1) + (1 << 2)},
                          {{"Grass", "Nowhere"}, 1 << 2},
                          {{"Road", "AllAreas"}, 1 << 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        TearDown();
        SetUp();
        GameObject& road = Ground({0, -0.5f, 0}, {60, 1, 60});
        road.GetComponent<engine::NavWalkable>()->SetArea("Road");
        Ground({60, -0.5f, 0}, {60, 1, 60}).GetComponent<engine::NavWalkable>()->SetArea("Grass");
        engine::NavMeshSettings settings;
        settings.areaNames = {"Walkable", "Road", "Grass"};
        ASSERT_TRUE(engine::BuildNavMesh(mesh, *road.scene(), settings));
        CarAI& ai = Car({0, 0, 0});
        ai.NavMeshLayers = c.names;
        // The names are turned into the mask during a step, so the field cannot be checked right
        // after they are set.
        Steps(1);
        EXPECT_EQ(ai.NavMeshLayerBite, c.mask);
    }
}

TEST_F(DriverTest, RandomPathNeedsABendAndRepeatsFromItsOwnSeed) {
    // On open ground every path is one straight leg (two corners): never enough for a random path.
    OpenField();
    CarAI& open = Car({0, 0, 0});
    open.NavMeshLayers = {"Walkable"};
    // Lets the driver work out its area mask from the names before RandomPath is called by hand.
    Steps(1);
    for (int i = 0; i < 5; ++i) open.RandomPath();
    EXPECT_EQ(Count(kRandomInvalid), 5);
    EXPECT_EQ(open.Fails, 5);
    EXPECT_TRUE(open.waypoints.empty());

    // Behind a row of blocks every way on bends round them; the same seed draws the same paths.
    const auto run = [&](std::uint32_t seed) {
        TearDown();
        SetUp();
        Ground({0, -0.5f, 0}, {200, 1, 200});
        // Blocks 8 m wide stand 12 m apart, which leaves gaps of 4 m: the middle one covers x from
        // -4 to 4 and the next from 8 to 16.
        for (int i = -4; i <= 4; ++i) Block({12.0f * static_cast<float>(i), 1, 12}, {8, 2, 3});
        BuildMesh();
        CarAI& ai = Car({0, 0, 0});
        ai.NavMeshLayers = {"Walkable"};
        ai.SeedRandom(seed);
        Steps(1);
        for (int i = 0; i < 40; ++i) ai.RandomPath();
        return std::make_pair(ai.waypoints, ai.Fails);
    };
    const auto first = run(7);
    // Has to be read before the second run, whose TearDown clears the log.
    const long accepted = Count(kRandomOk);
    const auto again = run(7);
    EXPECT_EQ(first.first, again.first);
    EXPECT_EQ(first.second, again.second);
    EXPECT_GT(accepted, 0) << "some random paths bend round the blocks";
    // Each of the 40 tries ends either in a success line or in one more failure, so the two must
    // add up.
    EXPECT_EQ(first.second, 40 - accepted) << "every other try is a failure";
    const auto other = run(8);
    EXPECT_NE(first.first, other.first) << "another seed, other paths";
}

TEST_F(DriverTest, SensorHoldsTheCarWhileATaggedObjectIsAheadAndReleasesIt) {
    for (const bool tagged : {true, false}) {
        SCOPED_TRACE(tagged);
        TearDown();
        SetUp();
        OpenField();
        CarAI& ai = Car({0, 0, -60}, 0.0f, "StudioCar");
        const std::vector<glm::vec3> route{{0, 0, 60}, {0, 0, 70}};
        ai.Init(&Line(route), 0);
        // A block standing in the lane; the car's nose touches it at z = -42.6.
        GameObject& other = GameObject::Create("other");
        other.SetTag(tagged ? "StudioCar" : "Untagged");
        other.transform().SetPosition({0, 0.75f, -40});
        other.AddComponent<engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f, 1.5f, 1.0f));
        // Eight seconds, enough for both outcomes: the untagged block is reached and the tagged
        // one has long since stopped the car.
        Steps(400);  // would reach it well within this
        const float z = ai.transform().position().z;
        const float touching = -40.0f - 0.5f - 2.1f;
        if (!tagged) {
            EXPECT_GT(z, touching - 0.3f) << "untagged things do not hold it: it runs into the block";
            EXPECT_TRUE(ai.move);
            continue;
        }
        EXPECT_FALSE(ai.move);
        EXPECT_LT(Speed(ai), 0.1f) << "held still";
        EXPECT_LT(z, touching - 1.0f) << "stopped short of the block";
        // Together with the check above, the car must stand between z = -53.1 and z = -43.6. Any
        // further back and it would have stopped for something beyond the sensor's reach.
        EXPECT_GT(z, touching - 4.5f - 6.0f) << "within braking of the sensor's reach";
        for (const engine::WheelCollider* w : Wheels(ai)) EXPECT_EQ(w->brakeTorque, 5000.0f);

        // Moved 30 m aside and not destroyed, so the release has to come from the object leaving
        // the sensor.
        other.transform().SetPosition({30, 1.0f, -40});  // gone
        Steps(150);
        EXPECT_TRUE(ai.move);
        EXPECT_GT(ai.transform().position().z, z + 5.0f) << "drives on";
    }
}

TEST_F(DriverTest, DrivesSeveralLapsOfItsRouteWithoutLeavingTheMesh) {
    // A 60 m × 40 m yard walled in, a block in its middle: the route runs round the block.
    Ground({0, -0.5f, 0}, {60, 1, 40});
    // The middle block covers x from -12 to 12 and z from -4 to 4. The walls' inner faces lie at x
    // = ±30 and z = ±20, on the edges of the ground.
    Block({0, 1, 0}, {24, 2, 8});
    for (const float side : {-1.0f, 1.0f}) {
        Block({side * 31.0f, 1, 0}, {2, 2, 44});
        Block({0, 1, side * 21.0f}, {64, 2, 2});
    }
    BuildMesh();
    // Each leg turns less than the field of view from the one before: a new path must start within it.
    const std::vector<glm::vec3> route{{-15, 0, -11}, {15, 0, -11}, {22, 0, -6}, {22, 0, 6},
                                       {15, 0, 11},   {-15, 0, 11}, {-22, 0, 6}, {-22, 0, -6}};
    // Starts short of the first route point and faces it, so the first path lies inside the field
    // of view.
    CarAI& ai = Car({-24, 0, -11}, 90.0f);
    ai.Debugger = false;
    ai.Init(&Line(route), 0);
    int laps = 0, steps = 0;
    float offMesh = 0.0f;
    int lastPoint = ai.point;
    constexpr int kLimit = 50 * 120;  // two minutes
    while (laps < 3 && steps < kLimit) {
        Steps(1);
        ++steps;
        // A lap counts only when the index comes back to 0 from another point. Without lastPoint,
        // every step spent heading for point 0 would count as a lap.
        if (ai.point == 0 && lastPoint != 0)
            ++laps;
        lastPoint = ai.point;
        const glm::vec3 p = ai.transform().position();
        const auto onMesh = mesh.SamplePosition(p, 5.0f, engine::NavMesh::allAreas);
        ASSERT_TRUE(onMesh.has_value()) << "step " << steps;
        // Only the horizontal distance is taken, as the car's origin need not lie at the height of
        // the mesh.
        offMesh = std::max(offMesh, glm::length(glm::vec2(onMesh->x - p.x, onMesh->z - p.z)));
        ASSERT_GT(p.y, -0.5f) << "fell off";
    }
    EXPECT_EQ(laps, 3);
    EXPECT_LT(steps, 50 * 90) << "three laps of about 150 m well within a minute and a half";
    EXPECT_LT(offMesh, 0.5f) << "the car's middle stayed over the mesh";
    // An upward component above 0.99 allows a tilt of about 8° at most, so the car has finished
    // upright.
    const glm::vec3 up = ai.transform().rotation() * glm::vec3(0, 1, 0);
    EXPECT_GT(up.y, 0.99f);
}

TEST_F(DriverTest, GizmosShowWaypointsByProgressAndTheFieldOfView) {
    OpenField();
    CarAI& ai = Car({0, 0, 0});
    ai.waypoints = {{0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {0, 0, 20}};
    // With index 1, waypoint 0 is passed and drawn green, waypoint 1 is the current one in blue,
    // and the two still to come are red.
    ai.currentWayPoint = 1;
    // Drawing has to happen between Begin and End. The shapes are copied out so that a later
    // collection cannot change what this one returned.
    const auto collect = [&] {
        engine::Gizmos::Begin();
        engine::Gizmos::BeginComponent();
        ai.OnDrawGizmos();
        engine::Gizmos::End();
        return std::vector<engine::Gizmos::Shape>(engine::Gizmos::Collected().begin(),
                                                  engine::Gizmos::Collected().end());
    };
    EXPECT_TRUE(collect().empty()) << "nothing without ShowGizmos";
    ai.ShowGizmos = true;
    const auto shapes = collect();
    // Four spheres for the waypoints, followed by the two edges of the field of view.
    ASSERT_EQ(shapes.size(), 6u);
    const glm::vec4 expected[] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shapes[i].kind, engine::Gizmos::Shape::Kind::WireSphere);
        EXPECT_EQ(shapes[i].a, ai.waypoints[i]);
        EXPECT_EQ(shapes[i].radius, 2.0f);
        EXPECT_EQ(shapes[i].color, expected[i]) << "waypoint " << i;
    }
    // Two white rays of 10 m from the nose at ±60° off the heading (+z).
    std::vector<float> bearings;
    for (size_t i = 4; i < 6; ++i) {
        EXPECT_EQ(shapes[i].kind, engine::Gizmos::Shape::Kind::Line);
        EXPECT_EQ(shapes[i].color, glm::vec4(1.0f));
        const glm::vec3 ray = shapes[i].b - shapes[i].a;
        EXPECT_NEAR(glm::length(ray), 10.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(shapes[i].a, ai.carFront->transform().position()), 0.0f, 1e-4f);
        // atan2 of x over z gives the bearing from +z, positive towards +x, which matches the yaw
        // used for the cars.
        bearings.push_back(glm::degrees(std::atan2(ray.x, ray.z)));
    }
    // Sorted so that the test does not depend on which edge is drawn first.
    std::sort(bearings.begin(), bearings.end());
    EXPECT_NEAR(bearings[0], -60.0f, 0.01f);
    EXPECT_NEAR(bearings[1], 60.0f, 0.01f);
}

}  // namespace
}  // namespace game::testing
