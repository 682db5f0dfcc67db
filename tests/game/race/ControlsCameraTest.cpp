// Control modes and camera views: the mode buttons, the camera cycle with the hand and the virtual camera's
// targets.

#include <functional>
#include "engine/ui/Image.h"

#include "engine/services/VirtualCamera.h"
#include "engine/vehicle/PlayerCamera.h"
#include "game/race/CarCamera.h"
#include "game/race/ShowHand.h"
#include "game/race/UICarControl.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

using Mode = engine::CameraMode;

// Fixture for the control and view tests. It builds a player camera, a hand object parented to it,
// a ShowHand pointing at that hand, and a UICarControl with four button and icon pairs. The tests
// write the stored choice into Save::save, call the control directly, and read the result back
// from the camera, the hand, the sprites and the vehicle manager.
class ControlsCameraTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        camera = &engine::GameObject::Create("Main Camera").AddComponent<engine::PlayerCamera>();
        hand = &engine::GameObject::Create("hand", &camera->transform());
        engine::GameObject::Create("ShowHand").AddComponent<ShowHand>().hand = hand;
        controls = &engine::GameObject::Create("UICarControl").AddComponent<UICarControl>();
        // The control holds sprite names rather than sprites; ExpectSelected looks up the same two
        // names through TestSprite, so the strings have to match in both places.
        controls->active_sprite = "on";
        controls->noActive_sprite = "off";
        TestSprite("on");
        TestSprite("off");
        // The array index is the mode number: ControlGyro stores 0 and must light button 0,
        // ControlTouchScreen stores 3 and must light button 3.
        for (size_t i = 0; i < 4; ++i) {
            engine::GameObject& b = engine::GameObject::Create("control_button_" + std::to_string(i));
            controls->contol_button[i] = &b.AddComponent<engine::Image>();
            controls->contol_icon[i] =
                &engine::GameObject::Create("icon", &b.transform()).AddComponent<engine::Image>();
        }
    }
    // Checks all four pairs, so a button left lit from an earlier mode fails too. A mode that
    // matches no index, such as -1, requires every button to be off and every icon white.
    void ExpectSelected(int mode) {
        for (int i = 0; i < 4; ++i) {
            const auto n = static_cast<size_t>(i);
            EXPECT_EQ(controls->contol_button[n]->sprite(), TestSprite(i == mode ? "on" : "off")) << i;
            EXPECT_EQ(controls->contol_icon[n]->color(),
                      i == mode ? glm::vec4(0, 0, 0, 1) : glm::vec4(1, 1, 1, 1));
        }
    }

    engine::PlayerCamera* camera = nullptr;
    engine::GameObject* hand = nullptr;
    UICarControl* controls = nullptr;
};

TEST_F(ControlsCameraTest, InitAppliesTheSavedModeAndViewAndSetsTheHandWithoutAPress) {
    const struct {
        int camera;
        Mode mode;
        float distance;
        float height;
        bool hand;
    } cases[] = {{0, Mode::FirstPerson, 6.0f, 0.25f, true},
                 {1, Mode::ThirdPerson, 5.5f, 0.0f, false},
                 {2, Mode::ThirdPerson, 7.0f, 0.5f, false},
                 {5, Mode::ThirdPerson, 6.0f, 0.25f, false}};  // outside 0..2: the camera is left alone
    for (const auto& c : cases) {
        EventLog events;
        // Known starting values make untouched fields visible: view 0 changes only the mode, so
        // 6.0 and 0.25 must survive, and with 5 nothing may change.
        camera->mode = Mode::ThirdPerson;
        camera->distance = 6.0f;
        camera->offset = {0.1f, 0.25f, 0.2f};
        Save::save.camera = c.camera;
        Save::save.controlCar = 2;
        controls->Init();
        EXPECT_EQ(camera->mode, c.mode) << c.camera;
        EXPECT_EQ(camera->distance, c.distance);
        // A view may move only the height; x and z keep the 0.1 and 0.2 set above.
        EXPECT_EQ(camera->offset, glm::vec3(0.1f, c.height, 0.2f));
        // The hand is not reset between cases, so view 1 has to hide what view 0 showed.
        EXPECT_EQ(hand->activeSelf(), c.hand);
        // Applying a view raises switchCamera, while choseCamera marks a press: Init gives 1 and
        // 0, one Camera() call gives 1 and 1.
        EXPECT_EQ(events.switchCamera, 1);
        EXPECT_EQ(events.choseCamera, 0);
        ExpectSelected(2);
        EXPECT_EQ(static_cast<int>(engine::VehicleManager::mobileControlType()), 2);
    }
}

TEST_F(ControlsCameraTest, CameraButtonCyclesTwoToZeroShowingTheHand) {
    EventLog events;
    // Starting from the last view tests the wrap first: 2 goes to 0, then 0 to 1.
    Save::save.camera = 2;
    controls->Camera();
    EXPECT_EQ(Save::save.camera, 0);
    EXPECT_EQ(camera->mode, Mode::FirstPerson);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(events.choseCamera, 1);
    EXPECT_EQ(events.switchCamera, 1);
    controls->Camera();
    EXPECT_EQ(Save::save.camera, 1);
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(camera->distance, 5.5f);
}

TEST_F(ControlsCameraTest, EachModeButtonStoresShowsAppliesAndRaisesEvenWhenAlreadyChosen) {
    EventLog events;
    const struct {
        std::function<void(UICarControl&)> press;
        int mode;
    } cases[] = {{[](UICarControl& u) { u.ControlGyro(); }, 0},
                 {[](UICarControl& u) { u.ControlJoystick(); }, 1},
                 {[](UICarControl& u) { u.ControlSteeringWheel(); }, 2},
                 {[](UICarControl& u) { u.ControlTouchScreen(); }, 3},
                 {[](UICarControl& u) { u.ControlTouchScreen(); }, 3}};
    std::vector<int> expected;
    for (const auto& c : cases) {
        c.press(*controls);
        expected.push_back(c.mode);
        EXPECT_EQ(Save::save.controlCar, c.mode);
        EXPECT_EQ(static_cast<int>(engine::VehicleManager::mobileControlType()), c.mode);
        ExpectSelected(c.mode);
    }
    // The last case repeats mode 3, so the log must read 0, 1, 2, 3, 3: a press that changes
    // nothing still raises the event.
    EXPECT_EQ(events.control, expected);
}

TEST_F(ControlsCameraTest, ASavedModeOutsideTheFourSelectsNothingAndKeepsTheType) {
    // A valid type set beforehand shows that Init with 7 leaves it alone.
    engine::VehicleManager::SetMobileControlType(engine::MobileControlType{1});
    Save::save.controlCar = 7;
    controls->Init();
    ExpectSelected(-1);
    EXPECT_EQ(static_cast<int>(engine::VehicleManager::mobileControlType()), 1);
}

TEST_F(ControlsCameraTest, VirtualCameraFollowsAndLooksAtThePlayersCar) {
    engine::VirtualCamera& rig = engine::GameObject::Create("camera_0").AddComponent<engine::VirtualCamera>();
    CarCamera& carCamera = engine::GameObject::Create("CarCamera").AddComponent<CarCamera>();
    carCamera.camera_0 = &rig;
    // The player has to exist before Init, because the targets are checked straight after it with
    // no frame in between.
    engine::VehicleController& player = HeldPlayer();
    carCamera.Init();
    EXPECT_EQ(rig.Follow, &player.transform());
    EXPECT_EQ(rig.LookAt, &player.transform());
}

}  // namespace
}  // namespace game::testing
