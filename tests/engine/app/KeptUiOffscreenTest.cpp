// The UI's kept drawing through the real offscreen presenter: a frame that reuses it still shows it over a
// freshly drawn scene, and a change made after reused frames reaches the picture; a sprite read from a PNG
// draws as its picture.

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/app/Presenters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiDrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

struct Rgb {
    int r, g, b;
};

class KeptUiOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const auto cl = CommandLine::Parse({"--offscreen", "--width", "320", "--height", "180"}, error);
        ASSERT_TRUE(cl) << error;
        presenter = OpenPresenter(*cl, error);
        if (!presenter)
            GTEST_SKIP() << "no offscreen GL context here: " << error;
        GameObject& eye = GameObject::Create("camera");
        Camera& camera = eye.AddComponent<Camera>();
        camera.clearFlags = ClearFlags::SolidColor;
        camera.backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
        GameObject& root = GameObject::Create("Canvas");
        root.AddComponent<Canvas>();
        GameObject& box = GameObject::Create("box", &root.transform());
        // The left half of the screen, below a label on the right half.
        box.AddComponent<RectTransform>().Place({0.25f, 0.5f}, {0, 0}, {400, 400});
        image = &box.AddComponent<Image>();
        image->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
        GameObject& caption = GameObject::Create("caption", &root.transform());
        caption.AddComponent<RectTransform>().Place({0.75f, 0.5f}, {0, 0}, {800, 300});
        label = &caption.AddComponent<Text>();
        label->SetFontSize(200.0f);
        label->SetText("");
    }
    void TearDown() override { presenter.reset(); }

    void Frame() {
        presenter->PumpEvents();
        Loop::Frame(1.0f / 60.0f);
        presenter->Present();
    }
    std::uint64_t Uploads() const { return RenderSystem::instance()->ui()->uploads(); }
    // The picture at a fraction of its width and height, from the top left.
    Rgb At(float x, float y) {
        int w = 0, h = 0;
        RenderSystem::instance()->renderer()->ReadPixels(pixels, w, h);
        const size_t i =
            (static_cast<size_t>(y * h) * static_cast<size_t>(w) + static_cast<size_t>(x * w)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    int LitPixelsRight() {
        int w = 0, h = 0;
        RenderSystem::instance()->renderer()->ReadPixels(pixels, w, h);
        int lit = 0;
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                if (pixels[(static_cast<size_t>(y) * w + x) * 4] > 200)
                    ++lit;
        return lit;
    }

    Engine services;
    std::unique_ptr<Presenter> presenter;
    Image* image = nullptr;
    Text* label = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(KeptUiOffscreenTest, ReusedFramesShowTheUiAndAChangeAfterThemReachesThePicture) {
    for (int i = 0; i < 3; ++i) Frame();
    const Rgb red = At(0.25f, 0.5f);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 50);
    EXPECT_GT(At(0.5f, 0.05f).b, 200) << "the camera's clear around it";

    const std::uint64_t uploads = Uploads();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Uploads(), uploads) << "unchanged frames draw from the buffers already uploaded";
    const Rgb still = At(0.25f, 0.5f);
    EXPECT_GT(still.r, 200) << "a reused frame still draws the UI over the new scene";
    EXPECT_LT(still.b, 50);

    image->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    Frame();
    EXPECT_GT(Uploads(), uploads);
    const Rgb green = At(0.25f, 0.5f);
    EXPECT_LT(green.r, 50) << "no stale frame after the change";
    EXPECT_GT(green.g, 200);
    Frame();
    EXPECT_GT(At(0.25f, 0.5f).g, 200);

    EXPECT_EQ(LitPixelsRight(), 0);
    label->SetText("88");
    Frame();
    EXPECT_GT(LitPixelsRight(), 100) << "new text reaches the picture";
}

// A picture in <assets>/sprites is found by name and drawn as it is, the right way up, in place of the box's
// red; a second presenter (a new renderer) makes its own texture of it.
TEST_F(KeptUiOffscreenTest, ASpriteReadFromAPngDrawsItsPicture) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rushlane_sprites_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sprites");
    // 8 x 8: the top half yellow, the bottom half magenta.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool top = y < 4;
            rgba.insert(rgba.end(), {255, static_cast<std::uint8_t>(top ? 255 : 0),
                                     static_cast<std::uint8_t>(top ? 0 : 255), 255});
        }
    ASSERT_TRUE(stbi_write_png((dir / "sprites" / "badge.png").c_str(), 8, 8, 4, rgba.data(), 8 * 4));
    SpriteLibrary::SetAssetDir(dir);

    const auto expectPicture = [&](const char* when) {
        SCOPED_TRACE(when);
        const Rgb top = At(0.25f, 0.42f), bottom = At(0.25f, 0.58f);
        EXPECT_GT(top.r, 200);
        EXPECT_GT(top.g, 200);
        EXPECT_LT(top.b, 60);
        EXPECT_GT(bottom.r, 200);
        EXPECT_LT(bottom.g, 60);
        EXPECT_GT(bottom.b, 200);
    };
    image->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    image->SetSprite("badge");
    for (int i = 0; i < 2; ++i) Frame();
    expectPicture("first renderer");

    presenter.reset();
    std::string error;
    const auto cl = CommandLine::Parse({"--offscreen", "--width", "320", "--height", "180"}, error);
    presenter = OpenPresenter(*cl, error);
    ASSERT_TRUE(presenter) << error;
    for (int i = 0; i < 2; ++i) Frame();
    expectPicture("a second renderer");

    presenter.reset();
    SpriteLibrary::Reset();
    SpriteLibrary::SetAssetDir({});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
