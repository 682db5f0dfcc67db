#include "engine/app/Application.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/app/Automation.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Storage.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/Analytics.h"
#include "engine/services/DesktopNotifications.h"
#include "engine/services/Notifications.h"

namespace engine {

namespace {

std::atomic<bool> quitRequested{false};
bool headless = false;

void OnSignal(int) {
    quitRequested = true;
}

void NotifyQuit() {
    SceneManager::ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace

void Application::Quit() {
    quitRequested = true;
}
bool Application::isHeadless() {
    return headless;
}
bool Application::isQuitting() {
    return quitRequested;
}

namespace {

// What a running application holds between its frames.
struct Session {
    std::unique_ptr<Engine> engine;  // first in, last out: everything below runs on its services
    CommandLine commandLine;
    std::unique_ptr<Presenter> presenter;
    std::chrono::steady_clock::time_point last;
    int exitCode = 0;
    bool finished = false;
};
std::unique_ptr<Session> session;

}  // namespace

int Application::Run(int argc, char** argv, const GameHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> code = Open(args, hooks))
        return *code;
    while (Step()) {
    }
    return Close();
}

std::optional<int> Application::Open(const std::vector<std::string>& args, const GameHooks& hooks) {
    std::string error;
    const std::optional<CommandLine> parsed = CommandLine::Parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "rushlane: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("rushlane %s\n", SystemInfo::ApplicationVersion().c_str());
        return 0;
    }
    if (cl.notifyKey) {
        // A reminder's timer fired while the game was closed: show it and end, touching nothing else.
        if (cl.dataDir)
            Storage::SetDataFolder(*cl.dataDir);
        return DesktopNotifications::ShowStored(*cl.notifyKey) ? 0 : 1;
    }
    headless = cl.headless;
    quitRequested = false;
    // The services first: the command line's overrides below change the start values it sets.
    auto engine = std::make_unique<Engine>();

    if (cl.systemLanguage)
        SystemInfo::OverrideLanguage(*cl.systemLanguage);
    if (cl.systemMemoryMb)
        SystemInfo::OverrideMemoryMb(*cl.systemMemoryMb);
    if (cl.seed)
        Random::Seed(*cl.seed);
    if (cl.clock) {
        const std::optional<DateTime> t = DateTime::Parse(*cl.clock);
        if (!t) {
            std::fprintf(stderr, "rushlane: --clock: cannot read \"%s\" as a date-time\n", cl.clock->c_str());
            return 2;
        }
        Clock::SetFixed(*t);
    }
    if (cl.dataDir)
        Storage::SetDataFolder(*cl.dataDir);
    else
        Storage::SetDataFolder(Storage::DataFolder());
    Log::OpenFile(Storage::DataFolder() / "log.txt");
    if (const int removed = Storage::RemoveStaleTemporaries(Storage::DataFolder()); removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted write");
    Prefs::Reload();
    Config::Load(cl.configFile ? std::optional<std::filesystem::path>(*cl.configFile) : std::nullopt,
                 hooks.assetDir);
    // Reminders reach the desktop only from a real window; headless and offscreen runs keep them in a file.
    Notifications::Start(!cl.headless && !cl.offscreen);

    // Headless the presenter only stands in for the window (visibility, injected input); none is fine too.
    std::unique_ptr<Presenter> presenter;
    if (hooks.openPresenter)
        presenter = hooks.openPresenter(cl, error);
    if (!presenter && !cl.headless) {
        std::fprintf(stderr, "rushlane: %s\n",
                     error.empty() ? "this build cannot open a window; run with --headless" : error.c_str());
        return 1;
    }

    if (hooks.setup && !hooks.setup(cl, error)) {
        std::fprintf(stderr, "rushlane: %s\n", error.c_str());
        return 1;
    }
    // The game registers its own commands in setup, so the script is read after it.
    if (cl.scriptFile && !Automation::Load(*cl.scriptFile, error)) {
        std::fprintf(stderr, "rushlane: %s\n", error.c_str());
        return 2;
    }

    if (!SceneManager::LoadScene(hooks.firstScene)) {
        std::fprintf(stderr, "rushlane: the scene \"%s\" is missing\n", hooks.firstScene.c_str());
        return 1;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Automation::SetFrameTime(kHeadlessFrameSeconds);

    session = std::make_unique<Session>();
    session->engine = std::move(engine);
    session->commandLine = cl;
    session->presenter = std::move(presenter);
    session->last = std::chrono::steady_clock::now();
    return std::nullopt;
}

bool Application::Step() {
    using clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);  // 60 frames a second
    if (!session || session->finished)
        return false;
    Session& s = *session;
    const CommandLine& cl = s.commandLine;
    if (quitRequested) {
        s.finished = true;
        return false;
    }
    // Window events first, then the script, whose injected input must survive into this frame.
    if (s.presenter && !s.presenter->PumpEvents()) {
        s.finished = true;
        return false;
    }
    if (Automation::active() && Automation::BeforeFrame() == Automation::Tick::Finished) {
        s.exitCode = Automation::exitCode();
        if (s.exitCode != 0)
            std::fprintf(stderr, "rushlane: script failed at %s\n", Automation::failure().c_str());
        s.finished = true;
        return false;
    }
    float dt = kHeadlessFrameSeconds;
    if (!cl.headless) {
        // Offscreen frames under a script step a fixed time too, so runs repeat.
        if (!(cl.offscreen && Automation::active())) {
            const auto now = clock::now();
            dt = std::chrono::duration<float>(now - s.last).count();
            s.last = now;
        }
    }
    Loop::Frame(dt);
    if (s.presenter)
        s.presenter->Present();
    if (!cl.headless && !cl.offscreen) {
        const auto next = s.last + kFrame;
        if (clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    return true;
}

int Application::Close() {
    if (!session)
        return 0;
    NotifyQuit();
    SceneManager::UnloadAll();
    Analytics::Shutdown();  // the upload's last lines, within a second
    session->presenter.reset();
    const int exitCode = session->exitCode;
    session.reset();
    return exitCode;
}

}  // namespace engine
