// The whole application through its real loop (Application::Step: events, script, the frame with its scenes,
// UI and renderer bookkeeping): the steady main menu and steady driving on map 0 with the full traffic pool
// and the driving display, each beside a bare physics step of the same world; the heap allocations of those
// frames; menu to level; and whole processes from start to an interactive menu beside one that exits at once.
// Ends with the table of goals, its ratios taken from this run's medians.
//
// Built as bench_app_offscreen (RUSHLANE_BENCH_OFFSCREEN), it measures the steady menu and steady driving
// frames drawn offscreen instead: the same loop with the renderer and the UI's drawing, on Mesa's software
// rasteriser at LP_NUM_THREADS=2 (the smallest machine we ship for).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/race/CrashCollision.h"
#include "game/race/StayCollision.h"
#include "game/scenes/GameSetup.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDriverLayer = 10;

#ifdef RUSHLANE_BENCH_OFFSCREEN
constexpr bool kOffscreen = true;
#else
constexpr bool kOffscreen = false;
#endif

// Everything this program writes lives under one folder, removed at the end.
fs::path BenchFolder() {
    static const fs::path root = fs::temp_directory_path() / ("rushlane_bench_" + std::to_string(getpid()));
    return root;
}

fs::path TempDir(const char* name) {
    const fs::path dir = BenchFolder() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path WriteScript(const char* name, const char* text) {
    fs::create_directories(BenchFolder() / "scripts");
    const fs::path file = BenchFolder() / "scripts" / name;
    std::ofstream(file) << text;
    return file;
}

// Runs the game to its end; with a marker, `seconds` is the time until the marker showed in its log output
// (else until it ended).
int RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
               const char* marker = nullptr, double* seconds = nullptr);

// A data folder of a returning player: the first start's rules accepted and language chosen, so a start goes
// straight to the main page.
fs::path ReturningPlayer(const char* name) {
    static const fs::path prepared = [] {
        const fs::path dir = TempDir("returning");
        const fs::path script = WriteScript("first_start.txt",
                                            "wait-scene mainMenu 30\nclick accept_button\nframes 5\n"
                                            "click eng_button\nframes 5\nquit\n");
        if (RunProcess({RUSHLANE_GAME_BINARY, "--headless", "--data-dir", dir.string(), "--script",
                        script.string()}) != 0)
            std::fprintf(stderr, "bench_app: the first start failed\n");
        return dir;
    }();
    const fs::path dir = TempDir(name);
    fs::copy(prepared, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return dir;
}

// ---- one application, opened once for every in-process benchmark

// Whether the loader has finished: it raises openMainScene or openGameScene once the scene's start-up list
// ran.
struct LoadWatch {
    bool opened = false;
    void Opened() { opened = true; }
};

bool Interactive(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    return button && button->IsInteractable();
}

bool StepUntil(const auto& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        if (!engine::Application::Step())
            return false;
    }
    return done();
}

bool Frames(int count) {
    for (int i = 0; i < count; ++i)
        if (!engine::Application::Step())
            return false;
    return true;
}

bool InScene(const char* name) {
    engine::Scene* s = engine::SceneManager::ActiveScene();
    return s && s->name() == name;
}

class App {
public:
    static App& Get() {
        static App app;
        return app;
    }
    bool ok() const { return ok_; }

    // The menu settled: loaded, its start-up list run, the loading curtain gone (after a run the daily
    // rewards may have opened over the main page, as they do for a player).
    bool ToMenu() {
        if (!InScene("mainMenu")) {
            LoadWatch watch;
            game::GlobalEvent::openMainScene.Bind<&LoadWatch::Opened>(&watch);
            game::GlobalEvent::loadScene.RaiseIfBound(game::Scene::mainMenu);
            const bool done = StepUntil([&] { return watch.opened; });
            game::GlobalEvent::openMainScene.Unbind<&LoadWatch::Opened>(&watch);
            if (!done)
                return false;
        }
        return Frames(120);
    }

    // Loads map 0 from the menu; true once the level raised openGameScene (its start-up list has run).
    bool LoadLevel() {
        LoadWatch watch;
        game::GlobalEvent::openGameScene.Bind<&LoadWatch::Opened>(&watch);
        game::GlobalEvent::loadScene.RaiseIfBound(game::Scene::lv_0);
        const bool done = StepUntil([&] { return watch.opened; });
        game::GlobalEvent::openGameScene.Unbind<&LoadWatch::Opened>(&watch);
        return done;
    }

    // Map 0 in steady driving: past the countdown, flat out between two lanes, and a minute on, so that every
    // road segment has been out once (a segment's first time out builds its bodies).
    // The car's body passes through traffic (its layer ignores theirs) and carries no crash sensors, so the
    // run never ends; its near-miss trigger still sees every car it passes.
    engine::VehicleController* StartDriving() {
        if (!ToMenu() || !LoadLevel())
            return nullptr;
        engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
        if (!car)
            return nullptr;
        car->gameObject().SetLayer(kDriverLayer);
        engine::PhysicsSystem::Get().SetLayerCollision(kDriverLayer, game::CrashCollision::kTrafficLayer,
                                                       false);
        if (auto* stay = car->gameObject().GetComponent<game::StayCollision>())
            engine::GameObject::Destroy(*stay);
        if (auto* crash = car->gameObject().GetComponentInChildren<game::CrashCollision>())
            engine::GameObject::Destroy(*crash);
        const glm::vec3 p = car->transform().position();
        car->transform().SetPosition({0.0f, p.y, p.z});
        car->maxSpeed = 150.0f;
        if (auto* input = engine::GameObject::Find("PlayerInput"))
            input->SetActive(false);
        car->SetInput(1.0f, 0.0f, 0.0f, false);
        // Drawn offscreen a frame costs a rasteriser's work: ten seconds on (the traffic out, the speed
        // steady) is settled enough for timing.
        if (!Frames(kOffscreen ? 600 : 3600))
            return nullptr;
        return engine::VehicleManager::ActivePlayerVehicle();
    }

private:
    App() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (kOffscreen)
            setenv("LP_NUM_THREADS", "2", 1);
        const fs::path data = ReturningPlayer("app");
        const std::vector<std::string> args = {kOffscreen ? "--offscreen" : "--headless",
                                               "--data-dir",
                                               data.string(),
                                               "--seed",
                                               "7",
                                               "--system-language",
                                               "English"};
        static engine::GameHooks hooks = game::MakeGameHooks(nullptr);
        ok_ = !engine::Application::Open(args, hooks) &&
              StepUntil([] { return InScene("mainMenu") && Interactive("play_button"); });
    }
    bool ok_ = false;
};

// Frames of the real loop, counting their allocations.
void StepFrames(benchmark::State& state) {
    long long frames = 0;
    const long long before = bench::Allocations();
    const std::uint64_t repaints = engine::UiSystem::Get()->repaints();  // kept UI lists drawn again
    for (auto _ : state) {
        if (!engine::Application::Step()) {
            state.SkipWithError("the application ended");
            break;
        }
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(std::max(1LL, frames));
    if (kOffscreen)
        state.counters["ui_lists_drawn_per_frame"] =
            static_cast<double>(engine::UiSystem::Get()->repaints() - repaints) /
            static_cast<double>(std::max(1LL, frames));
}

void BM_AppMenuFrame(benchmark::State& state) {
    App& app = App::Get();
    if (!app.ok() || !app.ToMenu()) {
        state.SkipWithError("the menu did not open");
        return;
    }
    StepFrames(state);
}

void BM_AppDrivingFrame(benchmark::State& state) {
    App& app = App::Get();
    engine::VehicleController* car = app.ok() ? app.StartDriving() : nullptr;
    if (!car) {
        state.SkipWithError("the level did not start driving");
        return;
    }
    const float startZ = car->transform().position().z;
    StepFrames(state);
    state.counters["metres_driven"] = car->transform().position().z - startZ;
    state.counters["still_driving"] = engine::VehicleManager::ActivePlayerVehicle() == car ? 1 : 0;
    state.counters["kmh"] = car->SpeedKmh();
}

// The same world as the driving frame, physics alone (no components, no UI, no drawing bookkeeping).
void BM_AppBarePhysicsStep(benchmark::State& state) {
    App& app = App::Get();
    if (!app.ok() || !app.StartDriving()) {
        state.SkipWithError("the level did not start driving");
        return;
    }
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Get();
    for (auto _ : state) physics.FixedStep(engine::Time::fixedDeltaTime);
}

void BM_AppMenuToLevelLoad(benchmark::State& state) {
    App& app = App::Get();
    if (!app.ok()) {
        state.SkipWithError("the menu did not open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool menu = app.ToMenu();
        state.ResumeTiming();
        if (!menu || !app.LoadLevel()) {
            state.SkipWithError("the level did not load");
            break;
        }
    }
}

// ---- whole processes

int RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               const char* marker, double* seconds) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    // Read the log as it comes; the clock stops at the marker (or at the end).
    std::string seen;
    bool marked = false;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        if (marked || !marker)
            continue;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(marker) != std::string::npos) {
            marked = true;
            if (seconds)
                *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (seconds && !marked)
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (marker && !marked)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {}, const char* marker = nullptr) {
    for (auto _ : state) {
        double seconds = 0.0;
        if (RunProcess(args, env, marker, &seconds) != 0) {
            state.SkipWithError("the game process failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ProcessExitAtOnce(benchmark::State& state) {
    RunEach(state, {RUSHLANE_GAME_BINARY, "--version"});
}

// The clock stops when the script logs that the play control would take a click; quitting is not timed.
const char* kToMenu = "wait-scene mainMenu 30\nwait-interactive play_button 30\nlog menu-interactive\nquit\n";
const char* kMarker = "menu-interactive";

void BM_ProcessStartToMenuHeadless(benchmark::State& state) {
    const fs::path script = WriteScript("menu_headless.txt", kToMenu);
    const fs::path data = ReturningPlayer("process_headless");
    RunEach(state,
            {RUSHLANE_GAME_BINARY, "--headless", "--data-dir", data.string(), "--script", script.string()},
            {}, kMarker);
}

void BM_ProcessStartToMenuOffscreen(benchmark::State& state) {
    const fs::path script = WriteScript("menu_offscreen.txt", kToMenu);
    const fs::path data = ReturningPlayer("process_offscreen");
    RunEach(state,
            {RUSHLANE_GAME_BINARY, "--offscreen", "--data-dir", data.string(), "--script", script.string()},
            {"LP_NUM_THREADS=2"}, kMarker);
}

BENCHMARK(BM_ProcessExitAtOnce)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_ProcessStartToMenuHeadless)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_ProcessStartToMenuOffscreen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_AppMenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppMenuToLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppDrivingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppBarePhysicsStep)->Unit(benchmark::kMicrosecond);

// ---- the goals table

struct Median {
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    std::map<std::string, double> counters;
    bool seen = false;
};

// Prints as usual and keeps each benchmark's median (or its only run when there are no repetitions).
class GoalsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            if (!median && medians[name].seen)
                continue;  // repetitions: wait for the median
            Median& m = medians[name];
            m.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m.cpuSeconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m.counters.clear();
            for (const auto& [key, counter] : run.counters) m.counters[key] = counter.value;
            m.seen = true;
        }
    }
    std::map<std::string, Median> medians;
};

void PrintGoals(const std::map<std::string, Median>& m) {
    auto get = [&](const char* name) -> const Median* {
        auto it = m.find(name);
        return it != m.end() && it->second.seen ? &it->second : nullptr;
    };
    auto row = [](const char* what, const char* goal, const std::string& result, bool met) {
        std::printf("| %-62s | %-12s | %-34s | %-4s |\n", what, goal, result.c_str(), met ? "met" : "NOT");
    };
    auto fmt = [](const char* f, double a, double b = 0.0, double c = 0.0) {
        char text[96];
        std::snprintf(text, sizeof text, f, a, b, c);
        return std::string(text);
    };
    std::printf("\nGoals (medians of this run)\n");
    std::printf("| %-62s | %-12s | %-34s | %-4s |\n", "what", "goal", "result", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(64, '-').c_str(), std::string(14, '-').c_str(),
                std::string(36, '-').c_str(), std::string(6, '-').c_str());
    const Median* bare = get("BM_AppBarePhysicsStep");
    if (const Median* drive = get("BM_AppDrivingFrame"); drive && bare) {
        const double r = drive->seconds / bare->seconds;
        row("whole frame, headless, steady driving on map 0 / bare step", "<= 2x",
            fmt("%.1f us / %.1f us = %.2fx", drive->seconds * 1e6, bare->seconds * 1e6, r), r <= 2.0);
    }
    if (const Median* menu = get("BM_AppMenuFrame"); menu && bare) {
        const double r = menu->seconds / bare->seconds;
        row("whole frame, headless, steady main menu / bare step", "<= 0.5x",
            fmt("%.1f us / %.1f us = %.2fx", menu->seconds * 1e6, bare->seconds * 1e6, r), r <= 0.5);
    }
    const Median* drive = get("BM_AppDrivingFrame");
    const Median* menu = get("BM_AppMenuFrame");
    if (drive && menu) {
        const double a =
            drive->counters.count("allocs_per_frame") ? drive->counters.at("allocs_per_frame") : -1;
        const double b =
            menu->counters.count("allocs_per_frame") ? menu->counters.at("allocs_per_frame") : -1;
        row("heap allocations per frame, steady driving / steady menu", "0", fmt("%.4f / %.4f", a, b),
            a == 0.0 && b == 0.0);
    }
    const Median* once = get("BM_ProcessExitAtOnce");
    if (const Median* start = get("BM_ProcessStartToMenuHeadless"); start && once) {
        const double r = start->seconds / once->seconds;
        row("start to an interactive menu, headless / exit at once", "<= 2x",
            fmt("%.1f ms / %.1f ms = %.2fx", start->seconds * 1e3, once->seconds * 1e3, r), r <= 2.0);
    }
    if (const Median* start = get("BM_ProcessStartToMenuOffscreen"))
        row("start to an interactive menu, offscreen, LP_NUM_THREADS=2", "<= 0.3 s",
            fmt("%.3f s", start->seconds), start->seconds <= 0.3);
    if (const Median* load = get("BM_AppMenuToLevelLoad"))
        row("menu -> level load, headless", "<= 0.05 s", fmt("%.4f s", load->seconds), load->seconds <= 0.05);
}

void PrintOffscreen(const std::map<std::string, Median>& m) {
    std::printf(
        "\nOffscreen frames, LP_NUM_THREADS=2 (medians of this run; the main thread's CPU time beside)\n");
    for (const char* name : {"BM_AppOffscreenMenuFrame", "BM_AppOffscreenDrivingFrame"})
        if (auto it = m.find(name); it != m.end() && it->second.seen)
            std::printf("| %-28s | %8.3f ms | cpu %8.3f ms |\n", name, it->second.seconds * 1e3,
                        it->second.cpuSeconds * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    if (kOffscreen) {
        // Only the frames: every other measure is the headless program's.
        benchmark::ClearRegisteredBenchmarks();
        benchmark::RegisterBenchmark("BM_AppOffscreenMenuFrame", BM_AppMenuFrame)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(60);
        benchmark::RegisterBenchmark("BM_AppOffscreenDrivingFrame", BM_AppDrivingFrame)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(60);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (kOffscreen)
        PrintOffscreen(reporter.medians);
    else
        PrintGoals(reporter.medians);
    benchmark::Shutdown();
    std::fflush(stdout);
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
    // The application is left open: its scenes and services go with the process.
    std::_Exit(0);
}
