/*
 * Runs small scenes through Loop::Frame and checks what the render system reports or draws. The
 * first group works headless and looks at visibility flags, notices and camera callbacks; the last
 * group reads pixels from an offscreen window and is skipped where there is no GL context. The
 * fixture sets up the engine services, a shared cube and a shared material, but each test chooses
 * its own render system, which must exist before the first frame. Tests that go through a table
 * call TearDown and SetUp themselves to get an empty scene for each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// Counts the visibility notices its object receives.
class VisibilityProbe : public Component {
public:
    int shown = 0, hidden = 0;
    void OnBecameVisible() override { ++shown; }
    void OnBecameInvisible() override { ++hidden; }
};

class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.emplace();
        // These settings are static, so a change such as turning fog off would otherwise reach the
        // next test.
        RenderSettings::Reset();
        box_ = MeshBuilder().Box({2, 2, 2}, glm::vec4(1.0f)).Build();
        material_ = Material::Create("Unlit");
    }
    // Tests also call this halfway through, and the framework calls it once more at the end, so it
    // has to work when both are already empty. References to cameras and objects from the old
    // scene are dead afterwards.
    void TearDown() override {
        services.reset();  // scenes go before the renderer they drew with
        system_.reset();
    }
    std::optional<Engine> services;
    Camera& MakeCamera(const char* name, glm::vec3 position = {0, 0, 0}) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(position);
        return o.AddComponent<Camera>();
    }
    // A 2 m cube centred on the position. Boxes made here share one mesh and one material, so
    // editing either through one box changes them all.
    GameObject& MakeBox(const char* name, glm::vec3 position) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<MeshRenderer>(box_, material_);
        return o;
    }
    /// A 160x90 offscreen renderer in system_; false, with the reason, where this machine has no GL context.
    bool OpenOffscreen(std::string& error) {
        WindowOptions options;
        options.mode = WindowOptions::Mode::Offscreen;
        options.width = 160;
        options.height = 90;
        system_ = RenderSystem::Create(options, error);
        return system_ != nullptr;
    }
    std::unique_ptr<RenderSystem> system_;
    std::shared_ptr<Mesh> box_;
    std::shared_ptr<Material> material_;
};

TEST_F(RenderSystemTest, VisibilityNoticesFollowTheCamerasHeadless) {
    system_ = RenderSystem::CreateHeadless();
    ASSERT_NE(system_, nullptr);
    Camera& cam = MakeCamera("cam");
    cam.farClipPlane = 100.0f;
    // The cube's bounding sphere has a radius of about 1.73, so at z = 20 it lies well within the
    // far clip.
    GameObject& car = MakeBox("car", {0, 0, 20});
    auto& probe = car.AddComponent<VisibilityProbe>();

    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(probe.shown, 1);
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(probe.shown, 1) << "one notice per change, not per frame";

    car.transform().SetPosition({0, 0, 130});  // past the far clip
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(probe.hidden, 1);

    // A second camera that sees it is enough.
    Camera& rear = MakeCamera("rear", {0, 0, 200});
    // Turned half round at z = 200 it looks back along -z, with the car 70 m in front of it, while
    // the first camera still can't see the car.
    rear.transform().SetEulerAngles({0, 180, 0});
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(probe.shown, 2);

    // With the rear camera off, nothing sees the car any more, so a second hidden notice is due.
    rear.SetEnabled(false);
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(probe.hidden, 2);

    car.transform().SetPosition({0, 0, 20});
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(probe.shown, 3);
    // No frame runs between this and the check, so the notice must come from the deactivation
    // itself.
    car.SetActive(false);  // no longer drawn: no longer seen
    EXPECT_EQ(probe.hidden, 3);
}

TEST_F(RenderSystemTest, PostRenderCallbacksMayRemoveThemselvesOrOthers) {
    // The strings list the callbacks that run, as letters in the order they were added. For
    // remover 1 and removed 2, "b" takes "c" away before its turn, so both frames give "ab".
    struct Case {
        int remover, removed;  // callback `remover` removes callback `removed` when it runs
        const char* firstFrame;
        const char* secondFrame;
    } cases[] = {
        {0, 0, "abc", "bc"},  // itself
        {1, 0, "abc", "bc"},  // one that already ran
        {1, 2, "ab", "ab"},   // one still to come
        {2, 2, "abc", "ab"},  // the last, itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remover << " removes " << c.removed);
        // Each row starts from an empty scene, so callbacks and cameras of the row before can't
        // add letters.
        TearDown();
        SetUp();
        system_ = RenderSystem::CreateHeadless();
        Camera& cam = MakeCamera("cam");
        std::string ran;
        int ids[3] = {};
        // i is captured by value because it changes as the loop goes on; the rest is captured by
        // reference, so the callbacks see ids once all three are filled in.
        for (int i = 0; i < 3; ++i)
            ids[i] = cam.AddPostRender([&, i](Camera& self) {
                ran += static_cast<char>('a' + i);
                // A zero id marks a callback as already removed, so the second frame doesn't
                // remove it again.
                if (i == c.remover && ids[c.removed] != 0) {
                    self.RemovePostRender(ids[c.removed]);
                    // This still uses the captures after the removal, so when a callback removes
                    // itself the camera must keep the function alive until it returns.
                    ids[c.removed] = 0;
                }
            });
        Loop::Frame(1.0f / 60.0f);
        EXPECT_EQ(ran, c.firstFrame);
        ran.clear();
        Loop::Frame(1.0f / 60.0f);
        EXPECT_EQ(ran, c.secondFrame);
    }
}

TEST_F(RenderSystemTest, HeadlessSeesWhatADrawnFrameSees) {
    // Each renderer, as seen by a camera looking down +z with its far clip at 100 m that leaves out layer 5.
    struct Case {
        const char* name;
        glm::vec3 position;
        float scale = 1.0f;
        int layer = 0;
        int materials = 1;  // 0: only an empty slot; 2: a material, an empty slot and another
        bool emptyMesh = false;
        bool underTurnedParent = false;  // a child of a parent turned half round and grown twice
    };
    // The two boxes at x = 16 differ only in scale: the large one reaches in to x = 10, the small
    // one only to 15. The pair under the turned parent show that visibility uses world positions,
    // since their local z has the opposite sign.
    const Case cases[] = {
        {"ahead", {0, 0, 10}},
        {"behind", {0, 0, -10}},
        {"past the far clip", {0, 0, 130}},
        {"off to the side but large enough to reach in", {16, 0, 10}, 6.0f},
        {"off to the side", {16, 0, 10}},
        {"on a layer the camera leaves out", {0, 0, 10}, 1.0f, 5},
        {"with two materials and an empty slot", {0, 0, 20}, 1.0f, 0, 2},
        {"with no material", {0, 0, 20}, 1.0f, 0, 0},
        {"with an empty mesh", {0, 0, 20}, 1.0f, 0, 1, true},
        {"behind a turned parent", {0, 0, 5}, 1.0f, 0, 1, false, true},  // lands at z = -10
        {"ahead of a turned parent", {0, 0, -5}, 1.0f, 0, 1, false, true},
    };
    const std::shared_ptr<Mesh> empty = MeshBuilder().Build();
    // Builds the whole scene in whichever system is current, runs one frame and returns plain
    // flags and the item count, which outlive the scene. Using it for both systems keeps the two
    // scenes identical. It needs an empty scene, or objects from an earlier run would add to the
    // count.
    const auto look = [&] {
        Camera& cam = MakeCamera("cam");
        cam.farClipPlane = 100.0f;
        cam.cullingMask = ~(1u << 5);
        GameObject& parent = GameObject::Create("parent");
        parent.transform().SetEulerAngles({0, 180, 0});
        parent.transform().SetLocalScale(glm::vec3(2.0f));
        std::vector<MeshRenderer*> renderers;
        for (const Case& c : cases) {
            GameObject& o = GameObject::Create(c.name, c.underTurnedParent ? &parent.transform() : nullptr);
            o.transform().SetLocalPosition(c.position);
            o.transform().SetLocalScale(glm::vec3(c.scale));
            o.SetLayer(c.layer);
            auto& r =
                o.AddComponent<MeshRenderer>(c.emptyMesh ? empty : box_, c.materials ? material_ : nullptr);
            // The gap in the middle checks that an empty slot is passed over without losing the
            // material after it.
            if (c.materials == 2)
                r.sharedMaterials = {material_, nullptr, material_};
            renderers.push_back(&r);
        }
        Loop::Frame(1.0f / 60.0f);
        std::vector<bool> seen;
        for (const MeshRenderer* r : renderers) seen.push_back(r->isVisible());
        return std::pair(seen, system_->itemCount());
    };
    // The same size as the offscreen window, so both cameras have the same aspect and the same
    // side planes.
    system_ = RenderSystem::CreateHeadless({160, 90});
    const auto [headless, headlessItems] = look();
    const std::vector<bool> expected = {true, false, false, true,  false, false,
                                        true, false, false, false, true};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(headless[i], expected[i]) << cases[i].name;
    // Items are counted before culling: nine renderers with one material give 9, the one with two
    // gives 2 and the one without gives none. The boxes out of sight and the empty mesh are part
    // of the nine.
    EXPECT_EQ(headlessItems, 11);  // one item per renderer and material

    // The headless results are already checked by now, so skipping below loses only the comparison
    // with a drawn frame.
    TearDown();
    SetUp();
    std::string error;
    if (!OpenOffscreen(error))
        GTEST_SKIP() << "no offscreen GL context here: " << error;
    const auto [drawn, drawnItems] = look();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(drawn[i], headless[i]) << cases[i].name;
    EXPECT_EQ(drawnItems, headlessItems);
}

TEST_F(RenderSystemTest, KeptVisibilityFollowsEveryChange) {
    // A steady headless frame keeps each renderer's world sphere and whether it was seen. After each change
    // every renderer must be seen as a fresh look at the scene sees it, on that frame and the next.
    struct Stage {
        // Plain pointers into the current scene, filled again for each case and not valid beyond
        // it.
        Camera* cam;
        GameObject *box, *parent, *child, *side, *pivot;
    };
    struct Case {
        const char* name;
        std::function<GameObject&(Stage&)> change;  // returns the object the change is about
        // Expected for the returned object, which need not be the one that was changed: a parent
        // moves and the child is checked.
        bool seen;                                  // what becomes of that object
    };
    const std::shared_ptr<Mesh> big = MeshBuilder().Box({12, 12, 12}, glm::vec4(1.0f)).Build();
    const std::shared_ptr<Mesh> empty = MeshBuilder().Build();
    // Dereferences without a check, so it may only be given objects with a MeshRenderer, not the
    // parent or a camera.
    const auto renderer = [](GameObject& o) -> MeshRenderer& { return *o.GetComponent<MeshRenderer>(); };
    const Case cases[] = {
        {"nothing changes", [](Stage& s) -> GameObject& { return *s.box; }, true},
        {"the object moves behind the camera",
         [](Stage& s) -> GameObject& {
             s.box->transform().SetPosition({0, 0, -10});
             return *s.box;
         },
         false},
        {"its parent moves behind the camera",
         [](Stage& s) -> GameObject& {
             // The child keeps its local z of 5, so it ends up at -20 + 5 = -15. Its own transform
             // is never touched, so a check of that alone would miss the move.
             s.parent->transform().SetPosition({0, 0, -20});
             return *s.child;
         },
         false},
        {"its parent turns half round",
         [](Stage& s) -> GameObject& {
             // The parent stands at z = 3, so the child swings from 3 + 5 = 8 to 3 - 5 = -2.
             s.parent->transform().SetEulerAngles({0, 180, 0});
             return *s.child;
         },
         false},
        {"it turns its off-centre mesh into view",
         [](Stage& s) -> GameObject& {
             // The pivot stays at z = 10 while its mesh swings from -5 to 25. The sphere's centre
             // has to turn with the object, not just follow its position.
             s.pivot->transform().SetEulerAngles({0, 180, 0});
             return *s.pivot;
         },
         true},
        {"it grows into view",
         [](Stage& s) -> GameObject& {
             // Growing six times brings the near side of the box from x = 15 in to x = 10.
             s.side->transform().SetLocalScale(glm::vec3(6.0f));
             return *s.side;
         },
         true},
        {"its mesh is swapped for a larger one",
         [&](Stage& s) -> GameObject& {
             renderer(*s.side).mesh = big;
             return *s.side;
         },
         true},
        {"its mesh is given larger geometry",
         [&](Stage& s) -> GameObject& {
             // The geometry changes inside the same Mesh object, so comparing mesh pointers
             // wouldn't notice it. The side box has a mesh of its own, so the other boxes keep
             // their size.
             renderer(*s.side).mesh->SetData(big->vertices(), big->indices());
             return *s.side;
         },
         true},
        {"its mesh is swapped for one without triangles",
         [&](Stage& s) -> GameObject& {
             renderer(*s.box).mesh = empty;
             return *s.box;
         },
         false},
        {"it moves to a layer the camera leaves out",
         [](Stage& s) -> GameObject& {
             s.box->SetLayer(5);
             return *s.box;
         },
         false},
        {"the camera moves past it",
         [](Stage& s) -> GameObject& {
             // The box at z = 10 is now behind the camera. No renderer has changed here, so kept
             // results must also depend on the camera.
             s.cam->transform().SetPosition({0, 0, 30});
             return *s.box;
         },
         false},
        {"the camera turns round",
         [](Stage& s) -> GameObject& {
             // Looking along -z, the camera now faces the pivot's mesh at z = -5.
             s.cam->transform().SetEulerAngles({0, 180, 0});
             return *s.pivot;
         },
         true},
        {"the camera's far clip comes closer",
         [](Stage& s) -> GameObject& {
             // The sphere of the box begins at about 10 - 1.73 = 8.27, beyond the new clip
             // distance.
             s.cam->farClipPlane = 5.0f;
             return *s.box;
         },
         false},
        {"the camera's culling mask leaves out its layer",
         [](Stage& s) -> GameObject& {
             // Clears bit 0, the layer the boxes are on by default, and replaces the earlier mask,
             // so layer 5 is let in again.
             s.cam->cullingMask = ~1u;
             return *s.box;
         },
         false},
        {"a second camera looks back at it",
         [this](Stage& s) -> GameObject& {
             // Looks from z = 20 towards -z and so sees the mesh at -5, which the first camera
             // still has behind it.
             MakeCamera("rear", {0, 0, 20}).transform().SetEulerAngles({0, 180, 0});
             return *s.pivot;
         },
         true},
        {"the only camera is disabled",
         [](Stage& s) -> GameObject& {
             // With no camera left to look, the flags of the last frame still have to be cleared.
             s.cam->SetEnabled(false);
             return *s.box;
         },
         false},
        {"the renderer is disabled",
         [&](Stage& s) -> GameObject& {
             renderer(*s.box).SetEnabled(false);
             return *s.box;
         },
         false},
        {"the renderer is disabled and enabled again",
         [&](Stage& s) -> GameObject& {
             // Both calls fall between two frames, so the next frame finds the renderer enabled
             // again and must count it as seen.
             renderer(*s.box).SetEnabled(false);
             renderer(*s.box).SetEnabled(true);
             return *s.box;
         },
         true},
        {"a camera's callback disables the renderer while the frame is drawn",
         [&](Stage& s) -> GameObject& {
             // The renderer goes off in the middle of a frame, after the camera has drawn, and
             // must not end that frame marked as seen. The callback keeps a copy of the box
             // pointer because it runs after this function has returned.
             s.cam->AddPostRender([&, box = s.box](Camera&) { renderer(*box).SetEnabled(false); });
             return *s.box;
         },
         false},
        {"the object is destroyed and a new one is made behind the camera",
         [this](Stage& s) -> GameObject& {
             // What was kept for the destroyed renderer must not be handed to the newcomer, which
             // would then seem visible behind the camera. s.box must not be used after this.
             GameObject::Destroy(*s.box);
             return MakeBox("newcomer", {0, 0, -10});
         },
         false},
    };
    // Seen by some enabled camera, worked out from nothing kept.
    const auto fresh = [this](const MeshRenderer& r) {
        if (!r.isActiveAndEnabled() || !r.mesh || r.mesh->indices().empty())
            return false;
        glm::vec3 center;
        float radius = 0.0f;
        Frustum::Sphere(*r.mesh, r.transform().localToWorldMatrix(), center, radius);
        const glm::vec2 screen(system_->screenSize());
        for (const Camera* cam : Camera::all()) {
            const CameraView view = cam->View();
            // The viewport's width and height are fractions of the screen: half the width and the
            // full height of 1600 by 900 give 0.5 * 1600 / 900, about 0.89.
            const float aspect = view.viewport.z * screen.x / (view.viewport.w * screen.y);
            // The layer number becomes a single bit, the form in which the culling mask is kept.
            if (cam->isActiveAndEnabled() &&
                Frustum(view, aspect).Sees(center, radius, 1u << r.gameObject().layer()))
                return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        system_ = RenderSystem::CreateHeadless();
        Stage s{};
        s.cam = &MakeCamera("cam");
        s.cam->farClipPlane = 100.0f;
        s.cam->cullingMask = ~(1u << 5);
        s.box = &MakeBox("box", {0, 0, 10});
        s.parent = &GameObject::Create("parent");
        s.parent->transform().SetPosition({0, 0, 3});
        s.child = &GameObject::Create("child", &s.parent->transform());
        s.child->transform().SetLocalPosition({0, 0, 5});
        s.child->AddComponent<MeshRenderer>(box_, material_);
        // Its own mesh lets a case replace the geometry without touching box_, which the box and
        // the child share.
        s.side = &GameObject::Create("side");  // off to the side, with a mesh of its own
        s.side->transform().SetPosition({16, 0, 10});
        s.side->AddComponent<MeshRenderer>(MeshBuilder().Box({2, 2, 2}, glm::vec4(1.0f)).Build(), material_);
        s.pivot = &GameObject::Create("pivot");  // its mesh lies 15 m behind its pivot
        s.pivot->transform().SetPosition({0, 0, 10});
        s.pivot->AddComponent<MeshRenderer>(
            MeshBuilder()
                .Box({2, 2, 2}, glm::vec4(1.0f), glm::translate(glm::mat4(1.0f), {0, 0, -15}))
                .Build(),
            material_);
        // The first frame works everything out and the second runs with nothing changed, so each
        // change meets results that are already kept.
        Loop::Frame(1.0f / 60.0f);
        Loop::Frame(1.0f / 60.0f);
        // Two objects start seen and two unseen, so a case that expects a switch can't pass just
        // because nothing happened.
        ASSERT_TRUE(renderer(*s.box).isVisible());
        ASSERT_TRUE(renderer(*s.child).isVisible());
        ASSERT_FALSE(renderer(*s.side).isVisible());
        ASSERT_FALSE(renderer(*s.pivot).isVisible());

        GameObject& subject = c.change(s);
        // The second frame catches a result that is right when the change is noticed but goes
        // wrong once kept again.
        for (int frame = 0; frame < 2; ++frame) {
            Loop::Frame(1.0f / 60.0f);
            EXPECT_EQ(renderer(subject).isVisible(), c.seen) << "frame " << frame;
            // Checks the bystanders as well, since a change to one object or camera may wrongly
            // alter what is kept for another.
            for (const MeshRenderer* r : MeshRenderer::all())
                EXPECT_EQ(r->isVisible(), fresh(*r)) << r->gameObject().name() << ", frame " << frame;
        }
    }
}

class RenderSystemDrawTest : public RenderSystemTest {
protected:
    void SetUp() override {
        RenderSystemTest::SetUp();
        std::string error;
        // A skip during set-up also keeps the test body from running, so the tests below can use
        // the renderer without a check.
        if (!OpenOffscreen(error))
            GTEST_SKIP() << "no offscreen GL context here: " << error;
    }
    glm::ivec3 Pixel(float fx, float fy) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        system_->renderer()->ReadPixels(rgba, w, h);
        // The row is cut to a whole number before it is multiplied by the width; otherwise its
        // fraction would shift the column. At 160 by 90, (0.3, 0.5) is column 48 of row 45, byte
        // (45 * 160 + 48) * 4 = 28992. Both fractions must stay below 1.
        const size_t i = (static_cast<size_t>(fy * h) * w + static_cast<size_t>(fx * w)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

TEST_F(RenderSystemDrawTest, SharedMaterialRecoloursEveryRenderer) {
    Camera& cam = MakeCamera("cam");
    cam.clearFlags = ClearFlags::SolidColor;
    MakeBox("left", {-3, 0, 10});
    MakeBox("right", {3, 0, 10});
    // Only the material is touched, never a renderer, so both boxes must read it when they are
    // drawn. White vertices and an unlit material let the colour arrive unchanged, which allows
    // exact comparison.
    material_->SetColor("_Color", {1, 0, 0, 1});
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(Pixel(0.3f, 0.5f), glm::ivec3(255, 0, 0));
    EXPECT_EQ(Pixel(0.7f, 0.5f), glm::ivec3(255, 0, 0));
    material_->SetColor("_Color", {0, 1, 0, 1});  // as the garage paints a car body
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(Pixel(0.3f, 0.5f), glm::ivec3(0, 255, 0));
    EXPECT_EQ(Pixel(0.7f, 0.5f), glm::ivec3(0, 255, 0));
    std::string error;
    EXPECT_TRUE(system_->Screenshot("/tmp/rushlane_render_system.png", error)) << error;
}

TEST_F(RenderSystemDrawTest, CamerasRenderInDepthOrderAndMayTurnThemselvesOff) {
    // The later (higher depth) camera draws over the earlier one's picture.
    Camera& back = MakeCamera("back");
    // The camera made first gets the higher depth, so drawing in order of creation would fail the
    // check.
    back.depth = 5;
    back.clearFlags = ClearFlags::SolidColor;
    back.backgroundColor = {0, 0, 1, 1};
    Camera& front = MakeCamera("front");
    front.depth = -1;
    front.clearFlags = ClearFlags::SolidColor;
    front.backgroundColor = {1, 1, 0, 1};
    std::vector<std::string> order;
    back.AddPostRender([&](Camera&) { order.push_back("back"); });
    // A capped-rate camera: renders one frame, then switches itself off until enabled again.
    front.AddPostRender([&](Camera& c) {
        order.push_back("front");
        // Switches the camera off while the system is still going through the cameras; the back
        // camera must still get its turn in this frame.
        c.SetEnabled(false);
    });
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"front", "back"}));
    EXPECT_EQ(Pixel(0.5f, 0.5f), glm::ivec3(0, 0, 255));
    Loop::Frame(1.0f / 60.0f);
    // Two entries from the first frame and one from the second, where only the back camera runs.
    EXPECT_EQ(order.size(), 3u);
    EXPECT_FALSE(front.enabled());
}

TEST_F(RenderSystemDrawTest, CameraFarClipHidesTheRoadBeyondIt) {
    Camera& cam = MakeCamera("cam");
    cam.clearFlags = ClearFlags::SolidColor;
    cam.farClipPlane = 100.0f;  // graphics level 0
    material_->SetColor("_Color", {1, 0, 0, 1});
    // Fog would tint the distant box, and the exact red below would not match.
    RenderSettings::fog = false;
    GameObject& box = MakeBox("box", {0, 0, 120});
    // The box becomes 20 by 20 and 2 deep, covering z from 119 to 121: wholly beyond a clip of 100
    // and wholly within 150.
    box.transform().SetLocalScale({10, 10, 1});
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(Pixel(0.5f, 0.5f), glm::ivec3(0, 0, 0));
    cam.farClipPlane = 150.0f;  // level 1
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(Pixel(0.5f, 0.5f), glm::ivec3(255, 0, 0));
}

}  // namespace
}  // namespace engine
