// The catalogue's balance, measured with the real player car of a run (the level's car model, spawned and
// tuned by the run's spawner) on flat road: every car in the garage's order is a step up, upgrades are felt,
// acceleration runs from about 8 s to about 3 s to 100 km/h, and every car stays controllable at its top
// speed.

#include <cmath>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "engine/vehicle/VehicleController.h"
#include "game/menu/Garage.h"
#include "game/race/CarSpawn.h"
#include "game/scenes/levels/LevelScene.h"

namespace game::testing {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// What one drive measured.
struct Handling {
    float toHundredSeconds = 0.0f;   // from rest, throttle held
    float topKmh = 0.0f;             // after a long run
    float laneChangeSeconds = 0.0f;  // full steer at the top speed until 2.5 m aside
    float laneChangeYawDegrees = 0.0f;
    float brakeTapKmhLost = 0.0f;  // a 0.3 s stab of the brakes at the top speed, in a gentle curve
    float brakeTapYawRate = 0.0f;  // the most the car turned in a frame meanwhile, degrees per second
};

class BalanceTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // A wide flat road for the long runs to the top speed and the turns there (the fixture's slabs end at
        // 3.3 km and are a road's width).
        for (int i = -2; i < 60; ++i) {
            engine::GameObject& slab = engine::GameObject::Create("wide_ground_" + std::to_string(i));
            slab.transform().SetPosition({0.0f, 0.0f, 150.0f * static_cast<float>(i)});
            slab.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, -0.5f, 75.0f),
                                                   glm::vec3(80.0f, 1.0f, 150.0f));
        }
    }

    // The run's spawner puts the owned record's car on the road, as a level's start-up does.
    engine::VehicleController& Spawn(const Car& car) {
        Save::save.cars = {car};
        Save::save.choseCar = car.id;
        CarSpawn& spawn = engine::GameObject::Create("CarSpawn").AddComponent<CarSpawn>();
        spawn.carModel = BuildPlayerCar;
        spawn.Init();
        return *engine::VehicleManager::ActivePlayerVehicle();
    }
    static float Yaw(engine::VehicleController& v) {
        const glm::vec3 f = v.transform().rotation() * glm::vec3(0, 0, 1);
        return glm::degrees(std::atan2(f.x, f.z));
    }
    static void Hold(engine::VehicleController& v, float throttle, float brake, float steer, float seconds) {
        v.SetInput(throttle, brake, steer, false);
        Frames(static_cast<int>(std::lround(seconds / kStep)));
    }

    Handling Drive(const Car& car) {
        Handling h;
        engine::VehicleController& v = Spawn(car);
        Frames(30);  // settle on the wheels
        v.SetInput(1.0f, 0.0f, 0.0f, false);
        int frames = 0;
        while (v.SpeedKmh() < 100.0f && frames < 60 * 30) {
            Frames(1);
            ++frames;
        }
        h.toHundredSeconds = frames * kStep;
        Hold(v, 1.0f, 0.0f, 0.0f, 40.0f);
        h.topKmh = v.SpeedKmh();

        // A lane change at the top speed: full steer until the car is a lane aside, then straighten up.
        const float start = v.Position().x, heading = Yaw(v);
        int steerFrames = 0;
        while (std::abs(v.Position().x - start) < 2.5f && steerFrames < 120) {
            Hold(v, 1.0f, 0.0f, 1.0f, kStep);
            ++steerFrames;
            h.laneChangeYawDegrees = std::max(h.laneChangeYawDegrees, std::abs(Yaw(v) - heading));
        }
        h.laneChangeSeconds = steerFrames * kStep;
        for (int f = 0; f < 90; ++f) {
            Hold(v, 1.0f, 0.0f, f < 20 ? -1.0f : 0.0f, kStep);
            h.laneChangeYawDegrees = std::max(h.laneChangeYawDegrees, std::abs(Yaw(v) - heading));
        }

        // A tap of the brakes at the top speed in a gentle curve.
        const float top = v.SpeedKmh();
        float yaw = Yaw(v), slowest = top;
        for (int f = 0; f < 90; ++f) {
            const bool braking = f < 18;
            Hold(v, braking ? 0.0f : 1.0f, braking ? 1.0f : 0.0f, 0.2f, kStep);
            slowest = std::min(slowest, v.SpeedKmh());
            h.brakeTapYawRate = std::max(h.brakeTapYawRate, std::abs(Yaw(v) - yaw) / kStep);
            yaw = Yaw(v);
        }
        h.brakeTapKmhLost = top - slowest;
        engine::VehicleManager::DeregisterPlayer();
        engine::GameObject::Destroy(v.gameObject());
        Frames(1);
        return h;
    }
    static Car Upgraded(int id, int stat) {
        Car car = GlobalCarHandler::NewCar(id);
        car.addUpgrade[static_cast<size_t>(stat)] = Garage::kMaxLevels;
        car.stats[static_cast<size_t>(stat)] += static_cast<float>(Garage::kMaxLevels * Garage::kLevelGain);
        return car;
    }
};

TEST_F(BalanceTest, EachCarInTheGaragesOrderIsAStepUpAndCostsMore) {
    for (size_t p = 1; p < Garage::carId.size(); ++p) {
        const CarInfo& before = GlobalCarHandler::ShowCarInfo(Garage::carId[p - 1]);
        const CarInfo& car = GlobalCarHandler::ShowCarInfo(Garage::carId[p]);
        SCOPED_TRACE(car.name);
        float sum = 0.0f, sumBefore = 0.0f;
        bool better = false;
        for (size_t s = 0; s < car.stats.size(); ++s) {
            sum += car.stats[s];
            sumBefore += before.stats[s];
            better = better || car.stats[s] > before.stats[s];
            EXPECT_LE(car.stats[s] + Garage::kMaxLevels * Garage::kLevelGain, 100.0f)
                << "fully upgraded fits its bar";
        }
        EXPECT_TRUE(better);
        EXPECT_GE(sum, sumBefore);
        EXPECT_GT(car.price, before.price);
        EXPECT_GT(car.priceUpgrade, before.priceUpgrade);
        EXPECT_GE(car.priceColor, before.priceColor);
    }
    EXPECT_EQ(GlobalCarHandler::ShowCarInfo(Garage::carId[0]).price, 0) << "the starter is given";
}

TEST_F(BalanceTest, EveryCarAcceleratesAsItsPlaceSaysAndStaysControllableAtItsTopSpeed) {
    std::vector<Handling> line;
    for (const int id : Garage::carId) {
        SCOPED_TRACE(GlobalCarHandler::ShowCarInfo(id).name);
        const Handling h = Drive(GlobalCarHandler::NewCar(id));
        line.push_back(h);
        EXPECT_LT(h.laneChangeSeconds, 1.0f);
        EXPECT_LT(h.laneChangeYawDegrees, 25.0f) << "no spin out of a lane change";
        EXPECT_GT(h.brakeTapKmhLost, 6.0f) << "the brakes bite";
        EXPECT_LT(h.brakeTapYawRate, 30.0f) << "a brake tap in a curve does not spin it";
        if (line.size() > 1) {
            const Handling& before = line[line.size() - 2];
            EXPECT_LE(h.toHundredSeconds, before.toHundredSeconds + 0.05f);
            EXPECT_GE(h.topKmh, before.topKmh - 1.0f);
        }
    }
    EXPECT_NEAR(line.front().toHundredSeconds, 8.0f, 1.0f) << "the starter";
    EXPECT_NEAR(line.back().toHundredSeconds, 3.0f, 0.5f) << "the last car";
    EXPECT_GT(line.front().topKmh, 130.0f);
    EXPECT_GT(line.back().topKmh, line.front().topKmh + 80.0f);
}

TEST_F(BalanceTest, FourLevelsOfAStatAreFeltInTheNextRun) {
    // The cheapest, a middle and the dearest car: four levels of top speed add 15 to 25 km/h, four of power
    // take a clear share off the time to 100.
    for (const int id : {Garage::carId[0], Garage::carId[6], Garage::carId[12]}) {
        SCOPED_TRACE(GlobalCarHandler::ShowCarInfo(id).name);
        const Handling stock = Drive(GlobalCarHandler::NewCar(id));
        const Handling faster = Drive(Upgraded(id, 1));
        const Handling stronger = Drive(Upgraded(id, 0));
        EXPECT_GE(faster.topKmh - stock.topKmh, 15.0f);
        EXPECT_LE(faster.topKmh - stock.topKmh, 25.0f);
        EXPECT_LT(stronger.toHundredSeconds, stock.toHundredSeconds * 0.92f);
    }
}

}  // namespace
}  // namespace game::testing
