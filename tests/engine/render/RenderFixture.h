/*
 * Opens the window and renderer once per suite, keeps them in statics, and puts the renderer's
 * settings back before each test. A test calls Draw, which renders a list of items and copies the
 * picture into pixels_, and then samples that copy with At and compares colours with Distance.
 * CarModel supplies meshes to draw and doesn't depend on the fixture.
 */
#pragma once
// One offscreen window shared by a test suite (a process holds one GL context at a time), plus a small
// scene kit: a road, cars in paint colours, trees, under the suburb's morning light.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine::testing {

// Takes 0xRRGGBB: 0x5EA8E8 gives 94, 168 and 232 over 255, about (0.37, 0.66, 0.91).
inline glm::vec3 Hex(unsigned rgb) {
    return glm::vec3(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f);
}

class RenderFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowOptions options;
        options.mode = WindowOptions::Mode::Offscreen;
        options.width = 640;
        options.height = 360;
        // On failure both pointers stay null and error_ holds the reason, which SetUp reports as
        // it skips each test.
        window_ = Window::Create(options, error_);
        if (window_)
            renderer_ = Renderer::Create(*window_, error_);
    }
    static void TearDownTestSuite() {
        // The renderer goes first because it was created on the window and its GL context.
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!renderer_)
            GTEST_SKIP() << "no offscreen GL context here: " << error_;
        Environment env;
        env.skyTop = Hex(0x5EA8E8);
        env.skyHorizon = Hex(0xCFE7F7);
        env.fogColor = Hex(0xCFE7F7);
        env.fogStart = 80.0f;
        env.fogEnd = 200.0f;
        // The renderer outlives each test, so whatever one test changed in these three settings
        // would otherwise carry over into the next.
        renderer_->environment = env;
        renderer_->post = PostSettings{};
        renderer_->quality = RenderQuality{};
    }

    /// Draws one frame through one camera and reads it back.
    void Draw(const CameraView& camera, const std::vector<DrawItem>& items,
              std::vector<std::uint8_t>* visible = nullptr) {
        // One flag per item, in the same order as items, all starting at 0.
        std::vector<std::uint8_t> seen(items.size(), 0);
        renderer_->BeginFrame();
        renderer_->RenderCamera(camera, items, seen);
        renderer_->EndScene();
        renderer_->Present();
        renderer_->ReadPixels(pixels_, width_, height_);
        if (visible)
            *visible = seen;
    }
    /// Pixel at fractions of the image (0, 0 top-left).
    glm::vec3 At(float fx, float fy) const {
        // A fraction of 1 would land one past the edge, so 640 becomes 639. Negative fractions
        // aren't caught, and a Draw must have filled pixels_ first.
        const int x = std::min(width_ - 1, static_cast<int>(fx * width_));
        const int y = std::min(height_ - 1, static_cast<int>(fy * height_));
        const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    static float Distance(const glm::vec3& a, const glm::vec3& b) {
        // The largest difference in a single channel, so an error in one colour isn't averaged
        // away by the other two.
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::unique_ptr<Renderer> renderer_;
    static inline std::string error_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

/// A simple car: painted bevelled body (white vertices, the paint comes from the material), plus a
/// separate mesh of glass, lights and wheels.
struct CarModel {
    std::shared_ptr<Mesh> body, details;
    static CarModel Make() {
        MeshBuilder body;
        body.BevelBox({1.8f, 0.55f, 4.2f}, 0.14f, glm::vec4(1.0f),
                      glm::translate(glm::mat4(1.0f), {0, 0.62f, 0}));
        body.TaperedBox({1.6f, 2.2f}, {1.3f, 1.3f}, 0.5f, -0.2f, glm::vec4(1.0f),
                        glm::translate(glm::mat4(1.0f), {0, 1.13f, -0.3f}));
        MeshBuilder details;
        const glm::vec4 glass(0.08f, 0.1f, 0.13f, 1.0f);
        // The glass spans heights 0.93 to 1.27, within the cabin's 0.88 to 1.38, so paint remains
        // above and below it.
        details.TaperedBox({1.62f, 2.24f}, {1.36f, 1.44f}, 0.34f, -0.2f, glass,
                           glm::translate(glm::mat4(1.0f), {0, 1.1f, -0.3f}));
        // Wheel centres sit one radius, 0.36, above the ground, so the tyres touch y = 0.
        const glm::vec4 tyre(0.07f, 0.07f, 0.08f, 1.0f), rim(0.78f, 0.8f, 0.82f, 1.0f);
        for (float x : {-0.82f, 0.82f})
            for (float z : {-1.35f, 1.35f})
                details.Wheel(0.36f, 0.26f, tyre, rim, glm::translate(glm::mat4(1.0f), {x, 0.36f, z}));
        // The car faces +z: pale lamps in front, red ones behind, each half sunk into the body's
        // end at 2.1.
        for (float x : {-0.6f, 0.6f}) {
            details.BevelBox({0.36f, 0.12f, 0.05f}, 0.02f, {1.0f, 0.97f, 0.85f, 1.0f},
                             glm::translate(glm::mat4(1.0f), {x, 0.72f, 2.1f}));
            details.BevelBox({0.36f, 0.12f, 0.05f}, 0.02f, {0.85f, 0.05f, 0.05f, 1.0f},
                             glm::translate(glm::mat4(1.0f), {x, 0.72f, -2.1f}));
        }
        return {body.Build(), details.Build()};
    }
};

}  // namespace engine::testing
