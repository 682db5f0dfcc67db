// The run's outline: countdown with pause, the end sequence after the crash, and leaving with the time scale
// back at 1.

#include <SDL.h>

#include "engine/core/Scheduler.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/race/GameStateHandler.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

// Steps GameStateHandler through a run by calling its methods or raising `crash`, advancing time,
// and checking which panels are active. SetUp gives it plain objects for its panels and buttons,
// some shown and some hidden, so a change in either direction is visible. The handler's own `time`
// value ties the cases together: pausing sets it to 0, resuming sets it to 1, and each frame
// carries it into the engine's time scale. Time checks sit a little before and after each expected
// moment, so they do not depend on the exact frame.
class RunFlowTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        engine::GameObject& o = engine::GameObject::Create("GameStateHandler");
        flow = &o.AddComponent<GameStateHandler>();
        auto panel = [](const char* name, bool shown) {
            engine::GameObject& p = engine::GameObject::Create(name);
            p.SetActive(shown);
            return &p;
        };
        flow->start_panel = panel("start_panel", false);
        flow->endGame_panel = panel("endGame_panel", false);
        flow->pause_panel = panel("pause_panel", false);
        flow->next_button = panel("next_button", true);
        flow->home_button = panel("home_button", true);
        flow->restart_panel = panel("restart_panel", false);
        flow->exit_panel = panel("exit_panel", false);
        flow->button = panel("button", true);
        flow->dashboard = panel("dashboard", true);
        flow->coint = panel("coint", true);
        flow->timer_t = &engine::GameObject::Create("timer_t").AddComponent<engine::Text>();
        Frames(1);
    }
    // The label may keep its last digit after the panel closes, so the panel's state is asked
    // first.
    std::string Shown() const { return flow->start_panel->activeSelf() ? flow->timer_t->text() : "hidden"; }

    GameStateHandler* flow = nullptr;
};

// The checks fall at 0.95, 1.05, 2.05, 2.95 and 3.05 s, on both sides of the first and last
// changes.
TEST_F(RunFlowTest, CountdownShowsThreeTwoOneAndHidesAfterThreeSeconds) {
    flow->Init();
    EXPECT_EQ(Shown(), "3");
    Seconds(0.95f);
    EXPECT_EQ(Shown(), "3");
    Seconds(0.1f);
    EXPECT_EQ(Shown(), "2");
    Seconds(1.0f);
    EXPECT_EQ(Shown(), "1");
    Seconds(0.9f);
    EXPECT_EQ(Shown(), "1");
    Seconds(0.1f);
    EXPECT_EQ(Shown(), "hidden");
}

TEST_F(RunFlowTest, PauseHoldsTheCountdownAndUnPauseResumesIt) {
    EventLog events;
    flow->Init();
    Seconds(0.5f);
    flow->Pause();
    EXPECT_TRUE(flow->pause_panel->activeSelf());
    EXPECT_EQ(events.pause, 1);
    // These five seconds of frames run at time scale 0 and must not use up any of the countdown.
    Seconds(5.0f);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(Shown(), "3");
    flow->UnPause();
    EXPECT_FALSE(flow->pause_panel->activeSelf());
    // Only unpaused time counts: 0.5 + 0.4 = 0.9 s still shows 3, and 0.2 s more makes 1.1 s and
    // shows 2.
    Seconds(0.4f);
    EXPECT_EQ(Shown(), "3");
    Seconds(0.2f);
    EXPECT_EQ(Shown(), "2");
}

TEST_F(RunFlowTest, CrashShowsTheEndPanelAfterOneSecondAndItsButtonsAfterTwo) {
    engine::VehicleController& player = HeldPlayer();
    GlobalEvent::crash.Raise();
    EXPECT_FALSE(flow->button->activeSelf());
    EXPECT_FALSE(flow->dashboard->activeSelf());
    EXPECT_FALSE(flow->coint->activeSelf());
    // The crash both takes the player out of the manager and switches off its controls. Anything
    // that asks the manager for the active player gets null from here on.
    EXPECT_EQ(engine::VehicleManager::ActivePlayerVehicle(), nullptr);
    EXPECT_FALSE(player.controllable);

    Seconds(0.95f);
    EXPECT_FALSE(flow->endGame_panel->activeSelf());
    Seconds(0.1f);
    EXPECT_TRUE(flow->endGame_panel->activeSelf());
    // Both buttons were created active, so false here means the sequence has hidden them. They are
    // still hidden at 1.95 s and back at 2.05 s, counted from the crash.
    EXPECT_FALSE(flow->next_button->activeSelf());
    EXPECT_FALSE(flow->home_button->activeSelf());
    Seconds(0.9f);
    EXPECT_FALSE(flow->next_button->activeSelf());
    Seconds(0.1f);
    EXPECT_TRUE(flow->next_button->activeSelf());
    EXPECT_TRUE(flow->home_button->activeSelf());
}

// A dead zone may raise `crash` again after the first: the end sequence does not start over.
TEST_F(RunFlowTest, ASecondCrashDoesNotRestartTheEndSequence) {
    HeldPlayer();
    GlobalEvent::crash.Raise();
    // 1.5 s lies between the panel at 1 s and the buttons at 2 s, where a restarted sequence would
    // show itself.
    Seconds(1.5f);
    GlobalEvent::crash.Raise();
    EXPECT_FALSE(flow->IsInvoking("ShowEndGame"));
    Seconds(0.55f);
    EXPECT_TRUE(flow->next_button->activeSelf());
    // This is 3.05 s after the first crash. A sequence restarted at 1.5 s would have reopened the
    // panel at 2.5 s and kept the buttons hidden until 3.5 s.
    Seconds(1.0f);
    EXPECT_TRUE(flow->next_button->activeSelf());
}

TEST_F(RunFlowTest, RestartReloadsTheLevelAndExitGoesHomeBothAtTimeScaleOne) {
    EventLog events;
    LoadSceneHandler::loadScene = Scene::lv_2;
    flow->Pause();
    // The pause reaches the engine's time scale at the next frame, so one must run before the
    // assertion. Leaving, in contrast, has to restore 1 at once, with no frame in between.
    Frames(1);
    ASSERT_EQ(engine::Time::timeScale, 0.0f);
    flow->Restart();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    flow->Pause();
    Frames(1);
    flow->Exit();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // Restart loads whatever `loadScene` holds, here `lv_2`, while Exit goes to the main menu
    // whatever the level.
    EXPECT_EQ(events.loads, (std::vector<Scene>{Scene::lv_2, Scene::mainMenu}));
}

TEST_F(RunFlowTest, ConfirmationPanelsOnlyShowAndHide) {
    EventLog events;
    flow->OpenRestart();
    EXPECT_TRUE(flow->restart_panel->activeSelf());
    flow->CloseRestartPanel();
    EXPECT_FALSE(flow->restart_panel->activeSelf());
    flow->OpenExitPanel();
    EXPECT_TRUE(flow->exit_panel->activeSelf());
    flow->CloseExitPanel();
    EXPECT_FALSE(flow->exit_panel->activeSelf());
    // Opening or closing a confirmation must never load a scene by itself; that is left to Restart
    // and Exit.
    EXPECT_TRUE(events.loads.empty());
}

// The handler writes its own value every frame, so a time scale set from outside lasts until the
// next frame. This holds both ways: 0.3 returns to 1 while driving, and 1 returns to 0 while
// paused.
TEST_F(RunFlowTest, ATimeScaleSetElsewhereIsUndoneAtTheNextFrame) {
    engine::Time::timeScale = 0.3f;
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    flow->Pause();
    engine::Time::timeScale = 1.0f;
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

// The keys and buttons of a desktop game: Escape (the back action, as a controller's B) and a controller's
// Start pause the run and resume it; in a confirmation they answer "no" and leave the pause panel up.
TEST_F(RunFlowTest, EscapeAndStartPauseResumeAndAnswerNo) {
    enum class Key { Back, Start };
    // The two keys take different routes: back is queued and delivered by `DispatchBack`, Start
    // comes in as an SDL controller event and is seen during the frame. Running both steps for
    // either key gives them the same timing.
    auto press = [](Key key) {
        if (key == Key::Back) {
            engine::Input::InjectBack();
        } else {
            SDL_Event e{};
            e.type = SDL_CONTROLLERBUTTONDOWN;
            e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
            engine::Input::HandleSdlEvent(e);
        }
        Frames(1);
        engine::Input::DispatchBack();  // the UI system does this each frame in the game
    };
    // Names the open panels joined by "+", so a confirmation left open over the pause would read
    // "pause_panel+restart_panel" and fail the comparison. "driving" means only that none of the
    // three is open.
    auto shown = [this] {
        std::string s;
        for (auto* p : {flow->pause_panel, flow->restart_panel, flow->exit_panel})
            if (p->activeSelf())
                s += (s.empty() ? "" : "+") + p->name();
        return s.empty() ? std::string("driving") : s;
    };
    // Each pass ends resumed, so the second key starts from the same state as the first, and the
    // log made inside the loop counts its pause from zero.
    for (Key key : {Key::Back, Key::Start}) {
        SCOPED_TRACE(key == Key::Back ? "back" : "start");
        EventLog events;
        press(key);
        EXPECT_EQ(shown(), "pause_panel");
        EXPECT_EQ(flow->time, 0.0f);
        EXPECT_EQ(events.pause, 1);
        flow->OpenRestart();
        press(key);
        EXPECT_EQ(shown(), "pause_panel") << "no to the restart";
        flow->OpenExitPanel();
        press(key);
        EXPECT_EQ(shown(), "pause_panel") << "no to the exit";
        // With no confirmation open, the same key now resumes the run.
        press(key);
        EXPECT_EQ(shown(), "driving");
        EXPECT_EQ(flow->time, 1.0f);
        EXPECT_TRUE(events.loads.empty());
    }
    // After the crash the end panel has the say: the keys pause nothing.
    GlobalEvent::crash.Raise();
    press(Key::Back);
    press(Key::Start);
    EXPECT_EQ(shown(), "driving");
}

// Sent to the background (focus lost, minimised) a run pauses, and coming back does not resume it; an ended
// run is left alone.
TEST_F(RunFlowTest, LosingTheWindowPausesTheRunUntilThePlayerResumes) {
    EventLog events;
    flow->OnApplicationPause(true);
    EXPECT_TRUE(flow->pause_panel->activeSelf());
    flow->OnApplicationPause(false);
    Frames(2);
    EXPECT_TRUE(flow->pause_panel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    flow->OnApplicationPause(true);  // already paused: no second pause notice
    EXPECT_EQ(events.pause, 1);
    // The pause panel has to be closed before the crash, or the last check could not tell a new
    // pause from the old one.
    flow->UnPause();
    GlobalEvent::crash.Raise();
    flow->OnApplicationPause(true);
    EXPECT_FALSE(flow->pause_panel->activeSelf());
}

}  // namespace
}  // namespace game::testing
