// What the main menu costs per frame: headless (layout, events, the components' frame work) and offscreen
// (the same plus drawing) at 1280x720, each beside an empty frame; and the wall time from building the menu
// until its main page takes touches.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiDrawContext.h"
#include "engine/render/Window.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/Save.h"
#include "game/scenes/menu/MainMenuScene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// One engine for the whole program: the offscreen drawing system below outlives single benchmarks.
engine::UiSystem& Ui() {
    static engine::Engine services;
    return *engine::UiSystem::Get();
}

void Prepare() {
    Ui();
    static const bool once = [] {
        engine::Log::SetQuiet(true);
        engine::Input::SetWindowSize(1280, 720);
        engine::LocalizationTable::SetAssetFolder(RUSHLANE_ASSET_DIR);
        engine::LocalizationTable::LoadResource("Localization");
        game::GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json");
        engine::SceneManager::Register("mainMenu", game::BuildMainMenu);
        engine::SceneManager::Register("empty", [](engine::Scene&) {});
        return true;
    }();
    (void)once;
    game::Save::save = game::Save_json{};
    game::Save::save.rules = true;
    game::Save::save.buyMap[0] = true;
}

// One offscreen drawing system for the whole program; null when no GL context can be had.
engine::RenderSystem* Offscreen() {
    static std::unique_ptr<engine::RenderSystem> rs = [] {
        engine::WindowOptions options;
        options.mode = engine::WindowOptions::Mode::Offscreen;
        options.width = 1280;
        options.height = 720;
        options.vsync = false;
        std::string error;
        auto system = engine::RenderSystem::Create(options, error);
        if (system) {
            engine::UiFonts::Use(system->ui()->Font(28.0f, engine::FontWeight::Regular),
                                 system->ui()->Font(44.0f, engine::FontWeight::Bold));
            system->AddUiDrawer([](engine::UiDrawContext& c) { Ui().Draw(c.List()); });
            engine::Loop::RemoveSubsystem(system.get());  // only the offscreen benchmarks draw
        }
        return system;
    }();
    return rs.get();
}

void RunFrames(benchmark::State& state, const char* scene, bool draw) {
    Prepare();
    engine::RenderSystem* rs = draw ? Offscreen() : nullptr;
    if (draw && !rs) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::Loop::Reset();
    engine::SceneManager::LoadScene(scene);
    engine::Loop::Run(30, kDt);  // started and settled
    if (rs)
        engine::Loop::AddSubsystem(rs);
    for (auto _ : state) {
        engine::Loop::Frame(kDt);
        if (rs)
            rs->Present();
    }
    if (rs)
        engine::Loop::RemoveSubsystem(rs);
    engine::Loop::Reset();
}

void BM_EmptyFrameHeadless(benchmark::State& state) {
    RunFrames(state, "empty", false);
}
void BM_MenuFrameHeadless(benchmark::State& state) {
    RunFrames(state, "mainMenu", false);
}
void BM_EmptyFrameOffscreen(benchmark::State& state) {
    RunFrames(state, "empty", true);
}
void BM_MenuFrameOffscreen(benchmark::State& state) {
    RunFrames(state, "mainMenu", true);
}

// From the load request to the first frame in which the main page's play control can be pressed.
void BM_StartToInteractiveMenu(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        // Every round is a fresh launch: a menu opened again in the same run is a return from a run, which
        // shows the waiting daily reward instead of the main page.
        game::GlobalData::startGame = false;
        engine::Loop::Reset();
        auto op = engine::SceneManager::LoadSceneAsync("mainMenu");
        int frames = 0;
        for (;; ++frames) {
            engine::Loop::Frame(kDt);
            engine::GameObject* play = engine::GameObject::Find("play_button");
            auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
            if ((button && button->IsInteractable()) || frames > 600)
                break;
        }
        state.counters["frames"] = frames + 1;
    }
    engine::Loop::Reset();
}

BENCHMARK(BM_EmptyFrameHeadless);
BENCHMARK(BM_MenuFrameHeadless);
BENCHMARK(BM_EmptyFrameOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToInteractiveMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
