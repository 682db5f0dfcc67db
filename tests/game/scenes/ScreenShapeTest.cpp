// The whole game headless, walked screen by screen as a player goes through it (first start, every menu
// panel and overlay, a run in each control mode, pause, the confirmations, the end panel and the doubled
// reward). On each screen, at every window shape from 4:3 to 21:9, no two controls the player can see lie on
// each other and each lies wholly on the screen; at 1280x720 no text is under 16 px and every button's label
// stands out from its fill.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAudit.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/GameSetup.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{1024, 768}, {1280, 720}, {1920, 1080}, {1280, 800}, {2560, 1080}};

// A screen, the automation lines that lead to it from the screen before, and what the test does first.
struct Screen {
    std::string name;
    std::string lines;
    void (*before)() = nullptr;
    bool pressable = true;  ///< false for a screen that only says something (a wait)
};

// The next video still loading when the player asks for one, so that the wait panel shows before it.
void VideoStillLoading() {
    engine::AdService::Reset();
    engine::AdService::OverrideLoadDelay(2.0f);
    engine::AdService::Initialize();
}

glm::vec2 CanvasPlace(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rt ? rt->GetWorldPosition() : glm::vec2(-1.0f);
}

// Every panel and overlay of the main menu, from the main page and back to it; `day` is the daily reward
// that waits.
std::vector<Screen> MenuScreens(int day) {
    const std::string cell = "day_" + std::to_string(day);
    return {
        {"the main page", "wait-interactive play_button\n"},
        {"the settings", "click setting_button\nwait-interactive data_button\n"},
        {"the data panel", "click data_button\nwait-interactive data_close\n"},
        {"the language choice",
         "click data_close\nwait-interactive language_button\nclick language_button\n"
         "wait-interactive closelanguage_button\n"},
        {"the garage",
         "back\nframes 5\nback\nwait-interactive open_garage\nclick open_garage\nwait-interactive next\n"},
        {"a car for sale", "click next\nframes 10\n"},
        {"the upgrades", "click prev\nframes 5\nclick upgrade\nwait-interactive stat_button_0\n"},
        {"the paint", "click color\nwait-visible sliderColor\n"},
        {"the map choice",
         "click back\nframes 5\nclick back\nframes 5\nclick home\nwait-interactive play_button\n"
         "click play_button\nwait-interactive chose_button\n"},
        {"a map for sale", "click nextMap_button\nframes 30\n"},
        {"the daily rewards",
         "back\nwait-interactive home\nclick home\nwait-interactive reward_button\nclick reward_button\n"
         "wait-interactive " +
             cell + "\nframes 10\n"},
        {"the reward pop-up", "click " + cell + "\nwait-interactive reward_ok\n"},
        {"the tasks",
         "click reward_ok\nframes 10\nback\nwait-interactive open_task\nclick open_task\n"
         "wait-visible task_list\nframes 10\n"},
        {"the pass", "click pass_tab\nframes 20\n"},
        {"the exit question",
         "back\nwait-interactive exit_button\nclick exit_button\nwait-interactive exit_no\n"},
        {"the rating question",
         "click exit_no\nwait-interactive open_rate\nclick open_rate\nwait-interactive later_button\n"},
        {"the main page again", "click later_button\nwait-interactive play_button\n"},
    };
}

// A run from the main page: the countdown, driving in each control mode, pause and its questions, the end
// panel before and after the coins are doubled, with the wait and the video between; then home.
std::vector<Screen> RunScreens() {
    return {
        {"the countdown", "load lv_0\nwait-scene lv_0 30\nwait-visible start_panel\n"},
        {"tilt", "wait-interactive control_button_0 10\nclick control_button_0\nframes 2\n"},
        {"the stick", "click control_button_1\nframes 2\n"},
        {"the steering wheel", "click control_button_2\nframes 2\n"},
        {"the arrows", "click control_button_3\nframes 2\n"},
        {"pause", "click pause_button\nwait-interactive resume_button\n"},
        {"the restart question", "click restart_button\nwait-interactive restart_yes_button\n"},
        {"the exit question",
         "click restart_no_button\nwait-interactive exit_button\nclick exit_button\n"
         "wait-interactive exit_no_button\n"},
        {"the end panel",
         "click exit_no_button\nwait-interactive resume_button\nclick resume_button\n"
         "frames 5\nhold throttle 120\nwait-interactive rewardX2_button 120\nwait-interactive home_button\n"},
        {"the wait for the video", "click rewardX2_button\nwait-visible loadPanel\n", VideoStillLoading,
         false},
        {"the video", "wait-interactive ads_close_button 20\n"},
        {"the doubled coins",
         "click ads_close_button\nwait-interactive rewardX2_close_button 10\nframes 60\n"},
    };
}

// From the main page through the settings to the other language, and back to the main page.
std::string SwitchLanguage(const char* button) {
    return std::string(
               "click setting_button\nwait-interactive language_button\nclick language_button\n"
               "wait-interactive ") +
           button + "\nclick " + button + "\nframes 5\nback\nframes 5\nback\nwait-interactive play_button\n";
}

// Drawn controls that read fingers themselves (the driving controls), and the speedometer, which must stay
// clear of them: kept apart like buttons and sliders.
constexpr const char* kDrawnControls[] = {"stick_base",  "steering_wheel", "left_arrow", "right_arrow",
                                          "brake_pedal", "gas_pedal",      "dashboard"};

class ScreenShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("RUSHLANE_ADS_LOADDELAY", "1", 1);  // so that the wait panel shows before the video
        // No network (nothing listens on port 9): the no-connection banner is up on every screen, and must
        // cover no control.
        setenv("RUSHLANE_PROBE_PRIMARY", "http://127.0.0.1:9/", 1);
        data_ = fs::temp_directory_path() / ("rushlane_shapes_" + std::to_string(getpid()));
        fs::remove_all(data_);
        hooks_ = new engine::GameHooks(MakeGameHooks(nullptr));
        const std::vector<std::string> args = {"--headless", "--data-dir",        data_.string(), "--seed",
                                               "3",          "--system-language", "English"};
        opened_ = !engine::Application::Open(args, *hooks_);
    }
    static void TearDownTestSuite() {
        engine::Application::Close();
        unsetenv("RUSHLANE_PROBE_PRIMARY");
        delete hooks_;
        std::error_code ec;
        fs::remove_all(data_, ec);
    }

    // Runs automation lines to their end, a frame after each poll, as the game's loop does.
    static void Run(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(engine::Automation::LoadText(lines, error)) << error;
        for (int frames = 0; frames < 100000; ++frames) {
            engine::Input::BeginFrame();
            if (engine::Automation::BeforeFrame() == engine::Automation::Tick::Finished)
                break;
            engine::Loop::Frame(1.0f / 60.0f);
        }
        const int code = engine::Automation::exitCode();
        const std::string failure = engine::Automation::failure();
        engine::Automation::Reset();
        ASSERT_EQ(code, 0) << failure;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            engine::Loop::Frame(1.0f / 60.0f);
        }
    }

    // Every fault of the screen now at each shape; the window goes back to 1280x720.
    static void Audit(const std::string& screen, bool pressable) {
        for (const Shape& shape : kShapes) {
            engine::Input::SetWindowSize(shape.width, shape.height);
            Frames(2);
            engine::UiSystem& ui = *engine::UiSystem::Get();
            ui.Layout();
            std::vector<engine::GameObject*> drawn;
            for (const char* name : kDrawnControls)
                if (engine::GameObject* o = engine::GameObject::Find(name))
                    drawn.push_back(o);
            const std::string at =
                screen + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height) + ": ";
            std::vector<engine::GameObject*> apart = drawn;
            engine::GameObject* banner = engine::GameObject::Find("ConnectCanvas/panel");
            EXPECT_TRUE(banner && banner->activeInHierarchy()) << at << "the no-connection banner is down";
            if (banner)
                apart.push_back(banner);
            for (const std::string& fault :
                 engine::uiaudit::Crowding(ui.layout(), {shape.width, shape.height}, apart))
                ADD_FAILURE() << at << fault;
            for (const std::string& fault : engine::uiaudit::Overflowing(ui.layout()))
                ADD_FAILURE() << at << fault;
            if (shape.width == 1280 && shape.height == 720) {
                for (const std::string& fault : engine::uiaudit::SmallText(ui.layout(), 16.0f))
                    ADD_FAILURE() << at << fault;
                for (const std::string& fault : engine::uiaudit::LowContrast(ui.layout()))
                    ADD_FAILURE() << at << fault;
            }
            // A screen with nothing to press would pass every check: each but a wait has something.
            EXPECT_EQ(engine::uiaudit::Controls(ui.layout(), drawn).empty(), !pressable) << at << "controls";
        }
        engine::Input::SetWindowSize(1280, 720);
        Frames(2);
    }

    static void Walk(const std::vector<Screen>& screens, const std::string& language) {
        ASSERT_TRUE(opened_);
        for (const Screen& s : screens) {
            const std::string name = s.name + " (" + language + ")";
            SCOPED_TRACE(name);
            if (s.before)
                s.before();
            Run(s.lines);
            if (::testing::Test::HasFatalFailure())
                return;
            Audit(name, s.pressable);
        }
    }
    // After a run's doubled coins: next has moved up beside them, where the end panel says it goes; then
    // home.
    static void NextMovedThenHome() {
        const glm::vec2 next = CanvasPlace("next_button"), to = CanvasPlace("next_transform");
        EXPECT_NEAR(next.x, to.x, 0.5f);
        EXPECT_NEAR(next.y, to.y, 0.5f);
        Run("click home_button\nwait-scene mainMenu 30\nwait-interactive play_button\n");
    }

    static inline fs::path data_;
    static inline engine::GameHooks* hooks_ = nullptr;
    static inline bool opened_ = false;
};

// A first start (the rules, the first language), every menu screen and a run in English, then all of them
// again in Russian, whose texts run longer; a day passes between the two, so that a daily reward waits.
TEST_F(ScreenShapes, EveryScreenInBothLanguagesKeepsItsControlsApartOnScreenAndReadable) {
    Walk({{"the rules", "wait-scene mainMenu 20\nwait-interactive accept_button\n"},
          {"the first language choice", "click accept_button\nwait-interactive eng_button\n"}},
         "English");
    Run("click eng_button\n");
    Walk(MenuScreens(0), "English");
    Walk(RunScreens(), "English");
    NextMovedThenHome();
    Run(SwitchLanguage("ru_button") + "expect-text Canvas/main_panel/play_button/label Играть\n" +
        "advance-clock 90000\n");
    Walk(MenuScreens(1), "Russian");
    Walk(RunScreens(), "Russian");
    NextMovedThenHome();
}

}  // namespace
}  // namespace game::testing
