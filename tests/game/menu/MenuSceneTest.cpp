// The main menu as the player meets it: the first start, the panels behind each control, the device back
// action, the settings reaching the mixer, the vehicle package and storage, and every text in the chosen
// language.

#include <memory>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/menu/LocalizedText.h"
#include "game/menu/ReviewManager.h"

namespace game::testing {
namespace {

struct Counter {
    int n = 0;
    void Hit() { ++n; }
};

// Every LocalizedText of the open scenes, awake or not yet.
std::vector<LocalizedText*> AllLocalizedTexts() {
    std::vector<LocalizedText*> out;
    std::vector<engine::Scene*> scenes;
    engine::SceneManager::GetOpenScenes(scenes);
    for (engine::Scene* scene : scenes) {
        std::vector<engine::GameObject*> objects;
        scene->GetObjects(objects);
        for (engine::GameObject* o : objects) o->GetComponents(out);
    }
    return out;
}

TEST_F(MenuSceneTest, FirstStartLeadsFromTheRulesThroughTheLanguageToTheMainPage) {
    OpenMenu();
    EXPECT_TRUE(Visible("rules_panel"));
    EXPECT_FALSE(Visible("top_panel"));
    EXPECT_FALSE(Visible("main_panel"));
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(Visible("rules_panel"));  // back does nothing on the rules

    Counter written;
    GlobalEvent::acceptRules.Bind<&Counter::Hit>(&written);
    Click("accept_button");
    GlobalEvent::acceptRules.Unbind<&Counter::Hit>(&written);
    EXPECT_EQ(written.n, 1);
    EXPECT_TRUE(Save::save.rules);
    EXPECT_TRUE(Stored().rules);  // accepting is a save trigger
    EXPECT_TRUE(Visible("language_panel"));
    EXPECT_FALSE(Visible("closelanguage_button"));
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(Visible("language_panel"));  // nor while the first language is chosen

    Click("ru_button");
    EXPECT_EQ(engine::LocalizationTable::language(), "Russian");
    EXPECT_EQ(Save::save.language, 0);
    EXPECT_EQ(Stored().language, 0);
    EXPECT_TRUE(Visible("main_panel"));
    EXPECT_TRUE(Visible("top_panel"));
    EXPECT_TRUE(Visible("reward_button"));
    EXPECT_TRUE(Visible("exit_button"));
    EXPECT_EQ(TextOf("play_button"), "Играть");

    // A later change of language from the settings stays on the language panel.
    Click("setting_button");
    Click("language_button");
    Click("eng_button");
    EXPECT_TRUE(Visible("language_panel"));
    EXPECT_TRUE(Visible("closelanguage_button"));
    EXPECT_EQ(TextOf("language_t"), "ENG");
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(Visible("setting_panel"));
}

TEST_F(MenuSceneTest, ChangingTheLanguageRendersEveryTextInIt) {
    Save::save.rules = true;
    OpenMenu();
    Click("setting_button");
    Click("language_button");
    Click("ru_button");
    // Wake every panel so the texts on hidden ones show what they will show when opened.
    const char* panels[] = {"rules_panel", "garage_panel", "choseMap_panel", "reward_panel", "pass_panel",
                            "task_panel", "exit_panel", "rate_panel", "data_panel", "addReward_panel",
                            "setting_panel", "main_panel", "reward_button", "exit_button", "pass_button",
                            // displays inside the panels that show only in some states
                            "Canvas/reward_panel/timer", "map2Reward",
                            // the garage's views and markers that its car view hides
                            "color_panel", "play", "upgrade", "color", "maxUpgrade_0", "maxUpgrade_1",
                            "maxUpgrade_2", "maxUpgrade_3", "maxUpgrade_4", "Canvas/garage_panel/buy_button"};
    std::vector<bool> wasActive;
    for (const char* panel : panels) {
        wasActive.push_back(Object(panel).activeSelf());
        Object(panel).SetActive(true);
    }
    const std::vector<LocalizedText*> texts = AllLocalizedTexts();
    ASSERT_GT(texts.size(), 40u);
    for (LocalizedText* t : texts) {
        auto* label = t->gameObject().GetComponent<engine::Text>();
        ASSERT_NE(label, nullptr) << t->gameObject().path();
        EXPECT_TRUE(engine::LocalizationTable::Has(t->key)) << t->key;
        EXPECT_EQ(label->text(), engine::LocalizationTable::Get(t->key)) << t->gameObject().path();
    }
    EXPECT_EQ(TextOf("open_garage"), "Гараж");
    for (size_t i = 0; i < std::size(panels); ++i) Object(panels[i]).SetActive(wasActive[i]);

    // Back to English: the texts on screen change in the same frame as the choice, the hidden ones when
    // shown.
    Click("eng_button");
    EXPECT_EQ(TextOf("Canvas/language_panel/title"), "Language");
    EXPECT_EQ(TextOf("eng_t"), "English");
    Script("back\nframes 1\nexpect-text Canvas/setting_panel/title Settings\nback\nframes 1\n");
    EXPECT_EQ(TextOf("open_garage"), "Garage");
}

// Each control of the main page and where back takes the player from there.
TEST_F(MenuSceneTest, ControlsOpenTheirPanelsAndBackReturns) {
    Save::save.rules = true;
    OpenMenu();
    struct Case {
        const char* control;
        const char* shows;
        const char* afterBack;
    };
    const Case cases[] = {
        {"open_garage", "garage_panel", "main_panel"},     {"open_map", "choseMap_panel", "garage_panel"},
        {"play_button", "choseMap_panel", "garage_panel"}, {"open_task", "task_panel", "main_panel"},
        {"open_pass", "pass_panel", "main_panel"},         {"reward_button", "reward_panel", "main_panel"},
        {"setting_button", "setting_panel", "main_panel"}, {"exit_button", "exit_panel", "main_panel"},
        {"open_rate", "rate_panel", "main_panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        engine::GameObject::Find("Canvas")->GetComponent<MenuPanel>()->OpenMain();
        Click(c.control);
        EXPECT_TRUE(Visible(c.shows));
        engine::Input::InjectBack();
        Frames(1);
        EXPECT_FALSE(Visible(c.shows));
        EXPECT_TRUE(Visible(c.afterBack));
    }
    // Inside the garage: its upgrade and colour views, and the tabs of pass and tasks.
    Click("open_garage");
    Click("upgrade");
    Click("color");
    engine::Input::InjectBack();
    Frames(1);
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(Visible("garage_panel"));
    engine::Input::InjectBack();
    Frames(1);
    EXPECT_TRUE(Visible("main_panel"));
    Click("open_pass");
    EXPECT_TRUE(Visible("block_task"));
    EXPECT_FALSE(Visible("block_pass"));
    Click("task_tab");
    EXPECT_TRUE(Visible("task_panel"));
    EXPECT_TRUE(Visible("block_pass"));
    EXPECT_FALSE(Visible("block_task"));
}

TEST_F(MenuSceneTest, ExitAndRateOverlaysCloseWithTheirControls) {
    Save::save.rules = true;
    OpenMenu();
    Click("exit_button");
    EXPECT_TRUE(Visible("main_panel"));  // laid over the page
    Click("exit_no");
    EXPECT_FALSE(Visible("exit_panel"));
    Click("open_rate");
    Click("rate_button");
    Frames(2);
    EXPECT_TRUE(Save::save.rate);
    EXPECT_FALSE(Visible("rate_panel"));
    Click("open_rate");  // never offered again
    EXPECT_FALSE(Visible("rate_panel"));
    GlobalEvent::addDailyReward.Raise(0, 500);
    EXPECT_TRUE(Visible("addReward_panel"));
    Click("reward_ok");
    EXPECT_FALSE(Visible("addReward_panel"));
    EXPECT_TRUE(Visible("main_panel"));
}

TEST_F(MenuSceneTest, SettingsApplyAtOnceAndReachStorageWithTheNextWrite) {
    Save::save.rules = true;
    Save::save.sound = -4.0f;
    Save::save.speedMpH = true;
    engine::VehicleManager::SetSpeedUnit(engine::SpeedUnit::KMH);
    OpenMenu();
    EXPECT_EQ(engine::VehicleManager::speedUnit(), engine::SpeedUnit::MPH);  // the stored unit from the start
    Save::Write();  // storage holds the opening values
    float db = 0.0f;
    engine::AudioMixer::Main().GetFloat("volumeMusic", db);
    EXPECT_FLOAT_EQ(db, -10.0f);  // the stored levels are on the mixer from the start
    engine::AudioMixer::Main().GetFloat("volumeSound", db);
    EXPECT_FLOAT_EQ(db, -4.0f);

    Click("setting_button");
    auto* music = Object("music_slider").GetComponent<engine::Slider>();
    auto* sound = Object("sound_slider").GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(music->value(), -10.0f);
    EXPECT_FLOAT_EQ(sound->value(), -4.0f);

    EXPECT_TRUE(Visible("speedMpH"));
    Click("speed_button");
    EXPECT_FALSE(Save::save.speedMpH);
    EXPECT_EQ(engine::VehicleManager::speedUnit(), engine::SpeedUnit::KMH);
    EXPECT_TRUE(Visible("speedKmH"));
    EXPECT_FALSE(Visible("speedMpH"));
    EXPECT_EQ(Object("speedKmH_t").GetComponent<engine::Text>()->color(), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(Object("speedMpH_t").GetComponent<engine::Text>()->color(), glm::vec4(1, 1, 1, 1));

    Counter graphics;
    GlobalEvent::newGraphics.Bind<&Counter::Hit>(&graphics);
    Click("graphics_2");
    GlobalEvent::newGraphics.Unbind<&Counter::Hit>(&graphics);
    EXPECT_EQ(graphics.n, 1);
    EXPECT_EQ(Save::save.graphics, 2);
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Visible("graphicsActive_" + n), i == 2);
        EXPECT_EQ(Object("graphics_t_" + n).GetComponent<engine::Text>()->color(),
                  i == 2 ? glm::vec4(0, 0, 0, 1) : glm::vec4(1, 1, 1, 1));
    }

    music->SetValue(-80.0f);
    sound->SetValue(-12.5f);
    engine::AudioMixer::Main().GetFloat("volumeMusic", db);
    EXPECT_FLOAT_EQ(db, -80.0f);
    engine::AudioMixer::Main().GetFloat("volumeSound", db);
    EXPECT_FLOAT_EQ(db, -12.5f);
    EXPECT_FLOAT_EQ(Save::save.music, -80.0f);

    // None of these is a save trigger: storage still has the old values until the next write.
    const Save_json before = Stored();
    EXPECT_TRUE(before.speedMpH);
    EXPECT_EQ(before.graphics, 0);
    EXPECT_FLOAT_EQ(before.music, -10.0f);
    Click("language_button");
    Click("eng_button");  // the language choice writes the record
    const Save_json after = Stored();
    EXPECT_FALSE(after.speedMpH);
    EXPECT_EQ(after.graphics, 2);
    EXPECT_FLOAT_EQ(after.music, -80.0f);
    EXPECT_FLOAT_EQ(after.sound, -12.5f);

    // The unit toggles back on the second press.
    Click("closelanguage_button");
    Click("speed_button");
    EXPECT_TRUE(Save::save.speedMpH);
    EXPECT_EQ(engine::VehicleManager::speedUnit(), engine::SpeedUnit::MPH);
}

TEST_F(MenuSceneTest, LanguageOptionsShowTheChosenOneDark) {
    Save::save.rules = true;
    OpenMenu();
    Click("setting_button");
    Click("language_button");
    for (int n : {0, 1, 1}) {
        SCOPED_TRACE(n);
        Click(n == 0 ? "ru_button" : "eng_button");
        const bool ru = n == 0;
        EXPECT_EQ(TextOf("language_t"), ru ? "RU" : "ENG");
        EXPECT_EQ(Object("ru_t").GetComponent<engine::Text>()->color().r, ru ? 0.0f : 1.0f);
        EXPECT_EQ(Object("eng_t").GetComponent<engine::Text>()->color().r, ru ? 1.0f : 0.0f);
        EXPECT_EQ(Object("ru_button").GetComponent<engine::Image>()->sprite(),
                  engine::SpriteLibrary::Get(ru ? "option_on" : "option_off"));
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(MenuSceneTest, ARatedGameOffersNoRateControlOnLaterVisits) {
    Save::save.rules = true;
    Save::save.rate = true;
    OpenMenu();
    EXPECT_FALSE(Visible("open_rate"));
    EXPECT_TRUE(Visible("open_pass"));
}

// A store whose review request finishes only when the test says so, with a failure.
class SlowReviewManager : public ReviewManager {
public:
    explicit SlowReviewManager(std::shared_ptr<ReviewOperation>& request) : request_(request) {}
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        request_ = std::make_shared<ReviewOperation>();
        request_->error = ReviewErrorCode::RequestFailed;
        return request_;
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo&) override {
        auto op = std::make_shared<ReviewOperation>();
        op->isDone = true;
        return op;
    }

private:
    std::shared_ptr<ReviewOperation>& request_;
};

TEST_F(MenuSceneTest, TheReviewFlowOutlivesTheRatePanelThatStartedIt) {
    std::shared_ptr<ReviewOperation> request;
    ReviewManager::SetFactory([&request] { return std::make_unique<SlowReviewManager>(request); });
    std::vector<std::string> lines;
    const int hook = engine::Log::AddHook([&lines](std::string_view message, std::string_view,
                                                   engine::LogType) { lines.emplace_back(message); });
    Save::save.rules = true;
    OpenMenu();
    Click("open_rate");
    Click("rate_button");  // marks the game rated and closes the panel while the store still works
    EXPECT_FALSE(Visible("rate_panel"));
    ASSERT_TRUE(request);
    request->isDone = true;
    Frames(3);
    engine::Log::RemoveHook(hook);
    ReviewManager::SetFactory({});
    int errors = 0;
    for (const std::string& l : lines) errors += l == "Error Review RequestFailed";
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace game::testing
