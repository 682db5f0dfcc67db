// The layout checks: controls lying on each other or leaving the screen (but not those under an overlay,
// clipped away by a mask, or inside another control), text too small at the screen's scale, and button
// labels that do not stand out from their fill.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAudit.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class AuditTest : public UiTest {
protected:
    Button& MakeButton(const char* name, GameObject* parent, glm::vec2 size, glm::vec2 position) {
        GameObject& o = Make(name, parent, size, position);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
    Text& MakeLabel(GameObject& parent, const char* text, float size, glm::vec4 colour = glm::vec4(1.0f)) {
        GameObject& o = GameObject::Create("label", &parent.transform());
        Text& label = o.AddComponent<Text>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetColor(colour);
        return label;
    }
    std::vector<std::string> Crowding() {
        ui.Layout();
        return uiaudit::Crowding(ui.layout(), glm::vec2(Input::windowSize()));
    }
};

bool Has(const std::vector<std::string>& faults, const std::string& part) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

TEST_F(AuditTest, ControlsOnEachOtherOrPastTheEdgeAreFaults) {
    MakeButton("play", nullptr, {300, 100}, {0, 0});
    MakeButton("buy", nullptr, {300, 100}, {200, 50});     // over play's right end
    MakeButton("shop", nullptr, {300, 100}, {500, 50});    // touches buy's edge only
    MakeButton("edge", nullptr, {300, 100}, {900, -300});  // half past the right edge
    GameObject& row = Make("row", nullptr, {400, 100}, {0, -300});
    MakeButton("inner", &row, {100, 60}, {0, 0});  // inside a control: part of it
    row.AddComponent<Button>();
    const std::vector<std::string> faults = Crowding();
    EXPECT_TRUE(Has(faults, "Canvas/buy covers Canvas/play"));
    EXPECT_TRUE(Has(faults, "Canvas/edge leaves the screen"));
    EXPECT_FALSE(Has(faults, "shop covers")) << "edges that touch are apart";
    EXPECT_FALSE(Has(faults, "inner"));
    EXPECT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
}

TEST_F(AuditTest, ControlsUnderAnOverlayOrOutsideTheirMaskAreNotSeen) {
    // A list clipped by its view: the first row half in sight, the second scrolled out of it (past the top
    // of the screen, where it would be a fault if it showed).
    GameObject& view = Make("view", nullptr, {400, 200}, {0, 300});
    view.AddComponent<Image>();
    view.AddComponent<Mask>();
    MakeButton("row_0", &view, {380, 120}, {0, 120});
    MakeButton("row_1", &view, {380, 120}, {0, 260});
    // Under an overlay drawn after them: a pause control and its neighbour, on each other.
    MakeButton("pause", nullptr, {100, 100}, {0, -300});
    MakeButton("resume", nullptr, {100, 100}, {40, -300});
    GameObject& dim = Make("dim", nullptr, {1920, 500}, {0, -290});  // the lower half of the screen
    dim.AddComponent<Image>();
    MakeButton("yes", &dim, {200, 100}, {0, -150});
    ui.Layout();
    std::vector<std::string> seen;
    for (const UiControlArea& c : uiaudit::Controls(ui.layout())) seen.push_back(c.object->name());
    EXPECT_EQ(seen, (std::vector<std::string>{"row_0", "yes"}));
    EXPECT_TRUE(Crowding().empty()) << ::testing::PrintToString(Crowding());
}

TEST_F(AuditTest, AnObjectIsInsideWhenNoMaskCutsItAndItsContainerHoldsIt) {
    // A column of names beside a clipped view, whose content is scrolled half a cell past its left edge.
    GameObject& column = Make("column", nullptr, {300, 400}, {-400, 0});
    GameObject& name = Make("name", &column, {280, 100}, {0, 100});
    GameObject& wide = Make("wide", &column, {340, 100}, {0, -100});
    GameObject& view = Make("view", nullptr, {400, 400}, {0, 0});
    view.AddComponent<Image>();
    view.AddComponent<Mask>();
    GameObject& content = Make("content", &view, {1200, 400}, {0, 0});
    GameObject& cut = Make("cut", &content, {100, 100}, {-200, 0});
    GameObject& whole = Make("whole", &content, {100, 100}, {0, 0});
    GameObject& hidden = Make("hidden", &column, {100, 100});
    hidden.SetActive(false);
    ui.Layout();
    struct Case {
        GameObject* object;
        GameObject* container;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {&name, &column, {}},
        {&whole, &view, {}},
        {&wide, &column, {"Canvas/column/wide leaves Canvas/column"}},
        {&cut,
         &view,
         {"Canvas/view/content/cut is cut by Canvas/view", "Canvas/view/content/cut leaves Canvas/view"}},
        {&name, &view, {"Canvas/column/name leaves Canvas/view"}},
        {&hidden, &column, {"Canvas/column/hidden is not laid out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->name() + " in " + c.container->name());
        EXPECT_EQ(uiaudit::Outside(ui.layout(), *c.object, *c.container), c.faults);
    }
}

TEST_F(AuditTest, ASlidersHandleCountsAsPartOfIt) {
    GameObject& track = Make("volume", nullptr, {400, 20}, {0, 0});
    track.AddComponent<Image>();
    Slider& slider = track.AddComponent<Slider>();
    GameObject& handle = Make("handle", &track, {60, 60}, {0, 0});
    handle.AddComponent<Image>();
    slider.handleRect = handle.GetComponent<RectTransform>();
    MakeButton("mute", nullptr, {100, 30}, {0, 35});  // above the track, on the handle
    EXPECT_TRUE(Has(Crowding(), "mute covers Canvas/volume"));
}

TEST_F(AuditTest, TextIsMeasuredAtTheScreensScaleWithItsTagsAndTransform) {
    Input::SetWindowSize(1280, 720);  // two thirds of the reference
    GameObject& panel = Make("panel", nullptr, {800, 400});
    Make("body", &panel, {700, 60}, {0, 100}).AddComponent<Text>().SetText("Reads");  // 28 units: 18.7 px
    GameObject& small = Make("small", &panel, {700, 60}, {0, 0});
    small.AddComponent<Text>().SetText("Tiny");
    small.GetComponent<Text>()->SetFontSize(20.0f);  // 13.3 px
    Make("unit", &panel, {700, 60}, {0, -100}).AddComponent<Text>().SetText("142<size=20> KMH</size>");
    GameObject& card = Make("card", &panel, {400, 100}, {0, -170});
    card.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    Make("name", &card, {400, 100}).AddComponent<Text>().SetText("Shrunk");  // 28 x 0.5 units: 9.3 px
    Make("blank", &panel, {700, 60}, {0, 150}).AddComponent<Text>().SetText("  ");
    Frame();
    ui.Layout();
    const std::vector<std::string> faults = uiaudit::SmallText(ui.layout(), 16.0f);
    EXPECT_TRUE(Has(faults, "small \"Tiny\" is 13.3 px"));
    EXPECT_TRUE(Has(faults, "unit \"142 KMH\" is 13.3 px"));
    EXPECT_TRUE(Has(faults, "name \"Shrunk\" is 9.3 px"));
    EXPECT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
}

TEST_F(AuditTest, TextThatRunsOutOfItsBoxIsAFault) {
    struct Case {
        const char* name;
        const char* text;
        glm::vec2 box;
        bool wrap, bestFit, fault;
    };
    const Case cases[] = {
        {"fits", "Play", {200, 50}, false, false, false},
        {"too_wide", "Ещё один заезд", {120, 50}, false, false, true},
        {"wraps_to_fit", "Ещё один заезд", {140, 120}, true, false, false},
        {"wraps_too_tall", "Ещё один заезд по ночному городу", {140, 60}, true, false, true},
        {"shrinks_to_fit", "Ещё один заезд", {160, 50}, false, true, false},  // 28 down to 14 fits
        {"too_long_to_shrink", "Ещё один заезд по ночному городу", {160, 50}, false, true, true},
    };
    float y = 450.0f;
    for (const Case& c : cases) {
        Text& t = Make(c.name, nullptr, c.box, {0, y}).AddComponent<Text>();
        y -= 150.0f;
        t.SetText(c.text);
        t.SetWrap(c.wrap);
        t.SetBestFit(c.bestFit);
        t.SetMinSize(14.0f);
    }
    Frame();
    ui.Layout();
    const std::vector<std::string> faults = uiaudit::Overflowing(ui.layout());
    for (const Case& c : cases)
        EXPECT_EQ(Has(faults, std::string("Canvas/") + c.name + " "), c.fault) << c.name;
}

TEST_F(AuditTest, ContrastRatioFollowsTheAccessibilityFormula) {
    struct Case {
        glm::vec3 a, b;
        float ratio;
    };
    const Case cases[] = {
        {glm::vec3(1.0f), glm::vec3(0.0f), 21.0f},          {glm::vec3(0.5f), glm::vec3(0.5f), 1.0f},
        {glm::vec3(1.0f), {1.0f, 0.541f, 0.0f}, 2.36f},      // white on #FF8A00
        {glm::vec3(0.0f), glm::vec3(1.0f), 21.0f},           // either way round
        {glm::vec3(1.0f), {0.463f, 0.463f, 0.463f}, 4.54f},  // #767676, the darkest grey for white text
    };
    for (const Case& c : cases) EXPECT_NEAR(uiaudit::ContrastRatio(c.a, c.b), c.ratio, 0.02f);
}

TEST_F(AuditTest, ButtonLabelsMustStandOutFromTheirFillByTheirSize) {
    Sprite orange;
    orange.name = "test_orange";
    orange.kind = Sprite::Kind::Pill;
    orange.fill = {1.0f, 0.541f, 0.0f, 1.0f};  // #FF8A00
    SpriteLibrary::Add(orange);
    struct Case {
        const char* name;
        glm::vec4 tint;
        float size;
        bool bold;
        bool fault;
    };
    const Case cases[] = {
        {"bright_large", glm::vec4(1.0f), 32.0f, true, true},              // 2.3 : 1
        {"deep_large", {0.851f, 0.710f, 1.0f, 1.0f}, 32.0f, true, false},  // #D96200: 3.7 : 1 of 3
        {"deep_bold", {0.851f, 0.710f, 1.0f, 1.0f}, 20.0f, true, false},   // bold from 18.7 counts as large
        {"deep_small", {0.851f, 0.710f, 1.0f, 1.0f}, 20.0f, false, true},  // normal text needs 4.5 : 1
    };
    float y = 400.0f;
    for (const Case& c : cases) {
        GameObject& b = Make(c.name, nullptr, {400, 100}, {0, y});
        y -= 150.0f;
        Image& image = b.AddComponent<Image>();
        image.SetSprite("test_orange");
        image.SetColor(c.tint);
        b.AddComponent<Button>();
        Text& label = MakeLabel(b, "Go", c.size);
        label.SetBold(c.bold);
    }
    // A label on a see-through button reads against what lies behind it: here a white card.
    GameObject& card = Make("card", nullptr, {500, 200}, {600, 0});
    card.AddComponent<Image>();
    GameObject& ghost = Make("ghost", &card, {400, 100});
    ghost.AddComponent<Image>().SetColor({1.0f, 1.0f, 1.0f, 0.1f});
    ghost.AddComponent<Button>();
    MakeLabel(ghost, "Go", 32.0f);
    // A switched-off button need not stand out.
    Button& off = MakeButton("off", nullptr, {400, 100}, {-600, 0});
    off.SetInteractable(false);
    MakeLabel(off.gameObject(), "Go", 32.0f, {0.9f, 0.9f, 0.9f, 1.0f});
    Frame();
    ui.Layout();
    const std::vector<std::string> faults = uiaudit::LowContrast(ui.layout());
    for (const Case& c : cases) EXPECT_EQ(Has(faults, std::string(c.name) + "/label"), c.fault) << c.name;
    EXPECT_TRUE(Has(faults, "ghost/label \"Go\" reaches 1.0 : 1"));
    EXPECT_FALSE(Has(faults, "off"));
}

}  // namespace
}  // namespace engine::testing
