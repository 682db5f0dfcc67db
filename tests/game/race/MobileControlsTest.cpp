// The on-screen controls: each mode worked with a pointer, the pedals, the wheel springing back, and the car
// driven by them beside the keyboard.

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/controls/MobileControls.h"
#include "engine/vehicle/controls/MobileControlsView.h"
#include "engine/vehicle/controls/PlayerInput.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

using engine::MobileControls;
// Works the on-screen controls without a real touch screen: most tests hand Pointer a finger id, a
// phase and a canvas position, then read back steer, throttle and brake. The fixture supplies the
// mode and the visibility through two callbacks, so a test changes either by writing a field.
// Where time has to pass, as for the wheel's return or a moving car, the test steps the engine
// loop. The last test takes the longer path, from injected window input to the controls as they
// are drawn.
constexpr int kDown = 0, kMove = 1, kUp = 2;
// Mode numbers as the type source returns them; 3 is also the mode the base fixture stores in
// VehicleManager.
constexpr int kTilt = 0, kJoystick = 1, kSteeringWheel = 2, kButtons = 3;

class MobileControlsTest : public RaceTest {
protected:
    void SetUp() override {
        // The base must run first: it starts the engine and loads the scene in which the controls
        // are created.
        RaceTest::SetUp();
        controls = &engine::GameObject::Create("mobile_controls").AddComponent<MobileControls>();
        // Both callbacks read the fixture's fields when called, so a test can switch mode or
        // visibility after set-up.
        controls->typeSource = [this] { return type; };
        controls->visibleSource = [this] { return visible; };
    }
    MobileControls* controls = nullptr;
    int type = kButtons;
    bool visible = true;
};

TEST_F(MobileControlsTest, ButtonsSteerWhileHeldAndThePedalsWorkWithASecondFinger) {
    controls->Pointer(1, kDown, controls->rightButton.center());
    EXPECT_EQ(controls->steer(), 1.0f);
    // A second finger on a pedal must leave the first finger's steering alone, hence the repeated
    // steer check.
    controls->Pointer(2, kDown, controls->gasPedal.center());
    EXPECT_EQ(controls->throttle(), 1.0f);
    EXPECT_EQ(controls->steer(), 1.0f);
    controls->Pointer(1, kUp, controls->rightButton.center());
    EXPECT_EQ(controls->steer(), 0.0f);
    controls->Pointer(3, kDown, controls->leftButton.center());
    EXPECT_EQ(controls->steer(), -1.0f);
    // Finger 3 still holds the left arrow here, so the pedals change from gas to brake while
    // steering is held.
    controls->Pointer(2, kUp, controls->gasPedal.center());
    controls->Pointer(4, kDown, controls->brakePedal.center());
    EXPECT_EQ(controls->throttle(), 0.0f);
    EXPECT_EQ(controls->brake(), 1.0f);
}

TEST_F(MobileControlsTest, JoystickSteersByTheKnobAndPushesThePedals) {
    type = kJoystick;
    const glm::vec2 c = controls->stickCentre;
    const float r = controls->stickRadius;
    // The press lands on the centre to take hold of the knob; the moves after it are measured from
    // there in units of the radius.
    controls->Pointer(1, kDown, c);
    controls->Pointer(1, kMove, c + glm::vec2(r * 0.5f, 0.0f));
    EXPECT_NEAR(controls->steer(), 0.5f, 1e-5f);
    controls->Pointer(1, kMove, c + glm::vec2(-3.0f * r, 0.0f));  // beyond the rim: clamped
    EXPECT_NEAR(controls->steer(), -1.0f, 1e-5f);
    // Up on the stick is gas and down is brake, in proportion: a full radius up gives throttle 1,
    // half a radius down gives brake 0.5.
    controls->Pointer(1, kMove, c + glm::vec2(0.0f, r));
    EXPECT_NEAR(controls->throttle(), 1.0f, 1e-5f);
    controls->Pointer(1, kMove, c + glm::vec2(0.0f, -0.5f * r));
    EXPECT_NEAR(controls->brake(), 0.5f, 1e-5f);
    controls->Pointer(1, kUp, c);
    EXPECT_EQ(controls->steer(), 0.0f);
    EXPECT_EQ(controls->knobOffset(), glm::vec2(0.0f));
}

TEST_F(MobileControlsTest, WheelTurnsByDraggingRoundItAndSpringsBackWhenLetGo) {
    type = kSteeringWheel;
    const glm::vec2 c = controls->wheelCentre;
    const float r = controls->wheelRadius * 0.8f;
    // Gives a point on a circle inside the rim, with angles running anticlockwise from the right,
    // so 90 degrees is the top of the wheel.
    auto at = [&](float degrees) {
        const float a = glm::radians(degrees);
        return c + r * glm::vec2(std::cos(a), std::sin(a));
    };
    controls->Pointer(1, kDown, at(90.0f));
    // Seven moves, at 90, 80 and so on down to 30; the first adds nothing and the other six add 10
    // degrees each. Clockwise counts as positive, and 60 degrees gives half steer.
    for (float a = 90.0f; a >= 30.0f; a -= 10.0f) controls->Pointer(1, kMove, at(a));  // clockwise by 60
    EXPECT_NEAR(controls->wheelDegrees(), 60.0f, 1e-3f);
    EXPECT_NEAR(controls->steer(), 0.5f, 1e-4f);
    controls->Pointer(1, kUp, at(30.0f));
    // Thirty frames are enough for the wheel to come home, and the exact comparisons require it to
    // land on zero, not merely close to it.
    Seconds(0.5f);
    EXPECT_EQ(controls->wheelDegrees(), 0.0f);
    EXPECT_EQ(controls->steer(), 0.0f);
}

TEST_F(MobileControlsTest, TiltModeIgnoresTouchesOnTheLeftAndHiddenControlsGiveNothing) {
    type = kTilt;
    controls->Pointer(1, kDown, controls->leftButton.center());
    Frames(1);
    // No sensor and the mouse never moved (headless): no steer at all, whatever the mouse's corner says.
    if (!engine::Input::hasAccelerometer()) {
        EXPECT_EQ(controls->steer(), 0.0f);
    }
    EXPECT_EQ(controls->throttle(), 0.0f);
    controls->Pointer(1, kUp, controls->leftButton.center());
    // The first finger has been lifted, so the second half starts with no touch held and tests
    // only that hidden controls ignore a press.
    visible = false;
    type = kButtons;
    controls->Pointer(2, kDown, controls->gasPedal.center());
    EXPECT_EQ(controls->throttle(), 0.0f);
}

TEST_F(MobileControlsTest, WindowPixelsMapToCanvasUnitsAsTheUiScales) {
    // Window y runs down from the top and canvas y runs up from the bottom. A 1280x720 window
    // scales by 1.5 to 1920x1080, so x 640 becomes 960, y 720 becomes 0 and y 0 becomes 1080.
    const glm::vec2 p = controls->WindowToCanvas({640.0f, 720.0f}, {1280.0f, 720.0f});
    EXPECT_NEAR(p.x, 960.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    const glm::vec2 top = controls->WindowToCanvas({0.0f, 0.0f}, {1280.0f, 720.0f});
    EXPECT_NEAR(top.y, 1080.0f, 1e-3f);
}

TEST_F(MobileControlsTest, TheGasPedalDrivesThePlayersCar) {
    // The test never calls SetInput on the car, so the presses must reach it through the
    // components while frames run.
    engine::GameObject::Create("PlayerInput").AddComponent<engine::PlayerInput>();
    engine::VehicleController& car = HeldPlayer({0.0f, 0.05f, 0.0f});
    Frames(1);
    controls->Pointer(1, kDown, controls->gasPedal.center());
    controls->Pointer(2, kDown, controls->rightButton.center());
    Seconds(2.0f);
    EXPECT_GT(car.SpeedKmh(), 15.0f);
    EXPECT_GT(car.transform().position().z, 1.0f);
    EXPECT_GT(car.transform().position().x, 0.05f);  // steering right is +x
    EXPECT_GT(car.EngineRpm(), 900.0f);
}

// Left to themselves the controls follow the package's switch, and only while there is a car to drive: after
// the crash lets the player's car go, they are gone from the screen.
TEST_F(MobileControlsTest, ByDefaultShownOnlyWhileThereIsAPlayersCar) {
    // Without a callback the controls decide for themselves. The steps below take away one
    // condition at a time: first no car, then the switch off, then the car deregistered with the
    // switch on.
    controls->visibleSource = nullptr;
    engine::VehicleManager::SetMobileControls(true);
    EXPECT_FALSE(controls->visible()) << "no player's car yet";
    HeldPlayer({0.0f, 0.05f, 0.0f});
    EXPECT_TRUE(controls->visible());
    engine::VehicleManager::SetMobileControls(false);
    EXPECT_FALSE(controls->visible());
    engine::VehicleManager::SetMobileControls(true);
    engine::VehicleManager::DeregisterPlayer();
    EXPECT_FALSE(controls->visible());
}

// On a canvas as the driving display has it, at each screen shape, a finger on a control where it is drawn
// works that control: the pedals hang from the right edge and the arrows from the left, and the controls'
// own hit areas follow them there.
TEST_F(MobileControlsTest, AFingerWhereAControlIsDrawnWorksItAtEveryScreenShape) {
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>().Stretch();
    engine::GameObject& touch = engine::GameObject::Create("touch", &canvas.transform());
    touch.AddComponent<engine::RectTransform>().Stretch();
    // The fixture's own controls exist as well, so the checks below read this second set, the one
    // that shares an object with the view.
    MobileControls& drawn = touch.AddComponent<MobileControls>();
    drawn.typeSource = [] { return kButtons; };
    drawn.visibleSource = [] { return true; };
    touch.AddComponent<engine::MobileControlsView>();
    const engine::Canvas& scaler = *canvas.GetComponent<engine::Canvas>();
    // Three shapes, 4:3, 16:9 and a wider one, move the edges the controls hang from.
    for (const glm::ivec2 screen : {glm::ivec2{1024, 768}, glm::ivec2{1920, 1080}, glm::ivec2{2560, 1080}}) {
        engine::Input::SetWindowSize(screen.x, screen.y);
        // A frame must pass after the size change before positions are read, so that the layout
        // can follow the new window.
        Frames(1);
        for (const char* name : {"gas_pedal", "brake_pedal", "left_arrow", "right_arrow"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(screen.x) + "x" +
                         std::to_string(screen.y));
            auto* rt = engine::GameObject::Find(name)->GetComponent<engine::RectTransform>();
            ASSERT_TRUE(rt->Refresh());
            // Goes from the control's own rectangle to the canvas and then to window pixels, so
            // the finger lands where the control is drawn, not where its hit area is assumed to
            // be.
            const glm::vec2 at = scaler.CanvasToScreen(rt->localToCanvas().Apply(rt->rect().center()));
            engine::Input::InjectPointer({engine::PointerInput::Type::Down, 7, at});
            Frames(1);
            const std::string part(name);
            // All three outputs are checked for every control, so a touch that also worked a
            // neighbour would fail.
            EXPECT_EQ(drawn.throttle(), part == "gas_pedal" ? 1.0f : 0.0f);
            EXPECT_EQ(drawn.brake(), part == "brake_pedal" ? 1.0f : 0.0f);
            EXPECT_EQ(drawn.steer(), part == "left_arrow" ? -1.0f : part == "right_arrow" ? 1.0f : 0.0f);
            // The finger is lifted and a frame run before the next control, because the same id is
            // used again and a held press would carry over.
            engine::Input::InjectPointer({engine::PointerInput::Type::Up, 7, at});
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace game::testing
