#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/app/Automation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAutomation.h"

namespace engine::testing {
namespace {

class UiAutomationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiAutomation();
        Automation::Reset();
    }
    void TearDown() override {
        Automation::Reset();
        UiTest::TearDown();
    }
    /// Runs a script as the application does; returns the failure text (empty when every line passed).
    std::string RunScript(std::string_view script) {
        std::string error;
        if (!Automation::LoadText(script, error))
            return "load: " + error;
        for (int guard = 0; guard < 2000; ++guard) {
            if (Automation::BeforeFrame() == Automation::Tick::Finished)
                return Automation::failure();
            Frame();
        }
        return "script did not finish";
    }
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
    EXPECT_EQ(RunScript("click Canvas/main_panel/play_button\nclick play_button\n"), "");
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiAutomationTest, ClickFailsWithTheControlsNameAndWhy) {
    GameObject& panel = Make("setting_panel", nullptr, {800, 600});
    int clicks = 0;
    Button& buy = MakeButton("buy_button", &panel, clicks);
    MakeButton("exit_button", nullptr, clicks).gameObject().SetActive(false);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* line;
        const char* failure;
    };
    const Case cases[] = {
        {"hidden by its panel", [&] { panel.SetActive(false); }, "click buy_button", "buy_button is hidden"},
        {"hidden itself", [] {}, "click exit_button", "exit_button is hidden"},
        {"not interactable", [&] { buy.interactable = false; }, "click buy_button",
         "buy_button is not interactable"},
        {"covered by a pop-up",
         [&] {
             MakeImage("addReward_panel", nullptr, {1920, 1080});
         },
         "click buy_button", "buy_button is covered by Canvas/addReward_panel"},
        {"missing", [] {}, "click nothing_here", "no object nothing_here"},
        {"not a control", [] {}, "click setting_panel", "setting_panel is not a control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Frame();
        const std::string failure = RunScript(std::string(c.line) + "\n");
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_EQ(Automation::exitCode(), 1);
        panel.SetActive(true);
        buy.interactable = true;
        if (GameObject* popup = GameObject::Find("addReward_panel"))
            GameObject::Destroy(*popup);
        Frame();
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiAutomationTest, ExpectTextComparesTheExactTextWithItsTags) {
    Text& speed = Make("speed_t").AddComponent<Text>();
    speed.SetText("142<size=20> KMH</size>");
    Frame();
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
    EXPECT_EQ(
        RunScript("expect-visible pause_panel\nslide sound_slider -20\nback\nframes 1\nhold throttle 1\n"),
        "");
    EXPECT_FLOAT_EQ(volume.value(), -20.0f);
    EXPECT_EQ(backs, 1);
    EXPECT_FLOAT_EQ(Input::Throttle(), 1.0f);
    panel.SetActive(false);
    EXPECT_EQ(RunScript("expect-hidden sound_slider\n"), "");
    EXPECT_NE(RunScript("expect-visible sound_slider\n").find("sound_slider is hidden"), std::string::npos);
    EXPECT_NE(RunScript("slide sound_slider -10\n").find("is hidden"), std::string::npos);
    EXPECT_NE(RunScript("hold fly 1\n").find("unknown action fly"), std::string::npos);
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
    EXPECT_NE(RunScript("wait-visible end_panel 0.2\n").find("end_panel is still hidden"), std::string::npos);
    GameObject::Create("revealer").AddComponent<Reveal>().target = &panel;
    EXPECT_EQ(RunScript("wait-visible end_panel 5\n"), "");
}

TEST_F(UiAutomationTest, DragMovesASliderAndDumpDescribesEveryObject) {
    GameObject& o = Make("hue_slider", nullptr, {400, 40});
    o.AddComponent<Image>();
    Slider& hue = o.AddComponent<Slider>();
    Text& label = Make("price_t").AddComponent<Text>();
    label.SetText("1500");
    Frame();
    EXPECT_EQ(RunScript("drag hue_slider 100 0\n"), "");
    EXPECT_NEAR(hue.value(), 0.75f, 1e-3f) << "from the middle, 100 units right on a 400-unit track";

    const auto file = std::filesystem::temp_directory_path() / "rushlane_ui_dump.json";
    EXPECT_EQ(RunScript("dump " + file.string() + "\n"), "");
    std::ifstream in(file);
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
    std::filesystem::remove(file);
}

TEST_F(UiAutomationTest, ScreenshotHeadlessFailsWithAClearReason) {
    EXPECT_NE(RunScript("screenshot shot.png\n").find("headless"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
