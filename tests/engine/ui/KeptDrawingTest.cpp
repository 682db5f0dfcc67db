/*
 * Checks that the UI draws a kept list again only when something in it changed, and that the kept
 * lists hold exactly what a full redraw would give. The fixture builds one screen; Paint then
 * collects the triangles and revisions of the kept lists, while Fresh draws the same layout into a
 * new list for comparison. A change reaches the layout through Frame, so Paint follows it, and
 * Fresh must follow Paint with no Frame between, or the two would show different moments. Tests
 * call Settle first so that leftover movement is not mistaken for the effect of a change.
 */
#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// One drawn triangle with everything that decides its pixels.
struct Triangle {
    ImDrawVert v[3];
    ImVec4 clip;
    ImTextureID texture;
    bool operator==(const Triangle& o) const {
        // Vertices are compared byte for byte, with no tolerance: a position, texture coordinate
        // or colour that differs in its last bit makes two triangles unequal.
        return std::memcmp(v, o.v, sizeof(v)) == 0 && clip.x == o.clip.x && clip.y == o.clip.y &&
               clip.z == o.clip.z && clip.w == o.clip.w && texture == o.texture;
    }
};

// Resolves each index to its vertex and appends the triangles in drawing order, so two lists
// compare equal even if they number their vertices or split their commands differently. Nothing is
// cleared here, which lets Paint join several lists into one sequence.
void AddTriangles(const ImDrawList& list, std::vector<Triangle>& out) {
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
            Triangle t{};
            for (unsigned k = 0; k < 3; ++k)
                t.v[k] =
                    list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i + k])];
            t.clip = cmd.ClipRect;
            t.texture = cmd.GetTexID();
            out.push_back(t);
        }
}

// A screen with a control of every kind on the main canvas and a badge on a canvas over it.
class KeptDrawingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        buttonImage = &MakeImage("button", nullptr, {300, 100}, {-600, 300});
        button = &buttonImage->gameObject().AddComponent<Button>();
        label = &Make("label", &buttonImage->gameObject(), {280, 80}).AddComponent<Text>();
        label->SetText("Play");
        bar = &MakeImage("bar", nullptr, {400, 40}, {0, 300});
        bar->SetFillMethod(Image::FillMethod::Horizontal);
        bar->SetFillAmount(0.5f);

        GameObject& track = Make("slider", nullptr, {400, 40}, {0, 150});
        track.AddComponent<Image>();
        slider = &track.AddComponent<Slider>();
        GameObject& fill = Make("fill", &track, {0, 0});
        fill.AddComponent<Image>().SetColor({0, 1, 0, 1});
        slider->fillRect = fill.GetComponent<RectTransform>();
        slider->SetValue(0.25f);

        GameObject& view = Make("scroll", nullptr, {300, 300}, {-500, -250});
        view.AddComponent<Image>();
        view.AddComponent<Mask>();
        GameObject& content = Make("content", &view, {300, 900}, {0, 0}, {0.5f, 1.0f});
        content.GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
        // The row centres run from 400 down to -400, 90 high and 100 apart, which fills the
        // content's height of 900. The view is 300 high, so 600 units are left to scroll.
        for (int i = 0; i < 9; ++i)
            MakeImage(("row" + std::to_string(i)).c_str(), &content, {280, 90}, {0, 400.0f - 100.0f * i})
                .SetColor({0.1f * i, 0.2f, 0.3f, 1.0f});
        scroll = &view.AddComponent<ScrollRect>();
        scroll->content = content.GetComponent<RectTransform>();
        scroll->horizontal = false;

        group = &Make("group", nullptr, {300, 200}, {400, -250}).AddComponent<CanvasGroup>();
        groupImage = &MakeImage("inner", &group->gameObject(), {200, 100});
        glowing = &MakeImage("glow", nullptr, {100, 100}, {0, -400});
        animator = &glowing->gameObject().AddComponent<Animator>();
        animator->AddState({"Glow",
                            {{Animator::Property::Colour,
                              {},
                              Animator::Ease::Linear,
                              {{0.0f, glm::vec4(1, 0, 0, 1)}, {0.25f, glm::vec4(0, 0, 1, 1)}}}}});

        GameObject& overlayRoot = GameObject::Create("Overlay");
        Canvas& overlay = overlayRoot.AddComponent<Canvas>();
        // Puts the overlay after the main canvas; the tests read revisions by position and expect
        // the overlay at index 1.
        overlay.sortOrder = 5;
        GameObject& badge = GameObject::Create("badge", &overlayRoot.transform());
        badge.AddComponent<RectTransform>().Place({1, 1}, {-100, -100}, {120, 120});
        badge.AddComponent<Image>().SetSprite("circle");
        // Lays the screen out once, so tests can ask for positions such as CentreOf straight away.
        Frame();
    }

    // The kept lists after this frame, and which of them were drawn again.
    struct Painted {
        std::vector<std::uint64_t> revisions;
        std::uint64_t repaints;
    };
    // Paints the current layout without advancing a frame. The repaint count is the growth of the
    // system's running counter across the call, and kept is replaced by the triangles of all
    // batches in the order they came.
    Painted Paint() {
        Painted p;
        const std::uint64_t before = ui.repaints();
        kept.clear();
        for (const UiSystem::Batch& b : ui.Paint(data.shared, ImTextureID{}, context)) {
            p.revisions.push_back(b.revision);
            AddTriangles(*b.list, kept);
        }
        p.repaints = ui.repaints() - before;
        return p;
    }
    Painted FrameAndPaint() {
        Frame();
        return Paint();
    }
    // Runs frames until one draws nothing again; false if the UI never comes to rest.
    bool Settle() {
        // The limit turns a control that never stops redrawing into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 600; ++i)
            if (FrameAndPaint().repaints == 0)
                return true;
        return false;
    }
    // What drawing the whole layout afresh gives.
    std::vector<Triangle> Fresh() {
        // Runs no frame of its own, so the result matches the layout that the last Paint used.
        OffscreenDrawList fresh;
        ui.Draw(&fresh.list);
        std::vector<Triangle> out;
        AddTriangles(fresh.list, out);
        return out;
    }
    // Sends a press and its release back to back, both before the next frame. It is static so that
    // the focus cases can call it from lambdas that capture nothing.
    static void Key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        Input::HandleSdlEvent(e);
        e.type = SDL_KEYUP;
        Input::HandleSdlEvent(e);
    }

    OffscreenDrawList data;  // only its shared data: what the kept lists are made with
    // Passed to each Paint; a different value stands for a change of fonts and must make every
    // list be drawn again.
    std::uint64_t context = 1;
    std::vector<Triangle> kept;
    Image* buttonImage = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    Image* bar = nullptr;
    Slider* slider = nullptr;
    ScrollRect* scroll = nullptr;
    CanvasGroup* group = nullptr;
    Image* groupImage = nullptr;
    Image* glowing = nullptr;
    Animator* animator = nullptr;
};

// Which of the three kept lists a change must renew. Canvas means the main canvas alone, and
// Everything means both canvases and the focus ring.
enum class Drawn { Nothing, Canvas, Ring, Everything };

TEST_F(KeptDrawingTest, AnUnchangedFrameKeepsEveryListAndEachKindOfChangeDrawsItsOwnAgain) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Drawn drawn;
        bool moves;  // keeps drawing for a while (a glide, an animation)
    };
    // The cases share one screen and run in order, each starting from what the earlier ones left.
    // The release needs the press before it, and the ring can move or hide only after it has been
    // shown, so re-ordering them can break them.
    const std::vector<Case> cases = {
        {"colour",
         [this] {
             bar->SetColor({1, 0.5f, 0, 1});
         },
         Drawn::Canvas, false},
        {"alpha of the colour", [this] { bar->SetAlpha(0.5f); }, Drawn::Canvas, false},
        {"sprite", [this] { bar->SetSprite("pill"); }, Drawn::Canvas, false},
        {"fill", [this] { bar->SetFillAmount(0.8f); }, Drawn::Canvas, false},
        {"fill method", [this] { bar->SetFillMethod(Image::FillMethod::Radial360); }, Drawn::Canvas, false},
        {"text", [this] { label->SetText("Drive"); }, Drawn::Canvas, false},
        {"text colour",
         [this] {
             label->SetColor({1, 1, 0, 1});
         },
         Drawn::Canvas, false},
        {"slider value", [this] { slider->SetValue(0.75f); }, Drawn::Canvas, false},
        {"press tint", [this] { Pointer(PointerInput::Type::Down, CentreOf(buttonImage->gameObject())); },
         Drawn::Canvas, false},
        {"release tint", [this] { Pointer(PointerInput::Type::Up, CentreOf(buttonImage->gameObject())); },
         Drawn::Canvas, false},
        {"focus ring shows", [] { Key(SDL_SCANCODE_TAB); }, Drawn::Ring, false},
        {"focus ring moves", [] { Key(SDL_SCANCODE_TAB); }, Drawn::Ring, false},
        {"focus ring hides",
         [this] {
             // This point lies left of all the controls, so the press takes the focus ring away
             // without tinting a button, which would renew the main canvas too.
             Pointer(PointerInput::Type::Down, Screen({100, 100}));
         },
         Drawn::Ring, false},
        {"activation", [this] { groupImage->gameObject().SetActive(false); }, Drawn::Canvas, false},
        {"group alpha", [this] { group->SetAlpha(0.3f); }, Drawn::Canvas, false},
        {"interactable", [this] { button->SetInteractable(false); }, Drawn::Canvas, false},
        {"layout size",
         [this] {
             bar->gameObject().GetComponent<RectTransform>()->SetSizeDelta({600, 60});
         },
         Drawn::Canvas, false},
        {"animator", [this] { animator->Play("Glow"); }, Drawn::Canvas, true},
        {"wheel", [this] { ui.events().Scroll(CentreOf(scroll->gameObject()), -3.0f); }, Drawn::Canvas,
         false},
        {"scroll glide after a drag",
         [this] {
             // The start point is taken once, so both moves are measured from it: 40 and then 80
             // units. Frames between the steps spread the drag over time, and the release comes in
             // the same frame as the last move, while the content is still moving, so that it
             // glides on.
             const glm::vec2 at = CentreOf(scroll->gameObject());
             Pointer(PointerInput::Type::Down, at);
             Frame();
             Pointer(PointerInput::Type::Move, at + glm::vec2(0, -40));
             Frame();
             Pointer(PointerInput::Type::Move, at + glm::vec2(0, -80));
             Pointer(PointerInput::Type::Up, at + glm::vec2(0, -80));
         },
         Drawn::Canvas, true},
        {"an object made outside the canvases", [] { GameObject::Create("prop"); }, Drawn::Nothing, false},
        {"window size", [] { Input::SetWindowSize(1280, 720); }, Drawn::Everything, false},
    };
    ASSERT_TRUE(Settle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Settle());
        // This frame is both a check that rest means no redraw and the baseline whose revisions
        // the changed frame is compared with.
        const Painted steady = FrameAndPaint();
        ASSERT_EQ(steady.repaints, 0u) << "an unchanged frame draws nothing again";
        ASSERT_EQ(steady.revisions.size(), 3u) << "two canvases and the ring";
        EXPECT_EQ(kept, Fresh());

        // One frame only follows the change, so the redraw must happen in that very frame and not
        // one later.
        c.change();
        const Painted after = FrameAndPaint();
        ASSERT_EQ(after.revisions.size(), 3u);
        // A list counts as drawn again when its revision differs from the steady one. For a Ring
        // case the three flags must come out false, false, true, so a redraw too many fails just
        // like a missing one.
        const bool main = after.revisions[0] != steady.revisions[0];
        const bool overlay = after.revisions[1] != steady.revisions[1];
        const bool ring = after.revisions[2] != steady.revisions[2];
        EXPECT_EQ(main, c.drawn == Drawn::Canvas || c.drawn == Drawn::Everything) << "the main canvas";
        EXPECT_EQ(overlay, c.drawn == Drawn::Everything) << "the overlay canvas";
        EXPECT_EQ(ring, c.drawn == Drawn::Ring || c.drawn == Drawn::Everything) << "the ring";
        EXPECT_EQ(kept, Fresh()) << "the kept drawing is the one drawn afresh";
        if (c.moves) {
            // A second frame with no new input must still redraw, which tells a running animation
            // or glide from a single change.
            EXPECT_GT(FrameAndPaint().repaints, 0u) << "still moving";
            EXPECT_EQ(kept, Fresh());
        }
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(kept, Fresh());
}

// Feeds each setter the value its getter returns. One frame after all six calls must redraw
// nothing, so a setter that marks its object changed without comparing values fails here.
TEST_F(KeptDrawingTest, SettingTheSameValueAgainDrawsNothingAgain) {
    ASSERT_TRUE(Settle());
    bar->SetColor(bar->color());
    bar->SetFillAmount(bar->fillAmount());
    bar->SetSprite(bar->sprite());
    label->SetText(label->text());
    slider->SetValue(slider->value());
    group->SetAlpha(group->alpha());
    EXPECT_EQ(FrameAndPaint().repaints, 0u);
}

TEST_F(KeptDrawingTest, NewFontsDrawEverythingAgain) {
    ASSERT_TRUE(Settle());
    const Painted before = Paint();
    context = 2;
    // No frame runs between the two paints, so the context is the only thing that differs. The 3
    // repaints are the main canvas, the overlay and the ring.
    const Painted after = Paint();
    EXPECT_EQ(after.repaints, 3u);
    for (size_t i = 0; i < after.revisions.size(); ++i) EXPECT_NE(after.revisions[i], before.revisions[i]);
    EXPECT_EQ(Paint().repaints, 0u) << "kept again under the new fonts";
}

}  // namespace
}  // namespace engine::testing
