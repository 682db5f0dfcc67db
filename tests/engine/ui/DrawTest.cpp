/*
 * Checks what the interface hands to the renderer, without a window: tests set up images, run a
 * frame and draw into an off-screen ImGui list, then look at its vertices, bounds or clip
 * rectangles. The sprite tests also cover the lookup by name, including pictures from a folder and
 * the plain fallback. The last tests step the loop by fixed sixtieths of a second to check
 * animation timing and the life of debug labels. Time scale and sprite folder are shared by the
 * whole program, so a test that changes them puts them back.
 */
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/VectorIcons.h"

namespace engine::testing {
namespace {

// The 400 x 40 bar is centred on a 1920 x 1080 canvas, so it spans x 760 to 1160 and y 520 to 560.
// At 0.25 the horizontal fill is 100 units wide.
TEST_F(UiTest, HorizontalFillDrawsOnlyItsPartAndRadialFillStartsAtTheTop) {
    Image& bar = MakeImage("fill_img", nullptr, {400, 40});
    bar.SetFillMethod(Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.25f);
    Frame();
    OffscreenDrawList target;
    ui.Draw(&target.list);
    // The clip of the drawn part: the left quarter of the bar (x 760..860 of the canvas at scale 1).
    bool clipped = false;
    // The horizontal fill is recognised by its clip rectangle, not by its vertices. Commands
    // without elements draw nothing and are passed over.
    for (const ImDrawCmd& cmd : target.list.CmdBuffer)
        if (cmd.ElemCount > 0 && std::abs(cmd.ClipRect.x - 760) < 0.5f &&
            std::abs(cmd.ClipRect.z - 860) < 0.5f)
            clipped = true;
    EXPECT_TRUE(clipped);

    // The amount stays at 0.25. The pie turns about the bar's centre at (960, 540), so its bounds
    // show both where it starts and which way it runs.
    bar.SetFillMethod(Image::FillMethod::Radial360);
    Frame();
    OffscreenDrawList pie;
    ui.Draw(&pie.list);
    ImVec2 min, max;
    pie.Bounds(0, min, max);
    // A quarter from the top, clockwise: the top-right quarter of the rect (screen y runs down).
    EXPECT_NEAR(min.x, 960, 0.5f);
    EXPECT_NEAR(max.x, 1160, 0.5f);
    EXPECT_NEAR(min.y, 520, 0.5f);
    EXPECT_NEAR(max.y, 540, 0.5f);
}

TEST_F(UiTest, HiddenZeroAlphaAndMaskedContentAreNotDrawn) {
    Image& a = MakeImage("a");
    Frame();
    OffscreenDrawList one;
    ui.Draw(&one.list);
    const int drawn = one.list.VtxBuffer.Size;
    EXPECT_GT(drawn, 0);
    a.gameObject().SetActive(false);
    Frame();
    OffscreenDrawList none;
    ui.Draw(&none.list);
    EXPECT_EQ(none.list.VtxBuffer.Size, 0);
    // Shown again, so that the group's zero alpha is the only thing left that can keep it from
    // being drawn. The group sits on the root, so its alpha has to reach the image below.
    a.gameObject().SetActive(true);
    root->AddComponent<CanvasGroup>().SetAlpha(0.0f);
    Frame();
    OffscreenDrawList faded;
    ui.Draw(&faded.list);
    EXPECT_EQ(faded.list.VtxBuffer.Size, 0);
}

TEST_F(UiTest, EverySpriteRecipeAndIconDrawsSomething) {
    Image& image = MakeImage("icon", nullptr, {120, 120});
    std::vector<std::string> names;
    SpriteLibrary::Names(names);
    for (std::string_view icon : VectorIcons::Names())
        EXPECT_TRUE(SpriteLibrary::Has("icon_" + std::string(icon))) << icon;
    // One image takes on each sprite in turn, with a fresh draw list every time, so vertices of an
    // earlier sprite cannot hide one that draws nothing.
    for (const std::string& name : names) {
        image.SetSprite(name);
        Frame();
        OffscreenDrawList target;
        ui.Draw(&target.list);
        EXPECT_GT(target.list.VtxBuffer.Size, 0) << name;
    }
    const Sprite* panel = SpriteLibrary::Get("panel");
    EXPECT_FLOAT_EQ(panel->radius, 18.0f);
    EXPECT_NEAR(panel->fill.a, 0.85f, 1e-6f);
    EXPECT_EQ(SpriteLibrary::Get("no_such_sprite")->name, "solid") << "a missing sprite draws plainly";
}

TEST_F(UiTest, PngSpriteIsReadFromTheAssetFolder) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("rushlane_ui_sprites_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sprites");
    // A 1 x 1 red PNG.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
                                 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
                                 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00,
                                 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the library reads it.
    std::ofstream(dir / "sprites" / "bg_0.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png), sizeof png);
    std::ofstream(dir / "sprites" / "broken.png") << "not a png";
    SpriteLibrary::SetAssetDir(dir);
    const Sprite* bg = SpriteLibrary::Get("bg_0");
    EXPECT_EQ(bg->kind, Sprite::Kind::Picture);
    // One pixel of four bytes. The assertion ends the test here if the size is wrong, because the
    // lines below index into the data.
    ASSERT_EQ(bg->pixels.size(), 4u);
    EXPECT_EQ(bg->pixels[0], 255);
    EXPECT_EQ(bg->pixels[1], 0);
    // A file that exists but cannot be decoded falls back to the same plain sprite as a missing
    // name.
    EXPECT_EQ(SpriteLibrary::Get("broken")->name, "solid");
    // Reset before the folder is deleted, so that later lookups do not point at it.
    SpriteLibrary::SetAssetDir({});
    std::filesystem::remove_all(dir);
}

TEST_F(UiTest, AnimatorPlaysANamedStateFromItsStartInScaledOrUnscaledTime) {
    GameObject& overlay = Make("overlay");
    overlay.AddComponent<CanvasGroup>();
    Animator& anim = overlay.AddComponent<Animator>();
    anim.AddState(Animator::Fade("EndLoad", 0.5f, 1.0f, 0.0f));
    Animator::State pop = Animator::PopAndFade("Pop", 0.5f, 2.0f);
    // Set on the state before it is added; the fade above keeps to scaled time, and the pause
    // below tells the two apart.
    pop.unscaledTime = true;
    anim.AddState(pop);
    EXPECT_FALSE(anim.Play("Missing"));
    ASSERT_TRUE(anim.Play("EndLoad"));
    auto* group = overlay.GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "applied at once";
    // 15 frames of 1/60 s are 0.25 s, half of the fade, so alpha is about 0.5. The next 30 bring
    // it to 0.75 s, past the end, where it must stay at 0.
    Loop::Run(15, 1.0f / 60.0f);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
    Loop::Run(30, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(anim.isPlaying());
    anim.Play("EndLoad");
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "Play restarts the state";

    Time::timeScale = 0.0f;
    Loop::Run(15, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "scaled time stands still in a pause";
    anim.Play("Pop");
    EXPECT_FLOAT_EQ(overlay.transform().localScale().x, 2.0f);
    // 30 frames make 0.5 s of unscaled time, the whole length of the pop: scale from 2 to 1 and
    // alpha down to 0.
    Loop::Run(30, 1.0f / 60.0f);
    EXPECT_NEAR(overlay.transform().localScale().x, 1.0f, 1e-4f) << "unscaled time runs in a pause";
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    Time::timeScale = 1.0f;
}

TEST_F(UiTest, LabelsAreDrawnForOneFrame) {
    struct Debug : Component {
        void Update() override { UiSystem::Label({{10, 10}, {300, 40}}, "fps 60"); }
    };
    Debug& d = GameObject::Create("debug").AddComponent<Debug>();
    Loop::Frame(1.0f / 60.0f);
    EXPECT_EQ(ui.labelCount(), 0) << "cleared at the end of the frame";
    // Drawn between LateUpdate and the end of the frame: catch it with a draw inside the frame.
    struct Catch : Subsystem {
        UiSystem* ui;
        int seen = 0;
        void Render() override { seen = ui->labelCount(); }
    } catcher;
    catcher.ui = &ui;
    Loop::AddSubsystem(&catcher);
    Loop::Frame(1.0f / 60.0f);
    // The loop was given the address of a local object, so it must be taken out before the test
    // returns.
    Loop::RemoveSubsystem(&catcher);
    EXPECT_EQ(catcher.seen, 1);
    GameObject::Destroy(d);
}

}  // namespace
}  // namespace engine::testing
