// The main menu walked with a game controller alone, through SDL's virtual joystick: the D-pad and the left
// stick move the focus, A presses, B goes back, from the first start's rules to the map choice.
#include <SDL.h>

#include "MenuSceneFixture.h"
#include "engine/ui/Slider.h"

namespace game::testing {
namespace {

class ControllerTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        ASSERT_TRUE(engine::Input::StartControllers());
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        Pump(1);
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        ASSERT_EQ(engine::Input::controllerCount(), 1);
    }
    void TearDown() override {
        if (joystick)
            SDL_JoystickClose(joystick);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        engine::Input::StopControllers();
        MenuSceneTest::TearDown();
    }
    // What the window's pump does between frames, then the frame, `n` times.
    static void Pump(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) engine::Input::HandleSdlEvent(e);
            engine::Loop::Frame(kDt);
        }
    }
    // A short press of a pad button, then a few frames for what it opened to come up.
    void Press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
        Pump(1);
        SDL_JoystickSetVirtualButton(joystick, button, 0);
        Pump(3);
    }
    void Stick(float x) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767.0f));
        Pump(1);
    }
    std::string Focused() {
        engine::GameObject* f = ui.focus().focused();
        return f ? f->name() : "none";
    }

    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(ControllerTest, TheDpadStickAAndBWalkTheMenuFromTheRulesToTheMapChoice) {
    OpenMenu();
    ASSERT_TRUE(Visible("rules_panel"));
    EXPECT_EQ(Focused(), "none");
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Focused(), "accept_button") << "the first press shows the ring and presses nothing";
    EXPECT_FALSE(Save::save.rules);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(Save::save.rules);
    ASSERT_TRUE(Visible("language_panel"));
    EXPECT_EQ(Focused(), "eng_button") << "on the language in use";
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(Visible("language_panel")) << "B does nothing while the first language is chosen";
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(Focused(), "ru_button");
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Focused(), "eng_button");
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Visible("main_panel"));
    EXPECT_EQ(Focused(), "play_button");

    // Up twice to the top bar's settings control; A opens the settings on their first row.
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Focused(), "setting_button");
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Visible("setting_panel"));
    EXPECT_EQ(Focused(), "language_button");
    for (int i = 0; i < 3; ++i) Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Focused(), "music_slider");
    // The stick pushed right moves the slider one step, and held it repeats.
    auto& music = *Object("music_slider").GetComponent<engine::Slider>();
    const float before = music.value();
    Stick(1.0f);
    EXPECT_FLOAT_EQ(music.value(), before + 4.0f);
    Pump(static_cast<int>((engine::UiFocus::kRepeatDelay + engine::UiFocus::kRepeatPeriod) / kDt) + 2);
    EXPECT_FLOAT_EQ(music.value(), 0.0f) << "two more steps, up to the top";
    Stick(0.0f);
    EXPECT_FLOAT_EQ(Save::save.music, 0.0f);

    // B goes back to the main page, where A on play opens the map choice on its drive control.
    Press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(Visible("main_panel"));
    EXPECT_EQ(Focused(), "play_button");
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Visible("choseMap_panel"));
    EXPECT_EQ(Focused(), "chose_button");
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(Visible("garage_panel")) << "back from the map choice goes to the garage";
    EXPECT_NE(Focused(), "none");
}

}  // namespace
}  // namespace game::testing
