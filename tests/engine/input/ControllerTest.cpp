// A game controller that is plugged in, used and pulled out while the game runs, through SDL's virtual
// joysticks: no hardware, the same subsystem, events and mappings as a real pad.
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct RumbleSeen {
    int calls = 0;
    Uint16 low = 0;
    Uint16 high = 0;
};

int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* seen = static_cast<RumbleSeen*>(userdata);
    ++seen->calls;
    seen->low = low;
    seen->high = high;
    return 0;
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        ASSERT_TRUE(Input::StartControllers());
    }
    void TearDown() override {
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        Input::StopControllers();
        Input::Reset();
    }
    // What the window's pump does between frames, then the frame.
    static void PumpAndFrame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::HandleSdlEvent(e);
        Loop::Frame(1.0f / 60.0f);
    }
    void Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.userdata = &rumble;
        desc.Rumble = RecordRumble;
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        PumpAndFrame();
        joystick = SDL_JoystickOpen(device);  // the test's own handle, to move the virtual sticks
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    // value: -1..1 for a stick, 0..1 for a trigger, which a virtual pad gives on the whole axis range.
    void Axis(SDL_GameControllerAxis axis, float value) {
        const bool trigger =
            axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const float raw = trigger ? value * 65535.0f - 32768.0f : value * 32767.0f;
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(raw));
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }

    Engine services;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    RumbleSeen rumble;
};

TEST_F(ControllerTest, PluggedInWhileRunningItDrivesAndIsForgottenWhenPulledOut) {
    EXPECT_EQ(Input::controllerCount(), 0);
    Attach();
    EXPECT_EQ(Input::controllerCount(), 1);

    struct Case {
        const char* name;
        SDL_GameControllerAxis axis;
        float value;
        const char* reads;
        float expected;
    };
    // Triggers come as 0..1 on SDL's 0..32767; the stick's dead zone is 0.15 of its travel.
    const Case cases[] = {
        {"stick resting a little off centre", SDL_CONTROLLER_AXIS_LEFTX, 0.1f, "steer", 0.0f},
        {"stick half way right", SDL_CONTROLLER_AXIS_LEFTX, 0.575f, "steer", 0.5f},
        {"stick full left", SDL_CONTROLLER_AXIS_LEFTX, -1.0f, "steer", -1.0f},
        {"right trigger half", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5f, "throttle", 0.5f},
        {"left trigger full", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f, "brake", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Axis(c.axis, c.value);
        PumpAndFrame();
        EXPECT_NEAR(Input::Axis(c.reads), c.expected, 0.01f);
    }

    Button(SDL_CONTROLLER_BUTTON_START, true);
    PumpAndFrame();
    EXPECT_TRUE(Input::StartPressed());
    EXPECT_FALSE(Input::BackPressed());
    Button(SDL_CONTROLLER_BUTTON_START, false);
    Button(SDL_CONTROLLER_BUTTON_B, true);
    PumpAndFrame();
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_FALSE(Input::StartPressed());

    Input::Rumble(0.5f, 100);
    EXPECT_EQ(rumble.calls, 1);
    EXPECT_NEAR(rumble.low, 32767, 1);
    EXPECT_NEAR(rumble.high, 32767, 1);

    // Pulled out with the stick and the brake held: nothing stays held.
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    PumpAndFrame();
    EXPECT_EQ(Input::controllerCount(), 0);
    EXPECT_EQ(Input::Axis("steer"), 0.0f);
    EXPECT_EQ(Input::Axis("brake"), 0.0f);
    Input::Rumble(1.0f, 100);  // nothing to shake
    EXPECT_EQ(rumble.calls, 1);
}

TEST_F(ControllerTest, OneAlreadyPluggedInOpensAtStart) {
    Input::StopControllers();
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);  // the pad is there before the game looks for controllers
    Attach();
    EXPECT_EQ(Input::controllerCount(), 0);
    ASSERT_TRUE(Input::StartControllers());
    EXPECT_EQ(Input::controllerCount(), 1);
    PumpAndFrame();  // its "added" event then opens nothing twice
    EXPECT_EQ(Input::controllerCount(), 1);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace engine
