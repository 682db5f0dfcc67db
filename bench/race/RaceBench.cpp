// A level's frame in steady driving (physics step, traffic step, sensors and the run's per-frame logic, the
// whole traffic pool out, the player at speed) beside a bare physics step of the same world, the heap
// allocations a driving frame makes, and the load of a level from the menu up to its start-up list having
// run.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/Save.h"
#include "game/race/CarSpawn.h"
#include "game/race/CrashCollision.h"
#include "game/race/StayCollision.h"
#include "game/scenes/levels/LevelScene.h"

namespace {

constexpr float kStep = engine::Time::fixedDeltaTime;  // one physics step per frame, so the two compare
constexpr int kDriverLayer = 10;

void SetUpGame() {
    game::ResetGameStatics();
    engine::Log::SetQuiet(true);
    engine::Random::Seed(7);
    game::GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json");
    game::Save::save.cars.push_back(game::GlobalCarHandler::NewCar(0));
    game::Save::save.task.resize(8);
    engine::SceneManager::Register("menu_stub", [](engine::Scene&) {});
    engine::SceneManager::Register("lv_0", [](engine::Scene& s) { game::BuildLevel(s, 0); });
    game::LoadSceneHandler::loadScene = game::Scene::lv_0;
}

// A level in steady driving: the countdown over, the player driving flat out between two lanes. Its body
// passes through traffic (its layer ignores theirs) and it carries no crash sensors, so the run never ends;
// the near-miss trigger still sees every car it passes.
engine::VehicleController& StartDriving() {
    engine::SceneManager::LoadScene("lv_0");
    engine::Loop::Run(2, kStep);
    engine::VehicleController& car = *engine::VehicleManager::ActivePlayerVehicle();
    car.gameObject().SetLayer(kDriverLayer);
    engine::PhysicsSystem::Get().SetLayerCollision(kDriverLayer, game::CrashCollision::kTrafficLayer, false);
    if (auto* stay = car.gameObject().GetComponent<game::StayCollision>())
        engine::GameObject::Destroy(*stay);
    if (auto* crash = car.gameObject().GetComponentInChildren<game::CrashCollision>())
        engine::GameObject::Destroy(*crash);
    glm::vec3 p = car.transform().position();
    car.transform().SetPosition({0.0f, p.y, p.z});
    car.maxSpeed = 150.0f;
    car.SetInput(1.0f, 0.0f, 0.0f, false);  // held: nothing else feeds this car without a player input object
    if (auto* input = engine::GameObject::Find("PlayerInput"))
        input->SetActive(false);
    engine::Loop::Run(1000, kStep);  // past the countdown, up to speed, the road recycled a few times
    return car;
}

void BM_RaceFrame(benchmark::State& state) {
    engine::Engine services;
    SetUpGame();
    engine::VehicleController& car = StartDriving();
    long frames = 0;
    const long long before = bench::Allocations();
    const float startZ = car.transform().position().z;
    for (auto _ : state) {
        engine::Loop::Frame(kStep);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames));
    state.counters["metres_driven"] = car.transform().position().z - startZ;
    state.counters["still_driving"] = engine::VehicleManager::ActivePlayerVehicle() ? 1 : 0;
    state.counters["kmh"] = car.SpeedKmh();
}
BENCHMARK(BM_RaceFrame);

void BM_BarePhysicsStep(benchmark::State& state) {
    engine::Engine services;
    SetUpGame();
    StartDriving();
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Get();
    for (auto _ : state) physics.FixedStep(kStep);
}
BENCHMARK(BM_BarePhysicsStep);

void BM_MenuToLevelLoad(benchmark::State& state) {
    engine::Engine services;
    SetUpGame();
    for (auto _ : state) {
        state.PauseTiming();
        engine::SceneManager::LoadScene("menu_stub");
        engine::Loop::Frame(kStep);
        state.ResumeTiming();
        // Asynchronously, as the loader does, until the level's start-up list has run.
        auto op = engine::SceneManager::LoadSceneAsync("lv_0");
        while (!op->isDone) engine::Loop::Frame(kStep);
        engine::Loop::Frame(kStep);
        benchmark::DoNotOptimize(engine::VehicleManager::ActivePlayerVehicle());
    }
}
BENCHMARK(BM_MenuToLevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
