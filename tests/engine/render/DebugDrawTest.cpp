// Lines and the debug view through the frame loop's drawing step, offscreen, read back pixel by pixel: a
// line renderer's ribbon lies where its points project, in its colour and width, and nowhere when culled,
// hidden or switched off; debug shapes are asked for and drawn only while the debug view is on, and a frame
// with both takes nothing from the heap once it has settled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Gizmos.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

// Every allocation of the program is counted, so the steady-frame test can see the frame's. Not under the
// address sanitizer: the GL driver's compiler pairs its own allocations with ours there, which the sanitizer
// reports as a mismatch; the release build counts.
#if defined(__SANITIZE_ADDRESS__)
#define RUSHLANE_KEEP_OPERATOR_NEW
#endif
#include "bench/common/AllocationCounter.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// The expected pixel widths rest on this height. At 10 units a 60 degree view is 2 * 10 * tan(30)
// = 11.55 units high, which makes 180 / 11.55 = 15.6 pixels a unit.
constexpr int kWidth = 320, kHeight = 180;
const glm::ivec3 kBlack(0, 0, 0);

// Draws a few shapes of its own from OnDrawGizmos and counts the calls.
class ShapeProbe : public Component {
public:
    int calls = 0;
    bool colour = true;  // false: leaves the colour as it finds it
    glm::vec3 lineFrom{-3, -1, 10}, lineTo{3, -1, 10};
    glm::vec3 wireCenter{-2, 1, 10};
    glm::vec3 ballCenter{2, 1, 10};
    // Issues exactly three shapes a call, the number the steady-frame test expects in
    // stats().gizmos. The colour is set before the first shape because it applies to the shapes
    // drawn after it.
    void OnDrawGizmos() override {
        ++calls;
        if (colour)
            Gizmos::SetColor({0, 1, 0, 1});
        Gizmos::DrawLine(lineFrom, lineTo);
        Gizmos::DrawWireSphere(wireCenter, 1.0f);
        Gizmos::DrawSphere(ballCenter, 0.6f);
    }
};

// Holds an engine, an offscreen render system and one camera at the origin looking down +z on
// black. A test places lines or shapes, calls Frame to draw and read back the picture, and then
// asks for the colour where a world point lands.
class DebugDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        services_.emplace();
        // These settings are static, so changes by an earlier test are undone first. Fog would
        // tint the exact colours compared here, and a picture drawn at a changing resolution could
        // not be checked pixel by pixel.
        RenderSettings::Reset();
        RenderSettings::fog = false;
        RenderSettings::dynamicResolution = false;
        std::string error;
        // Skipping here keeps the test body from running, but TearDown still runs, with system_
        // null.
        if (!OpenOffscreen(error))
            GTEST_SKIP() << "no offscreen GL context here: " << error;
        GameObject& eye = GameObject::Create("cam");
        camera_ = &eye.AddComponent<Camera>();
        camera_->clearFlags = ClearFlags::SolidColor;
        camera_->backgroundColor = {0, 0, 0, 1};
    }
    bool OpenOffscreen(std::string& error) {
        WindowOptions options;
        options.mode = WindowOptions::Mode::Offscreen;
        options.width = kWidth;
        options.height = kHeight;
        system_ = RenderSystem::Create(options, error);
        return system_ != nullptr;
    }
    void TearDown() override {
        // The engine and its objects go before the render system, the reverse of what the member
        // order would do by itself. Resetting an empty holder does nothing, so a test may call
        // TearDown itself to swap the render system, and the second call at its end does no harm.
        // From then on camera_ points at a destroyed object.
        services_.reset();
        system_.reset();
    }

    // The reference holds until the object is destroyed or the engine is reset; the engine owns
    // the component.
    LineRenderer& MakeLine(const char* name, std::vector<glm::vec3> points, glm::vec4 color, float width) {
        GameObject& o = GameObject::Create(name);
        auto& line = o.AddComponent<LineRenderer>();
        line.SetPositions(points);
        line.SetColor(color);
        line.SetWidth(width);
        return line;
    }
    // Every pixel helper reads the picture stored here, so a change to the scene shows in them
    // only after another call.
    void Frame() {
        Loop::Frame(kDt);
        system_->renderer()->ReadPixels(rgba_, w_, h_);
    }
    // Where a world point lands on the picture, in pixels from the top left.
    glm::vec2 Project(glm::vec3 p) const {
        // The camera position is taken off in double precision before the cast to float, and the
        // matrix works relative to the camera. At z = 100000 neighbouring floats are 0.0078 apart,
        // an error that would otherwise enter the projection. The vertical axis is flipped because
        // picture rows run downwards: the point (0, -1, 10) seen from the origin lands at y = 90 +
        // 15.6 = 105.6.
        const CameraView view = camera_->View();
        const Frustum f(view, static_cast<float>(kWidth) / kHeight);
        const glm::vec4 clip = f.viewProjection() * glm::vec4(glm::vec3(glm::dvec3(p) - view.position), 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight};
    }
    glm::ivec3 Pixel(glm::vec2 at) const {
        // Points off the picture read the nearest edge pixel instead of going out of bounds. Frame
        // must have run before, since with w_ and h_ still 0 the upper bound would lie below the
        // lower one.
        const int x = std::clamp(static_cast<int>(at.x), 0, w_ - 1);
        const int y = std::clamp(static_cast<int>(at.y), 0, h_ - 1);
        const size_t i = (static_cast<size_t>(y) * w_ + x) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
    }
    glm::ivec3 PixelOf(glm::vec3 world) const { return Pixel(Project(world)); }
    // Pixels of the column through `at` that are far from black.
    int LitInColumn(glm::vec2 at) const {
        int n = 0;
        // Adding 0.5 samples the middle of each row. Anything not exactly black counts, so other
        // things in the same column would add to a ribbon's width.
        for (int y = 0; y < h_; ++y) n += Pixel({at.x, static_cast<float>(y) + 0.5f}) != kBlack ? 1 : 0;
        return n;
    }
    int LitPixels() const {
        int n = 0;
        // The OR of the three channels is at least as large as the brightest one, so a pixel with
        // any channel above 8 counts, while values of a few steps above black do not.
        for (size_t i = 0; i < rgba_.size(); i += 4)
            n += (rgba_[i] | rgba_[i + 1] | rgba_[i + 2]) > 8 ? 1 : 0;
        return n;
    }
    const RenderStats& stats() const { return system_->renderer()->stats(); }

    // Optional, so that a test can destroy the engine and build a new one for another render
    // system.
    std::optional<Engine> services_;
    std::unique_ptr<RenderSystem> system_;
    Camera* camera_ = nullptr;
    // Four bytes a pixel, row after row from the top, as Pixel indexes them.
    std::vector<std::uint8_t> rgba_;
    int w_ = 0, h_ = 0;
};

TEST_F(DebugDrawTest, RibbonLiesWhereItsPointsProjectInItsColourAndWidth) {
    struct Case {
        const char* name;
        glm::vec3 eye;  // the camera looks down +z from here; the line lies 10 ahead across the view
    } cases[] = {
        {"at the origin", {0, 0, 0}},
        {"far down the road", {0, 0, 100000}},
        {"to one side and up", {40, 6, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera_->transform().SetPosition(c.eye);
        // The ends are worked out in float, so in the case far down the road the line also tests
        // drawing at large coordinates, where a world position keeps few fractional digits.
        const glm::vec3 a = c.eye + glm::vec3(-3, 0, 10), b = c.eye + glm::vec3(3, 0, 10);
        LineRenderer& line = MakeLine("route", {a, b}, {1, 0, 0, 1}, 0.5f);
        Frame();
        EXPECT_EQ(stats().lines, 1);
        for (float t : {0.1f, 0.5f, 0.9f}) EXPECT_EQ(PixelOf(glm::mix(a, b, t)), glm::ivec3(255, 0, 0)) << t;
        // The ribbon reaches 0.25 to either side of its centre, so a point 0.6 above is 0.35
        // units, or about 5 pixels, clear of it.
        EXPECT_EQ(PixelOf(c.eye + glm::vec3(0, 0.6f, 10)), kBlack) << "above the ribbon";
        EXPECT_EQ(PixelOf(c.eye + glm::vec3(3.6f, 0, 10)), kBlack) << "past its end";
        // 0.5 units at 10 units through a 60 degree view 180 pixels high: 7.8 pixels across.
        const int across = LitInColumn(Project(c.eye + glm::vec3(0, 0, 10)));
        EXPECT_NEAR(across, 7.8, 1.5);
        // Each case expects a count of one line, so this one must be gone before the next is made.
        GameObject::Destroy(line.gameObject());
    }
}

TEST_F(DebugDrawTest, WidthAndColourRunFromStartToEnd) {
    LineRenderer& line = MakeLine("fade", {{-4, 0, 10}, {0, 0, 10}, {4, 0, 10}}, {1, 1, 1, 1}, 0.2f);
    line.startColor = {1, 0, 0, 1};
    line.endColor = {0, 0, 1, 1};
    line.startWidth = 0.2f;
    line.endWidth = 1.2f;
    Frame();
    const glm::ivec3 start = PixelOf({-3.8f, 0, 10}), end = PixelOf({3.8f, 0, 10}),
                     middle = PixelOf({0, 0, 10});
    EXPECT_GT(start.r, 230);
    EXPECT_LT(start.b, 25);
    EXPECT_GT(end.b, 230);
    EXPECT_LT(end.r, 25);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
    // 0.2 -> 1.2 units along the length, 15.6 pixels a unit at this distance.
    EXPECT_NEAR(LitInColumn(Project({-3.8f, 0, 10})), 0.225 * 15.6, 1.5);
    EXPECT_NEAR(LitInColumn(Project({3.8f, 0, 10})), 1.175 * 15.6, 1.5);
}

TEST_F(DebugDrawTest, LoopClosesTheShapeAndLocalPointsFollowTheObject) {
    // The points run along the bottom, up the right side and back along the top, so the left side
    // at x = -2 exists only when the loop is closed.
    const std::vector<glm::vec3> square = {{-2, -2, 10}, {2, -2, 10}, {2, 2, 10}, {-2, 2, 10}};
    LineRenderer& line = MakeLine("square", square, {1, 1, 0, 1}, 0.3f);
    Frame();
    EXPECT_EQ(PixelOf({-2, 0, 10}), kBlack) << "open: the last point does not join the first";
    EXPECT_EQ(PixelOf({0, -2, 10}), glm::ivec3(255, 255, 0));
    line.loop = true;
    Frame();
    EXPECT_EQ(PixelOf({-2, 0, 10}), glm::ivec3(255, 255, 0));

    // The points now count from the object, so moving it by one carries the left side from x = -2
    // to x = -1. The stored points themselves must not change.
    line.useWorldSpace = false;
    line.transform().SetPosition({1, 0, 0});
    Frame();
    EXPECT_EQ(PixelOf({-2, 0, 10}), kBlack) << "the whole square moved one unit right";
    EXPECT_EQ(PixelOf({-1, 0, 10}), glm::ivec3(255, 255, 0));
    EXPECT_EQ(line.GetPosition(0), glm::vec3(-2, -2, 10)) << "the points stay as set";
}

TEST_F(DebugDrawTest, LinesOutsideTheViewHiddenOrOffAreNotDrawn) {
    LineRenderer& line = MakeLine("route", {{-3, 0, 10}, {3, 0, 10}}, {1, 0, 0, 1}, 0.5f);
    struct Case {
        const char* name;
        std::function<void()> change, undo;
        // A line outside the view or on a layer left out counts as culled. One that is switched
        // off, inactive or too short to draw counts in neither number.
        int drawn, culled;
    } cases[] = {
        {"behind the camera",
         [&] {
             line.SetPositions(std::vector<glm::vec3>{{-3, 0, -10}, {3, 0, -10}});
         },
         [&] {
             line.SetPositions(std::vector<glm::vec3>{{-3, 0, 10}, {3, 0, 10}});
         },
         0, 1},
        {"past the far clip", [&] { camera_->farClipPlane = 5.0f; }, [&] { camera_->farClipPlane = 1000.0f; },
         0, 1},
        {"on a layer the camera leaves out", [&] { line.gameObject().SetLayer(5); },
         [&] { line.gameObject().SetLayer(0); }, 0, 1},
        {"switched off", [&] { line.SetEnabled(false); }, [&] { line.SetEnabled(true); }, 0, 0},
        {"its object inactive", [&] { line.gameObject().SetActive(false); },
         [&] { line.gameObject().SetActive(true); }, 0, 0},
        {"a single point", [&] { line.SetPositionCount(1); },
         [&] {
             line.SetPositions(std::vector<glm::vec3>{{-3, 0, 10}, {3, 0, 10}});
         },
         0, 0},
    };
    // Clears bit 5 of the mask and leaves the others set, so a line on layer 0 is drawn and one on
    // layer 5 is not.
    camera_->cullingMask = ~(1u << 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws the unchanged line first, which also proves that the previous case's undo brought
        // it back; otherwise a later zero could come from an earlier change.
        Frame();
        ASSERT_EQ(stats().lines, 1);
        c.change();
        Frame();
        EXPECT_EQ(stats().lines, c.drawn);
        EXPECT_EQ(stats().linesCulled, c.culled);
        EXPECT_EQ(LitPixels(), 0);
        c.undo();
    }
}

// A line knows whether a camera sees it, from the frame just drawn, and a headless frame knows the same.
TEST_F(DebugDrawTest, ALineIsVisibleWhileSomeCameraSeesItDrawnAndHeadless) {
    struct Case {
        const char* name;
        std::function<void(LineRenderer&, Camera&)> arrange;
        bool seen;
    };
    const std::vector<glm::vec3> behind{{-3, 0, -10}, {3, 0, -10}};
    const Case cases[] = {
        {"ahead", [](LineRenderer&, Camera&) {}, true},
        {"behind the camera", [&](LineRenderer& l, Camera&) { l.SetPositions(behind); }, false},
        {"behind, seen by a second camera turned round",
         [&](LineRenderer& l, Camera&) {
             l.SetPositions(behind);
             GameObject& rear = GameObject::Create("rear");
             // Turned half round, this camera looks down -z, where the line lies. One camera that
             // sees the line is enough.
             rear.transform().SetEulerAngles({0, 180, 0});
             rear.AddComponent<Camera>().depth = 1.0f;
         },
         true},
        {"past the far clip", [](LineRenderer&, Camera& c) { c.farClipPlane = 5.0f; }, false},
        {"off to the side, wide enough to reach in",
         [](LineRenderer& l, Camera&) {
             // At this distance the view ends near x = 10.3. Half the width, 25, taken off x = 30
             // gives 5, which lies inside the view.
             l.SetPositions(std::vector<glm::vec3>{{30, 0, 10}, {40, 0, 10}});
             l.SetWidth(50.0f);
         },
         true},
        {"on a layer the camera leaves out", [](LineRenderer& l, Camera&) { l.gameObject().SetLayer(5); },
         false},
        {"a single point", [](LineRenderer& l, Camera&) { l.SetPositionCount(1); }, false},
        {"a debug-view line with the view off", [](LineRenderer& l, Camera&) { l.debugView = true; }, false},
        {"local points carried in front by its object",
         [&](LineRenderer& l, Camera&) {
             l.SetPositions(behind);
             l.useWorldSpace = false;
             // Moves the local points from z = -10 to z = 10, in front of the camera, so the
             // result must come from the transformed points and not from the stored ones.
             l.transform().SetPosition({0, 0, 20});
         },
         true},
    };
    // Declared outside the lambda because the checks at the end go on with the last case's camera
    // and line. Each case destroys the previous engine, so the pointers are good only for the
    // latest one.
    Camera* cam = nullptr;
    LineRenderer* line = nullptr;
    // Runs every case in a new engine, with or without drawing, and returns one answer a case. If
    // an offscreen context cannot be made, the list comes back short, and the size check after the
    // drawn run catches that.
    const auto look = [&](bool drawn) {
        std::vector<bool> seen;
        for (const Case& c : cases) {
            // Takes down what SetUp or the previous case built, so that no line, camera or setting
            // is carried over.
            TearDown();
            services_.emplace();
            RenderSettings::Reset();
            RenderSettings::dynamicResolution = false;
            if (drawn) {
                std::string error;
                if (!OpenOffscreen(error))
                    return seen;
            } else {
                system_ = RenderSystem::CreateHeadless();
            }
            cam = &GameObject::Create("cam").AddComponent<Camera>();
            cam->cullingMask = ~(1u << 5);
            line = &MakeLine("route", {{-3, 0, 10}, {3, 0, 10}}, {1, 0, 0, 1}, 0.5f);
            c.arrange(*line, *cam);
            Loop::Frame(kDt);
            seen.push_back(line->isVisible());
        }
        return seen;
    };
    // The headless run goes first so that cam and line are left pointing into the drawn run, which
    // the closing checks use.
    const std::vector<bool> headless = look(false);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(headless[i], cases[i].seen) << cases[i].name;
    const std::vector<bool> drawn = look(true);
    ASSERT_EQ(drawn.size(), std::size(cases)) << "the offscreen renderer went away between cases";
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(drawn[i], cases[i].seen) << cases[i].name;

    // It follows the line from frame to frame (the last case's, drawn), and a line switched off is not seen.
    ASSERT_TRUE(line->isVisible());
    cam->farClipPlane = 5.0f;
    Loop::Frame(kDt);
    EXPECT_FALSE(line->isVisible());
    cam->farClipPlane = 1000.0f;
    Loop::Frame(kDt);
    EXPECT_TRUE(line->isVisible());
    line->SetEnabled(false);
    // No frame runs in between: switching the line off must show at once, without waiting for the
    // next drawing.
    EXPECT_FALSE(line->isVisible());
}

// A line made for the debug view follows the view as it is switched, whether it was made before or after.
TEST_F(DebugDrawTest, ADebugViewLineIsDrawnOnlyWhileTheViewIsOn) {
    ASSERT_FALSE(Gizmos::Enabled());
    LineRenderer& route = MakeLine("route", {{-3, 0, 10}, {3, 0, 10}}, {1, 1, 0, 1}, 0.5f);
    route.debugView = true;
    MakeLine("guide", {{-3, -2, 10}, {3, -2, 10}}, {1, 0, 0, 1}, 0.5f);
    Frame();
    EXPECT_EQ(stats().lines, 1) << "only the everyday line";
    EXPECT_EQ(PixelOf({0, 0, 10}), kBlack);

    // Only the switch changes here and the line is not made anew, so the flag has to be looked at
    // again each frame.
    Gizmos::SetEnabled(true);
    Frame();
    EXPECT_EQ(stats().lines, 2);
    EXPECT_EQ(PixelOf({0, 0, 10}), glm::ivec3(255, 255, 0));

    Gizmos::SetEnabled(false);
    Frame();
    EXPECT_EQ(stats().lines, 1);
    EXPECT_EQ(PixelOf({0, 0, 10}), kBlack);
    EXPECT_EQ(PixelOf({0, -2, 10}), glm::ivec3(255, 0, 0)) << "the everyday line stays";
}

TEST_F(DebugDrawTest, SolidThingsHideALineAndTheRoadUnderItDoesNot) {
    auto unlit = Material::Create("Unlit");
    // An unlit 0.2 comes out as 0.2 * 255 = 51, the grey expected where the wall covers the line.
    unlit->SetColor("_Color", {0.2f, 0.2f, 0.2f, 1});
    GameObject& wall = GameObject::Create("wall");
    wall.AddComponent<MeshRenderer>(MeshBuilder().Box({2, 4, 0.2f}, glm::vec4(1.0f)).Build(), unlit);
    wall.transform().SetPosition({-2, 0, 6});
    GameObject& road = GameObject::Create("road");
    road.AddComponent<MeshRenderer>(MeshBuilder().Plane({20, 40}, glm::vec4(1.0f)).Build(), unlit);
    road.transform().SetPosition({0, -1.5f, 20});
    // One line across behind the wall, one painted flat on the road.
    MakeLine("behind", {{-4, 0, 10}, {4, 0, 10}}, {1, 0, 0, 1}, 0.4f);
    // This line has exactly the road's height, so the two are at equal depth. The line must win at
    // every distance, which is why several points along it are checked.
    MakeLine("on the road", {{0, -1.5f, 8}, {0, -1.5f, 30}}, {0, 0, 1, 1}, 0.6f);
    // From here the sight line to (-2, 0, 10) passes the wall's depth, z = 6, at x = -1.2 and
    // meets the wall, while the one to (2, 0, 10) passes at x = 1.2, clear of it.
    camera_->transform().SetPosition({0, 1, 0});
    Frame();
    EXPECT_EQ(PixelOf({-2, 0, 10}), glm::ivec3(51, 51, 51)) << "the wall is in front";
    EXPECT_EQ(PixelOf({2, 0, 10}), glm::ivec3(255, 0, 0));
    for (float z : {9.0f, 12.0f, 16.0f}) EXPECT_EQ(PixelOf({0, -1.5f, z}), glm::ivec3(0, 0, 255)) << z;
}

TEST_F(DebugDrawTest, ManyLinesGoToTheGpuInOneDraw) {
    MakeLine("one", {{-3, 0, 10}, {3, 0, 10}}, {1, 0, 0, 1}, 0.3f);
    Frame();
    // The draw count with a single line is the baseline, as it may include draws that have nothing
    // to do with lines. Seven more lines of another colour, width and point count must not raise
    // it.
    const int oneLine = stats().drawCalls;
    for (int i = 0; i < 7; ++i)
        MakeLine("more", {{-3, 0.5f * i - 1.5f, 12}, {3, 0.5f * i - 1.5f, 12}, {3, 0.5f * i - 1.2f, 14}},
                 {0, 1, 0, 1}, 0.1f);
    Frame();
    EXPECT_EQ(stats().lines, 8);
    EXPECT_EQ(stats().drawCalls, oneLine);
}

TEST_F(DebugDrawTest, ShapesAreAskedForAndDrawnOnlyWithTheDebugViewOn) {
    GameObject& o = GameObject::Create("driver");
    auto& probe = o.AddComponent<ShapeProbe>();
    auto& off = o.AddComponent<ShapeProbe>();
    // Sits on the same active object as the other probe, so a call to it could only mean that the
    // component's own switch was ignored.
    off.SetEnabled(false);
    ASSERT_FALSE(Gizmos::Enabled()) << "off unless asked for";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(LitPixels(), 0);

    Gizmos::SetEnabled(true);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(probe.calls, 3) << "once a drawn frame";
    EXPECT_EQ(off.calls, 0) << "a disabled component is not asked";
    const glm::ivec3 green(0, 255, 0);
    EXPECT_EQ(PixelOf({0, -1, 10}), green) << "the line";
    // The centre is at x = -2 and the radius is 1, so the outline crosses x = -1.
    EXPECT_EQ(PixelOf({-1, 1, 10}), green) << "the wire sphere's outline";
    EXPECT_EQ(PixelOf({-2, 1, 10}), kBlack) << "inside its outline";
    EXPECT_EQ(PixelOf({2, 1, 10}).r, 0) << "the solid sphere is filled";
    // Only a lower bound, which leaves room for shading on the solid sphere, unlike the flat
    // colour of the lines.
    EXPECT_GT(PixelOf({2, 1, 10}).g, 150);

    // A reflection camera tagged as the main one: the shapes still go over the screen's view.
    GameObject& probeEye = GameObject::Create("reflection");
    // The tag could make this camera the one chosen for the shapes, yet it renders into a cube
    // texture and not to the screen.
    probeEye.SetTag("MainCamera");
    probeEye.AddComponent<Camera>().targetCube = Texture::RenderCube(16);
    Frame();
    EXPECT_EQ(PixelOf({0, -1, 10}), green);
    GameObject::Destroy(probeEye);

    Gizmos::DrawLine({-3, 2, 10}, {3, 2, 10});  // outside OnDrawGizmos: ignored
    Frame();
    EXPECT_EQ(PixelOf({0, 2, 10}), kBlack);

    Gizmos::SetEnabled(false);
    Frame();
    // Three frames in the loop, one with the reflection camera and one after the stray DrawLine
    // make five; the last frame adds none.
    EXPECT_EQ(probe.calls, 5) << "not asked once the view is off";
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(DebugDrawTest, ShapesShowThroughWallsFaintlyAndEachComponentStartsWhite) {
    auto unlit = Material::Create("Unlit");
    // The wall has no green at all, so any green found in front of it comes from the shape behind.
    unlit->SetColor("_Color", {0, 0, 0.4f, 1});
    GameObject& wall = GameObject::Create("wall");
    wall.AddComponent<MeshRenderer>(MeshBuilder().Box({20, 1, 0.2f}, glm::vec4(1.0f)).Build(), unlit);
    wall.transform().SetPosition({0, -1, 5});
    GameObject& o = GameObject::Create("driver");
    o.AddComponent<ShapeProbe>();  // green, the line behind the wall
    auto& white = o.AddComponent<ShapeProbe>();
    // This probe draws after one that set green. Its line is white only if the colour is put back
    // to white between components.
    white.colour = false;
    white.lineFrom = {-3, 3, 20};
    white.lineTo = {3, 3, 20};
    // A route line beside them, for the picture: lines and shapes together.
    MakeLine("route", {{-4, 2.5f, 10}, {0, 2.8f, 12}, {4, 2.5f, 10}, {4, 2.5f, 16}}, {1, 0.6f, 0.1f, 1},
             0.3f);
    Gizmos::SetEnabled(true);
    Frame();
    const glm::ivec3 hidden = PixelOf({0, -1, 10});
    // In the open the line would give 255. The lower bound shows that it is still visible through
    // the wall, the upper one that it is dimmed.
    EXPECT_GT(hidden.g, 40);
    EXPECT_LT(hidden.g, 120) << "fainter than in the open";
    EXPECT_EQ(PixelOf({0, 3, 20}), glm::ivec3(255, 255, 255)) << "the second component did not set a colour";
    std::string error;
    EXPECT_TRUE(system_->Screenshot("/tmp/rushlane_debug_draw.png", error)) << error;
}

TEST_F(DebugDrawTest, NothingIsAskedForHeadless) {
    // Replaces the offscreen system that SetUp made. The camera goes with the old engine, so
    // camera_ must not be used below.
    TearDown();
    services_.emplace();
    system_ = RenderSystem::CreateHeadless();
    GameObject& o = GameObject::Create("driver");
    auto& probe = o.AddComponent<ShapeProbe>();
    Gizmos::SetEnabled(true);
    // Runs the loop directly and not through Frame, because a headless run has no picture to read
    // back.
    for (int i = 0; i < 3; ++i) Loop::Frame(kDt);
    EXPECT_EQ(probe.calls, 0);
}

TEST_F(DebugDrawTest, SteadyFrameWithLinesAndShapesTakesNothingFromTheHeap) {
    if (!bench::kCountsHeap)
        GTEST_SKIP() << "the heap is counted in the release build";
    // Closed and open lines alternate, and a local one follows, so that each way of building a
    // ribbon is part of the counted frames. Together they make the five lines expected at the end.
    for (int i = 0; i < 4; ++i)
        MakeLine("route", {{-3, 0, 10.0f + i}, {0, 1, 12}, {3, 0, 10.0f + i}, {3, -1, 8}}, {1, 0.5f, 0, 1},
                 0.2f)
            .loop = i % 2 == 0;
    LineRenderer& local = MakeLine("local", {{0, 0, 0}, {1, 0, 0}}, {1, 1, 1, 1}, 0.1f);
    local.useWorldSpace = false;
    GameObject::Create("driver").AddComponent<ShapeProbe>();
    Gizmos::SetEnabled(true);
    // The first frames may allocate while buffers grow to the size this scene needs; counting
    // starts only after them.
    for (int i = 0; i < 5; ++i) Loop::Frame(kDt);
    const long long before = bench::Allocations();
    // Calls the loop itself so that reading the picture back stays out of the count.
    for (int i = 0; i < 20; ++i) Loop::Frame(kDt);
    EXPECT_EQ(bench::Allocations() - before, 0);
    EXPECT_EQ(stats().lines, 5);
    EXPECT_EQ(stats().gizmos, 3);
}

TEST(LineRendererTest, PointsAreKeptAsSetAndOutOfRangeIsRefused) {
    // Objects and components need a living engine, but nothing is drawn here, so no render system
    // is made.
    Engine services;
    auto& line = GameObject::Create("line").AddComponent<LineRenderer>();
    EXPECT_EQ(line.positionCount(), 0);
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(2), glm::vec3(0.0f)) << "new points start at the origin";
    line.SetPosition(1, {1, 2, 3});
    line.SetPositionCount(5);
    EXPECT_EQ(line.GetPosition(1), glm::vec3(1, 2, 3)) << "growing keeps the points";
    // With five points the last index is 4, so 5 is the first one out of range. Both this write
    // and the one at -1 must be ignored and must not grow the list.
    line.SetPosition(5, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.positionCount(), 5);
    // Reading out of range gives a zero vector, the same as a point never set, so a caller must
    // check positionCount to tell them apart.
    EXPECT_EQ(line.GetPosition(7), glm::vec3(0.0f));
    // Shrinking cuts from the end, so the point at index 1 survives.
    line.SetPositionCount(2);
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.GetPosition(1), glm::vec3(1, 2, 3));
    const glm::vec3 route[] = {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}};
    // Replaces the whole list and takes its length, going from two points to three without a call
    // to SetPositionCount.
    line.SetPositions(route);
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.GetPosition(2), glm::vec3(5, 0, 5));
}

}  // namespace
}  // namespace engine
