#pragma once
// A clean world per test: a fresh engine and game statics, a record owning car 0 with eight task entries, the
// shipped catalogue, a seeded random source, the log kept for checks, and a scene of our own to build small
// levels in. Frames step a fixed 1/60 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Instance.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/Save.h"

namespace game::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Counts raises of a few events while alive.
class EventLog {
public:
    EventLog() {
        GlobalEvent::crash.Bind<&EventLog::Crash>(this);
        GlobalEvent::dangerCollision.Bind<&EventLog::Danger>(this);
        GlobalEvent::overtaking.Bind<&EventLog::Overtake>(this);
        GlobalEvent::endRoadPoint.Bind<&EventLog::EndRoad>(this);
        GlobalEvent::loadScene.Bind<&EventLog::Load>(this);
        GlobalEvent::choseCamera.Bind<&EventLog::ChoseCamera>(this);
        GlobalEvent::switchCamera.Bind<&EventLog::SwitchCamera>(this);
        GlobalEvent::choseControl.Bind<&EventLog::ChoseControl>(this);
        GlobalEvent::clickAddRawardX2.Bind<&EventLog::ClickX2>(this);
        GlobalEvent::openPauseMenu.Bind<&EventLog::Pause>(this);
    }
    ~EventLog() {
        GlobalEvent::crash.Unbind<&EventLog::Crash>(this);
        GlobalEvent::dangerCollision.Unbind<&EventLog::Danger>(this);
        GlobalEvent::overtaking.Unbind<&EventLog::Overtake>(this);
        GlobalEvent::endRoadPoint.Unbind<&EventLog::EndRoad>(this);
        GlobalEvent::loadScene.Unbind<&EventLog::Load>(this);
        GlobalEvent::choseCamera.Unbind<&EventLog::ChoseCamera>(this);
        GlobalEvent::switchCamera.Unbind<&EventLog::SwitchCamera>(this);
        GlobalEvent::choseControl.Unbind<&EventLog::ChoseControl>(this);
        GlobalEvent::clickAddRawardX2.Unbind<&EventLog::ClickX2>(this);
        GlobalEvent::openPauseMenu.Unbind<&EventLog::Pause>(this);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    int crash = 0, danger = 0, overtaking = 0, choseCamera = 0, switchCamera = 0, clickX2 = 0, pause = 0;
    std::vector<int> endRoad, control;
    std::vector<Scene> loads;

private:
    void Crash() { ++crash; }
    void Danger() { ++danger; }
    void Overtake() { ++overtaking; }
    void EndRoad(int n) { endRoad.push_back(n); }
    void Load(Scene s) { loads.push_back(s); }
    void ChoseCamera() { ++choseCamera; }
    void SwitchCamera() { ++switchCamera; }
    void ChoseControl(int m) { control.push_back(m); }
    void ClickX2() { ++clickX2; }
    void Pause() { ++pause; }
};

/// Bindings over every slot of the bus.
inline size_t TotalBindings() {
    size_t n = 0;
#define RUSHLANE_COUNT_BINDINGS(name, ...) n += GlobalEvent::name.BindingCount();
    RUSHLANE_GLOBAL_EVENTS(RUSHLANE_COUNT_BINDINGS)
#undef RUSHLANE_COUNT_BINDINGS
    return n;
}

/// A signed angle in (-180, 180].
inline float Signed(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

class RaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.emplace();
        ResetGameStatics();
        engine::VehicleManager::SetMobileControlType(engine::MobileControlType{3});
        engine::Log::SetQuiet(true);
        hook_ = engine::Log::AddHook([this](std::string_view message, std::string_view, engine::LogType) {
            logLines.emplace_back(message);
        });
        ASSERT_TRUE(GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json"));
        Save::save.cars.push_back(GlobalCarHandler::NewCar(0));
        Save::save.task.resize(8);
        engine::Random::Seed(12345);
        engine::SceneManager::Register("race_test", [](engine::Scene&) {});
        ASSERT_TRUE(engine::SceneManager::LoadScene("race_test"));
        BuildGround();
    }
    void TearDown() override {
        services.reset();
        ResetGameStatics();
        engine::Log::RemoveHook(hook_);
    }

    /// Flat road slabs (as the level's segments have) from z = -300 to 3300, so wheels find the ground.
    static void BuildGround() {
        for (int i = -2; i < 22; ++i) {
            engine::GameObject& slab = engine::GameObject::Create("ground_" + std::to_string(i));
            slab.transform().SetPosition({0.0f, 0.0f, 150.0f * static_cast<float>(i)});
            slab.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, -0.5f, 75.0f),
                                                   glm::vec3(14.0f, 1.0f, 150.0f));
        }
    }

    static void Frames(int n) { engine::Loop::Run(n, kFrame); }
    /// Enough frames for `seconds` of game time at time scale 1.
    static void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    /// The vehicle package's own car as the player's, at `position`.
    static engine::VehicleController& HeldPlayer(const glm::vec3& position = {0.0f, 0.05f, 20.0f}) {
        return *engine::VehicleManager::Spawn(nullptr, position, glm::quat(1, 0, 0, 0), true, true, true);
    }
    /// Sets the car rolling straight ahead at `kmh`; with the time scale at 0 its readings stay there.
    static void SetSpeed(engine::VehicleController& car, float kmh) {
        car.gameObject().GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, kmh / 3.6f});
    }
    /// A plain sprite registered under `name`, so a test can tell images apart by sprite.
    static const engine::Sprite* TestSprite(const char* name) {
        if (!engine::SpriteLibrary::Has(name)) {
            engine::Sprite s;
            s.name = name;
            engine::SpriteLibrary::Add(s);
        }
        return engine::SpriteLibrary::Get(name);
    }

    long CountLog(std::string_view part) const {
        return std::count_if(logLines.begin(), logLines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::optional<engine::Engine> services;
    std::vector<std::string> logLines;

private:
    int hook_ = 0;
};

}  // namespace game::testing
