// A real level drawn offscreen at each graphics level: the sky at the top, the player's car in the middle and
// the road below it come out at every level, drawn the way the level says (straight into the window at the
// lowest, through the post pass above it, the live reflection only at the highest).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/app/Presenters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Storage.h"
#include "engine/render/Gizmos.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/Save.h"
#include "game/scenes/GameSetup.h"

namespace game::testing {
namespace {

class GraphicsLevelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine_ = std::make_unique<engine::Engine>();
        engine::Log::SetQuiet(true);
        // Per process: the release and sanitizer runs of this test may share the machine at once.
        data_ = std::filesystem::temp_directory_path() /
                ("rushlane_graphics_level_" + std::to_string(::getpid()));
        std::filesystem::create_directories(data_);
        engine::Storage::SetDataFolder(data_);
        engine::CommandLine cl;
        cl.offscreen = true;
        cl.width = 640;
        cl.height = 360;
        presenter_ = engine::OpenPresenter(cl, error_);
        if (presenter_ && !SetupGame(cl, RUSHLANE_ASSET_DIR, error_))
            presenter_.reset();
    }
    static void TearDownTestSuite() {
        engine::Loop::Reset();
        presenter_.reset();
        engine_.reset();
        std::filesystem::remove_all(data_);
    }
    void SetUp() override {
        if (!presenter_)
            GTEST_SKIP() << "no offscreen GL context here: " << error_;
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            presenter_->PumpEvents();
            engine::Loop::Frame(1.0f / 60.0f);
            presenter_->Present();
        }
    }
    // Pixel at fractions of the picture (0, 0 top-left).
    glm::vec3 At(float fx, float fy) const {
        const int x = std::min(width_ - 1, static_cast<int>(fx * static_cast<float>(width_)));
        const int y = std::min(height_ - 1, static_cast<int>(fy * static_cast<float>(height_)));
        const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }

    static inline std::unique_ptr<engine::Engine> engine_;
    static inline std::unique_ptr<engine::Presenter> presenter_;
    static inline std::string error_;
    static inline std::filesystem::path data_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

// A new player's record for a run on `level` of the graphics settings.
void FreshRecord(int level) {
    engine::Random::Seed(3);
    Save::save = Save_json{};
    Save::save.newGame = true;
    Save::save.rules = true;
    Save::save.camera = 1;
    Save::save.graphics = level;
    Save::save.cars.push_back(GlobalCarHandler::NewCar(0));
    Save::save.task.resize(8);
}

TEST_F(GraphicsLevelTest, EveryLevelDrawsSkyCarAndRoad) {
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        FreshRecord(level);
        engine::Loop::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadScene("lv_0"));
        Frames(20);  // the countdown: the car stands at its spawn, the camera behind it
        engine::RenderSystem& rs = *engine::RenderSystem::instance();
        rs.renderer()->ReadPixels(pixels_, width_, height_);
        ASSERT_EQ(width_, 640);

        EXPECT_EQ(rs.renderer()->stats().direct, level == 0) << "only the lowest level skips the post pass";
        const bool software = rs.renderer()->softwareRasteriser();
        EXPECT_EQ(rs.quality().vertexLighting, level == 0 || (level == 1 && software));
        const engine::GameObject* reflection = engine::GameObject::Find("reflection_camera");
        ASSERT_NE(reflection, nullptr);
        EXPECT_EQ(reflection->activeSelf(), level == 2);

        const glm::vec3 sky = At(0.5f, 0.04f);
        EXPECT_GT(sky.b, sky.r + 0.15f) << "sky " << sky.r << " " << sky.g << " " << sky.b;
        // The starter car's paint is a deep blue.
        const glm::vec3 car = At(0.5f, 0.7f);
        EXPECT_GT(car.b, car.r + 0.1f) << "car " << car.r << " " << car.g << " " << car.b;
        EXPECT_LT(car.r + car.g + car.b, 1.5f);
        const glm::vec3 road = At(0.5f, 0.97f);
        EXPECT_LT(std::max({road.r, road.g, road.b}) - std::min({road.r, road.g, road.b}), 0.12f)
            << "road " << road.r << " " << road.g << " " << road.b;
        EXPECT_LT(road.g, 0.5f);
    }
}

// The debug view switched on during a run shows the service road's route line, as it does when the run starts
// with it on, and switched off hides it again.
TEST_F(GraphicsLevelTest, TheDebugViewSwitchedOnInARunShowsTheDriversRoute) {
    for (const bool onAtStart : {false, true}) {
        SCOPED_TRACE(onAtStart ? "on at the start" : "switched on in the run");
        FreshRecord(0);
        engine::Gizmos::SetEnabled(onAtStart);
        engine::Loop::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadScene("lv_0"));
        Frames(20);
        const engine::RenderStats& stats = engine::RenderSystem::instance()->renderer()->stats();
        EXPECT_EQ(stats.lines, onAtStart ? 1 : 0);
        engine::Gizmos::SetEnabled(true);
        Frames(2);
        EXPECT_EQ(stats.lines, 1) << "the route beyond the right barrier";
        EXPECT_GT(stats.gizmos, 0) << "with the drivers' waypoints";
        engine::Gizmos::SetEnabled(false);
        Frames(2);
        EXPECT_EQ(stats.lines, 0);
    }
}

}  // namespace
}  // namespace game::testing
