// The whole application, headless, as the game runs it (Application::Step with the game's own hooks): once
// the menu has settled, and once a run on map 0 is under way with the full traffic pool and the driving
// display, a frame takes nothing from the heap.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Every allocation of the program is counted (the physics library's memory comes through operator new too).
#include "bench/common/AllocationCounter.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/race/CrashCollision.h"
#include "game/race/StayCollision.h"
#include "game/scenes/GameSetup.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

struct Opened {
    bool done = false;
    void Raised() { done = true; }
};

class SteadyFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        data_ = fs::temp_directory_path() / ("rushlane_steady_" + std::to_string(getpid()));
        fs::remove_all(data_);
        hooks_ = new engine::GameHooks(MakeGameHooks(nullptr));
        const std::vector<std::string> args = {"--headless", "--data-dir",        data_.string(), "--seed",
                                               "5",          "--system-language", "English"};
        opened_ = !engine::Application::Open(args, *hooks_);
    }
    static void TearDownTestSuite() {
        engine::Application::Close();
        delete hooks_;
        std::error_code ec;
        fs::remove_all(data_, ec);
    }

    static bool Frames(int count) {
        for (int i = 0; i < count; ++i)
            if (!engine::Application::Step())
                return false;
        return true;
    }
    template <class Done>
    static bool StepUntil(Done done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            if (!engine::Application::Step())
                return false;
        return done();
    }
    static bool InScene(const char* name) {
        engine::Scene* s = engine::SceneManager::ActiveScene();
        return s && s->name() == name;
    }
    static engine::Button* ButtonNamed(const char* name) {
        engine::GameObject* o = engine::GameObject::Find(name);
        return o && o->activeInHierarchy() ? o->GetComponent<engine::Button>() : nullptr;
    }
    // Allocations over `frames` frames of the real loop.
    static long long AllocationsOver(int frames) {
        const long long before = bench::Allocations();
        EXPECT_TRUE(Frames(frames));
        return bench::Allocations() - before;
    }

    static inline fs::path data_;
    static inline engine::GameHooks* hooks_ = nullptr;
    static inline bool opened_ = false;
};

// A first start as a player goes through it: the rules accepted, English chosen, then the main page idles
// with its music and backdrop.
TEST_F(SteadyFrame, MenuTakesNothingFromTheHeap) {
    ASSERT_TRUE(opened_);
    ASSERT_TRUE(StepUntil([] { return InScene("mainMenu") && ButtonNamed("accept_button"); }));
    ASSERT_TRUE(ButtonNamed("accept_button")->Click());
    ASSERT_TRUE(Frames(5));
    ASSERT_TRUE(ButtonNamed("eng_button") && ButtonNamed("eng_button")->Click());
    ASSERT_TRUE(StepUntil([] {
        engine::Button* play = ButtonNamed("play_button");
        return play && play->IsInteractable();
    }));
    ASSERT_TRUE(Frames(300));
    EXPECT_EQ(AllocationsOver(600), 0);
}

// Map 0 from the menu; the car driven flat out between two lanes through the traffic (its body passes
// through traffic and it carries no crash sensors, so the run goes on), every road segment out once.
TEST_F(SteadyFrame, DrivingTakesNothingFromTheHeap) {
    ASSERT_TRUE(opened_);
    ASSERT_TRUE(StepUntil([] { return InScene("mainMenu"); }));
    Opened level;
    GlobalEvent::openGameScene.Bind<&Opened::Raised>(&level);
    GlobalEvent::loadScene.RaiseIfBound(Scene::lv_0);
    const bool loaded = StepUntil([&] { return level.done; });
    GlobalEvent::openGameScene.Unbind<&Opened::Raised>(&level);
    ASSERT_TRUE(loaded);
    engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
    ASSERT_NE(car, nullptr);
    constexpr int kDriverLayer = 10;
    car->gameObject().SetLayer(kDriverLayer);
    engine::PhysicsSystem::Get().SetLayerCollision(kDriverLayer, CrashCollision::kTrafficLayer, false);
    if (auto* stay = car->gameObject().GetComponent<StayCollision>())
        engine::GameObject::Destroy(*stay);
    if (auto* crash = car->gameObject().GetComponentInChildren<CrashCollision>())
        engine::GameObject::Destroy(*crash);
    const glm::vec3 p = car->transform().position();
    car->transform().SetPosition({0.0f, p.y, p.z});
    car->maxSpeed = 150.0f;
    if (auto* input = engine::GameObject::Find("PlayerInput"))
        input->SetActive(false);
    car->SetInput(1.0f, 0.0f, 0.0f, false);
    ASSERT_TRUE(Frames(3600));
    const float z = car->transform().position().z;
    EXPECT_EQ(AllocationsOver(1200), 0);
    EXPECT_EQ(engine::VehicleManager::ActivePlayerVehicle(), car) << "still driving";
    EXPECT_GT(car->transform().position().z - z, 500.0f) << "at speed";
}

}  // namespace
}  // namespace game::testing
