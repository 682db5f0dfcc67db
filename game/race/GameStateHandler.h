#pragma once
/// The outline of a run: the start countdown, pause and resume, the end sequence after the crash, and leaving
/// by restart or exit. Owns the time scale and imposes it every frame. The back action (Escape, a
/// controller's B) and a controller's Start pause and resume the run and answer "no" in a confirmation; the
/// application going to the background pauses it until the player resumes.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GameStateHandler : public engine::Component, public Initialization {
public:
    // Editor references.
    engine::GameObject* start_panel = nullptr;
    engine::GameObject* endGame_panel = nullptr;
    engine::GameObject* pause_panel = nullptr;
    engine::GameObject* next_button = nullptr;
    engine::GameObject* home_button = nullptr;
    engine::GameObject* restart_panel = nullptr;
    engine::GameObject* exit_panel = nullptr;
    engine::GameObject* button = nullptr;
    engine::GameObject* dashboard = nullptr;
    engine::GameObject* coint = nullptr;
    engine::Text* timer_t = nullptr;

    float time = 1.0f;  ///< the time scale imposed every frame
    int timer = 4;      ///< countdown, decremented before each display

    /// Shows the start panel and starts the countdown.
    void Init() override;
    GameStateHandler();  ///< listens to its events while enabled
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    /// Ends the run: hides the driving display, lets go of the player's car, shows the end panel a second
    /// later.
    void Crash();

    void Pause();
    void UnPause();
    void OpenRestart();
    void Restart();
    void CloseRestartPanel();
    void OpenExitPanel();
    void Exit();
    void CloseExitPanel();
    /// Escape, a controller's B or Start: closes an open confirmation (its "no"), else resumes a paused run,
    /// else pauses a running one. Nothing after the crash, whose end panel has its own controls.
    void Back();

private:
    void Timer();
    void ShowEndGame();
    void CanExit();

    bool ended_ = false;  // the end sequence runs once however many `crash` events follow
    int backListener_ = -1;
};

}  // namespace game
