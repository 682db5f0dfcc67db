#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

glm::vec4 Paint(float hue) {
    // Hue at saturation 1, value 0.4, as the garage paints cars.
    const float h = hue * 6.0f;
    const float x = 1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f);
    glm::vec3 c = h < 1   ? glm::vec3(1, x, 0)
                  : h < 2 ? glm::vec3(x, 1, 0)
                  : h < 3 ? glm::vec3(0, 1, x)
                  : h < 4 ? glm::vec3(0, x, 1)
                  : h < 5 ? glm::vec3(x, 0, 1)
                          : glm::vec3(1, 0, x);
    return glm::vec4(c * 0.4f, 1.0f);
}

CameraView ChaseCamera() {
    CameraView cam;
    cam.position = {0.0, 3.2, -7.5};
    cam.rotation = glm::angleAxis(glm::radians(14.0f), glm::vec3(1, 0, 0));
    cam.fieldOfView = 60.0f;
    cam.farClip = 200.0f;
    return cam;
}

// A stretch of the suburb's road with trees and four cars, the nearest in red in front of the camera.
struct RoadScene {
    std::shared_ptr<Mesh> roadMesh, treeMesh;
    CarModel car = CarModel::Make();
    std::shared_ptr<Material> ground, details;
    std::vector<std::shared_ptr<Material>> paints;
    std::vector<DrawItem> items;
    RoadScene() {
        const glm::vec4 asphalt(Hex(0x3A3D42), 1.0f), verge(0.36f, 0.62f, 0.3f, 1.0f);
        MeshBuilder road;
        road.Plane({10.4f, 400.0f}, asphalt, glm::translate(glm::mat4(1.0f), {0, 0, 190}));
        road.Plane({60.0f, 400.0f}, verge, glm::translate(glm::mat4(1.0f), {0, -0.02f, 190}));
        for (float x : {-2.55f, 0.0f, 2.55f})
            for (float z = -10.0f; z < 390.0f; z += 9.0f)
                road.Plane({0.14f, 3.0f}, glm::vec4(0.95f, 0.95f, 0.92f, 1.0f),
                           glm::translate(glm::mat4(1.0f), {x, 0.01f, z}));
        for (float x : {-5.3f, 5.3f})
            road.Plane({0.14f, 400.0f}, glm::vec4(0.95f, 0.95f, 0.92f, 1.0f),
                       glm::translate(glm::mat4(1.0f), {x, 0.01f, 190}));
        MeshBuilder trees;
        for (int i = 0; i < 40; ++i) {
            const float x = (i % 2 ? 1.0f : -1.0f) * (9.0f + static_cast<float>(i % 5) * 2.5f);
            const float z = -5.0f + static_cast<float>(i) * 9.0f;
            trees.Cylinder(
                0.18f, 1.2f, 6, {0.42f, 0.3f, 0.2f, 1.0f},
                glm::rotate(glm::translate(glm::mat4(1.0f), {x, 0.6f, z}), glm::radians(90.0f), {0, 0, 1}));
            trees.Cone(1.4f, 3.2f, 7, {0.22f, 0.5f, 0.25f, 1.0f},
                       glm::translate(glm::mat4(1.0f), {x, 1.0f, z}));
        }
        roadMesh = road.Build();
        treeMesh = trees.Build();
        ground = Material::Create("Mobile");
        ground->SetFloat("_Glossiness", 0.1f);
        details = Material::Create("Standard");
        details->SetFloat("_Glossiness", 0.7f);
        for (float hue : {0.0f, 0.58f, 0.12f, 0.33f}) {
            auto m = Material::Create("Standard");
            m->SetColor("_Color", Paint(hue));
            m->SetFloat("_ClearCoat", 1.0f);
            m->SetFloat("_Glossiness", 0.8f);
            paints.push_back(m);
        }
        items.push_back({roadMesh.get(), ground.get(), glm::mat4(1.0f)});
        items.push_back({treeMesh.get(), ground.get(), glm::mat4(1.0f)});
        const glm::vec3 places[] = {{1.3f, 0, 0}, {-1.3f, 0, 9}, {3.8f, 0, 16}, {-3.8f, 0, 26}};
        for (int i = 0; i < 4; ++i) {
            const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), places[i]),
                                            glm::radians(i == 0 ? 12.0f : 0.0f), {0, 1, 0});
            items.push_back({car.body.get(), paints[i].get(), m, 1, true, true});
            items.push_back({car.details.get(), details.get(), m});
        }
    }
    static CameraView Camera() {
        CameraView cam = ChaseCamera();
        cam.position.x = 1.3;
        return cam;
    }
};

TEST_F(RenderFixture, SceneShowsSkyAtTopAndObjectInMiddle) {
    const RoadScene scene;
    Draw(RoadScene::Camera(), scene.items);
    std::string error;
    // Per process, as it is read back: another run of this test may be writing the same picture.
    const std::string file = "/tmp/rushlane_render_scene_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(renderer_->Screenshot(file, error)) << error;

    // Sky gradient: the top row is the top colour's side of the gradient, bluer than the horizon.
    const glm::vec3 top = At(0.5f, 0.01f);
    EXPECT_GT(top.b - top.r, 0.25f);
    EXPECT_LT(Distance(top, Hex(0x5EA8E8)), 0.2f);
    // The first car sits in the middle of the image, in its red paint (red dominates).
    const glm::vec3 middle = At(0.5f, 0.62f);
    EXPECT_GT(middle.r, middle.g + 0.1f) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_GT(middle.r, middle.b + 0.1f);

    // The file reads back as a PNG of the drawable size.
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, width_);
    EXPECT_EQ(h, height_);
    stbi_image_free(png);
    std::filesystem::remove(file);
}

// A single lit box in front of a camera at the origin.
struct BoxScene {
    std::shared_ptr<Mesh> box = MeshBuilder().BevelBox({2, 2, 2}, 0.1f, glm::vec4(1.0f)).Build();
    std::shared_ptr<Material> material = Material::Create("Unlit");
    BoxScene() { material->SetColor("_Color", {1.0f, 0.0f, 0.0f, 1.0f}); }
    DrawItem At(const glm::vec3& p) const {
        return {box.get(), material.get(), glm::translate(glm::mat4(1.0f), p)};
    }
};

TEST_F(RenderFixture, OffscreenContextIsCoreProfileWithDrawableSize) {
    EXPECT_TRUE(window_->offscreen());
    EXPECT_EQ(window_->DrawableSize(), glm::ivec2(640, 360));
    EXPECT_EQ(window_->WindowSize(), glm::ivec2(640, 360));
    EXPECT_GE(renderer_->samples(), 0);
    Draw(CameraView{}, {});
    EXPECT_EQ(width_, 640);
    EXPECT_EQ(height_, 360);
}

TEST_F(RenderFixture, FarObjectsFadeIntoFogColour) {
    BoxScene scene;
    renderer_->environment.fogStart = 10.0f;
    renderer_->environment.fogEnd = 50.0f;
    CameraView cam;
    cam.farClip = 1000.0f;
    cam.clear = ClearFlags::SolidColor;  // no sky, so the fogged box is the only fog-coloured thing
    cam.backgroundColor = {0, 0, 0, 1};
    Draw(cam, {scene.At({0, 0, 8})});
    EXPECT_LT(Distance(At(0.5f, 0.5f), {1, 0, 0}), 0.02f) << "inside the fog start the colour is untouched";
    Draw(cam, {scene.At({0, 0, 80})});
    EXPECT_LT(Distance(At(0.5f, 0.5f), Hex(0xCFE7F7)), 0.02f)
        << "past the fog end only the fog colour remains";
    renderer_->environment.fog = false;
    Draw(cam, {scene.At({0, 0, 80})});
    EXPECT_LT(Distance(At(0.5f, 0.5f), {1, 0, 0}), 0.02f);
}

TEST_F(RenderFixture, WorldIsLeftHanded) {
    BoxScene scene;
    CameraView cam;
    cam.clear = ClearFlags::SolidColor;
    const glm::vec3 red(1, 0, 0), black(0, 0, 0);
    // +x is on the right of a camera looking down +z, +y at the top.
    Draw(cam, {scene.At({4, 0, 10})});
    EXPECT_LT(Distance(At(0.75f, 0.5f), red), 0.02f);
    EXPECT_LT(Distance(At(0.25f, 0.5f), black), 0.02f);
    Draw(cam, {scene.At({0, 3, 10})});
    EXPECT_LT(Distance(At(0.5f, 0.25f), red), 0.02f);
    EXPECT_LT(Distance(At(0.5f, 0.75f), black), 0.02f);
    // A positive turn about y turns the view from +z towards +x: the box at +x comes to the centre.
    cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Draw(cam, {scene.At({10, 0, 0})});
    EXPECT_LT(Distance(At(0.5f, 0.5f), red), 0.02f);
}

TEST_F(RenderFixture, OneMaterialColourChangeShowsOnEveryItemUsingIt) {
    BoxScene scene;
    CameraView cam;
    cam.clear = ClearFlags::SolidColor;
    const std::vector<DrawItem> items = {scene.At({-3, 0, 10}), scene.At({3, 0, 10})};
    Draw(cam, items);
    EXPECT_LT(Distance(At(0.3f, 0.5f), {1, 0, 0}), 0.02f);
    EXPECT_LT(Distance(At(0.7f, 0.5f), {1, 0, 0}), 0.02f);
    scene.material->SetColor("_Color", {0.0f, 0.0f, 1.0f, 1.0f});
    Draw(cam, items);
    EXPECT_LT(Distance(At(0.3f, 0.5f), {0, 0, 1}), 0.02f);
    EXPECT_LT(Distance(At(0.7f, 0.5f), {0, 0, 1}), 0.02f);
}

TEST_F(RenderFixture, FarDownTheRoadDrawsLikeTheOrigin) {
    // A lit car seen from behind at z = 0 and at z = 100 000 must give the same picture.
    const CarModel car = CarModel::Make();
    auto paint = Material::Create("Standard");
    paint->SetColor("_Color", {0.4f, 0.1f, 0.0f, 1.0f});
    paint->SetFloat("_ClearCoat", 1.0f);
    std::vector<std::uint8_t> atOrigin;
    for (float z : {0.0f, 100000.0f}) {
        // Close up, where a pixel is a few millimetres and float rounding at 100 000 would show.
        CameraView cam;
        cam.position = {0.4, 0.9, -2.6 + double(z)};
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, z});
        Draw(cam, {{car.body.get(), paint.get(), m}, {car.details.get(), paint.get(), m}});
        if (z == 0.0f)
            atOrigin = pixels_;
    }
    size_t differing = 0;
    for (size_t i = 0; i < pixels_.size(); ++i)
        if (std::abs(int(pixels_[i]) - int(atOrigin[i])) > 8)
            ++differing;
    EXPECT_LT(differing, pixels_.size() / 500) << "geometry moved or shimmered far from the origin";
}

TEST_F(RenderFixture, VisibilityIsTheFrustumTest) {
    BoxScene scene;
    CameraView cam;
    cam.farClip = 100.0f;
    std::vector<DrawItem> items = {scene.At({0, 0, 10}),   // ahead
                                   scene.At({0, 0, -10}),  // behind
                                   scene.At({60, 0, 10}),  // far off to the side
                                   scene.At({0, 0, 150}),  // beyond the far clip
                                   scene.At({0, 0, 101}),  // its sphere reaches over the far clip
                                   scene.At({0, 0, 20})};
    items[5].visible = false;  // switched off
    std::vector<std::uint8_t> visible;
    Draw(cam, items, &visible);
    EXPECT_EQ(visible, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(renderer_->stats().drawCalls, 2);
}

TEST_F(RenderFixture, ChromaticAberrationSplitsColoursAtTheEdgesOnly) {
    BoxScene scene;
    scene.material->SetColor("_Color", {1, 1, 1, 1});
    CameraView cam;
    cam.clear = ClearFlags::SolidColor;
    // A white box whose left edge runs near the left of the picture.
    const std::vector<DrawItem> items = {
        {scene.box.get(), scene.material.get(),
         glm::scale(glm::translate(glm::mat4(1.0f), {-4.0f, 0, 10}), {4, 4, 1})}};
    Draw(cam, items);
    const std::vector<std::uint8_t> plain = pixels_;
    renderer_->quality.postProcessing = true;
    renderer_->post.chromaticAberration = 1.0f;
    Draw(cam, items);
    int fringe = 0;
    for (size_t i = 0; i < pixels_.size(); i += 4)
        if (std::abs(int(pixels_[i]) - int(pixels_[i + 2])) > 40)
            ++fringe;
    EXPECT_GT(fringe, 50) << "red and blue part at the box's edges";
    EXPECT_LT(Distance(At(0.5f, 0.5f), glm::vec3(plain[(180 * 640 + 320) * 4] / 255.0f)), 0.02f);
}

// Every quality draws the same picture: sky at the top, the red car in the middle, asphalt below it. Only the
// cheapest draws straight into the window; the others go through a target of their own.
TEST_F(RenderFixture, EveryQualityDrawsSkyRoadAndCar) {
    struct Case {
        const char* name;
        RenderQuality quality;
        float bloom, vignette;
        bool direct;
    };
    const Case cases[] = {
        {"straight into the window", {0, false, 1.0f}, 0.0f, 0.0f, true},
        {"lit at the vertices", {0, false, 1.0f, true}, 0.0f, 0.0f, true},
        {"post pass", {0, true, 1.0f}, 0.0f, 0.3f, false},
        {"post pass with bloom, multisampling asked", {4, true, 1.0f}, 0.8f, 0.35f, false},
        {"three quarters scale", {2, false, 0.75f}, 0.0f, 0.0f, false},
        {"post pass with bloom at three quarters", {0, true, 0.75f}, 0.8f, 0.35f, false},
    };
    const RoadScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer_->quality = c.quality;
        renderer_->post.bloom = c.bloom;
        renderer_->post.vignette = c.vignette;
        Draw(RoadScene::Camera(), scene.items);
        const RenderStats& stats = renderer_->stats();
        EXPECT_EQ(stats.direct, c.direct);
        EXPECT_EQ(stats.sceneSize, glm::ivec2(glm::round(glm::vec2(640, 360) * c.quality.renderScale)));
        EXPECT_EQ(stats.samples, std::min(c.quality.samples, renderer_->samples()));
        EXPECT_EQ(width_, 640);
        const glm::vec3 sky = At(0.5f, 0.02f);
        EXPECT_GT(sky.b - sky.r, 0.2f) << "sky " << sky.r << " " << sky.g << " " << sky.b;
        const glm::vec3 car = At(0.5f, 0.62f);
        EXPECT_GT(car.r, car.g + 0.1f) << "car " << car.r << " " << car.g << " " << car.b;
        EXPECT_GT(car.r, car.b + 0.1f);
        const glm::vec3 road = At(0.5f, 0.97f);
        EXPECT_LT(Distance(road, glm::vec3(road.g)), 0.06f)
            << "road " << road.r << " " << road.g << " " << road.b;
        EXPECT_LT(road.g, 0.45f);
        if (c.vignette > 0.0f) {
            const glm::vec3 corner = At(0.01f, 0.01f);
            EXPECT_LT(corner.b, sky.b - 0.05f) << "the vignette darkens the corners";
        }
    }
}

// A reflection cube sees the world around its point in GL's face layout: what lies along +x is in the middle
// of the +x face, and what lies above it is in that face's first rows (its t runs downwards).
TEST_F(RenderFixture, ReflectionCubeFacesFollowGlsLayout) {
    BoxScene red;
    BoxScene blue;
    blue.material->SetColor("_Color", {0, 0, 1, 1});
    BoxScene green;
    green.material->SetColor("_Color", {0, 1, 0, 1});
    BoxScene white;
    white.material->SetColor("_Color", {1, 1, 1, 1});
    const std::vector<DrawItem> items = {red.At({10, 0, 0}), blue.At({0, 0, 10}), green.At({10, 6, 0}),
                                         white.At({8, 0, 10})};
    const auto cube = Texture::RenderCube(32);
    CameraView cam;
    cam.clear = ClearFlags::SolidColor;
    renderer_->BeginFrame();
    renderer_->RenderCube(cam, items, *cube);
    renderer_->EndScene();
    std::vector<std::uint8_t> face(32 * 32 * 4);
    const auto texel = [&](int x, int y) {
        const std::uint8_t* p = &face[(static_cast<size_t>(y) * 32 + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    };
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->Id());
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    EXPECT_LT(Distance(texel(16, 16), {1, 0, 0}), 0.05f) << "+x face";
    EXPECT_LT(Distance(texel(16, 4), {0, 1, 0}), 0.05f) << "above +x sits in the face's first rows";
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    EXPECT_LT(Distance(texel(16, 16), {0, 0, 1}), 0.05f) << "+z face";
    EXPECT_LT(Distance(texel(29, 16), {1, 1, 1}), 0.05f) << "+x is on the +z face's right";
    glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    EXPECT_LT(Distance(texel(16, 16), Hex(0xCFE7F7)), 0.05f) << "nothing behind: the background";
}

}  // namespace
}  // namespace engine::testing
