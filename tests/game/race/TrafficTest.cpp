// Traffic: the player's spawn and tuning, the column's placement, the overtake threshold, chained
// re-placement and the stop/move hysteresis.

#include <set>

#include "engine/physics/BoxCollider.h"
#include "game/race/AICar.h"
#include "game/race/CarSpawn.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

// Sets up a CarSpawn with a chosen number of traffic cars and checks what its Init and the
// following frames do to them. Init spawns the player at `carTransform` and lines the traffic up
// ahead; after that each frame compares positions with the player's, moves cars left behind to the
// front and stops or starts the column. `firstCar` is the index of the leading car, and every
// re-placement depends on it. Several tests set the time scale to 0 so that positions change only
// by hand and by re-placement.
class TrafficTest : public RaceTest {
protected:
    CarSpawn& MakeSpawn(int cars, glm::vec3 spawnAt = {1.3f, 0.05f, 20.0f}) {
        engine::GameObject& point = engine::GameObject::Create("carTransform");
        point.transform().SetPosition(spawnAt);
        CarSpawn& spawn = engine::GameObject::Create("CarSpawn").AddComponent<CarSpawn>();
        spawn.carTransform = &point.transform();
        for (int i = 0; i < cars; ++i) {
            engine::GameObject& car = engine::GameObject::Create("traffic_" + std::to_string(i));
            car.SetLayer(8);
            car.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 0.6f, 0.0f), glm::vec3(1.8f, 1.4f, 4.4f));
            car.AddComponent<engine::Rigidbody>().SetConstraints(
                engine::FreezeRotationX | engine::FreezeRotationY | engine::FreezeRotationZ |
                engine::FreezePositionY);
            spawn.carAI.push_back(&car.AddComponent<AICar>());
            // The cars wait inactive, so a car found active after Init was switched on by it.
            car.SetActive(false);
        }
        return spawn;
    }
    static float Z(const AICar* car) { return car->transform().position().z; }
    // Changes z alone, so a car keeps its lane and height.
    static void PlaceZ(AICar* car, float z) {
        glm::vec3 p = car->transform().position();
        car->transform().SetPosition({p.x, p.y, z});
    }
};

TEST_F(TrafficTest, InitSpawnsTheChosenCarTunedByItsStatsAtTheSpawnPoint) {
    Save::save.cars.push_back(GlobalCarHandler::NewCar(3));
    // The reference points into the vector and is good only until the next car is added.
    Car& car = Save::save.cars.back();
    car.stats = {43.0f, 40.0f, 71.5f, 100.0f, 80.0f};
    Save::save.choseCar = 3;
    CarSpawn& spawn = MakeSpawn(0);
    // -1 is no car's id here, so it would show that the model function was never called. Init
    // calls it, while this local is still alive.
    int modelOf = -1;  // the car model is built from the owned record
    spawn.carModel = [&modelOf](const Car& owned) -> engine::GameObject& {
        modelOf = owned.id;
        return engine::VehicleManager::DefaultModel();
    };
    spawn.Init();
    engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->transform().position(), glm::vec3(1.3f, 0.05f, 20.0f));
    EXPECT_TRUE(player->controllable);
    EXPECT_TRUE(player->engineRunning);
    ASSERT_EQ(player->Wheels().size(), 4u);
    for (const auto& w : player->Wheels()) {
        // A stat is divided by 143 and raised by 0.3: 43 gives about 0.601 and 100 about 0.999.
        // The braking figure fits the same rule, 71.5 / 143 + 0.3 = 0.8.
        EXPECT_FLOAT_EQ(w.powerMultiplier, 43.0f / 143.0f + 0.3f);
        EXPECT_FLOAT_EQ(w.brakingMultiplier, 0.8f);
        EXPECT_FLOAT_EQ(w.steeringMultiplier, 100.0f / 143.0f + 0.3f);
    }
    EXPECT_FLOAT_EQ(player->maxSpeed, 200.0f);
    EXPECT_FLOAT_EQ(player->tractionAssist, 0.8f);
    EXPECT_EQ(modelOf, 3);
}

TEST_F(TrafficTest, ColumnStartsThirtyAheadWithACarEveryFifteenAndTheLastOneLeading) {
    CarSpawn& spawn = MakeSpawn(7);
    spawn.Init();
    std::set<float> lanes;
    for (size_t i = 0; i < spawn.carAI.size(); ++i) {
        AICar* car = spawn.carAI[i];
        EXPECT_TRUE(car->gameObject().activeSelf());
        const glm::vec3 p = car->transform().position();
        // With the spawn at 20 the seven cars stand at 50, 65 and so on up to 140, so the last
        // index, 6, leads.
        EXPECT_FLOAT_EQ(p.z, 20.0f + 30.0f + 15.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(p.y, 0.3275f);
        // The exact comparison of floats works because the lane's x is taken over unchanged. The
        // lane's index then picks the matching entry in `speed`.
        const auto lane = std::find(spawn.stripe.begin(), spawn.stripe.end(), p.x);
        ASSERT_NE(lane, spawn.stripe.end());
        EXPECT_EQ(car->speed, spawn.speed[static_cast<size_t>(lane - spawn.stripe.begin())]);
        lanes.insert(p.x);
    }
    EXPECT_GT(lanes.size(), 1u);
    EXPECT_EQ(spawn.firstCar, 6);
}

TEST_F(TrafficTest, MoveDerivesSpeedFromThePlayerAndTheLaneDivisor) {
    CarSpawn& spawn = MakeSpawn(4);
    spawn.Init();
    SetSpeed(*engine::VehicleManager::ActivePlayerVehicle(), 120.0f);
    // The speed is the player's km/h over the divisor, plus 3: 120 / 8 + 3 = 18 and 120 / 10 + 3 =
    // 15. The 3 is what keeps traffic rolling when the player stands still.
    const struct {
        int divisor;
        float z;
    } cases[] = {{8, 18.0f}, {9, 16.333333f}, {7, 20.142857f}, {10, 15.0f}};
    for (const auto& c : cases) {
        spawn.carAI[0]->speed = c.divisor;
        spawn.carAI[0]->Move();
        EXPECT_NEAR(spawn.carAI[0]->velocity.z, c.z, 1e-4f) << c.divisor;
        EXPECT_EQ(spawn.carAI[0]->velocity.x, 0.0f);
    }
    spawn.carAI[0]->Stop();
    EXPECT_EQ(spawn.carAI[0]->velocity.z, 0.0f);
}

TEST_F(TrafficTest, ACarExactlyThirtyBehindStaysAndOneJustBeyondGoesToTheFront) {
    EventLog events;
    CarSpawn& spawn = MakeSpawn(5);
    spawn.Init();
    Frames(1);
    engine::Time::timeScale = 0.0f;  // no physics: positions stay where the test puts them
    const float playerZ = engine::VehicleManager::ActivePlayerVehicle()->transform().position().z;

    // The comparison is strict: exactly 30 behind is still in place, and 30.01 counts as
    // overtaken.
    PlaceZ(spawn.carAI[0], playerZ - 30.0f);
    Frames(1);
    EXPECT_EQ(Z(spawn.carAI[0]), playerZ - 30.0f);
    EXPECT_EQ(events.overtaking, 0);

    const float leadZ = Z(spawn.carAI[4]);
    PlaceZ(spawn.carAI[0], playerZ - 30.01f);
    Frames(1);
    EXPECT_FLOAT_EQ(Z(spawn.carAI[0]), leadZ + 15.0f);
    // The moved car is now the leader, and the next one to fall behind is placed relative to it.
    EXPECT_EQ(spawn.firstCar, 0);
    EXPECT_EQ(events.overtaking, 1);
}

TEST_F(TrafficTest, TwoCarsFallingBehindInOneFrameAreChainedAheadOfTheLead) {
    EventLog events;
    CarSpawn& spawn = MakeSpawn(5);
    spawn.Init();
    Frames(1);
    engine::Time::timeScale = 0.0f;
    const float playerZ = engine::VehicleManager::ActivePlayerVehicle()->transform().position().z;
    const float leadZ = Z(spawn.carAI[4]);
    PlaceZ(spawn.carAI[1], playerZ - 40.0f);
    PlaceZ(spawn.carAI[2], playerZ - 35.0f);
    Frames(1);
    // Car 1 goes 15 beyond the old leader and becomes the leader, so car 2 goes 15 beyond that, 30
    // in all. Measuring both from the old leader would put them at the same distance. They are
    // handled by index, not by how far back they are.
    EXPECT_FLOAT_EQ(Z(spawn.carAI[1]), leadZ + 15.0f);
    EXPECT_FLOAT_EQ(Z(spawn.carAI[2]), leadZ + 30.0f);
    EXPECT_EQ(spawn.firstCar, 2);
    EXPECT_EQ(events.overtaking, 2);
}

TEST_F(TrafficTest, WithThePlayerStoppedTrafficStopsBeyond250AndMovesAgainBelow200) {
    CarSpawn& spawn = MakeSpawn(3);
    spawn.Init();
    engine::VehicleController& player = *engine::VehicleManager::ActivePlayerVehicle();
    Frames(1);
    const float playerZ = player.transform().position().z;
    for (int i = 0; i < 3; ++i)
        PlaceZ(spawn.carAI[static_cast<size_t>(i)], playerZ + 215.0f + 15.0f * static_cast<float>(i));
    Frames(2);
    // 245 ahead: between the thresholds, still moving at 3 units per second.
    for (AICar* car : spawn.carAI) EXPECT_NEAR(car->velocity.z, 3.0f, 1e-4f);
    // The leader starts 245 ahead and gains 3 a second, so after two seconds it is past 250. The
    // others are only about 221 and 236 ahead but stop as well: the leader decides for the whole
    // column.
    Seconds(2.0f);  // the lead passes 250
    for (AICar* car : spawn.carAI) EXPECT_EQ(car->velocity.z, 0.0f);
    const float stoppedAt = Z(spawn.carAI[2]);
    Seconds(1.0f);
    EXPECT_NEAR(Z(spawn.carAI[2]), stoppedAt, 1e-3f);

    // The player creeps up: 220 ahead keeps them stopped, 199 starts them again.
    player.transform().SetPosition(player.transform().position() +
                                   glm::vec3(0.0f, 0.0f, stoppedAt - playerZ - 220.0f));
    // Between 200 and 250 the column keeps its present state: it was moving at 245 and stays
    // stopped at 220. One shared threshold would make it switch back and forth around that
    // distance.
    Frames(2);
    for (AICar* car : spawn.carAI) EXPECT_EQ(car->velocity.z, 0.0f);
    // 220 - 21 = 199, just under the lower threshold.
    player.transform().SetPosition(player.transform().position() + glm::vec3(0.0f, 0.0f, 21.0f));
    Frames(2);
    for (AICar* car : spawn.carAI) EXPECT_NEAR(car->velocity.z, 3.0f, 1e-4f);
}

TEST_F(TrafficTest, AfterThePlayerIsDeregisteredTrafficKeepsItsLastVelocity) {
    EventLog events;
    CarSpawn& spawn = MakeSpawn(3);
    spawn.Init();
    engine::VehicleController& player = *engine::VehicleManager::ActivePlayerVehicle();
    SetSpeed(player, 80.0f);
    // These frames let each car take a speed from the player's 80 km/h and its own divisor, for
    // instance 80 / 8 + 3 = 13.
    Frames(3);
    std::vector<float> before;
    for (AICar* car : spawn.carAI) before.push_back(car->velocity.z);
    engine::VehicleManager::DeregisterPlayer();
    // The stopped player would give a speed of 3 if it were still consulted, so unchanged
    // velocities show that it is not.
    SetSpeed(player, 0.0f);  // and it stays well behind the traffic
    Seconds(3.0f);
    for (size_t i = 0; i < spawn.carAI.size(); ++i) {
        EXPECT_EQ(spawn.carAI[i]->velocity.z, before[i]);
        // The body in the physics must keep moving at that speed too, not just the stored
        // `velocity`; it is compared with a small tolerance.
        EXPECT_NEAR(spawn.carAI[i]->rgb->velocity().z, before[i], 1e-3f);
    }
    EXPECT_EQ(events.overtaking, 0);
}

}  // namespace
}  // namespace game::testing
