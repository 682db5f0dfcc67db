// The graphics level in a level and its small effects: view distance and post-processing per level, the
// colour fringe that speed drives, the car shaders, the wheel blur, the capped-rate camera and the frame-rate
// read-out.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/race/GraphicsHandler.h"
#include "game/race/GraphicsSetting.h"
#include "game/race/ReflectionCamLimiter.h"
#include "game/race/ShowFPS.h"
#include "game/race/WheelBlurringController.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

using engine::GameObject;

// Makes a profile whose name tells the tests which one was applied, with an aberration setting of
// its own so that the routine has an intensity to drive.
std::shared_ptr<engine::PostProfile> Profile(const char* name) {
    auto p = engine::PostProfile::Create(name);
    p->chromaticAberration = engine::ChromaticAberration{};
    return p;
}

class GraphicsTest : public RaceTest {
protected:
    void TearDown() override {
        // Render settings are static, so a level's multisampling or vertex lighting would
        // otherwise carry over into the next test.
        engine::RenderSettings::Reset();
        RaceTest::TearDown();
    }

    // A level's graphics objects: the main camera with its layer, the volume and the setting.
    GraphicsSetting& BuildSetting() {
        // Each call creates a fresh set of objects and points cam at the new camera. A test that
        // builds more than once has to destroy the earlier set itself.
        GameObject& eye = GameObject::Create("Main Camera");
        cam = &eye.AddComponent<engine::Camera>();
        GraphicsSetting& s = GameObject::Create("GraphicsSetting").AddComponent<GraphicsSetting>();
        s.postProcessLayer = &eye.AddComponent<engine::PostProcessLayer>();
        s.postProcessVolume = &GameObject::Create("PostProcess").AddComponent<engine::PostProcessVolume>();
        s.medium = Profile("medium");
        s.ultra = Profile("ultra");
        s.cam = cam;
        return s;
    }

    engine::Camera* cam = nullptr;
};

TEST_F(GraphicsTest, EachLevelSetsItsViewDistanceAndPostProcessing) {
    struct Case {
        int graphics;
        float farClip;
        const char* profile;  // nullptr: post-processing off
    };
    for (const Case& c : {Case{0, 100.0f, nullptr}, Case{1, 150.0f, "medium"}, Case{2, 200.0f, "ultra"}}) {
        SCOPED_TRACE(c.graphics);
        Save::save.graphics = c.graphics;
        GraphicsSetting& s = BuildSetting();
        Frames(1);
        s.Init();
        EXPECT_FLOAT_EQ(cam->farClipPlane, c.farClip);
        EXPECT_EQ(s.postProcessLayer->enabled(), c.profile != nullptr);
        EXPECT_EQ(s.postProcessVolume->enabled(), c.profile != nullptr);
        EXPECT_EQ(s.IsRunning("IChromatic"), c.profile != nullptr) << "no aberration routine at level 0";
        if (c.profile) {
            ASSERT_NE(s.postProcessVolume->profile, nullptr);
            EXPECT_EQ(s.postProcessVolume->profile->name, c.profile);
            // The setting must hold the very object inside the volume's profile; writing intensity
            // to a separate one would not reach the volume.
            EXPECT_EQ(s.chromatic,
                      s.postProcessVolume->profile->TryGetSettings<engine::ChromaticAberration>());
        }
        // The next pass builds a new camera, setting and volume, so this set goes first. The layer
        // sits on the camera's object and is destroyed with it.
        GameObject::Destroy(s.gameObject());
        GameObject::Destroy(cam->gameObject());
        GameObject::Destroy(s.postProcessVolume->gameObject());
        Frames(1);
    }
}

TEST_F(GraphicsTest, AberrationFollowsSpeedInTheChaseViewsAndFadesInTheCockpitAfterACrashAndWhilePaused) {
    Save::save.graphics = 2;
    Save::save.camera = 1;
    GraphicsSetting& s = BuildSetting();
    engine::VehicleController& car = HeldPlayer();
    Frames(1);
    s.Init();
    ASSERT_NE(s.chromatic, nullptr);
    engine::Time::timeScale = 0.0f;  // the car keeps its speed; the steps are taken by hand
    SetSpeed(car, 250.0f);
    s.Step();
    // Speed 250 gives 2.5, a hundredth of the speed, in a single step.
    EXPECT_NEAR(s.chromatic->intensity, 2.5f, 0.02f);

    Save::save.camera = 0;  // the cockpit: fades by a fifth a step even at speed
    s.Step();
    EXPECT_NEAR(s.chromatic->intensity, 2.0f, 0.02f);
    // The fade is proportional, not a fixed amount: 2.5 x 0.8 = 2.0, then 2.0 x 0.8 = 1.6.
    s.Step();
    EXPECT_NEAR(s.chromatic->intensity, 1.6f, 0.02f);

    // Returning to a chase view restores the full value in one step; only the way down is gradual.
    Save::save.camera = 2;
    s.Step();
    EXPECT_NEAR(s.chromatic->intensity, 2.5f, 0.02f);
    // The time scale has been zero since before the first step, so this fade comes from the pause
    // event and not from stopped time.
    GlobalEvent::openPauseMenu.Raise();
    s.Step();
    EXPECT_NEAR(s.chromatic->intensity, 2.0f, 0.02f);
    GlobalEvent::closePauseMenu.Raise();
    s.Step();
    EXPECT_NEAR(s.chromatic->intensity, 2.5f, 0.02f);
    // The pause was closed first, so the crash alone accounts for this drop.
    GlobalEvent::crash.Raise();
    s.Step();
    EXPECT_NEAR(s.chromatic->intensity, 2.0f, 0.02f);
}

TEST_F(GraphicsTest, TheAberrationRoutineStepsEveryTenthOfAScaledSecond) {
    Save::save.graphics = 1;
    // In the cockpit view each step multiplies the intensity by 0.8, which lets the final value
    // count the steps taken.
    Save::save.camera = 0;
    GraphicsSetting& s = BuildSetting();
    Frames(1);
    s.Init();
    ASSERT_NE(s.chromatic, nullptr);
    s.chromatic->intensity = 1.0f;
    // 0.35 seconds ends midway between the third and fourth steps, so frame rounding cannot change
    // the count: 0.8 x 0.8 x 0.8 = 0.512.
    Seconds(0.35f);
    EXPECT_NEAR(s.chromatic->intensity, 0.512f, 1e-4f) << "three steps of 0.8";
    engine::Time::timeScale = 0.0f;
    Seconds(1.0f);
    EXPECT_NEAR(s.chromatic->intensity, 0.512f, 1e-4f) << "a pause freezes the routine";
}

TEST_F(GraphicsTest, CarShadersAndMultisamplingFollowTheLevelAtStartAndOnEveryChange) {
    // Every car starts on the Standard shader, so finding Mobile after Init at level 0 proves that
    // the handler switched it.
    for (CarInfo& info : GlobalCarHandler::carList) info.material = engine::Material::Create("Standard");
    GameObject& eye = GameObject::Create("MenuCamera");
    eye.AddComponent<engine::Camera>();
    GraphicsHandler& h = GameObject::Create("GraphicsHandler").AddComponent<GraphicsHandler>();
    h.postProcessLayer = &eye.AddComponent<engine::PostProcessLayer>();
    h.postProcessVolume = &GameObject::Create("PostProcess").AddComponent<engine::PostProcessVolume>();
    h.medium = Profile("medium");
    h.ultra = Profile("ultra");
    Frames(1);
    Save::save.graphics = 0;
    h.Init();
    for (const CarInfo& info : GlobalCarHandler::carList) EXPECT_EQ(info.material->shader(), "Mobile");
    EXPECT_EQ(engine::RenderSettings::antiAliasing, 0);
    EXPECT_FALSE(h.postProcessLayer->enabled());

    struct Case {
        int graphics;
        const char* shader;
        int samples;
        const char* profile;
    };
    // The levels run downwards to end at 0, which checks that shaders, samples and post-processing
    // are also turned back after having been on.
    for (const Case& c :
         {Case{2, "Standard", 4, "ultra"}, Case{1, "Standard", 2, "medium"}, Case{0, "Mobile", 0, nullptr}}) {
        SCOPED_TRACE(c.graphics);
        Save::save.graphics = c.graphics;
        // Init is not called again: the event alone must apply the level, and the saved value has
        // to be written before it is raised.
        GlobalEvent::newGraphics.Raise();
        for (const CarInfo& info : GlobalCarHandler::carList) EXPECT_EQ(info.material->shader(), c.shader);
        EXPECT_EQ(engine::RenderSettings::antiAliasing, c.samples);
        EXPECT_EQ(engine::RenderSettings::vertexLighting, c.graphics == 0);
        EXPECT_EQ(h.postProcessLayer->enabled(), c.profile != nullptr);
        EXPECT_EQ(h.postProcessVolume->enabled(), c.profile != nullptr);
        if (c.profile) {
            EXPECT_EQ(h.postProcessVolume->profile->name, c.profile);
        }
    }
}

TEST_F(GraphicsTest, WheelBlurFadesInAndSmearsWithSpeed) {
    GameObject& car = GameObject::Create("car");
    GameObject& sharp = GameObject::Create("wheel", &car.transform());
    GameObject& blurred = GameObject::Create("wheel_blur", &car.transform());
    auto own = engine::Material::Create("Transparent");
    auto blur = engine::Material::Create("Transparent");
    auto& renderer = blurred.AddComponent<engine::MeshRenderer>(
        engine::MeshBuilder().Plane({1, 1}, glm::vec4(1)).Build(), own);
    // The blur material goes in the second slot. The first slot's material must turn see-through,
    // while the speed cases below read only this one.
    renderer.sharedMaterials.push_back(blur);
    WheelBlurringController& w = car.AddComponent<WheelBlurringController>();
    w.regularWheel = &sharp;
    w.blurredWheel = &blurred;
    Frames(1);
    EXPECT_FLOAT_EQ(own->GetFloat("_Transparency"), 0.0f)
        << "the blurred wheel's own material is see-through";

    struct Case {
        float speed, transparency, blurLevel;
        bool sharpShown;
    };
    // Transparency rises first, then the smear: speed 10 is half visible, 20 fully visible with no
    // smear, 70 half smeared. Speeds of -5 and 200 are held at 0 and 1. The sharp wheel still
    // shows at 20 and is hidden by 70.
    for (const Case& c : {Case{-5, 0, 0, true}, Case{10, 0.5f, 0, true}, Case{20, 1, 0, true},
                          Case{70, 1, 0.5f, false}, Case{200, 1, 1, false}}) {
        SCOPED_TRACE(c.speed);
        w.currentSpeed = c.speed;
        Frames(1);
        EXPECT_NEAR(blur->GetFloat("_Transparency"), c.transparency, 1e-5f);
        EXPECT_NEAR(blur->GetFloat("_BlurLevel"), c.blurLevel, 1e-5f);
        EXPECT_EQ(sharp.activeSelf(), c.sharpShown);
    }

    // Driven by the ramp: 4 a second, held between 0 and 250.
    car.AddComponent<IncreaseSpeedValue>();
    w.currentSpeed = 0.0f;
    // Two seconds at 4 a second give 8.
    Seconds(2.0f);
    EXPECT_NEAR(w.currentSpeed, 8.0f, 0.1f);
    // One more second would reach 253, so the upper limit has to hold it at 250.
    w.currentSpeed = 249.0f;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(w.currentSpeed, 250.0f);
}

TEST_F(GraphicsTest, TheCappedRateCameraDrawsFivePerSecondAndStopsWhenDestroyed) {
    auto render = engine::RenderSystem::CreateHeadless();
    ASSERT_NE(render, nullptr);
    GameObject& probe = GameObject::Create("reflection_camera");
    engine::Camera& camera = probe.AddComponent<engine::Camera>();
    std::vector<float> drawnAt;
    // Records the game time of every draw, so the test can check the spacing as well as the
    // number.
    camera.AddPostRender([&](engine::Camera&) { drawnAt.push_back(engine::Time::time()); });
    ReflectionCamLimiter& limiter = probe.AddComponent<ReflectionCamLimiter>();
    EXPECT_FLOAT_EQ(limiter.FPS, 5.0f);
    Seconds(1.05f);
    // At least five draws are needed for the spacing loop to mean anything; five a second puts
    // them 0.2 seconds apart.
    ASSERT_GE(drawnAt.size(), 5u);
    for (size_t i = 1; i < drawnAt.size(); ++i) EXPECT_NEAR(drawnAt[i] - drawnAt[i - 1], 0.2f, 0.02f);
    EXPECT_FALSE(camera.enabled()) << "off between its frames";

    // Only the limiter is destroyed; the camera and its callback stay, so a surviving repeating
    // call would still add to drawnAt.
    GameObject::Destroy(limiter);
    Frames(1);
    const size_t before = drawnAt.size();
    // Switched off by hand so that the camera does not draw on its own and hide what is being
    // tested.
    camera.SetEnabled(false);
    Seconds(1.0f);
    EXPECT_EQ(drawnAt.size(), before) << "its repeating call went with it";
}

TEST_F(GraphicsTest, FrameRateReadOutSizesItsTextAndFormatsItsThreeForms) {
    ShowFPS& fps = GameObject::Create("ShowFPS").AddComponent<ShowFPS>();
    // Both sizes match a thirtieth of the height rounded down: 1080 gives 36, and 719 gives 23.97,
    // so 23.
    EXPECT_EQ(fps.FontSizeFor(1080), 36);
    EXPECT_EQ(fps.FontSizeFor(719), 23);
    // With automatic sizing off, the height no longer matters.
    fps.autoFontSize = false;
    EXPECT_EQ(fps.FontSizeFor(1080), 20);

    // 1/64 and 1/32 are exact in binary, so the rounding checks are free of float error: 15.625 ms
    // prints as 15.6, and 31.25 is a true tie.
    fps.deltaTime = 1.0f / 64.0f;
    fps.fpsType = FPSType::All;
    EXPECT_EQ(fps.Text(), "15.6 ms (64 fps)");
    fps.fpsType = FPSType::FPS;
    EXPECT_EQ(fps.Text(), "64 fps");
    fps.fpsType = FPSType::Millisec;
    fps.deltaTime = 1.0f / 32.0f;  // 31.25 ms: a half rounds up
    EXPECT_EQ(fps.Text(), "31.3 ms");
    EXPECT_EQ(ShowFPS::Color(FPSColor::Yellow), glm::vec4(1.0f, 0.92156863f, 0.015686275f, 1.0f));

    // Smoothed: a tenth of the way to each frame's time.
    fps.deltaTime = 0.0f;
    Frames(1);
    EXPECT_NEAR(fps.deltaTime, kFrame * 0.1f, 1e-6f);
    // Each frame leaves nine tenths of the gap, so after 200 more almost nothing remains and the
    // value has settled on the frame time.
    Frames(200);
    EXPECT_NEAR(fps.deltaTime, kFrame, 1e-4f);
}

}  // namespace
}  // namespace game::testing
