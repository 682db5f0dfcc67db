// The small widgets: the click sound event, the list reset on opening, the pause panel's volume sliders.

#include <gtest/gtest.h>

#include <optional>

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/menu/AudioSettingGame.h"
#include "game/menu/ClickButton.h"
#include "game/menu/ScrollOpen.h"

namespace game {
namespace {

struct Clicks {
    int n = 0;
    void ButtonClick() { ++n; }
};

class WidgetsTest : public ::testing::Test {
protected:
    // Statics are reset on both sides of a test, because bound events and Save::save are global
    // and would carry over into the next one.
    void SetUp() override {
        services.emplace();
        ResetGameStatics();
    }
    void TearDown() override {
        services.reset();
        ResetGameStatics();
    }
    std::optional<engine::Engine> services;
};

TEST_F(WidgetsTest, OnlyButtonsWithClickButtonRaiseButtonClick) {
    Clicks clicks;
    // Bound by address to a local, so the Unbind below must run before clicks goes out of scope.
    // Of the four clicks made in between, only the first two on the loud button may count.
    GlobalEvent::buttonClick.Bind<&Clicks::ButtonClick>(&clicks);
    engine::GameObject& loud = engine::GameObject::Create("loud");
    auto& loudButton = loud.AddComponent<engine::Button>();
    loud.AddComponent<ClickButton>();
    engine::GameObject& quiet = engine::GameObject::Create("quiet");
    auto& quietButton = quiet.AddComponent<engine::Button>();
    loudButton.Click();
    loudButton.Click();
    quietButton.Click();
    loudButton.SetInteractable(false);
    loudButton.Click();  // a switched-off button makes no sound
    GlobalEvent::buttonClick.Unbind<&Clicks::ButtonClick>(&clicks);
    EXPECT_EQ(clicks.n, 2);
}

TEST_F(WidgetsTest, ScrollOpenResetsTheBarAHundredthOfASecondAfterOpening) {
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal);
        engine::GameObject& list = engine::GameObject::Create("list");
        auto& bar = list.AddComponent<engine::Scrollbar>();
        list.AddComponent<ScrollOpen>().horizontal = horizontal;
        // Runs past the 0.01 s delay, so the reset of the first opening is spent and cannot
        // overwrite the 0.5 set next.
        engine::Loop::Frame(0.02f);  // the first opening's reset
        bar.SetValue(0.5f);
        list.SetActive(false);
        // Switching the list off and on counts as a new opening and starts the delay afresh.
        list.SetActive(true);
        engine::Loop::Frame(0.005f);
        EXPECT_FLOAT_EQ(bar.value(), 0.5f);
        // The two frames add up to 0.005 + 0.006 = 0.011 s, just over the delay: the bar still
        // held 0.5 after the first and must have jumped after the second. A horizontal bar goes to
        // 0, a vertical one to 1.
        engine::Loop::Frame(0.006f);
        EXPECT_FLOAT_EQ(bar.value(), horizontal ? 0.0f : 1.0f);
        engine::GameObject::Destroy(list);
    }
}

TEST_F(WidgetsTest, PausePanelSlidersTakeTheStoredLevelsAndSetTheMixer) {
    // The levels must be stored before Init, which copies them into the sliders.
    Save::save.music = -10.0f;
    Save::save.sound = -3.0f;
    engine::GameObject& pause = engine::GameObject::Create("pause_panel");
    // One slider sits a level deeper than the other, so attaching has to find them by searching
    // below the panel and not just among its direct children.
    engine::GameObject& row = engine::GameObject::Create("volumes", &pause.transform());
    engine::GameObject::Create("music_slider", &row.transform()).AddComponent<engine::Slider>();
    engine::GameObject::Create("sound_slider", &pause.transform()).AddComponent<engine::Slider>();
    AudioSettingGame& audio = AttachAudioSettingGame(pause);
    ASSERT_NE(audio.music_slider, nullptr);
    ASSERT_NE(audio.sound_slider, nullptr);
    audio.Init();
    EXPECT_FLOAT_EQ(audio.music_slider->value(), -10.0f);
    EXPECT_FLOAT_EQ(audio.sound_slider->value(), -3.0f);

    // Both new levels differ from the stored ones and from db's starting 0, so neither an ignored
    // change nor an unwritten db could pass. Moving a slider must reach the mixer and the save
    // alike.
    audio.music_slider->SetValue(-80.0f);
    audio.sound_slider->SetValue(-20.0f);
    float db = 0.0f;
    engine::AudioMixer::Main().GetFloat("volumeMusic", db);
    EXPECT_FLOAT_EQ(db, -80.0f);
    engine::AudioMixer::Main().GetFloat("volumeSound", db);
    EXPECT_FLOAT_EQ(db, -20.0f);
    EXPECT_FLOAT_EQ(Save::save.music, -80.0f);
    EXPECT_FLOAT_EQ(Save::save.sound, -20.0f);
}

}  // namespace
}  // namespace game
