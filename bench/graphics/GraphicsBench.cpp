// What a whole frame of the game costs offscreen at 1280x720 at each graphics level: the main menu and a
// run on each map (the player at speed through traffic), beside an empty frame (clear, UI, present) in the
// same run, through the game's own loop and presenter. Prints one table at the end: frames a second and the
// multiple of the empty frame. "mainMenu+debug" is the menu with the debug view on (--debug-draw). Run with
// LP_NUM_THREADS=2 to see the smallest machine we ship for.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/app/Presenters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Storage.h"
#include "engine/render/Gizmos.h"
#include "engine/render/RenderSystem.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/Save.h"
#include "game/race/CrashCollision.h"
#include "game/race/StayCollision.h"
#include "game/scenes/GameSetup.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 90;
const char* const kScenes[] = {"empty", "mainMenu", "mainMenu+debug", "lv_0", "lv_1", "lv_2", "lv_3"};

engine::Presenter* Window() {
    static engine::Engine services;  // made first, so it outlives the presenter
    static std::unique_ptr<engine::Presenter> presenter = []() -> std::unique_ptr<engine::Presenter> {
        engine::Log::SetQuiet(true);
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "rushlane_bench_graphics";
        std::filesystem::create_directories(data);
        engine::Storage::SetDataFolder(data);
        engine::CommandLine cl;
        cl.offscreen = true;
        cl.width = 1280;
        cl.height = 720;
        std::string error;
        auto p = engine::OpenPresenter(cl, error);
        if (!p || !game::SetupGame(cl, RUSHLANE_ASSET_DIR, error)) {
            std::fprintf(stderr, "bench_graphics: %s\n", error.c_str());
            return nullptr;
        }
        engine::SceneManager::Register("empty", [](engine::Scene&) {});
        return p;
    }();
    return presenter.get();
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void Frame(engine::Presenter& p) {
    p.PumpEvents();
    engine::Loop::Frame(kDt);
    p.Present();
}

// The player through traffic at speed: the countdown over, throttle held, the crash sensors gone so the run
// goes on for as long as the benchmark needs.
void StartDriving(engine::Presenter& p) {
    for (int i = 0; i < 4 * 60 && !engine::VehicleManager::ActivePlayerVehicle(); ++i) Frame(p);
    engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
    if (!car)
        return;
    if (auto* stay = car->gameObject().GetComponent<game::StayCollision>())
        engine::GameObject::Destroy(*stay);
    if (auto* crash = car->gameObject().GetComponentInChildren<game::CrashCollision>())
        engine::GameObject::Destroy(*crash);
    if (auto* input = engine::GameObject::Find("PlayerInput"))
        input->SetActive(false);
    car->SetInput(1.0f, 0.0f, 0.0f, false);
    for (int i = 0; i < 5 * 60; ++i) Frame(p);  // the countdown, and up to speed
}

void BM_Frame(benchmark::State& state, int level, const std::string& name) {
    const bool debugView = name.ends_with("+debug");
    const std::string scene = debugView ? name.substr(0, name.size() - 6) : name;
    engine::Presenter* p = Window();
    if (!p) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::Random::Seed(7);
    game::Save::save = game::Save_json{};
    game::Save::save.newGame = true;
    game::Save::save.rules = true;
    game::Save::save.language = 1;
    game::Save::save.camera = 1;
    game::Save::save.graphics = level;
    game::Save::save.buyMap = {true, true, true, true};
    game::Save::save.cars.push_back(game::GlobalCarHandler::NewCar(0));
    game::Save::save.task.resize(8);
    engine::Loop::Reset();
    engine::Gizmos::SetEnabled(debugView);
    engine::SceneManager::LoadScene(scene);
    for (int i = 0; i < 10; ++i) Frame(*p);
    if (scene.rfind("lv_", 0) == 0)
        StartDriving(*p);
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) Frame(*p);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Every thread's time, the rasteriser's included: steadier than the wall clock on a busy machine.
    if (engine::RenderSystem* rs = engine::RenderSystem::instance(); rs && rs->renderer())
        state.counters["draws"] = rs->renderer()->stats().drawCalls;
    state.counters["all_threads_ms"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
}

// Keeps each case's median for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;  // name -> milliseconds a frame
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string base = r.run_name.function_name;
            if (median || !medians.count(base))
                medians[base] = r.GetAdjustedRealTime();  // milliseconds
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (int level = 0; level <= 2; ++level)
        for (const char* scene : kScenes) {
            if (std::string(scene) == "empty" && level > 0)
                continue;
            const std::string name = std::string("BM_Frame/") + scene + "/level_" + std::to_string(level);
            benchmark::RegisterBenchmark(name.c_str(), BM_Frame, level, std::string(scene))
                ->Iterations(kFrames)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto find = [&](const std::string& scene, int level) {
        auto it = reporter.medians.find("BM_Frame/" + scene + "/level_" + std::to_string(level));
        return it == reporter.medians.end() ? 0.0 : it->second;
    };
    const double empty = find("empty", 0);
    std::printf(
        "\nWhole frames offscreen at 1280x720 (median): frames a second, and the multiple of the empty "
        "frame (%.2f ms)\n",
        empty);
    std::printf("%-15s %18s %18s %18s\n", "", "level 0", "level 1", "level 2");
    for (const char* scene : kScenes) {
        if (std::string(scene) == "empty")
            continue;
        std::printf("%-15s", scene);
        for (int level = 0; level <= 2; ++level) {
            const double ms = find(scene, level);
            if (ms <= 0.0)
                std::printf(" %18s", "-");
            else
                std::printf(" %7.1f fps %5.1fx", 1000.0 / ms, empty > 0.0 ? ms / empty : 0.0);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
