// The level scenes as loaded by the scene manager: what each holds, its start-up order, a headless drive, the
// fallback for a chosen car that is not owned, that restarting many times leaves nothing behind, and the
// lanes with every catalogue car.

#include <cmath>
#include <set>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Save.h"
#include "game/core/SaveText.h"
#include "game/core/StartScene.h"
#include "game/race/AICar.h"
#include "game/race/AddCointHandler.h"
#include "game/race/CarSpawn.h"
#include "game/race/DeadZone.h"
#include "game/race/EndRoadPoint.h"
#include "game/race/GameStateHandler.h"
#include "game/race/RoadHandler.h"
#include "game/scenes/content/RoadGeometry.h"
#include "game/scenes/levels/LevelLook.h"
#include "game/scenes/levels/LevelScene.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

template <class T>
T* Find(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

class LevelSceneTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        for (int map = 0; map < 4; ++map)
            engine::SceneManager::Register(std::string(SceneName(LevelOfMap(map))),
                                           [map](engine::Scene& scene) { BuildLevel(scene, map); });
    }
    static void Load(Scene level) {
        LoadSceneHandler::loadScene = level;
        ASSERT_TRUE(engine::SceneManager::LoadScene(SceneName(level)));
    }
};

TEST_F(LevelSceneTest, EachLevelIsItsOwnMapWithARoadPoolMarkersAndTraffic) {
    std::set<std::vector<float>> looks;
    for (int map = 0; map < 4; ++map) {
        Load(LevelOfMap(map));
        const LevelLook* look = Find<LevelLook>("Level");
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->map, map);
        looks.insert({look->theme.asphalt.r, look->theme.skyTop.b, look->theme.fogColor.g});

        const RoadHandler* road = Find<RoadHandler>("RoadHandler");
        ASSERT_NE(road, nullptr);
        ASSERT_GE(road->road.size(), 5u);
        for (size_t i = 0; i < road->road.size(); ++i) {
            const EndRoadPoint* marker = road->road[i]->GetComponentInChildren<EndRoadPoint>(true);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->n, static_cast<int>(i));
            EXPECT_FALSE(road->road[i]->activeSelf());  // until the road handler lays it
            EXPECT_NE(road->road[i]->GetComponentInChildren<DeadZone>(true), nullptr);
        }
        const CarSpawn* spawn = Find<CarSpawn>("CarSpawn");
        ASSERT_NE(spawn, nullptr);
        ASSERT_GE(spawn->carAI.size(), 5u);
        std::set<std::string> kinds;
        for (const AICar* car : spawn->carAI) {
            EXPECT_FALSE(car->gameObject().activeSelf());
            EXPECT_TRUE(car->gameObject().layer() == 8 || car->gameObject().layer() == 9);
            const std::string& name = car->gameObject().name();
            kinds.insert(name.substr(0, name.rfind('_')));
        }
        EXPECT_GE(kinds.size(), 4u);
        ASSERT_NE(spawn->carTransform, nullptr);
        EXPECT_GT(spawn->carTransform->position().z, 8.0f);  // past the first segment's marker
    }
    EXPECT_EQ(looks.size(), 4u);
}

TEST_F(LevelSceneTest, StartUpListPutsTheCarFirstAndTheCountdownAfterTheCameraAndControls) {
    Load(Scene::lv_1);
    const StartScene* start = Find<StartScene>("StartScene");
    ASSERT_NE(start, nullptr);
    std::vector<std::string> names;
    for (const engine::GameObject* o : start->list_init) names.push_back(o->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"CarSpawn", "RoadHandler", "RecordHandler", "ShowSpeed",
                                        "UICarControl", "CarCamera", "GraphicsHandler", "GraphicsSetting",
                                        "pause_panel", "ADS_Reward", "GameStateHandler"}));
    Frames(1);
    const RoadHandler* road = Find<RoadHandler>("RoadHandler");
    EXPECT_EQ(road->useRoadList.size(), 4u);
    ASSERT_NE(engine::VehicleManager::ActivePlayerVehicle(), nullptr);
    for (const AICar* car : Find<CarSpawn>("CarSpawn")->carAI) EXPECT_TRUE(car->gameObject().activeSelf());
    EXPECT_TRUE(engine::GameObject::Find("start_panel")->activeSelf());
    EXPECT_EQ(Find<engine::Text>("timer_t")->text(), "3");
    for (const char* name : {"pause_panel", "endGame_panel", "restart_panel", "exit_panel", "rewardX2_panel"})
        EXPECT_FALSE(engine::GameObject::Find(name)->activeInHierarchy()) << name;
    for (const char* name : {"music_slider", "sound_slider", "next_button", "home_button", "pause_button",
                             "camera_button", "countCoint", "speed_t", "speedArrow", "motorArrow"})
        EXPECT_NE(engine::GameObject::Find(name), nullptr) << name;
}

// The pause panel's sliders start at the stored levels and move the record and the mixer, as the settings do.
TEST_F(LevelSceneTest, PauseSlidersFollowAndMoveTheStoredVolumes) {
    Save::save.music = -10.0f;
    Save::save.sound = -3.0f;
    Load(Scene::lv_0);
    Frames(1);
    auto* music = engine::GameObject::Find("music_slider")->GetComponent<engine::Slider>();
    auto* sound = engine::GameObject::Find("sound_slider")->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(music->value(), -10.0f);
    EXPECT_FLOAT_EQ(sound->value(), -3.0f);
    music->SetValue(-25.0f);
    sound->SetValue(-40.0f);
    EXPECT_FLOAT_EQ(Save::save.music, -25.0f);
    EXPECT_FLOAT_EQ(Save::save.sound, -40.0f);
    float musicDb = 0.0f, soundDb = 0.0f;
    ASSERT_TRUE(engine::AudioMixer::Main().GetFloat("volumeMusic", musicDb));
    ASSERT_TRUE(engine::AudioMixer::Main().GetFloat("volumeSound", soundDb));
    EXPECT_FLOAT_EQ(musicDb, -25.0f);
    EXPECT_FLOAT_EQ(soundDb, -40.0f);
}

// Holding the throttle headless with the traffic parked out of the physics (so nothing ends the run): the car
// drives, markers recycle the road ahead of it, parked cars left behind are overtakes, coins accrue.
TEST_F(LevelSceneTest, AHeadlessDriveRecyclesTheRoadAndEarnsCoins) {
    EventLog events;
    Load(Scene::lv_0);
    Frames(1);
    engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
    ASSERT_NE(car, nullptr);
    for (AICar* traffic : Find<CarSpawn>("CarSpawn")->carAI) traffic->gameObject().SetActive(false);
    const float startZ = car->transform().position().z;
    engine::Input::Hold("throttle", 30.0f);
    Seconds(20.0f);
    const float z = car->transform().position().z;
    EXPECT_EQ(events.crash, 0);
    EXPECT_GT(z, startZ + 300.0f);
    EXPECT_GE(events.endRoad.size(), 2u);
    EXPECT_GT(events.overtaking, 0);
    // The four placed segments still abut, and the car is on one of them.
    const RoadHandler* road = Find<RoadHandler>("RoadHandler");
    std::vector<float> zs;
    for (const auto* s : road->useRoadList) zs.push_back(s->transform().position().z);
    std::sort(zs.begin(), zs.end());
    for (size_t i = 1; i < zs.size(); ++i) EXPECT_EQ(zs[i] - zs[i - 1], 150.0f);
    EXPECT_GE(z, zs.front());
    EXPECT_LT(z, zs.back() + 150.0f);
    EXPECT_GT(Find<AddCointHandler>("AddCointHandler")->coint, 10.0f);
    EXPECT_GT(car->SpeedKmh(), 50.0f);
}

// A stored car whose stats are missing, huge or hugely negative still drives: the stats come into range when
// the record loads, so the vehicle package never gets a value that is not a number.
TEST_F(LevelSceneTest, AStoredCarWithBrokenStatsStillDrives) {
    for (const char* stats :
         {"[]", "[3e38, 3e38, 3e38, 3e38, 3e38]", "[-3e38, -3e38, -3e38, -3e38, -3e38]"}) {
        SCOPED_TRACE(stats);
        const std::string stored =
            std::string(R"({"newGame": true, "choseCar": 1, "cars": [{"id": 1, "stats": )") + stats + "}]}";
        ASSERT_TRUE(SaveText::Read(stored, Save::save).ok);  // as a launch reads a stored copy
        Load(Scene::lv_0);
        Frames(1);
        engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
        ASSERT_NE(car, nullptr);
        for (AICar* traffic : Find<CarSpawn>("CarSpawn")->carAI) traffic->gameObject().SetActive(false);
        EXPECT_TRUE(std::isfinite(car->maxSpeed) && car->maxSpeed > 0.0f);
        EXPECT_TRUE(std::isfinite(car->tractionAssist));
        for (const engine::VehicleWheel& w : car->Wheels())
            EXPECT_TRUE(std::isfinite(w.powerMultiplier) && std::isfinite(w.steeringMultiplier));
        engine::Input::Hold("throttle", 6.0f);
        Seconds(5.0f);
        EXPECT_TRUE(std::isfinite(car->SpeedKmh()));
        EXPECT_GT(car->SpeedKmh(), 30.0f);
        EXPECT_TRUE(std::isfinite(Find<AddCointHandler>("AddCointHandler")->coint));
    }
}

// Traffic models are drawn only while the cameras see the car: one behind the camera is hidden, and shows
// again once it is ahead.
TEST_F(LevelSceneTest, TrafficModelsShowOnlyWhileTheCameraSeesThem) {
    auto renderer = engine::RenderSystem::CreateHeadless();
    ASSERT_NE(renderer, nullptr);
    Save::save.camera = 0;  // first person: the camera sits in the player's car
    Load(Scene::lv_2);
    Frames(3);
    AICar* car = Find<CarSpawn>("CarSpawn")->carAI[0];
    engine::GameObject* model =
        car->transform().Find("model") ? &car->transform().Find("model")->gameObject() : nullptr;
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->activeSelf());
    engine::Time::timeScale = 0.0f;  // hold everything where the test puts it
    const glm::vec3 ahead = car->transform().position();
    // Behind the camera, yet not so far behind the player that the traffic step moves it to the front.
    const float playerZ = engine::VehicleManager::ActivePlayerVehicle()->transform().position().z;
    car->transform().SetPosition({ahead.x, ahead.y, playerZ - 20.0f});
    Frames(2);
    EXPECT_FALSE(model->activeSelf());
    car->transform().SetPosition(ahead);
    Frames(2);
    EXPECT_TRUE(model->activeSelf());
}

TEST_F(LevelSceneTest, AChosenCarThatIsNotOwnedFallsBackToTheFirstOwnedCar) {
    Save::save.cars.clear();
    Save::save.cars.push_back(GlobalCarHandler::NewCar(2));
    Save::save.cars.push_back(GlobalCarHandler::NewCar(5));
    Save::save.choseCar = 9;
    Load(Scene::lv_0);
    Frames(1);
    const engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(car->maxSpeed, GlobalCarHandler::ShowCarInfo(2).stats[1] * 5.0f);
    EXPECT_EQ(CountLog("is not owned"), 1);
}

TEST_F(LevelSceneTest, WithNoCarOwnedTheLevelDrivesCarZeroWithItsBaseStats) {
    Save::save.cars.clear();
    Save::save.choseCar = 3;
    Load(Scene::lv_3);
    Frames(1);
    const engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
    ASSERT_NE(car, nullptr);
    const CarInfo& zero = GlobalCarHandler::ShowCarInfo(0);
    EXPECT_FLOAT_EQ(car->maxSpeed, zero.stats[1] * 5.0f);
    EXPECT_FLOAT_EQ(car->Wheels()[0].powerMultiplier, zero.stats[0] / 143.0f + 0.3f);
    EXPECT_EQ(CountLog("is not owned"), 1);
}

// Restart and exit reload scenes: every object, bus binding, delayed call and routine of a level goes with
// it.
TEST_F(LevelSceneTest, LoadingALevelManyTimesLeavesNothingBehind) {
    engine::SceneManager::Register("menu_stub", [](engine::Scene&) {});
    const size_t bindingsBefore = TotalBindings();
    struct Counts {
        size_t objects, bindings, invokes, routines;
        bool operator==(const Counts&) const = default;
    };
    auto counts = [] {
        std::vector<engine::Scene*> scenes;
        engine::SceneManager::GetOpenScenes(scenes);
        size_t objects = 0;
        for (auto* s : scenes) objects += s->objectCount();
        return Counts{objects, TotalBindings(), engine::Scheduler::Get().pendingInvokes(),
                      engine::Scheduler::Get().runningRoutines()};
    };
    std::vector<Counts> seen;
    for (int run = 0; run < 24; ++run) {
        Load(LevelOfMap(run % 4 == 3 ? 0 : run % 2));
        Seconds(1.5f);  // mid-countdown: a delayed call is pending
        if (run % 3 == 0) {
            GlobalEvent::crash.Raise();  // end a run: end sequence pending
            Seconds(0.5f);
        }
        if (run % 4 == 0)
            Find<GameStateHandler>("GameStateHandler")->Pause();
        seen.push_back(counts());
        ASSERT_TRUE(engine::SceneManager::LoadScene("menu_stub"));
        Frames(2);
        const Counts empty = counts();
        EXPECT_EQ(empty.bindings, bindingsBefore) << run;
        EXPECT_EQ(empty.invokes, 0u) << run;
        EXPECT_EQ(empty.routines, 0u) << run;
        EXPECT_EQ(engine::VehicleManager::ActivePlayerVehicle(), nullptr);
    }
    // The same level in the same state holds the same counts every time.
    for (size_t run = 0; run < 12; ++run) EXPECT_EQ(seen[run], seen[run + 12]) << run;
}

// The outer lanes, with every catalogue car, on the map that car's id picks: a run ends on contact only. At
// the centre of every lane, straight or a few degrees askew, the car keeps going; steered into either barrier
// it crashes; and a traffic car passing close in the next lane is a near miss in every lane, barrier side
// included.
class LaneTest : public LevelSceneTest {
protected:
    /// Loads the car's level with the traffic parked and the traffic step off; returns the player's car.
    engine::VehicleController& Drive(int id) {
        Save::save.cars = {GlobalCarHandler::NewCar(id)};
        Save::save.choseCar = id;
        Load(LevelOfMap(id % 4));
        Frames(1);
        spawn = Find<CarSpawn>("CarSpawn");
        spawn->SetEnabled(false);
        for (AICar* traffic : spawn->carAI) traffic->gameObject().SetActive(false);
        return *engine::VehicleManager::ActivePlayerVehicle();
    }
    /// Puts the car at lane `lane`'s centre, turned `yaw` degrees, rolling ahead at `kmh`.
    static void Place(engine::VehicleController& car, int lane, float yaw, float kmh, float z = 40.0f) {
        engine::Rigidbody& body = *car.gameObject().GetComponent<engine::Rigidbody>();
        car.transform().SetPosition({road::kLaneX[lane], 0.05f, z});
        car.transform().SetEulerAngles({0.0f, yaw, 0.0f});
        body.SetAngularVelocity(glm::vec3(0.0f));
        const float yawRad = glm::radians(yaw);
        body.SetVelocity(glm::vec3(std::sin(yawRad), 0.0f, std::cos(yawRad)) * (kmh / 3.6f));
    }
    CarSpawn* spawn = nullptr;
};

TEST_F(LaneTest, EveryCarKeepsDrivingInEveryLaneAndCrashesOnlyAtTheBarrier) {
    for (const CarInfo& info : GlobalCarHandler::carList) {
        SCOPED_TRACE(info.name);
        EventLog events;
        engine::VehicleController& car = Drive(info.id);
        for (int lane = 0; lane < 4; ++lane) {
            for (float yaw : {-5.0f, 0.0f, 5.0f}) {  // askew: standing; straight: driving down the lane
                Place(car, lane, yaw, yaw == 0.0f ? 90.0f : 0.0f);
                Seconds(yaw == 0.0f ? 2.0f : 0.5f);
                EXPECT_EQ(events.crash, 0) << "lane " << lane << " at " << yaw << " degrees";
            }
        }
        for (const auto& [lane, steer] : {std::pair{0, "right"}, std::pair{3, "left"}}) {
            Drive(info.id);
            engine::VehicleController& next = *engine::VehicleManager::ActivePlayerVehicle();
            Place(next, lane, 0.0f, 60.0f);
            events.crash = 0;
            engine::Input::Hold(steer, 3.0f);
            Seconds(3.0f);
            EXPECT_GE(events.crash, 1) << "steered " << steer << " from lane " << lane;
            const float x = next.transform().position().x;
            EXPECT_LT(std::abs(x), road::kBarrierX) << "the barrier holds the car on the road";
        }
    }
}

TEST_F(LaneTest, ATrafficCarPassingInTheNextLaneIsANearMissInEveryLane) {
    const struct { int lane, trafficLane; } pairs[] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}};
    for (const CarInfo& info : GlobalCarHandler::carList) {
        SCOPED_TRACE(info.name);
        for (const auto& p : pairs) {
            for (int which : {0, 8}) {  // the first family car and the bus, the widest traffic
                EventLog events;
                engine::VehicleController& car = Drive(info.id);
                AICar& traffic = *spawn->carAI[static_cast<size_t>(which)];
                traffic.gameObject().SetActive(true);
                Frames(1);  // its start sets it moving by the player's speed: hold it at 5 units a second
                            // instead
                traffic.transform().SetPosition({road::kLaneX[p.trafficLane], CarSpawn::kTrafficY, 55.0f});
                traffic.transform().SetEulerAngles(glm::vec3(0.0f));
                traffic.velocity = {0.0f, 0.0f, 5.0f};
                Place(car, p.lane, 0.0f, 90.0f);
                Seconds(2.0f);
                EXPECT_GT(car.transform().position().z, traffic.transform().position().z + 5.0f);
                EXPECT_GE(events.danger, 1)
                    << "lane " << p.lane << " beside " << p.trafficLane << " car " << which;
                EXPECT_EQ(events.crash, 0)
                    << "lane " << p.lane << " beside " << p.trafficLane << " car " << which;
            }
        }
    }
}

}  // namespace
}  // namespace game::testing
