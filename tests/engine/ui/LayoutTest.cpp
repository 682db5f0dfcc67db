/*
 * Checks where the UI layout puts things, through world corners, hit tests, drawn bounds and the
 * layout's own nodes. Most tests build a small tree under the 1920 x 1080 canvas, run Frame so
 * that the layout takes in the changes, and compare with positions worked out by hand. Canvas
 * coordinates grow upwards from the bottom left, while screen coordinates grow downwards, and the
 * canvas scale lies between the two. The last test instead compares an incremental layout with a
 * full rebuild after each of a series of changes.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// Compares each axis by itself to within 0.01 units, which absorbs float rounding but not a
// misplaced pixel.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what << " y";
}

TEST_F(UiTest, AnchorsPivotPositionAndSizePlaceTheRectInItsParent) {
    // Parent: 400 x 200 at the middle of the 1920 x 1080 canvas, so it spans (760, 440) to (1160, 640).
    GameObject& parent = Make("parent", nullptr, {400, 200});
    struct Case {
        const char* name;
        // The size is the span between the anchors plus sizeDelta, and the pivot point lands at
        // the anchor plus position. For the top-right case the anchor is (1160, 640), so the pivot
        // is at (1155, 635) and a 50 x 50 rect reaches back to (1105, 585). With stretched anchors
        // a sizeDelta of -20 takes 400 x 200 down to 380 x 180, a margin of 10 on each side.
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        glm::vec2 min, max;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {910, 515}, {1010, 565}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {770, 460}, {870, 510}},
        {"top-right, pivot at its own corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {50, 50},
         {1105, 585},
         {1155, 635}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {770, 450},
         {1150, 630}},
        {"stretched across, pivot at the bottom",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0},
         {0, 10},
         {0, 40},
         {760, 550},
         {1160, 590}},
        {"pivot moves the rect, not the anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {960, 490},
         {1060, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = Make("child", &parent);
        auto* rt = o.GetComponent<RectTransform>();
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.position);
        rt->SetSizeDelta(c.sizeDelta);
        Frame();
        // Corner 0 is the minimum and corner 2 the one diagonally opposite, so these two fix the
        // whole unturned rect.
        glm::vec2 corners[4];
        rt->GetWorldCorners(corners);
        ExpectVec(corners[0], c.min, "min");
        ExpectVec(corners[2], c.max, "max");
        // The child is removed and a frame run before the next case, so that each case has the
        // parent to itself.
        GameObject::Destroy(o);
        Frame();
    }
}

// The canvas size is the screen divided by the scale. At 2560 x 1080 the width ratio is 1.333 and
// the height ratio 1; MatchWidthOrHeight gives their geometric mean, 1.1547, and Shrink the
// smaller, 1. At 1024 x 768 Shrink picks 0.533 over 0.711, so the canvas is 1920 wide and grows to
// 1440 high.
TEST_F(UiTest, CanvasScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        glm::ivec2 screen;
        Canvas::ScaleMode mode;
        float scale;
        glm::vec2 size;
    };
    const Case cases[] = {
        {{1920, 1080}, Canvas::ScaleMode::MatchWidthOrHeight, 1.0f, {1920, 1080}},
        {{1280, 720}, Canvas::ScaleMode::MatchWidthOrHeight, 2.0f / 3.0f, {1920, 1080}},
        {{2560, 1080},
         Canvas::ScaleMode::MatchWidthOrHeight,
         std::sqrt(2560.0f / 1920.0f),
         {2560.0f / 1.1547f, 935.3f}},
        {{2560, 1080}, Canvas::ScaleMode::Shrink, 1.0f, {2560, 1080}},
        {{1024, 768}, Canvas::ScaleMode::Shrink, 1024.0f / 1920.0f, {1920, 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        Input::SetWindowSize(c.screen.x, c.screen.y);
        canvas->scaleMode = c.mode;
        Frame();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // Half a unit of tolerance is needed because the expected sizes are written with rounded
        // numbers such as 1.1547 and 935.3.
        EXPECT_NEAR(canvas->size().x, c.size.x, 0.5f);
        EXPECT_NEAR(canvas->size().y, c.size.y, 0.5f);
    }
}

TEST_F(UiTest, AtHdAControlInTheTopRightCornerSitsInTheTopRightPixels) {
    Input::SetWindowSize(1280, 720);
    GameObject& pause = Make("pause_button", nullptr, {120, 120}, {-20, -20}, {1, 1});
    Frame();
    // 120 reference units at 2/3 scale are 80 pixels, 20 units of margin are 13.3 pixels; y runs down on
    // screen.
    const glm::vec2 centre = CentreOf(pause);
    // Going in from the right edge by the margin and half of the 80 pixel button gives x = 1226.7;
    // the same steps down from the top give y = 53.3.
    EXPECT_NEAR(centre.x, 1280.0f - 13.333f - 40.0f, 0.01f);
    EXPECT_NEAR(centre.y, 13.333f + 40.0f, 0.01f);
    // Dividing by the scale of 2/3 takes 640 to 960 and 360 to 540.
    ExpectVec(canvas->ScreenToCanvas({640, 360}), {960, 540}, "screen middle");
}

TEST_F(UiTest, TurnedNeedleHitsAlongItsNewDirection) {
    // A needle 10 x 100 with its pivot at the bottom, at the middle of the dial; -90 degrees turns it
    // clockwise to point right.
    GameObject& dial = Make("dial", nullptr, {300, 300});
    Image& needle = MakeImage("speedArrow", &dial, {10, 100});
    auto* rt = needle.gameObject().GetComponent<RectTransform>();
    // Moving the pivot to the bottom leaves the pivot point at (960, 540), so the unturned needle
    // reaches up from there to y = 640. The probes 80 units away lie inside its length of 100.
    rt->SetPivot({0.5f, 0.0f});
    needle.transform().SetLocalEulerAngles({0, 0, -90});
    Frame();
    EXPECT_EQ(HitAt({960 + 80, 540}), &needle.gameObject()) << "right of the pivot";
    EXPECT_NE(HitAt({960, 540 + 80}), &needle.gameObject()) << "where it pointed before";
    EXPECT_NE(HitAt({960 - 80, 540}), &needle.gameObject());
    // The angle is set, not added: the needle goes from -90 to 90 degrees and now points left.
    needle.transform().SetLocalEulerAngles({0, 0, 90});
    Frame();
    EXPECT_EQ(HitAt({960 - 80, 540}), &needle.gameObject()) << "a positive turn is counter-clockwise";
}

TEST_F(UiTest, TurnedNeedleIsDrawnAlongItsNewDirection) {
    GameObject& dial = Make("dial", nullptr, {300, 300});
    Image& needle = MakeImage("speedArrow", &dial, {10, 100});
    needle.gameObject().GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
    needle.transform().SetLocalEulerAngles({0, 0, -60});
    Input::SetWindowSize(1280, 720);  // scale 2/3: the needle is 66.7 pixels long on screen
    Frame();
    OffscreenDrawList target;
    ui.Draw(&target.list);
    ASSERT_GT(target.list.VtxBuffer.Size, 0);
    ImVec2 min, max;
    target.Bounds(0, min, max);
    // Turned 60 degrees clockwise from up: the tip is right of and above the pivot (screen y runs down).
    const float length = 100.0f * 2.0f / 3.0f;
    const ImVec2 pivot{640, 360};
    // 1.0472 is 60 degrees in radians. With a length of 66.7 the tip is 57.7 right of the pivot
    // and 33.3 above it, at about (697.7, 326.7).
    const ImVec2 tip{pivot.x + length * std::sin(1.0472f), pivot.y - length * std::cos(1.0472f)};
    // The needle's half width is 5 units, 3.33 pixels on screen. Turned by 60 degrees, the corners
    // at the tip stand off from it by 3.33 * 0.5 = 1.67 across and 3.33 * 0.866 = 2.89 up or down,
    // which gives the outermost x and y.
    EXPECT_NEAR(max.x, tip.x + 5.0f * 2.0f / 3.0f * 0.5f, 1.0f);
    EXPECT_NEAR(min.y, tip.y - 5.0f * 2.0f / 3.0f * std::sin(1.0472f), 1.0f);
    EXPECT_GT(max.y, pivot.y) << "the pivot end sits at the dial's middle";
    // The lowest corner should be 2.89 pixels below the pivot. A needle turned about its middle
    // would reach about 19.6 below and fail.
    EXPECT_LT(max.y, pivot.y + 4.0f);
}

// At half scale the card reaches 100 units to each side of x = 960. The probe at 110 would still
// hit the unscaled card, whose half width is 200.
TEST_F(UiTest, ScaledCardHitsOnlyItsShrunkenRect) {
    Image& card = MakeImage("card", nullptr, {400, 200});
    card.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    Frame();
    EXPECT_EQ(HitAt({960 + 90, 540}), &card.gameObject());
    EXPECT_EQ(HitAt({960 + 110, 540}), nullptr) << "outside the card at half size";
}

TEST_F(UiTest, WorldPositionMovesAButtonOntoAnotherObject) {
    GameObject& panel = Make("panel", nullptr, {600, 400}, {-300, 100});
    GameObject& target = Make("target", &panel, {50, 50}, {120, -80}, {1, 1});
    GameObject& other = Make("other_panel", nullptr, {300, 300}, {400, -200});
    GameObject& button = Make("button", &other, {80, 40});
    other.transform().SetLocalScale({2, 2, 1});  // a scaled parent: the position must still land exactly
    auto* b = button.GetComponent<RectTransform>();
    // In canvas units the goal is (1080, 760): the panel's top-right corner at (960, 840) plus
    // (120, -80). The button's parent is centred on (1360, 340) at scale 2, so the offset of
    // (-280, 420) has to become a local position of (-140, 210).
    const glm::vec2 goal = target.GetComponent<RectTransform>()->GetWorldPosition();
    b->SetWorldPosition(goal);
    // Read back before a frame runs, so the new position must be visible at once; the check after
    // Frame then confirms that the layout arrives at the same point.
    ExpectVec(b->GetWorldPosition(), goal, "moved button");
    Frame();
    ExpectVec(b->localToCanvas().t, goal, "after the frame's layout");
}

TEST_F(UiTest, ObjectWithoutRectTransformFillsItsParent) {
    GameObject& panel = Make("panel", nullptr, {600, 400});
    GameObject& group = GameObject::Create("group", &panel.transform());
    Image& fill = group.AddComponent<Image>();
    Frame();
    // The panel reaches 300 to each side and 200 up and down, so this probe is 10 units inside its
    // top-left corner. It hits only if the group without a rect of its own has taken the full size
    // of the panel.
    EXPECT_EQ(HitAt({960 - 290, 540 + 190}), &fill.gameObject());
}

// After each kind of change, laying out only what changed gives the same layout as laying out afresh; a
// frame with no change lays out nothing, and a change deep down lays out only its own subtree.
TEST_F(UiTest, LayingOutWhatChangedEqualsLayingOutAfresh) {
    GameObject& panel = Make("panel", nullptr, {800, 600});
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    GameObject& row = Make("row", &panel, {700, 100}, {0, 200});
    Button& buy = Make("buy", &row, {200, 80}, {-200, 0}).AddComponent<Button>();
    buy.gameObject().AddComponent<Image>();
    Text& price = Make("price", &row, {300, 80}, {150, 0}).AddComponent<Text>();
    price.SetText("1 000");
    Image& needle = MakeImage("needle", &panel, {10, 200}, {0, -100});
    GameObject& hidden = Make("hidden", &panel);
    // Starts inactive so that a later case can show it.
    hidden.SetActive(false);
    GameObject& other = Make("other", nullptr, {100, 100}, {700, 400});
    Frame();

    // The accessor is const, but the test has to call Rebuild to get a fresh layout for
    // comparison.
    auto& layout = const_cast<UiLayout&>(ui.layout());
    // Fields are compared exactly, since both ways of laying out should do the same arithmetic.
    // Including end and parent checks the shape of the tree along with the positions.
    auto same = [](const UiNode& a, const UiNode& b) {
        return a.object == b.object && a.graphic == b.graphic && a.rect.min == b.rect.min &&
               a.rect.max == b.rect.max && a.toCanvas.x == b.toCanvas.x && a.toCanvas.y == b.toCanvas.y &&
               a.toCanvas.t == b.toCanvas.t && a.alpha == b.alpha && a.raycasts == b.raycasts &&
               a.masks == b.masks && a.clip == b.clip && a.end == b.end && a.parent == b.parent;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        int laidOutAtMost;  // objects laid out again by the change; -1: everything
    };
    // Changes pile up from case to case. The limits count the changed object and what is below it:
    // 3 is the row with its button and price, and 6 is the panel with the row's three, the needle
    // and the hidden object.
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"a text", [&] { price.SetText("12 500 000 coins"); }, 1},
        {"a text style", [&] { price.SetFontSize(40.0f); }, 1},
        {"a position",
         [&] {
             row.GetComponent<RectTransform>()->SetAnchoredPosition({0, -50});
         },
         3},
        {"a size",
         [&] {
             panel.GetComponent<RectTransform>()->SetSizeDelta({900, 500});
         },
         6},
        {"a pivot",
         [&] {
             needle.gameObject().GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
         },
         1},
        {"a turn",
         [&] {
             needle.transform().SetLocalEulerAngles({0, 0, -60});
         },
         1},
        {"a scale",
         [&] {
             row.transform().SetLocalScale({1.2f, 1.2f, 1.0f});
         },
         3},
        {"a group's alpha", [&] { group.SetAlpha(0.5f); }, 6},
        {"a group's touches", [&] { group.SetBlocksRaycasts(false); }, 6},
        {"a group's controls", [&] { group.SetInteractable(false); }, 6},
        {"a button", [&] { buy.SetInteractable(false); }, 1},
        {"shown", [&] { hidden.SetActive(true); }, -1},
        {"re-ordered", [&] { other.transform().SetAsFirstSibling(); }, -1},
        {"a component", [&] { hidden.AddComponent<Image>(); }, -1},
        {"a graphic off", [&] { needle.SetEnabled(false); }, -1},
        {"the screen", [&] { Input::SetWindowSize(1024, 768); }, -1},
        {"gone", [&] { GameObject::Destroy(other); }, -1},
    };
    for (const Case& c : cases) {
        c.change();
        ui.Layout();
        // The nodes are copied and the count is read before Rebuild, which lays everything out
        // again and would replace both.
        const std::vector<UiNode> kept = layout.nodes();
        const int laidOut = layout.laidOut();
        layout.Rebuild();
        // An assertion rather than an expectation, because the loop below indexes both node lists
        // with the same i.
        ASSERT_EQ(kept.size(), layout.nodes().size()) << c.what;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(same(kept[i], layout.nodes()[i])) << c.what << ": node " << kept[i].object->name();
        // Changes marked -1 alter the set or order of nodes or the screen itself, and must lay out
        // exactly as many objects as there are nodes. The others have an upper limit, so doing
        // less work also passes.
        if (c.laidOutAtMost >= 0)
            EXPECT_LE(laidOut, c.laidOutAtMost) << c.what;
        else
            EXPECT_EQ(laidOut, static_cast<int>(kept.size())) << c.what;
    }
    // A separate Text with the same string and font size is laid out by hand in the final rect of
    // price. Equal widths show that price holds no measurement from an earlier string, size or
    // box.
    EXPECT_EQ(price.textWidth(), [&] {
        Text fresh;
        fresh.SetText(price.text());
        fresh.SetFontSize(price.fontSize());
        fresh.Layout(price.gameObject().GetComponent<RectTransform>()->rect());
        return fresh.textWidth();
    }()) << "the text was laid out again in its new box";
}

}  // namespace
}  // namespace engine::testing
