/*
 * Feeds made-up pointer input into the UI and checks which object a touch reaches and how buttons,
 * masks, sliders and scroll views answer it. A test builds a small scene with the fixture's
 * helpers and runs a Frame so that the layout knows about it. It then sends Down, Move and Up at
 * screen positions, and runs another Frame before reading the results. Canvas positions have y
 * growing upwards with the middle at (960, 540), while pointer positions have y growing downwards.
 */
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace engine::testing {
namespace {

using Type = PointerInput::Type;

// Both images cover the middle of the canvas, so the name of the hit object tells which one won.
// The same pair serves every case: the undo block has to restore whatever a case changes, and a
// new case that touches another property needs its own undo line there.
TEST_F(UiTest, HitTestingTakesTheFrontMostTouchableGraphic) {
    Image& back = MakeImage("back");
    Image& front = MakeImage("front");  // the last child is drawn in front
    const glm::vec2 middle{960, 540};
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the images come
        // in as arguments instead.
        void (*change)(Image& front, Image& back);
        const char* expected;
    };
    const Case cases[] = {
        {"last child wins", [](Image&, Image&) {}, "front"},
        {"moved to the first place", [](Image& f, Image&) { f.transform().SetAsFirstSibling(); }, "back"},
        {"inactive is ignored", [](Image& f, Image&) { f.gameObject().SetActive(false); }, "back"},
        {"raycastTarget off is ignored", [](Image& f, Image&) { f.raycastTarget = false; }, "back"},
        {"a group that blocks no touches",
         [](Image& f, Image&) { f.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
         "back"},
        {"a disabled image is ignored", [](Image& f, Image&) { f.SetEnabled(false); }, "back"},
        {"an invisible (alpha 0) image still blocks", [](Image& f, Image&) { f.SetAlpha(0.0f); }, "front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(front, back);
        Frame();
        GameObject* hit = HitAt(middle);
        // An ASSERT, because the next line would dereference a null hit.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), c.expected);
        // Undo for the next case.
        front.transform().SetAsLastSibling();
        front.gameObject().SetActive(true);
        front.raycastTarget = true;
        front.SetEnabled(true);
        front.SetAlpha(1.0f);
        // Only the group case adds a CanvasGroup, so in the other cases there is none to remove.
        if (auto* g = front.gameObject().GetComponent<CanvasGroup>())
            GameObject::Destroy(*g);
        // Lets the restored scene settle before the next case changes it again.
        Frame();
    }
}

// Sort order beats creation order: the cover on the canvas with order 5 wins over an image made
// after it. The second half switches off the canvas root and leaves the cover's own flag alone, so
// the cover can only drop out through its parent, and the touch falls to the image below.
TEST_F(UiTest, CanvasWithHigherSortOrderIsHitFirstAndAChildOfAnInactiveParentNever) {
    GameObject& overlayRoot = GameObject::Create("Overlay");
    overlayRoot.AddComponent<Canvas>().sortOrder = 5;
    GameObject& cover = GameObject::Create("cover", &overlayRoot.transform());
    cover.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {50, 50});
    cover.AddComponent<Image>();
    MakeImage("menu_image", nullptr, {300, 300});  // created later, on the lower canvas
    Frame();
    EXPECT_EQ(HitAt({960, 540})->name(), "cover");
    overlayRoot.SetActive(false);
    Frame();
    EXPECT_EQ(HitAt({960, 540})->name(), "menu_image");
}

// The viewport reaches 100 to either side of x 960 and the row reaches 300. A touch 50 to the
// right lies inside both. One at 250 still lies on the row but beyond the viewport's edge, so only
// the mask can turn it into no hit.
TEST_F(UiTest, MaskClipsTheTouchesOfItsChildren) {
    GameObject& view = Make("viewport", nullptr, {200, 200});
    view.AddComponent<Mask>();
    Image& row = MakeImage("row", &view, {600, 50});
    Frame();
    EXPECT_EQ(HitAt({960 + 50, 540}), &row.gameObject());
    EXPECT_EQ(HitAt({960 + 250, 540}), nullptr) << "the row's part outside the viewport takes no touches";
}

// Counts the clicks of one button. Bind hands the listener this object's address, so a bound
// Clicks must stay where it is and outlive the last click the button can get.
struct Clicks {
    int count = 0;
    void Bind(Button& b) {
        b.onClick.AddListener([this] { ++count; });
    }
};

// Walks through the whole press: the Down sets the pressed state and its tint, and only the Up on
// the same control counts the click and gives the tint back.
TEST_F(UiTest, ClickIsADownAndAnUpOnTheSameControl) {
    Image& playImage = MakeImage("play_button", nullptr, {200, 100}, {-200, 0});
    Button& play = playImage.gameObject().AddComponent<Button>();
    Image& shopImage = MakeImage("shop_button", nullptr, {200, 100}, {200, 0});
    Button& shop = shopImage.gameObject().AddComponent<Button>();
    Clicks playClicks, shopClicks;
    playClicks.Bind(play);
    shopClicks.Bind(shop);
    Frame();
    // Taken after the frame, when both buttons have been laid out.
    const glm::vec2 onPlay = CentreOf(play.gameObject()), onShop = CentreOf(shop.gameObject());

    Pointer(Type::Down, onPlay);
    Frame();
    EXPECT_TRUE(play.pressed());
    EXPECT_LT(playImage.stateTint().r, 1.0f) << "pressed state darkens the button";
    EXPECT_EQ(playClicks.count, 0) << "no click on the down alone";
    Pointer(Type::Up, onPlay);
    Frame();
    EXPECT_EQ(playClicks.count, 1);
    EXPECT_FALSE(play.pressed());
    EXPECT_EQ(playImage.stateTint(), glm::vec4(1.0f));

    // Down on one control and up on another is no click at all.
    Pointer(Type::Down, onPlay);
    // Down and Up reach the UI in the same frame here, whereas the first click had a frame between
    // them. Neither button may count it: not the one pressed, nor the one under the release.
    Pointer(Type::Up, onShop);
    Frame();
    EXPECT_EQ(playClicks.count, 1);
    EXPECT_EQ(shopClicks.count, 0);

    // A label on the button passes its touches on to the button.
    Image& label = MakeImage("label", &play.gameObject(), {50, 20});
    Frame();
    // The label has no Button of its own, so the count can only go from 1 to 2 if the touch
    // travels up to its parent.
    Tap(CentreOf(label.gameObject()));
    EXPECT_EQ(playClicks.count, 2);
}

// The last argument of Pointer tells the fingers apart. They are lifted in the opposite order to
// the one they came down in, so keeping a single pressed control for all fingers would lose or
// swap a click.
TEST_F(UiTest, TwoFingersClickTwoButtonsAtOnce) {
    Button& left = MakeImage("left", nullptr, {100, 100}, {-300, 0}).gameObject().AddComponent<Button>();
    Button& right = MakeImage("right", nullptr, {100, 100}, {300, 0}).gameObject().AddComponent<Button>();
    Clicks l, r;
    l.Bind(left);
    r.Bind(right);
    Frame();
    Pointer(Type::Down, CentreOf(left.gameObject()), 1);
    Pointer(Type::Down, CentreOf(right.gameObject()), 2);
    Pointer(Type::Up, CentreOf(right.gameObject()), 2);
    Pointer(Type::Up, CentreOf(left.gameObject()), 1);
    Frame();
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(r.count, 1);
}

// A control can be switched off by its own flag or by a CanvasGroup above it. Each case uses just
// one of the two causes and expects the same outcome from both: no click and the same dimming.
TEST_F(UiTest, ButtonThatIsNotInteractableIgnoresClicksAndIsDimmed) {
    Image& image = MakeImage("buy_button", nullptr, {200, 100});
    Button& buy = image.gameObject().AddComponent<Button>();
    Clicks clicks;
    clicks.Bind(buy);
    struct Case {
        const char* name;
        bool interactable;
        bool groupInteractable;
    };
    for (const Case& c :
         {Case{"switched off", false, true}, Case{"a group above switches controls off", true, false}}) {
        SCOPED_TRACE(c.name);
        buy.SetInteractable(c.interactable);
        // The group is added in both cases; in the first it allows interaction, so only the
        // button's own flag is at work.
        auto& group = root->AddComponent<CanvasGroup>();
        group.SetInteractable(c.groupInteractable);
        Frame();
        EXPECT_FALSE(buy.IsInteractable());
        Tap(CentreOf(buy.gameObject()));
        EXPECT_EQ(clicks.count, 0);
        // A click asked for from code is refused just like one that comes from a touch.
        EXPECT_FALSE(buy.Click());
        const int node = ui.layout().Find(&buy.gameObject());
        // Find gives an index into nodes(), and a negative one must not get as far as the cast to
        // size_t below.
        ASSERT_GE(node, 0);
        EXPECT_FLOAT_EQ(ui.layout().nodes()[static_cast<size_t>(node)].alpha, Button::kDisabledAlpha);
        // Both causes are taken away again, so that the next case, and the tap after the loop,
        // start from a working button.
        GameObject::Destroy(group);
        buy.SetInteractable(true);
        Frame();
    }
    Tap(CentreOf(buy.gameObject()));
    EXPECT_EQ(clicks.count, 1) << "back to interactable";
}

// The listener switches off the panel that holds the very button whose click is being delivered.
// The click has to finish on a control that has just become inactive, and must not leave it stuck
// in its pressed state.
TEST_F(UiTest, ClickListenerMayDeactivateItsOwnPanel) {
    GameObject& panel = Make("exit_panel", nullptr, {400, 300});
    Button& close = MakeImage("close_button", &panel, {80, 80}).gameObject().AddComponent<Button>();
    close.onClick.AddListener([&] { panel.SetActive(false); });
    Frame();
    Tap(CentreOf(close.gameObject()));
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(close.pressed());
}

class WidgetTest : public UiTest {
protected:
    // Plain pointers to the parts of a slider that a test looks at; the rig does not own them.
    struct SliderRig {
        Slider* slider;
        Image* fill;
        RectTransform* handle;
    };
    SliderRig MakeSlider() {
        GameObject& o = Make("music_slider", nullptr, {400, 40});
        o.AddComponent<Image>();
        GameObject& area = Make("fill_area", &o);
        // The area is stretched over the slider, so anchors inside it read as fractions of the
        // track: 0.5 is half way along.
        area.GetComponent<RectTransform>()->Stretch();
        // A size of zero leaves the fill's extent to its anchors alone, which the slider moves.
        GameObject& fill = Make("fill", &area, {0, 0});
        Image& fillImage = fill.AddComponent<Image>();
        GameObject& handle = Make("handle", &area, {30, 0});
        Slider& s = o.AddComponent<Slider>();
        s.fillRect = fill.GetComponent<RectTransform>();
        s.handleRect = handle.GetComponent<RectTransform>();
        return {&s, &fillImage, s.handleRect};
    }
};

// The track is 400 long for a range of 80, so a touch at x along it gives -80 + 80 * x / 400: 100
// along is -60 and 300 along is -20.
TEST_F(WidgetTest, SliderFollowsADragAndStaysWithinItsRange) {
    SliderRig rig = MakeSlider();
    Slider& s = *rig.slider;
    s.minValue = -80.0f;  // decibels
    s.maxValue = 0.0f;
    // Set without a call and before the listener is added, so that the list holds only what the
    // drag causes.
    s.SetValueWithoutNotify(-80.0f);
    std::vector<float> changes;
    s.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    Frame();
    // The track spans x 760..1160 of the canvas.
    Pointer(Type::Down, Screen({760 + 100, 540}));
    Frame();
    EXPECT_NEAR(s.value(), -60.0f, 0.01f) << "a touch on the track jumps there";
    Pointer(Type::Move, Screen({760 + 300, 540}));
    Frame();
    EXPECT_NEAR(s.value(), -20.0f, 0.01f);
    // The drag began on the bar and stays with it, so a position off the bar still counts and is
    // clamped to the end of the range.
    Pointer(Type::Move, Screen({2000, 700}));  // far past the end, and off the bar vertically
    Frame();
    EXPECT_FLOAT_EQ(s.value(), 0.0f);
    Pointer(Type::Move, Screen({0, 540}));
    Pointer(Type::Up, Screen({0, 540}));
    Frame();
    EXPECT_FLOAT_EQ(s.value(), -80.0f);
    // The four calls are -60, -20, 0 and -80. The Up comes at the place of the last Move and adds
    // none.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_FLOAT_EQ(changes.back(), -80.0f);

    // The fill runs from the start to the value and the handle sits at the value.
    s.SetValue(-40.0f);
    // -40 is the middle of -80..0, hence 0.5. No frame is run in between: SetValue itself moves
    // the fill and the handle.
    EXPECT_FLOAT_EQ(rig.fill->gameObject().GetComponent<RectTransform>()->anchorMax().x, 0.5f);
    EXPECT_FLOAT_EQ(rig.handle->anchorMin().x, 0.5f);
    s.wholeNumbers = true;
    s.SetValue(-12.6f);
    EXPECT_FLOAT_EQ(s.value(), -13.0f);
    s.SetValue(5.0f);
    EXPECT_FLOAT_EQ(s.value(), 0.0f);
    const size_t before = changes.size();
    // The value is already 0, because the 5 before it was clamped to the maximum.
    s.SetValue(0.0f);
    EXPECT_EQ(changes.size(), before) << "no change, no call";
}

// NaN needs care because it compares false with both limits, so an ordinary clamp can let it
// through. It has to come out as 0.
TEST_F(UiTest, ImageFillAmountStaysWithinZeroAndOne) {
    Image& bar = MakeImage("fill_img");
    for (auto [in, out] : {std::pair{0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}}) {
        bar.SetFillAmount(in);
        EXPECT_FLOAT_EQ(bar.fillAmount(), out) << in;
    }
}

TEST_F(UiTest, ScrollRectDragsItsContentWithinTheEndsAndMovesItsScrollbar) {
    // A 300 x 300 view onto a 300 x 900 list whose top starts at the view's top.
    GameObject& view = Make("scroll", nullptr, {300, 300});
    view.AddComponent<Image>();
    view.AddComponent<Mask>();
    GameObject& content = Make("content", &view, {300, 900}, {0, 0}, {0.5f, 1.0f});
    // Anchor and pivot both sit at the top centre, so position 0 puts the list's top edge on the
    // view's.
    content.GetComponent<RectTransform>()->SetPivot({0.5f, 1.0f});
    // The list's centre lies 300 below the view's centre (150 - 450), so a row 300 above the
    // list's centre appears in the middle of the view, right under the touch at y 540.
    Button& row = MakeImage("row", &content, {300, 100}, {0, 300}).gameObject().AddComponent<Button>();
    Clicks rowClicks;
    rowClicks.Bind(row);
    GameObject& barObject = Make("scrollbar", nullptr, {20, 300}, {200, 0});
    barObject.AddComponent<Image>();
    Scrollbar& bar = barObject.AddComponent<Scrollbar>();
    // With this direction the value 1 is at the top, the same sense as the scroll view's
    // normalized y.
    bar.direction = Scrollbar::Direction::BottomToTop;
    bar.handleRect = Make("handle", &barObject, {0, 0}).GetComponent<RectTransform>();
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.horizontal = false;
    // Without inertia the list stops where the finger leaves it, so the positions below can be
    // compared with exact numbers.
    scroll.inertia = false;
    scroll.verticalScrollbar = &bar;
    Frame();
    EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f, 1e-4f) << "starts at the top";
    EXPECT_NEAR(bar.value(), 1.0f, 1e-4f);
    // The handle shows the visible share of the list: 300 of 900.
    EXPECT_NEAR(bar.size(), 1.0f / 3.0f, 1e-4f);

    // Drag up by 200 over a row: the list moves, and the row does not count a click.
    const glm::vec2 start = Screen({960, 540});
    Pointer(Type::Down, start);
    Frame();
    // Less y is further up on the screen, so the finger moves upwards and the list follows it.
    Pointer(Type::Move, start + glm::vec2(0, -100));
    Frame();
    Pointer(Type::Move, start + glm::vec2(0, -200));
    Pointer(Type::Up, start + glm::vec2(0, -200));
    Frame();
    EXPECT_EQ(rowClicks.count, 0) << "a drag over a button is no click";
    // 900 of list in 300 of view leaves 600 to scroll. Dragging by 200 takes a third of that off
    // the starting 1.0, which gives about 0.667.
    EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f - 200.0f / 600.0f, 1e-3f);
    EXPECT_NEAR(bar.value(), scroll.normalizedPosition().y, 1e-4f);

    // A drag far past the end stops at the bottom end.
    Pointer(Type::Down, start);
    Pointer(Type::Move, start + glm::vec2(0, -5000));
    Pointer(Type::Up, start + glm::vec2(0, -5000));
    Frame();
    EXPECT_NEAR(scroll.normalizedPosition().y, 0.0f, 1e-4f);
    glm::vec2 corners[4];
    content.GetComponent<RectTransform>()->GetWorldCorners(corners);
    // Corner 0 is a bottom corner, and the view's bottom lies half its height of 300 below the
    // middle, at 390.
    EXPECT_NEAR(corners[0].y, 540 - 150, 0.01f) << "the list's bottom rests on the view's bottom";

    // Moving the scroll bar moves the list.
    bar.SetValue(0.5f);
    // Read before any frame: the list follows the bar at once. The frame after it shows that the
    // view, which also writes to the bar, does not push the bar off its new value.
    EXPECT_NEAR(scroll.normalizedPosition().y, 0.5f, 1e-4f);
    Frame();
    EXPECT_NEAR(bar.value(), 0.5f, 1e-4f);
}

// The test leaves the inertia flag alone and so relies on gliding being the default. The content
// is 1500 wide in a view of 300, which leaves 1200 to glide through.
TEST_F(UiTest, ScrollRectGlidesAfterReleaseWithInertia) {
    GameObject& view = Make("scroll", nullptr, {300, 300});
    view.AddComponent<Image>();
    GameObject& content = Make("content", &view, {1500, 300}, {0, 0}, {0.0f, 0.5f});
    content.GetComponent<RectTransform>()->SetPivot({0.0f, 0.5f});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.vertical = false;
    Frame();
    const glm::vec2 start = Screen({1000, 540});
    Pointer(Type::Down, start);
    Frame();
    for (int i = 1; i <= 3; ++i) {
        Pointer(Type::Move, start + glm::vec2(-20.0f * static_cast<float>(i), 0));
        // A frame after each move of 20 spreads the drag over time, which gives the view a speed
        // to carry on with after the release.
        Frame();
    }
    Pointer(Type::Up, start + glm::vec2(-60, 0));
    Frame();
    const float released = scroll.normalizedPosition().x;
    EXPECT_GT(released, 0.0f);
    Loop::Run(10, 1.0f / 60.0f);
    EXPECT_GT(scroll.normalizedPosition().x, released) << "keeps moving after the finger left";
    // Ten seconds of frames. The speed has to end at zero and not merely become small, and the
    // glide must not carry the list past its end.
    Loop::Run(600, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(scroll.velocity().x, 0.0f) << "comes to rest";
    EXPECT_LE(scroll.normalizedPosition().x, 1.0f);
}

}  // namespace
}  // namespace engine::testing
