/*
 * Drives the interface through text scripts and checks both what the commands do and what they
 * report when they fail. A test builds controls, runs a frame so they are laid out, then hands a
 * script to the fixture, which loads it and alternates script steps with engine frames until the
 * script ends. An empty result means that the script passed; otherwise the text names the failing
 * line and the reason, and tests match parts of it. Scripts within one test share the same scene,
 * focus, input and time scale, so what an earlier script left behind is often the starting point
 * of the next.
 */
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "UiFixture.h"
#include "engine/app/Automation.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAutomation.h"

namespace engine::testing {
namespace {

// Fixture for the script tests. Its helpers lean on the base fixture for making objects and
// running frames, and on the static Automation state for the script itself, so one script runs at
// a time.
class UiAutomationTest : public UiTest {
protected:
    // Runs before each test: the base fixture is set up first, then the interface commands are
    // registered, since the scripts below are made of them.
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiAutomation();
    }
    /// Runs a script as the application does; returns the failure text (empty when every line passed).
    std::string RunScript(std::string_view script) {
        // A script that does not load gives a text starting with "load: ", so a mistake in the
        // script's form can be told from a line that ran and failed.
        std::string error;
        if (!Automation::LoadText(script, error))
            return "load: " + error;
        // The limit turns a script that never ends into a failure text instead of a test run that
        // hangs.
        for (int guard = 0; guard < 2000; ++guard) {
            // The script steps before the frame, and a finished script returns without running
            // another one. A test that needs the last line's effect to pass through a frame has to
            // end its script with a wait such as "frames 1".
            if (Automation::BeforeFrame() == Automation::Tick::Finished)
                return Automation::failure();
            Frame();
        }
        return "script did not finish";
    }
    // The listener keeps a reference to the caller's counter, so the counter must outlive any
    // click on the button. Several buttons may share one counter, which then holds the sum of
    // their clicks.
    Button& MakeButton(const char* name, GameObject* parent, int& clicks) {
        Button& b = MakeImage(name, parent, {200, 80}).gameObject().AddComponent<Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(UiAutomationTest, ClickPressesAVisibleInteractableControl) {
    GameObject& panel = Make("main_panel", nullptr, {800, 600});
    int clicks = 0;
    MakeButton("play_button", &panel, clicks);
    Frame();
    // The same button is named once by its full path and once by its bare name. Both forms must
    // find it, hence two clicks.
    EXPECT_EQ(RunScript("click Canvas/main_panel/play_button\nclick play_button\n"), "");
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiAutomationTest, ClickFailsWithTheControlsNameAndWhy) {
    GameObject& panel = Make("setting_panel", nullptr, {800, 600});
    int clicks = 0;
    Button& buy = MakeButton("buy_button", &panel, clicks);
    // Switched off for the whole test, unlike the panel and the buy button, which are put back
    // after each case.
    MakeButton("exit_button", nullptr, clicks).gameObject().SetActive(false);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* line;
        const char* failure;
    };
    // Each case changes the scene through its arrange step, or leaves it alone, and then runs one
    // line that has to fail. The expected text is only a part of the message, without the line
    // number in front.
    const Case cases[] = {
        {"hidden by its panel", [&] { panel.SetActive(false); }, "click buy_button", "buy_button is hidden"},
        {"hidden itself", [] {}, "click exit_button", "exit_button is hidden"},
        {"not interactable", [&] { buy.SetInteractable(false); }, "click buy_button",
         "buy_button is not interactable"},
        {"covered by a pop-up",
         [&] {
             // As large as the 1920 x 1080 canvas and made after the button under the same root,
             // so it lies over the button. The button itself stays visible and interactable, which
             // leaves the cover as the one reason to refuse the click.
             MakeImage("addReward_panel", nullptr, {1920, 1080});
         },
         "click buy_button", "buy_button is covered by Canvas/addReward_panel"},
        {"missing", [] {}, "click nothing_here", "no object nothing_here"},
        {"not a control", [] {}, "click setting_panel", "setting_panel is not a control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The frame brings the layout up to date with the arranged change before the script looks
        // at it.
        Frame();
        const std::string failure = RunScript(std::string(c.line) + "\n");
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_EQ(Automation::exitCode(), 1);
        // Undoes whatever the case arranged, without asking which case it was. A pop-up left in
        // place would cover the controls of the cases after it.
        panel.SetActive(true);
        buy.SetInteractable(true);
        if (GameObject* popup = GameObject::Find("addReward_panel"))
            GameObject::Destroy(*popup);
        Frame();
    }
    // None of the refused clicks may have reached a listener, whatever the message said.
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiAutomationTest, KeysWalkTheFocusAndExpectFocusNamesWhereItIs) {
    int clicks = 0;
    MakeButton("left_button", nullptr, clicks)
        .gameObject()
        .GetComponent<RectTransform>()
        ->SetAnchoredPosition({-300, 0});
    MakeButton("right_button", nullptr, clicks)
        .gameObject()
        .GetComponent<RectTransform>()
        ->SetAnchoredPosition({300, 0});
    Frame();
    // From no focus, Tab takes the left button, Right moves to the right one and Shift+Tab steps
    // back. Return and space then both press the left button, which gives the two clicks counted
    // below.
    EXPECT_EQ(RunScript("expect-focus none\nkey Tab\nexpect-focus left_button\nkey Right\n"
                        "expect-focus Canvas/right_button\nkey Shift+Tab\nexpect-focus left_button\n"
                        "key Return\nkey space\n"),
              "");
    EXPECT_EQ(clicks, 2) << "Return and Space each pressed the focused control once";
    // Escape is the back action, through the same path as the window's key.
    int backs = 0;
    const int listener = Input::AddBackListener([&backs] { ++backs; });
    EXPECT_EQ(RunScript("key Escape\nframes 1\n"), "");
    EXPECT_EQ(backs, 1);
    Input::RemoveBackListener(listener);

    struct Case {
        const char* line;
        const char* failure;
    };
    // These lines run in order on the focus left by the script above. The malformed key lines must
    // not move it, or the later expect-focus cases would report a button other than left_button.
    const Case cases[] = {
        {"key Tabulator", "unknown key Tabulator"},
        {"key Hyper+Tab", "unknown modifier Hyper"},
        {"key", "key needs a key name"},
        {"key Tab Tab", "key needs a key name"},
        {"expect-focus right_button", "the focus is on Canvas/left_button"},
        {"expect-focus none", "Canvas/left_button has the focus"},
        {"expect-focus nowhere", "no object nowhere"},
        {"expect-focus", "expect-focus needs a path or none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string failure = RunScript(std::string(c.line) + "\n");
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
    // A click hides the ring: nothing shows the focus then; a pad's buttons bring it back and walk on.
    EXPECT_EQ(RunScript("click right_button\nexpect-focus none\npad left\nexpect-focus right_button\n"
                        "pad left\nexpect-focus left_button\npad a\n"),
              "");
    EXPECT_EQ(clicks, 4) << "the click and A";
    EXPECT_NE(RunScript("pad x\n").find("pad needs a button"), std::string::npos);
}

TEST_F(UiAutomationTest, ExpectApartNamesControlsOnEachOtherOffTheScreenOrOutgrownText) {
    Make("play", nullptr, {300, 100}).AddComponent<Button>();
    Make("buy", nullptr, {300, 100}, {400, 0}).AddComponent<Button>();
    // Spans x 410 to 710, while buy spans 250 to 550, so the two overlap by 140 units. The plain
    // check still passes, because an object without a control counts only when the command names
    // it.
    GameObject& dial = Make("dashboard", nullptr, {300, 300}, {560, 0});  // drawn, no button
    Frame();
    EXPECT_EQ(RunScript("expect-apart\n"), "");
    std::string failure = RunScript("expect-apart dashboard\n");
    EXPECT_NE(failure.find("Canvas/dashboard covers Canvas/buy"), std::string::npos) << failure;
    // Taken out of the way so that the next script reports just the two new faults.
    dial.SetActive(false);
    Text& label = Make("label", nullptr, {100, 40}, {0, 300}).AddComponent<Text>();
    label.SetWrap(false);
    label.SetText("Far too long for its box");
    // Reaches from x 750 to 1050, past the canvas edge at 960.
    Make("edge", nullptr, {300, 100}, {900, -400}).AddComponent<Button>();
    Frame();
    // One failure lists the faults together, joined by "; ", with the crowding fault ahead of the
    // outgrown text.
    failure = RunScript("expect-apart\n");
    EXPECT_NE(
        failure.find("Canvas/edge leaves the screen; Canvas/label \"Far too long for its box\" runs out"),
        std::string::npos)
        << failure;
    EXPECT_NE(RunScript("expect-apart nothing_here\n").find("no object nothing_here"), std::string::npos);
}

TEST_F(UiAutomationTest, ExpectTextComparesTheExactTextWithItsTags) {
    Text& speed = Make("speed_t").AddComponent<Text>();
    speed.SetText("142<size=20> KMH</size>");
    Frame();
    // The rest of the line after the path is the expected text, spaces included. It is compared
    // with the raw string, so the text as a player reads it, without the tag, does not match in
    // the last script.
    EXPECT_EQ(RunScript("expect-text speed_t 142<size=20> KMH</size>\n"), "");
    EXPECT_EQ(RunScript("expect-text speed_t \"142<size=20> KMH</size>\"\n"), "") << "quotes are optional";
    const std::string failure = RunScript("expect-text speed_t 142 KMH\n");
    EXPECT_NE(failure.find("speed_t reads \"142<size=20> KMH</size>\""), std::string::npos) << failure;
}

TEST_F(UiAutomationTest, VisibilitySlideBackAndHold) {
    GameObject& panel = Make("pause_panel");
    Slider& volume = Make("sound_slider", &panel, {400, 40}).AddComponent<Slider>();
    volume.minValue = -80;
    volume.maxValue = 0;
    int backs = 0;
    Input::AddBackListener([&] { ++backs; });
    Frame();
    // "hold" does not block the script: it ends at once, and the throttle still reads 1
    // afterwards.
    EXPECT_EQ(
        RunScript("expect-visible pause_panel\nslide sound_slider -20\nback\nframes 1\nhold throttle 1\n"),
        "");
    EXPECT_FLOAT_EQ(volume.value(), -20.0f);
    EXPECT_EQ(backs, 1);
    EXPECT_FLOAT_EQ(Input::Throttle(), 1.0f);
    // Only the panel is switched off. The slider must count as hidden through its parent, both for
    // the checks and for "slide", which refuses to move a hidden control.
    panel.SetActive(false);
    EXPECT_EQ(RunScript("expect-hidden sound_slider\n"), "");
    EXPECT_NE(RunScript("expect-visible sound_slider\n").find("sound_slider is hidden"), std::string::npos);
    EXPECT_NE(RunScript("slide sound_slider -10\n").find("is hidden"), std::string::npos);
    EXPECT_NE(RunScript("hold fly 1\n").find("unknown action fly"), std::string::npos);
}

// The back action is taken before the next line runs, so a check or a wait straight after it sees the screen
// the back left: here the panel it closes and the control that panel covered.
TEST_F(UiAutomationTest, TheLineAfterBackSeesWhatTheBackDid) {
    int clicks = 0;
    MakeButton("play_button", nullptr, clicks);
    GameObject& overlay = Make("exit_panel", nullptr, {1920, 1080});
    MakeImage("dim", &overlay, {1920, 1080});
    // Toggles the overlay, so the first back closes it and the second opens it again.
    const int listener = Input::AddBackListener([&] { overlay.SetActive(!overlay.activeSelf()); });
    Frame();
    // Taken after the setup frame, so the difference below counts only frames run by the script.
    const std::int64_t before = Time::frameCount();
    EXPECT_EQ(RunScript("back\nexpect-hidden exit_panel\nclick play_button\n"), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Time::frameCount() - before, 1) << "back runs one frame, no more";
    // The other way round: the back opens a cover, and a wait for the control must not pass under it.
    EXPECT_NE(RunScript("back\nwait-interactive play_button 0.2\n").find("play_button"), std::string::npos);
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_EQ(clicks, 1);
    Input::RemoveBackListener(listener);
}

// `press` holds a finger of its own on the control for SECONDS of scaled time and returns at once, so the
// script goes on while it is down; a component sees the press and the lift among the frame's pointer changes.
TEST_F(UiAutomationTest, PressHoldsAFingerOnAControlForItsScaledSeconds) {
    // Counts the script's own presses as a component would see them, reading the pointer changes
    // of the frame in its Update.
    struct Finger : Component {
        int downs = 0, ups = 0;
        bool held = false;
        void Update() override {
            for (int i = 0; i < Input::pointerEventCount(); ++i) {
                const PointerInput& e = Input::pointerEvent(i);
                // The scripted finger has a negative id; pointers with other ids are left out of
                // the counts.
                if (e.id >= 0)
                    continue;
                downs += e.type == PointerInput::Type::Down;
                ups += e.type == PointerInput::Type::Up;
                // Events are read in order, so when a frame brings both a press and a lift, the
                // later one decides the state.
                held = e.type == PointerInput::Type::Down ? true
                       : e.type == PointerInput::Type::Up ? false
                                                          : held;
            }
        }
    };
    int clicks = 0;
    MakeButton("gas_pedal", nullptr, clicks);
    Finger& finger = GameObject::Create("finger").AddComponent<Finger>();
    Frame();
    EXPECT_EQ(RunScript("press gas_pedal 0.5\nframes 10\n"), "");
    EXPECT_TRUE(finger.held) << "the script ran on while the finger is down";
    EXPECT_EQ(clicks, 0);
    // With time scale 0 the 60 frames add no scaled time, so even a press of 0.1 seconds does not
    // end.
    Time::timeScale = 0.0f;
    EXPECT_EQ(RunScript("press gas_pedal 0.1\nframes 60\n"), "");  // paused: stays down
    EXPECT_EQ(finger.ups, 0);
    Time::timeScale = 1.0f;
    EXPECT_EQ(RunScript("press gas_pedal 0.5\nwait 0.4\n"), "");
    EXPECT_TRUE(finger.held);
    EXPECT_EQ(RunScript("press gas_pedal 0.5\nwait 0.6\n"), "");
    EXPECT_FALSE(finger.held);
    // Four presses went down and only the last was lifted: 4 = 1 + 3. The first three were cut off
    // by the next script without an Up event, which is also why they made no click.
    EXPECT_EQ(finger.downs, finger.ups + 3) << "a new script drops the presses of the last";
    EXPECT_EQ(clicks, 1) << "lifted over the control: a click";
    const std::pair<const char*, const char*> failures[] = {
        {"press gas_pedal\n", "press needs a path and seconds"},
        {"press gas_pedal -1\n", "press: needs seconds from 0 to"},
        {"press brake_pedal 1\n", "no object brake_pedal"},
    };
    for (const auto& [script, why] : failures)
        EXPECT_NE(RunScript(script).find(why), std::string::npos) << script;
}

TEST_F(UiAutomationTest, WaitVisibleWaitsForAnObjectToShowAndGivesUpAfterItsTimeout) {
    GameObject& panel = Make("end_panel");
    panel.SetActive(false);
    struct Reveal : Component {
        GameObject* target = nullptr;
        int frames = 0;
        void Update() override {
            if (++frames == 30)
                target->SetActive(true);
        }
    };
    Frame();
    // Nothing can show the panel yet, since the component that does so is added only afterwards.
    // The wait therefore has to run into its timeout.
    EXPECT_NE(RunScript("wait-visible end_panel 0.2\n").find("end_panel is still hidden"), std::string::npos);
    GameObject::Create("revealer").AddComponent<Reveal>().target = &panel;
    EXPECT_EQ(RunScript("wait-visible end_panel 5\n"), "");
}

TEST_F(UiAutomationTest, DragMovesASliderAndDumpDescribesEveryObjectWithItsPlace) {
    GameObject& o = Make("hue_slider", nullptr, {400, 40});
    o.AddComponent<Image>();
    Slider& hue = o.AddComponent<Slider>();
    Text& label = Make("price_t").AddComponent<Text>();
    label.SetText("1500");
    Frame();
    // The drag starts at the middle of the track, 200 units from its left end. Another 100 gives
    // 300 of 400, a value of 0.75.
    EXPECT_EQ(RunScript("drag hue_slider 100 0\n"), "");
    EXPECT_NEAR(hue.value(), 0.75f, 1e-3f) << "from the middle, 100 units right on a 400-unit track";

    GameObject& car = GameObject::Create("car");
    car.transform().SetPosition({3.8f, 0.5f, -12.25f});
    car.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    // The process id keeps test runs going on side by side from writing the same file.
    const auto file =
        std::filesystem::temp_directory_path() / ("rushlane_ui_dump_" + std::to_string(getpid()) + ".json");
    EXPECT_EQ(RunScript("dump " + file.string() + "\n"), "");
    std::ifstream in(file);
    // With exceptions turned off, bad JSON gives a discarded value, and the assertion below stops
    // the test before anything is read from it.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    bool sawSlider = false, sawText = false;
    for (const auto& obj : doc["objects"]) {
        if (obj["path"] == "Canvas/hue_slider") {
            sawSlider = true;
            EXPECT_NEAR(obj["slider"]["value"].get<float>(), 0.75f, 1e-3f);
            EXPECT_TRUE(obj["visible"].get<bool>());
        }
        if (obj["path"] == "Canvas/price_t") {
            sawText = true;
            EXPECT_EQ(obj["text"], "1500");
        }
    }
    EXPECT_TRUE(sawSlider);
    EXPECT_TRUE(sawText);
    bool sawCar = false;
    for (const auto& obj : doc["objects"])
        if (obj["path"] == "car") {
            sawCar = true;
            // Compared exactly, not within a tolerance. A float 3.8 widened to double is about
            // 3.79999995, so the dump has to write the short decimal form for this to hold.
            EXPECT_EQ(obj["position"], nlohmann::json::parse("[3.8, 0.5, -12.25]"));
            EXPECT_EQ(obj["rotation"], nlohmann::json::parse("[0, 90, 0]"));
        }
    EXPECT_TRUE(sawCar);
    std::filesystem::remove(file);
}

TEST_F(UiAutomationTest, BadNumbersInUiCommandsFailTheirLine) {
    GameObject& panel = Make("end_panel");
    panel.SetActive(false);
    Make("sound_slider", nullptr, {400, 40}).AddComponent<Slider>();
    Frame();
    struct Case {
        const char* line;
        const char* why;
    };
    // Besides nan, inf and negative values there are two kinds of too large: 1e39 does not fit in
    // a float, while 1e30 does and is still refused as a number of seconds.
    const std::vector<Case> table = {
        {"wait-visible end_panel nan", "wait-visible: timeout needs seconds"},
        {"wait-visible end_panel inf", "wait-visible: timeout needs seconds"},
        {"wait-visible end_panel -1", "wait-visible: timeout needs seconds"},
        {"hold throttle nan", "hold: needs seconds"},
        {"hold throttle -2", "hold: needs seconds"},
        {"hold throttle 1e30", "hold: needs seconds"},
        {"press sound_slider nan", "press: needs seconds"},
        {"slide sound_slider nan", "slide: value needs a number"},
        {"slide sound_slider 1e39", "slide: value needs a number"},
        {"drag sound_slider 10 inf", "drag: needs a number"},
        {"drag sound_slider nan 0", "drag: needs a number"},
        {"back twice", "back takes nothing after it"},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.line);
        const std::string failure = RunScript(std::string(row.line) + "\n");
        // A search limited to position 0 tests for a prefix, so the message must begin with the
        // line number, the line as written and the reason.
        EXPECT_EQ(failure.rfind(std::string("line 1: ") + row.line + ": " + row.why, 0), 0u) << failure;
    }
    // The refused hold lines must not have pressed the throttle before failing.
    EXPECT_EQ(Input::Throttle(), 0.0f);
}

TEST_F(UiAutomationTest, ScreenshotHeadlessFailsWithAClearReason) {
    EXPECT_NE(RunScript("screenshot shot.png\n").find("headless"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
