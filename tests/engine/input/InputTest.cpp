/*
 * Feeds hand-made SDL events and injected input to Input and checks what a game reads back: the
 * back action, keys, driving axes, timed holds, pointers and tilt. No window or event pump is
 * needed, as events go straight to HandleSdlEvent and Loop::Frame marks the frame borders. A press
 * shows only in the frame that follows its event, while held keys, axes and pointers change as
 * soon as the event is handled. Input is used through static functions, so what one case leaves
 * held reaches the next unless it is released or reset.
 */
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the engine is built before the test
    // body and taken down after it.
    Engine services;
    static void Frame() { Loop::Frame(1.0f / 60.0f); }
    // Sets only the type and the scancode and leaves the rest zero, so these tests cover keys by
    // position on the keyboard and not by the character they give.
    static SDL_Event Key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        return e;
    }
    static SDL_Event ControllerButton(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        return e;
    }
};

TEST_F(InputTest, BackActionComesFromEscapeAndControllerBForOneFrame) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool back;
    };
    const Case cases[] = {
        {"Escape", Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), true},
        {"Android back key", Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK), true},
        {"controller B", ControllerButton(SDL_CONTROLLER_BUTTON_B), true},
        {"controller A", ControllerButton(SDL_CONTROLLER_BUTTON_A), false},
        {"Return", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case afresh, so a press from the case before cannot be taken for this one's.
        Input::Reset();
        int calls = 0;
        Input::AddBackListener([&] { ++calls; });
        Frame();
        Input::HandleSdlEvent(c.event);  // pumped between frames
        EXPECT_FALSE(Input::BackPressed()) << "belongs to the coming frame";
        Frame();
        EXPECT_EQ(Input::BackPressed(), c.back);
        Input::DispatchBack();
        Input::DispatchBack();  // a second dispatch in the same frame does nothing
        EXPECT_EQ(calls, c.back ? 1 : 0);
        Frame();
        EXPECT_FALSE(Input::BackPressed()) << "only the frame after the press";
        Input::DispatchBack();
        EXPECT_EQ(calls, c.back ? 1 : 0);
    }
}

TEST_F(InputTest, BackListenerMayRemoveItselfWhileCalled) {
    int first = 0, second = 0;
    int id = 0;
    // The lambda reads id by reference, because its value is known only after AddBackListener
    // returns. That is in time, as no listener is called before DispatchBack.
    id = Input::AddBackListener([&] {
        ++first;
        Input::RemoveBackListener(id);
    });
    Input::AddBackListener([&] { ++second; });
    for (int i = 0; i < 2; ++i) {
        Input::InjectBack();
        Frame();
        Input::DispatchBack();
    }
    // The first listener ran in round one only and the second in both, so a removal in the middle
    // of a dispatch neither skips the next listener nor ends the round.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(InputTest, KeyDownIsOneFrameAndHeldLastsUntilRelease) {
    Frame();
    Input::HandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));
    Input::HandleSdlEvent(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    // The release shows at once, with no frame in between, unlike the press, which waited for its
    // frame to read as down.
    EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_A)) << "nothing reads as pressed at start-up";
}

TEST_F(InputTest, DrivingActionsCombineKeysControllerAndHolds) {
    struct Case {
        const char* name;
        SDL_Scancode key;
        float steer, throttle, brake;
    };
    const Case cases[] = {
        {"left arrow", SDL_SCANCODE_LEFT, -1, 0, 0},  {"A", SDL_SCANCODE_A, -1, 0, 0},
        {"right arrow", SDL_SCANCODE_RIGHT, 1, 0, 0}, {"D", SDL_SCANCODE_D, 1, 0, 0},
        {"up arrow", SDL_SCANCODE_UP, 0, 1, 0},       {"W", SDL_SCANCODE_W, 0, 1, 0},
        {"down arrow", SDL_SCANCODE_DOWN, 0, 0, 1},   {"S", SDL_SCANCODE_S, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::HandleSdlEvent(Key(SDL_KEYDOWN, c.key));
        EXPECT_FLOAT_EQ(Input::Axis("steer"), c.steer);
        EXPECT_FLOAT_EQ(Input::Throttle(), c.throttle);
        EXPECT_FLOAT_EQ(Input::Brake(), c.brake);
        // Released at the end of each case, or the key would add to the axes of the next one.
        Input::HandleSdlEvent(Key(SDL_KEYUP, c.key));
    }
    // Left and right together cancel out.
    Input::HandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    Input::HandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    EXPECT_FLOAT_EQ(Input::Axis("steer"), 0.0f);
    // Lets go of the two keys still held, so the stick below is read alone.
    Input::Reset();

    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = 18841;  // 0.575 of the travel: half way past the 0.15 dead zone
    Input::HandleSdlEvent(stick);
    // (0.575 - 0.15) / (1 - 0.15) = 0.5. The travel past the dead zone is stretched over the whole
    // range, so steering starts from 0 at its edge and does not jump to 0.15.
    EXPECT_NEAR(Input::Axis("steer"), 0.5f, 0.01f);
    // 2000 / 32767 is about 0.06 of the travel, under the 0.15 limit.
    stick.caxis.value = 2000;  // inside the dead zone
    Input::HandleSdlEvent(stick);
    EXPECT_FLOAT_EQ(Input::Axis("steer"), 0.0f);
    SDL_Event trigger{};
    trigger.type = SDL_CONTROLLERAXISMOTION;
    trigger.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    trigger.caxis.value = 32767;
    Input::HandleSdlEvent(trigger);
    EXPECT_FLOAT_EQ(Input::Throttle(), 1.0f);
    // An unknown axis name reads as 0, the same as an axis at rest.
    EXPECT_FLOAT_EQ(Input::Axis("no such axis"), 0.0f);
}

TEST_F(InputTest, HoldLastsItsSecondsOfScaledTime) {
    EXPECT_TRUE(Input::Hold("right", 0.5f));
    EXPECT_TRUE(Input::Hold("brake", 0.5f));
    // A name that is no driving action is refused and starts no hold.
    EXPECT_FALSE(Input::Hold("jump", 1.0f));
    EXPECT_FLOAT_EQ(Input::Axis("steer"), 1.0f);
    EXPECT_FLOAT_EQ(Input::Brake(), 1.0f);
    Time::timeScale = 0.0f;
    Loop::Run(60, 1.0f / 60.0f);  // paused: the hold does not run out
    EXPECT_FLOAT_EQ(Input::Axis("steer"), 1.0f);
    Time::timeScale = 1.0f;
    // 29 frames are about 0.483 s, still inside the hold, and two more make about 0.517 s, past
    // it. Frame 30 falls right on 0.5, where rounding could decide either way, so nothing is
    // checked there.
    Loop::Run(29, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Input::Axis("steer"), 1.0f);
    Loop::Run(2, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Input::Axis("steer"), 0.0f);
    EXPECT_FLOAT_EQ(Input::Brake(), 0.0f);
}

TEST_F(InputTest, FingersAreScaledToTheWindowAndTouchMouseEventsAreIgnored) {
    Input::SetWindowSize(1920, 1080);
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 7;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    Input::HandleSdlEvent(down);
    SDL_Event second = down;
    second.tfinger.fingerId = 8;
    second.tfinger.x = 0.1f;
    Input::HandleSdlEvent(second);
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    // SDL can send a mouse event of its own for a touch and marks it with this id. Counting it as
    // well would make one finger press twice.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.button = SDL_BUTTON_LEFT;
    Input::HandleSdlEvent(synthetic);

    // Stops the test when the count is wrong, since the events are read by index below.
    ASSERT_EQ(Input::pointerEventCount(), 2);
    EXPECT_EQ(Input::touchCount(), 2);
    const PointerInput& p = Input::pointerEvent(0);
    EXPECT_EQ(p.type, PointerInput::Type::Down);
    EXPECT_EQ(p.id, 7);
    // 0.5 of 1920 is 960 and 0.25 of 1080 is 270; SDL gives finger positions as fractions of the
    // window.
    EXPECT_FLOAT_EQ(p.position.x, 960.0f);
    EXPECT_FLOAT_EQ(p.position.y, 270.0f);
    EXPECT_FLOAT_EQ(Input::pointerEvent(1).position.x, 192.0f);

    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Input::HandleSdlEvent(up);
    // The finger leaves the count at once, but its up event joins the two downs as the third entry
    // and stays until BeginFrame clears the list.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::pointerEvent(2).type, PointerInput::Type::Up);
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerEventCount(), 0);
}

TEST_F(InputTest, MouseGivesPointerChangesOnlyWhileTheLeftButtonIsDown) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    Input::HandleSdlEvent(move);
    EXPECT_EQ(Input::pointerEventCount(), 0);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 50;
    Input::HandleSdlEvent(press);
    move.motion.x = 140;
    Input::HandleSdlEvent(move);
    // The press and the second move make two; the move before the press left no entry.
    ASSERT_EQ(Input::pointerEventCount(), 2);
    EXPECT_EQ(Input::pointerEvent(0).id, Input::kMouseId);
    EXPECT_EQ(Input::pointerEvent(1).type, PointerInput::Type::Move);
    EXPECT_TRUE(Input::GetMouseButton(SDL_BUTTON_LEFT));
}

TEST_F(InputTest, TiltFollowsTheMouseAcrossTheWindowWithoutASensor) {
    Input::SetWindowSize(1000, 500);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // The tilt is 2 * x / width - 1, so 750 of 1000 gives 0.5. A position beyond the window, like
    // 4000, is held at 1.
    for (auto [x, tilt] : {std::pair{0, -1.0f}, {500, 0.0f}, {750, 0.5f}, {1000, 1.0f}, {4000, 1.0f}}) {
        move.motion.x = x;
        Input::HandleSdlEvent(move);
        EXPECT_FLOAT_EQ(Input::Tilt(), tilt) << "x = " << x;
    }
    EXPECT_FALSE(Input::hasAccelerometer());
}

TEST_F(InputTest, ABurstOfPointerChangesKeepsTheNewest) {
    // With the up that follows, this is 11 events more than the list holds. If a full list turned
    // new events away, the up would be lost and the pointer would seem to stay down.
    for (int i = 0; i < Input::kMaxPointerEvents + 10; ++i)
        Input::InjectPointer({PointerInput::Type::Move, 1, {static_cast<float>(i), 0.0f}});
    Input::InjectPointer({PointerInput::Type::Up, 1, {0.0f, 0.0f}});
    ASSERT_EQ(Input::pointerEventCount(), Input::kMaxPointerEvents);
    EXPECT_EQ(Input::pointerEvent(Input::kMaxPointerEvents - 1).type, PointerInput::Type::Up)
        << "the final up survives a flood of moves";
}

}  // namespace
}  // namespace engine
