/*
 * Checks that engine services start from their defaults in each lifetime, whether it begins by
 * construction or by Restart. Dirty changes state across many services and ExpectFresh then looks
 * for leftovers, so a new service with global state needs a line in both. The second test checks
 * that using services outside a lifetime, or starting a second engine, ends the process.
 */
#include "engine/app/Engine.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleManager.h"

namespace engine {
namespace {

class Counter : public Component {
public:
    // Static, so the count outlives the components and the engine that destroyed them.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

// Leaves a trace in every place a lifetime must clear.
void Dirty() {
    GameObject& o = GameObject::Create("o");
    // The three frames below cover 0.3 s, so this 10 s call is still pending when the lifetime
    // ends.
    o.AddComponent<Counter>().Invoke("Later", 10.0f, [] {});
    o.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f));
    // Runs before the time scale drops to 0, so that both the time and the frame count have moved.
    Loop::Run(3, 0.1f);
    Time::timeScale = 0.0f;
    Input::SetWindowSize(320, 200);
    Clock::SetFixed(DateTime::FromCivil(2030, 1, 2, 10));
    SystemInfo::OverrideLanguage("Russian");
    SystemInfo::OverrideMemoryMb(512);
    ASSERT_TRUE(LocalizationTable::LoadText(
        R"({"keys": {"UI_Get": {"English": "Get", "Russian": "Получить"}}})", "test"));
    LocalizationTable::SetLanguage("Russian");
    VehicleManager::SetMobileControls(false);
    VehicleManager::SetSpeedUnit(SpeedUnit::MPH);
    AudioMixer::Main().SetFloat("volumeMusic", -30.0f);
}

void ExpectFresh() {
    EXPECT_EQ(GameObject::Find("o"), nullptr);
    EXPECT_EQ(Scheduler::Get().pendingInvokes(), 0u);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Input::windowSize(), glm::ivec2(1280, 720));
    // The real year and memory size depend on the machine, so these two checks can merely rule out
    // the overridden values.
    EXPECT_NE(Clock::Now().Year(), 2030);
    EXPECT_NE(SystemInfo::SystemMemorySizeMb(), 512);
    EXPECT_EQ(LocalizationTable::keyCount(), 0u);
    EXPECT_EQ(LocalizationTable::language(), "English");
    EXPECT_TRUE(VehicleManager::mobileControls());
    EXPECT_EQ(VehicleManager::speedUnit(), SpeedUnit::KMH);
    EXPECT_FLOAT_EQ(AudioMixer::Main().GroupVolumeDb("Music"), 0.0f);
    EXPECT_TRUE(AudioMixer::Main().HasGroup("Sound"));
    EXPECT_NE(UiSystem::Get(), nullptr);
}

TEST(EngineTest, EveryLifetimeStartsFreshAndEndsItsScenes) {
    // The count is static and would carry over if the test were repeated in one process.
    Counter::destroyed = 0;
    {
        Engine services;
        ExpectFresh();
        Dirty();
        services.Restart();
        EXPECT_EQ(Counter::destroyed, 1) << "a restart ends the old world's components";
        ExpectFresh();
        Dirty();
    }
    // One component died in the restart and the second, made by the later Dirty, with the engine
    // at the end of the block.
    EXPECT_EQ(Counter::destroyed, 2);
    EXPECT_FALSE(Engine::alive());
    EXPECT_EQ(UiSystem::Get(), nullptr);
    Engine again;
    ExpectFresh();
}

TEST(EngineTest, ServicesLiveOnlyInsideALifetime) {
    { Engine services; }
    // EXPECT_DEATH runs its statement in a child process, so the test itself carries on after each
    // abort.
    EXPECT_DEATH(Scheduler::Get(), "no engine::Engine is alive");
    EXPECT_DEATH(PhysicsSystem::Get(), "no engine::Engine is alive");
    EXPECT_DEATH(AudioMixer::Main(), "no engine::Engine is alive");
    Engine services;
    EXPECT_DEATH(Engine(), "only one engine::Engine may live at a time");
}

}  // namespace
}  // namespace engine
