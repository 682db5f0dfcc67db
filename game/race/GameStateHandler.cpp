/*
 * Runs the level's countdown, pause and end sequence by showing and hiding panels. The back
 * action, the start button and the application going to the background all lead into Pause, which
 * changes the time field; Update copies that field to the engine's time scale every frame. A crash
 * sets ended_, which blocks further pausing from those inputs and starts a chain of delayed calls:
 * Crash, ShowEndGame, CanExit.
 */
#include "game/race/GameStateHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Text.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/core/LoadSceneHandler.h"

namespace game {

namespace {
void Show(engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}
bool Shown(const engine::GameObject* object) {
    return object && object->activeInHierarchy();
}
}  // namespace

GameStateHandler::GameStateHandler() {
    Listen<&GlobalEvent::crash, &GameStateHandler::Crash>();
}

void GameStateHandler::Init() {
    Show(start_panel, true);
    Timer();
}

void GameStateHandler::Update() {
    // Start is no back action (the menu does not answer it); in a run it does what the back action does.
    if (engine::Input::StartPressed())
        Back();
    // The field is the source of the time scale: a value set only on the engine would be
    // overwritten here on the next frame.
    engine::Time::timeScale = time;
}

void GameStateHandler::OnEnable() {
    backListener_ = engine::Input::AddBackListener([this] { Back(); });
}

void GameStateHandler::OnDisable() {
    if (backListener_ >= 0)
        engine::Input::RemoveBackListener(backListener_);
    // -1 marks that no listener is held, so a second disable removes nothing.
    backListener_ = -1;
}

void GameStateHandler::OnApplicationPause(bool paused) {
    // Sent to the background mid-run: the run waits, paused, for the player to come back and resume it.
    if (paused && !ended_ && !Shown(pause_panel))
        Pause();
}

void GameStateHandler::Back() {
    // The restart and exit panels are tested first because they can be open over the pause panel:
    // one back action closes just the upper one, and the run stays paused.
    if (Shown(restart_panel)) {
        CloseRestartPanel();
    } else if (Shown(exit_panel)) {
        CloseExitPanel();
    } else if (ended_) {
        return;
    } else if (Shown(pause_panel)) {
        UnPause();
    } else {
        Pause();
    }
}

void GameStateHandler::Timer() {
    // It counts down before showing, and Init calls it directly, so a start value of 4 shows 3, 2,
    // 1 and then hides the panel.
    timer -= 1;
    if (timer <= 0) {
        Show(start_panel, false);
        return;
    }
    if (timer_t)
        timer_t->SetText(engine::text::Int(timer));
    Invoke("Timer", 1.0f, [this] { Timer(); });
}

void GameStateHandler::Crash() {
    // The crash event can be raised again after the first one, as DeadZone does; without this
    // guard the player would be deregistered twice and the end sequence started twice.
    if (ended_)
        return;
    ended_ = true;
    engine::Input::Rumble(1.0f, 450);
    Show(button, false);
    Show(dashboard, false);
    Show(coint, false);
    engine::VehicleManager::DeregisterPlayer();
    Invoke("ShowEndGame", 1.0f, [this] { ShowEndGame(); });
}

void GameStateHandler::ShowEndGame() {
    Show(endGame_panel, true);
    // Both buttons stay hidden until CanExit, one second after the panel appears.
    Show(next_button, false);
    Show(home_button, false);
    Invoke("CanExit", 1.0f, [this] { CanExit(); });
}

void GameStateHandler::CanExit() {
    Show(next_button, true);
    Show(home_button, true);
}

void GameStateHandler::Pause() {
    time = 0.0f;
    Show(pause_panel, true);
    GlobalEvent::openPauseMenu.RaiseIfBound();
}

void GameStateHandler::UnPause() {
    time = 1.0f;
    Show(pause_panel, false);
    GlobalEvent::closePauseMenu.RaiseIfBound();
}

void GameStateHandler::OpenRestart() {
    Show(restart_panel, true);
}
void GameStateHandler::CloseRestartPanel() {
    Show(restart_panel, false);
}
void GameStateHandler::OpenExitPanel() {
    Show(exit_panel, true);
}
void GameStateHandler::CloseExitPanel() {
    Show(exit_panel, false);
}

void GameStateHandler::Restart() {
    time = 1.0f;
    engine::Time::timeScale = time;  // the level may be gone before its next frame
    GlobalEvent::loadScene.RaiseIfBound(LoadSceneHandler::GetScene());
}

void GameStateHandler::Exit() {
    time = 1.0f;
    // Written directly, as in Restart, because Update may not run again to copy the field, and the
    // next scene would start with time stopped.
    engine::Time::timeScale = time;
    GlobalEvent::loadScene.RaiseIfBound(Scene::mainMenu);
}

}  // namespace game
