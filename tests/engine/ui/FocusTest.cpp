// Keyboard and controller focus: the order it walks, what it skips, how overlays hold it and give it back,
// sliders and scroll views under it, and when its ring shows. Keys and pad buttons come in as SDL events,
// the way the window's pump delivers them.
#include <SDL.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace engine::testing {
namespace {

// Feeds key and pad events to the input and reads the outcome by name: Focused() tells where the
// ring is, and pressed tells which buttons fired, in what order and how often.
class FocusTest : public UiTest {
protected:
    UiFocus& focus() { return ui.focus(); }

    // Sends a key's press and release and then runs one frame, so the UI sees a short tap. Tests
    // that need a held key build their events themselves.
    static void Key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        Input::HandleSdlEvent(e);
        e.type = SDL_KEYUP;
        Input::HandleSdlEvent(e);
        Frame();
    }
    // Runs no frame, unlike Key: the caller decides how many frames pass between press and
    // release, and so how long the button is held.
    static void PadButton(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        Input::HandleSdlEvent(e);
    }
    // Shows the ring where the focus starts (the first key only shows it).
    void Reveal() {
        Key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
        // An ASSERT in a helper leaves only the helper, not the test, so the tests check the
        // starting control again themselves where it matters.
        ASSERT_NE(focus().focused(), nullptr);
    }
    // A hidden ring has no focused object, so "none" also stands for a ring that is not shown.
    std::string Focused() {
        GameObject* f = focus().focused();
        return f ? f->name() : "none";
    }

    // The image is grey on purpose: the drawing test finds the ring by its white vertices, and a
    // white button would be counted with it.
    Button& MakeButton(const char* name, glm::vec2 position, GameObject* parent = nullptr,
                       glm::vec2 size = {160, 80}) {
        GameObject& o = Make(name, parent, size, position);
        o.AddComponent<Image>().SetColor({0.3f, 0.3f, 0.3f, 1.0f});
        Button& b = o.AddComponent<Button>();
        // The listener keeps the pointer to the name and not the text, so callers must pass a
        // string that outlives the button, such as a literal.
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }
    // A 3 x 2 grid, made out of reading order: a1 a2 a3 above b1 b2 b3.
    void Grid() {
        // y grows upwards, so the row at 100 is the upper one. With the buttons made in this
        // order, walking them by creation would fail the tests that expect a1 first.
        MakeButton("b3", {300, -100});
        MakeButton("a2", {0, 100});
        MakeButton("b1", {-300, -100});
        MakeButton("a1", {-300, 100});
        MakeButton("a3", {300, 100});
        MakeButton("b2", {0, -100});
        Frame();
    }
    // A full-screen dim that takes every touch, with its own button: closed until shown.
    GameObject& Overlay() {
        // Later siblings lie in front, so this has to be called after the page is made for the dim
        // to cover the page's controls.
        GameObject& dim = Make("dim", nullptr, {1920, 1080});
        dim.AddComponent<Image>();
        MakeButton("ok", {0, 0}, &dim);
        dim.SetActive(false);
        return dim;
    }

    // Names of the clicked buttons in click order, repeats included.
    std::vector<std::string> pressed;
};

TEST_F(FocusTest, TabWalksTheControlsInReadingOrderAndWrapsShiftTabWalksBack) {
    Grid();
    EXPECT_EQ(Focused(), "none") << "no ring before any key";
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused(), "a1") << "the first key shows the ring where the focus starts";
    std::vector<std::string> walked{Focused()};
    // Five steps lead from a1 to b3, and the sixth wraps round to a1.
    for (int i = 0; i < 6; ++i) {
        Key(SDL_SCANCODE_TAB);
        walked.push_back(Focused());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "b3", "a1"}));
    Key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    EXPECT_EQ(Focused(), "b3");
    Key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    EXPECT_EQ(Focused(), "b2");
}

TEST_F(FocusTest, ArrowsAndTheDpadStepToTheNearestControlThatWay) {
    Grid();
    // A wide control under the grid, off to the right: down from b1 still reaches it, and up from it goes to
    // b3, whose middle is nearest its own.
    MakeButton("wide", {200, -300}, nullptr, {700, 80});
    Frame();
    struct Case {
        const char* from;
        SDL_Scancode key;
        const char* expected;
    };
    // Arrows do not wrap, unlike Tab: right from a3 and left from a1 stay where they are.
    const Case cases[] = {
        {"a1", SDL_SCANCODE_RIGHT, "a2"}, {"a2", SDL_SCANCODE_RIGHT, "a3"},  {"a3", SDL_SCANCODE_RIGHT, "a3"},
        {"a3", SDL_SCANCODE_DOWN, "b3"},  {"b3", SDL_SCANCODE_LEFT, "b2"},   {"b2", SDL_SCANCODE_UP, "a2"},
        {"a1", SDL_SCANCODE_LEFT, "a1"},  {"b1", SDL_SCANCODE_DOWN, "wide"}, {"wide", SDL_SCANCODE_UP, "b3"},
    };
    Reveal();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + SDL_GetScancodeName(c.key));
        // Walk to the start with Tab, then the step.
        for (int guard = 0; Focused() != c.from && guard < 10; ++guard) Key(SDL_SCANCODE_TAB);
        // There are seven controls, so ten Tabs are enough to reach any of them. The guard ends
        // the walk if the focus is stuck, and this check then reports it.
        ASSERT_EQ(Focused(), c.from);
        Key(c.key);
        EXPECT_EQ(Focused(), c.expected);
    }
    // The pad's D-pad goes the same way, and an explicit neighbour wins over the nearest one.
    for (int guard = 0; Focused() != "a1" && guard < 10; ++guard) Key(SDL_SCANCODE_TAB);
    // Pressed for one frame and released before the next, so it gives one step and no repeat.
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Frame();
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    Frame();
    EXPECT_EQ(Focused(), "b1");
    // By distance alone, right from b1 would go to b2; the hint leads past it.
    GameObject::Find("b1")->AddComponent<FocusHint>().right = GameObject::Find("b3");
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "b3");
}

// One good button stands at the left while each case adds a second one that must not count. The
// candidate list is checked as well as the ring, so a control that is listed but happens not to be
// reached is noticed too.
TEST_F(FocusTest, OnlyControlsThePlayerCouldPressTakeTheFocus) {
    Button& visible = MakeButton("visible", {-600, 0});
    struct Case {
        const char* name;
        void (*make)(GameObject& control);
    };
    // Each case makes one more button in the middle and spoils it; Tab must never land on it.
    const Case cases[] = {
        {"hidden", [](GameObject& o) { o.SetActive(false); }},
        {"not interactable", [](GameObject& o) { o.GetComponent<Button>()->SetInteractable(false); }},
        {"button switched off", [](GameObject& o) { o.GetComponent<Button>()->SetEnabled(false); }},
        {"in a group that switches controls off",
         [](GameObject& o) { o.AddComponent<CanvasGroup>().SetInteractable(false); }},
        {"faded out", [](GameObject& o) { o.AddComponent<CanvasGroup>().SetAlpha(0.0f); }},
        {"marked to be skipped", [](GameObject& o) { o.AddComponent<FocusHint>().skip = true; }},
        {"covered by an image in front",
         [](GameObject& o) {
             GameObject& cover = GameObject::Create("cover", o.transform().parent());
             // Made after the spoiled button under the same parent, so it lies in front. It spans
             // x -200..200 and leaves the visible button, which ends at -520, uncovered.
             cover.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {400, 400});
             cover.AddComponent<Image>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder has no image, so it covers nothing in spite of its size. Destroying it
        // removes everything a case has made.
        GameObject& parent = Make("holder", nullptr, {1920, 1080});
        Button& spoiled = MakeButton("spoiled", {0, 0}, &parent);
        c.make(spoiled.gameObject());
        Frame();
        Key(SDL_SCANCODE_TAB);
        // In the first case the first Tab only shows the ring, so it takes a second one to move on
        // to the spoiled button, if that were allowed.
        Key(SDL_SCANCODE_TAB);
        EXPECT_EQ(Focused(), "visible");
        ASSERT_EQ(focus().candidates().size(), 1u);
        EXPECT_EQ(focus().candidates()[0].object, &visible.gameObject());
        GameObject::Destroy(parent);
        Frame();
    }
}

// The dim's image takes every touch, so the page's controls stop counting while it is shown,
// without being switched off. The place of the focus under the overlay has to be remembered and
// come back when the overlay closes.
TEST_F(FocusTest, AnOverlayHoldsTheFocusAndClosingItGivesItBack) {
    Grid();
    GameObject& dim = Overlay();
    Frame();
    Reveal();
    // Right from a1 and then down leads to b2, which is neither the first nor the last control, so
    // coming back to it cannot be a lucky default.
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Focused(), "b2");
    dim.SetActive(true);
    Frame();
    EXPECT_EQ(Focused(), "ok");
    for (SDL_Scancode k : {SDL_SCANCODE_TAB, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}) {
        Key(k);
        EXPECT_EQ(Focused(), "ok") << "nothing under the dim takes the focus (" << SDL_GetScancodeName(k)
                                   << ")";
    }
    Key(SDL_SCANCODE_RETURN);
    // Only the overlay's button has fired, so Enter did not reach b2 underneath.
    EXPECT_EQ(pressed, std::vector<std::string>{"ok"});
    dim.SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "b2") << "back where it was before the overlay";
}

TEST_F(FocusTest, AControlGoneWhileAPopUpCoveredItLeavesTheFocusNearItsPlace) {
    // A page whose middle control goes while a pop-up is open (a reward collected): the focus comes back to
    // the page next to where it was, not to the page's first control.
    GameObject& page = Make("page", nullptr, {1920, 1080});
    // This one is first in reading order but 600 away from the middle control, while the other is
    // 250 away. Falling back to the page's start would therefore give a different answer from
    // going by distance.
    MakeButton("far", {-600, 0}, &page);
    Button& middle = MakeButton("middle", {0, 0}, &page);
    MakeButton("near", {250, 0}, &page);
    GameObject& dim = Overlay();
    Frame();
    Reveal();
    Key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(Focused(), "middle");
    dim.SetActive(true);
    Frame();
    ASSERT_EQ(Focused(), "ok");
    // Both changes come before the same frame, so when the pop-up has closed the control to return
    // to is already gone and only its place is left to go by.
    middle.gameObject().SetActive(false);
    dim.SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "near");
}

TEST_F(FocusTest, AScreenComesUpOnItsFirstControlAndAPressedControlOpensTheNext) {
    // Two panels side by side under one canvas, like the menu's pages; each marks its first control.
    GameObject& page = Make("page", nullptr, {1920, 1080});
    Button& open = MakeButton("open", {-600, 300}, &page);
    // The other button stands higher and further left, so it would come first in reading order;
    // the mark has to win over that.
    MakeButton("play", {600, -300}, &page).gameObject().AddComponent<FocusHint>().first = true;
    // The panel has no image and covers nothing, so the page's controls can still take the focus
    // once it opens. The focus moves because of the panel's own first control, not because the old
    // one was lost.
    GameObject& panel = Make("panel", nullptr, {800, 600}, {0, -100});
    MakeButton("back", {-300, 200}, &panel);
    MakeButton("action", {200, -200}, &panel).gameObject().AddComponent<FocusHint>().first = true;
    panel.SetActive(false);
    open.onClick.AddListener([&panel] { panel.SetActive(true); });
    Frame();
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "play") << "a screen's first control, not the first in reading order";
    Key(SDL_SCANCODE_LEFT);
    Key(SDL_SCANCODE_UP);
    ASSERT_EQ(Focused(), "open");
    Key(SDL_SCANCODE_SPACE);
    // The panel is switched on by the listener during the frame that Key runs. This further frame
    // gives the focus a chance to see the panel's controls.
    Frame();
    EXPECT_EQ(Focused(), "action")
        << "the pressed control stays on screen, and the panel it opened takes over";
    // Within the panel the player's own choice stays, even when a first control comes up there.
    Key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    // Read from the UI and not written out, because the test only cares that the choice stays, not
    // which control it is.
    const std::string chosen = Focused();
    MakeButton("late", {300, 200}, &panel).gameObject().AddComponent<FocusHint>().first = true;
    // Two frames, so that a focus that jumps one frame late would be caught as well.
    Frame();
    Frame();
    EXPECT_EQ(Focused(), chosen);
}

// Keys along a slider's direction change its value, and keys across it move the focus on. The
// three controls cover a continuous slider, one with whole numbers and a vertical bar.
TEST_F(FocusTest, SlidersAndScrollBarsMoveWithTheArrowsAlongThemAndLetTheOthersMoveOn) {
    GameObject& h = Make("volume", nullptr, {600, 60}, {0, 200});
    h.AddComponent<Image>();
    Slider& volume = h.AddComponent<Slider>();
    volume.minValue = -80.0f;
    volume.maxValue = 0.0f;
    volume.SetValueWithoutNotify(-10.0f);
    GameObject& w = Make("laps", nullptr, {600, 60}, {0, 0});
    w.AddComponent<Image>();
    Slider& laps = w.AddComponent<Slider>();
    laps.minValue = 1.0f;
    laps.maxValue = 5.0f;
    laps.wholeNumbers = true;
    laps.SetValueWithoutNotify(1.0f);
    GameObject& v = Make("bar", nullptr, {40, 300}, {600, 0});
    v.AddComponent<Image>();
    Scrollbar& bar = v.AddComponent<Scrollbar>();
    bar.direction = Scrollbar::Direction::BottomToTop;
    // A key moves the bar by this size: 0.25 takes it from 1 to 0.75 and then to 0.5.
    bar.SetSize(0.25f);
    bar.SetValueWithoutNotify(1.0f);
    MakeButton("below", {0, -200});
    Frame();
    int changes = 0;
    volume.onValueChanged.AddListener([&changes](float) { ++changes; });

    Reveal();
    ASSERT_EQ(Focused(), "volume");
    // The steps build on one another, so a row expects the state left by the row before it. Each
    // row gives all three values, which shows that a key meant for one control has not moved
    // another.
    struct Step {
        SDL_Scancode key;
        const char* focused;
        float volume, laps, bar;
    };
    const Step steps[] = {
        {SDL_SCANCODE_LEFT, "volume", -14.0f, 1.0f, 1.0f},  // a twentieth of 80 dB
        {SDL_SCANCODE_RIGHT, "volume", -10.0f, 1.0f, 1.0f},
        {SDL_SCANCODE_RIGHT, "volume", -6.0f, 1.0f, 1.0f},
        {SDL_SCANCODE_RIGHT, "volume", -2.0f, 1.0f, 1.0f},
        {SDL_SCANCODE_RIGHT, "volume", 0.0f, 1.0f, 1.0f},  // clamped at the top
        {SDL_SCANCODE_RIGHT, "volume", 0.0f, 1.0f, 1.0f},  // and the focus stays on it
        {SDL_SCANCODE_DOWN, "laps", 0.0f, 1.0f, 1.0f},     // across the slider: the next control
        {SDL_SCANCODE_RIGHT, "laps", 0.0f, 2.0f, 1.0f},    // whole numbers step by one
        {SDL_SCANCODE_LEFT, "laps", 0.0f, 1.0f, 1.0f},
        {SDL_SCANCODE_LEFT, "laps", 0.0f, 1.0f, 1.0f},
        {SDL_SCANCODE_TAB, "bar", 0.0f, 1.0f, 1.0f},
        {SDL_SCANCODE_DOWN, "bar", 0.0f, 1.0f, 0.75f},  // a vertical bar moves by its handle
        {SDL_SCANCODE_DOWN, "bar", 0.0f, 1.0f, 0.5f},
        {SDL_SCANCODE_LEFT, "laps", 0.0f, 1.0f, 0.5f},  // and lets the sideways keys go
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(SDL_GetScancodeName(s.key)) + " to " + s.focused);
        Key(s.key);
        EXPECT_EQ(Focused(), s.focused);
        EXPECT_FLOAT_EQ(volume.value(), s.volume);
        EXPECT_FLOAT_EQ(laps.value(), s.laps);
        EXPECT_FLOAT_EQ(bar.value(), s.bar);
    }
    // The five are -14, -10, -6, -2 and 0. The press at the top changes nothing and so makes no
    // call.
    EXPECT_EQ(changes, 5) << "each step that moved the volume told its listeners once";
}

// The mask hides most of the ten cells, yet the arrows must be able to reach them. Each step has
// to scroll its cell fully into view by the end of the frame that handles the key.
TEST_F(FocusTest, AScrollViewFollowsTheFocusThroughWhatItHides) {
    GameObject& view = Make("view", nullptr, {600, 200});
    view.AddComponent<Image>();
    view.AddComponent<Mask>();
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.vertical = false;
    GameObject& content = Make("content", &view, {2000, 200}, {0, 0}, {0.0f, 0.5f});
    content.GetComponent<RectTransform>()->SetPivot({0.0f, 0.5f});
    scroll.content = content.GetComponent<RectTransform>();
    std::vector<Button*> cells;
    for (int i = 0; i < 10; ++i) {
        static const char* names[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"};
        // Cells of 160 stand 200 apart, so a view 600 wide can show only a few of the ten at once.
        GameObject& cell = Make(names[i], &content, {160, 160}, {20.0f + 200.0f * i, 0.0f}, {0.0f, 0.5f});
        cell.AddComponent<Image>();
        cells.push_back(&cell.AddComponent<Button>());
    }
    Frame();
    EXPECT_EQ(focus().candidates().size(), 10u) << "cells scrolled out count while the view can be used";
    Reveal();
    ASSERT_EQ(Focused(), "c0");
    for (int i = 1; i < 10; ++i) {
        Key(SDL_SCANCODE_RIGHT);
        ASSERT_EQ(Focused(), "c" + std::to_string(i));
        // The cell lies wholly inside the view.
        auto* cellRect = cells[static_cast<size_t>(i)]->gameObject().GetComponent<RectTransform>();
        auto* viewRect = view.GetComponent<RectTransform>();
        // Both rects are refreshed first, so that the edges are read as they stand after the
        // scroll.
        cellRect->Refresh();
        viewRect->Refresh();
        // rect() is in the object's own space, so both edges are taken to canvas space before they
        // are compared with the view's. The 0.01 below allows for rounding.
        const float cellLeft = cellRect->localToCanvas().Apply(cellRect->rect().min).x;
        const float cellRight = cellRect->localToCanvas().Apply(cellRect->rect().max).x;
        const float viewLeft = viewRect->localToCanvas().Apply(viewRect->rect().min).x;
        const float viewRight = viewRect->localToCanvas().Apply(viewRect->rect().max).x;
        EXPECT_GE(cellLeft, viewLeft - 0.01f);
        EXPECT_LE(cellRight, viewRight + 0.01f);
    }
    EXPECT_NEAR(scroll.normalizedPosition().x, 1.0f, 1e-3f) << "the last cell brought the end into view";

    // Under an overlay the hidden cells are out of reach too.
    GameObject& dim = Overlay();
    dim.SetActive(true);
    Frame();
    // Cells outside the mask count only while their view can be used. The dim now covers the view,
    // so they go along with the visible ones, and the overlay's button is the only one left.
    ASSERT_EQ(focus().candidates().size(), 1u);
    EXPECT_EQ(Focused(), "ok");
}

// A pointer hides the ring but still moves the place of the focus: after the click on a3 the first
// key shows the ring there, and only the second one takes a step.
TEST_F(FocusTest, TheRingShowsForKeysAndPadsAndHidesForAPointer) {
    Grid();
    Button& a3 = *GameObject::Find("a3")->GetComponent<Button>();
    Key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(pressed.empty()) << "Enter with no ring shows it and presses nothing";
    EXPECT_EQ(Focused(), "a1");
    Key(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(pressed, std::vector<std::string>{"a1"});

    Tap(CentreOf(a3.gameObject()));
    EXPECT_EQ(Focused(), "none") << "a click hides the ring";
    EXPECT_EQ(pressed.back(), "a3");
    Key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Focused(), "a3") << "the first key shows it on the clicked control";
    Key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Focused(), "a2");

    // A held Enter presses once; the pad's A presses too.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    Input::HandleSdlEvent(e);
    // The same event again, now marked as a repeat and with no release in between, as a held key
    // delivers it. Both repeats must be ignored, even in the same frame as the first press.
    e.key.repeat = 1;
    Input::HandleSdlEvent(e);
    Input::HandleSdlEvent(e);
    Frame();
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    // a1 comes from the keypad's Enter, a3 from the click, and the two a2 from the held Return and
    // the pad's A.
    EXPECT_EQ(pressed, (std::vector<std::string>{"a1", "a3", "a2", "a2"}));

    // The ring is drawn round the focused control, a little outside it, and not at all once hidden (the
    // buttons are grey: every white vertex is the ring's).
    OffscreenDrawList draw;
    // The layout is brought up to date before drawing, since the frame loop is not doing it here.
    ui.Layout();
    ui.Draw(&draw.list);
    // Counts the white vertices and gives the box around them. The box starts inside out, so the
    // first vertex found sets both corners; with a count of 0 it keeps those extremes and means
    // nothing, so check the count first.
    auto white = [](const ImDrawList& list, ImVec2& min, ImVec2& max) {
        min = {1e30f, 1e30f};
        max = {-1e30f, -1e30f};
        int count = 0;
        for (const ImDrawVert& v : list.VtxBuffer)
            if (v.col == IM_COL32_WHITE) {
                min = {std::min(min.x, v.pos.x), std::min(min.y, v.pos.y)};
                max = {std::max(max.x, v.pos.x), std::max(max.y, v.pos.y)};
                ++count;
            }
        return count;
    };
    ImVec2 min, max;
    ASSERT_GT(white(draw.list, min, max), 0);
    const glm::vec2 centre = CentreOf(*GameObject::Find("a2"));
    const glm::vec2 half{80.0f, 40.0f};  // the button's half size at 1920 x 1080
    // On each side the ring's outer edge must lie between 0 and 20 pixels beyond the button. On
    // the left, for example, that is between centre - 100 and centre - 80.
    EXPECT_LT(min.x, centre.x - half.x);
    EXPECT_GT(min.x, centre.x - half.x - 20.0f);
    EXPECT_LT(min.y, centre.y - half.y);
    EXPECT_GT(min.y, centre.y - half.y - 20.0f);
    EXPECT_GT(max.x, centre.x + half.x);
    EXPECT_LT(max.x, centre.x + half.x + 20.0f);
    EXPECT_GT(max.y, centre.y + half.y);
    EXPECT_LT(max.y, centre.y + half.y + 20.0f);
    Tap(CentreOf(*GameObject::Find("b1")));
    // A fresh list, so that the ring drawn earlier is not counted again.
    OffscreenDrawList after;
    ui.Layout();
    ui.Draw(&after.list);
    EXPECT_EQ(white(after.list, min, max), 0);
}

// Holding a direction steps once at once, again after kRepeatDelay and then once per
// kRepeatPeriod. The frame counts are worked out from those two constants at 60 frames a second,
// so the test follows when they change.
TEST_F(FocusTest, APadDirectionHeldRepeatsAfterAPause) {
    for (int i = 0; i < 8; ++i) {
        static const char* names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
        // The column has more rows than the test expects to pass, so a repeat that is too fast
        // runs on beyond r4 and does not stop there by chance.
        MakeButton(names[i], {0.0f, 420.0f - 110.0f * i}, nullptr, {200, 80});
    }
    Frame();
    Reveal();
    ASSERT_EQ(Focused(), "r0");
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Frame();
    EXPECT_EQ(Focused(), "r1") << "one step at once";
    // Two frames short of the full delay, so that rounding cannot let the first repeat in early.
    const int pauseFrames = static_cast<int>(UiFocus::kRepeatDelay * 60.0f) - 2;
    for (int i = 0; i < pauseFrames; ++i) Frame();
    EXPECT_EQ(Focused(), "r1") << "then nothing during the pause";
    // Two of the four extra frames finish the delay and the other two are slack. The repeats at
    // the end of the delay and after one and two periods make three steps, from r1 to r4.
    for (int i = 0; i < 4 + static_cast<int>(2.0f * UiFocus::kRepeatPeriod * 60.0f); ++i) Frame();
    EXPECT_EQ(Focused(), "r4") << "then a step per period";
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    // A whole second after the release, long enough to show up a repeat that did not stop.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Focused(), "r4");
}

// With arrows off in its FocusGroup, a screen can use the arrow keys for steering: there they
// neither show the ring nor move it, while Tab and the press keys work as usual.
TEST_F(FocusTest, WhereTheArrowsDriveOnlyTabMovesTheFocus) {
    GameObject& hud = Make("hud", nullptr, {1920, 1080});
    hud.AddComponent<FocusGroup>().arrows = false;
    MakeButton("pause", {800, 450}, &hud);
    // Made second but further left, so Tab has to start here and go on to the one at x 800.
    MakeButton("camera", {600, 450}, &hud);
    Frame();
    for (SDL_Scancode k : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}) {
        Key(k);
        EXPECT_EQ(Focused(), "none") << "steering shows no ring (" << SDL_GetScancodeName(k) << ")";
    }
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused(), "camera");
    // The ring is showing now and another button stands directly to the right, so only the group's
    // setting keeps the focus from moving.
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "camera");
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused(), "pause");
    Key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(pressed, std::vector<std::string>{"pause"});
}

}  // namespace
}  // namespace engine::testing
