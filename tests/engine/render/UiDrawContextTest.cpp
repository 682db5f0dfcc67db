/*
 * Checks UI text against a real offscreen GL context: first that the fonts hold the needed glyphs
 * at each size and weight, then that text drawn after a scene shows up in the pixels read back.
 * The suite shares one draw context, which the first test to run creates on the fixture's window.
 */
#include <imgui.h>

#include "engine/render/UiDrawContext.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

class UiDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp only returns from that call, so this one must stop as well
        // before using window_.
        if (IsSkipped())
            return;
        if (!ui_)
            ui_ = UiDrawContext::Create(*window_, uiError_);
        ASSERT_NE(ui_, nullptr) << uiError_;
    }
    static void TearDownTestSuite() {
        // Released ahead of the base teardown because it was created on the fixture's window.
        ui_.reset();
        RenderFixture::TearDownTestSuite();
    }
    static inline std::unique_ptr<UiDrawContext> ui_;
    static inline std::string uiError_;
};

// FindGlyphNoFallback gives null for a missing glyph, where FindGlyph would return the fallback
// and hide the gap.
TEST_F(UiDrawTest, FontsCoverTheGameAlphabetsAtEachSize) {
    for (float size : UiDrawContext::kSizes)
        for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
            ImFont* font = ui_->Font(size, weight);
            ASSERT_NE(font, nullptr);
            EXPECT_NEAR(font->FontSize, size, 1.0f);
            // Latin, Latin-1, Cyrillic, the em dash and the check mark.
            for (ImWchar c :
                 {ImWchar('A'), ImWchar(0x00E9), ImWchar(0x0416), ImWchar(0x2014), ImWchar(0x2713)})
                EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << c << " at " << size;
        }
    EXPECT_NE(ui_->Font(28), ui_->Font(28, FontWeight::Bold));
    EXPECT_EQ(ui_->Font(30), ui_->Font(28)) << "the nearest size";
}

TEST_F(UiDrawTest, TextDrawsOverTheSceneOffscreen) {
    CameraView cam;
    cam.clear = ClearFlags::SolidColor;
    renderer_->BeginFrame();
    renderer_->RenderCamera(cam, {}, {});
    renderer_->EndScene();
    ui_->BeginFrame();
    ui_->List()->AddText(ui_->Font(44, FontWeight::Bold), 44.0f, ImVec2(20, 20), IM_COL32_WHITE,
                         "Гараж — 44 KMH");
    ui_->EndFrame();
    renderer_->ReadPixels(pixels_, width_, height_);
    int lit = 0, litOutside = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Red alone is enough for white text; at width 640, pixel (20, 20) starts at byte
            // 51280.
            const bool bright = pixels_[(static_cast<size_t>(y) * width_ + x) * 4] > 200;
            const bool inText = y >= 20 && y < 70 && x >= 20 && x < 420;
            if (bright)
                ++(inText ? lit : litOutside);
        }
    EXPECT_GT(lit, 300) << "glyphs from the atlas reached the image";
    EXPECT_EQ(litOutside, 0);
}

}  // namespace
}  // namespace engine::testing
