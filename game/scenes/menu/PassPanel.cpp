// The distance pass panel: a horizontal track of fifty levels, the free track above the level markers and
// their progress line, the pass track below; locked cells carry a padlock, collected ones are smaller with a
// check. The tracks' names stand in a column at the left that does not scroll. The scroll bar places the
// player's last reached level in the middle on opening.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/core/PassRewardList_Excel.h"
#include "game/core/Save.h"
#include "game/core/SliderImage.h"
#include "game/menu/MenuPanel.h"
#include "game/menu/Pass.h"
#include "game/menu/PassReward.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/menu/ProgressionPanels.h"

namespace game {

using engine::GameObject;
using namespace menuui;

namespace {

using Align = engine::Text::Alignment;

// Shows a progress line's fill on the image of its object.
class SliderFill : public engine::Component {
public:
    SliderImage* slider = nullptr;
    engine::Image* image = nullptr;
    void LateUpdate() override {
        if (slider && image)
            image->SetFillAmount(slider->fillAmount());
    }
};

// Shows the total distance driven.
class PassDistance : public engine::Component {
public:
    engine::Text* text = nullptr;
    void OnEnable() override {
        if (text)
            text->SetText(engine::text::Int(Save::save.totalDisnace) + " m");
    }
};

constexpr float kColumn = 200.0f;  // one level's width
// Across the panel, inside its margins: the tracks' names, which never scroll, then the visible part of the
// track.
constexpr float kPanelWidth = 1560.0f;
constexpr float kMargin = 40.0f;
constexpr float kNamesWidth = 280.0f;
constexpr float kNamesGap = 16.0f;
constexpr float kViewLeft = kMargin + kNamesWidth + kNamesGap;
constexpr float kViewWidth = kPanelWidth - kMargin - kViewLeft;
// The content is 50 columns plus one view wide, with half a view (less half a column) before the first
// level: the scroll value i / 50 then puts level i in the middle of the view.
constexpr float kLead = (kViewWidth - kColumn) * 0.5f;
constexpr float kContentWidth = PassRewardList_Excel::kLevels * kColumn + kViewWidth;

void RegisterPassSprites() {
    const auto panel = [](const char* name, glm::vec4 fill, glm::vec4 border, float radius) {
        engine::Sprite s;
        s.name = name;
        s.kind = engine::Sprite::Kind::Panel;
        s.fill = fill;
        s.radius = radius;
        s.border = 2.0f;
        s.borderColour = border;
        engine::SpriteLibrary::Add(s);
    };
    panel("pass_cell_free", Hex(0x1F2A40), Hex(0x8FC2FF, 0.45f), 16.0f);
    panel("pass_cell_pass", Hex(0x33260F), Hex(0xFFB23D, 0.7f), 16.0f);
    panel("pass_block", Hex(0x070B14, 0.62f), Hex(0x000000, 0.0f), 16.0f);
    engine::Sprite on;
    on.name = "pass_lv_active";
    on.kind = engine::Sprite::Kind::Circle;
    on.fill = kOrange;
    engine::SpriteLibrary::Add(on);
    engine::Sprite off = on;
    off.name = "pass_lv_noActive";
    off.fill = Hex(0x2A3346);
    engine::SpriteLibrary::Add(off);
}

GameObject& Column(GameObject& parent, std::string name, int level, float y, glm::vec2 size) {
    return Box(parent, std::move(name), kLeft,
               {kLead + kColumn * (static_cast<float>(level) + 0.5f) - size.x * 0.5f, y}, size);
}

void Cell(GameObject& track, int level, bool isPass) {
    const std::string index = std::to_string(level);
    GameObject& cell = Column(track, std::string(isPass ? "pass_pass_" : "pass_free_") + index, level,
                              isPass ? -150.0f : 150.0f, {168.0f, 176.0f});
    AddImage(cell, isPass ? "pass_cell_pass" : "pass_cell_free");
    PassReward& reward = cell.AddComponent<PassReward>();
    AddButton(cell, [&reward] { reward.AddReward(); });
    GameObject& lv = Box(cell, "lv_t", kTopLeft, {12.0f, -6.0f}, {60.0f, 30.0f});
    reward.lv_t = &AddLiteral(lv, "1", {kSmallSize, true, kMuted, Align::MiddleLeft});
    GameObject& icon = Box(cell, "icon_img", kCenter, {0.0f, 14.0f}, {76.0f, 76.0f});
    reward.icon_img = &AddImage(icon, "icon_coin", isPass ? Hex(0xFFC53D) : Hex(0xFFD65C));
    reward.icon_img->raycastTarget = false;
    // Room under the icon for two lines: a map's or a car's name may not fit on one.
    GameObject& amount = Box(cell, "reward_t", kBottom, {0.0f, 4.0f}, {156.0f, 62.0f});
    reward.reward_t = &AddLiteral(amount, "0", {kBodySize - 2.0f, true, kWhite, Align::MiddleCenter});
    reward.reward_t->SetBestFit(true);
    reward.reward_t->SetMinSize(kSmallSize);

    // The cover, last so that it lies over the cell and takes its touches.
    GameObject& block = Fill(cell, "block");
    AddImage(block, "pass_block");
    reward.block = &block;
    GameObject& lock = Box(block, "lock", kCenter, {0.0f, 14.0f}, {60.0f, 60.0f});
    AddImage(lock, "icon_lock", Hex(0xFFFFFF, 0.85f)).raycastTarget = false;
    reward.lock = &lock;
    GameObject& mark = Box(block, "addReward", kTopRight, {-8.0f, -8.0f}, {44.0f, 44.0f});
    AddImage(mark, "circle", kGreen).raycastTarget = false;
    Icon(mark, "icon", kCenter, {0.0f, 0.0f}, 28.0f, "check", kWhite);
    reward.addReward = &mark;
}

}  // namespace

Pass& BuildPassPanel(GameObject& canvas, MenuPanel& menu, GameObject& badgeHost) {
    RegisterPassSprites();
    GameObject& card =
        FullPanel(canvas, "pass_panel", "Pass_Title", [&menu] { menu.Back(); }, {kPanelWidth, 760.0f});
    card.GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.0f, -110.0f});
    menu.pass_panel = &card;

    // The two tracks' names, in a column of their own beside the view.
    GameObject& names = Box(card, "pass_names", kTopLeft, {kMargin, -104.0f}, {kNamesWidth, 520.0f});
    for (bool isPass : {false, true}) {
        GameObject& label = Box(names, isPass ? "pass_track" : "free_track", kRight,
                                {0.0f, isPass ? -150.0f : 150.0f}, {kNamesWidth, 120.0f});
        AddLocalized(label, isPass ? "Pass_Pass" : "Pass_Free",
                     {36.0f, true, isPass ? Hex(0xFFB23D) : Hex(0x8FC2FF), Align::MiddleRight});
    }

    GameObject& view = Box(card, "pass_view", kTopLeft, {kViewLeft, -104.0f}, {kViewWidth, 520.0f});
    AddImage(view, "solid", Hex(0xFFFFFF, 0.0f));  // the whole view takes the drag, between the cells too
    view.AddComponent<engine::Mask>();
    engine::ScrollRect& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.vertical = false;
    GameObject& content = GameObject::Create("content", &view.transform());
    auto& crt = content.AddComponent<engine::RectTransform>();
    crt.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    crt.SetPivot({0.0f, 0.5f});
    crt.SetSizeDelta({kContentWidth, 520.0f});
    scroll.content = &crt;

    // The four containers, in drawing order: lines under the markers, cells on top.
    GameObject& lines = Fill(content, "line_mass");
    GameObject& markers = Fill(content, "lv_mass");
    GameObject& free = Fill(content, "freeReward_mass");
    GameObject& pass = Fill(content, "passReward_mass");
    for (int i = 0; i < PassRewardList_Excel::kLevels; ++i) {
        const std::string index = std::to_string(i);
        // The line runs from the previous marker to this one.
        GameObject& line = Box(lines, "line_" + index, kLeft,
                               {kLead + kColumn * (static_cast<float>(i) - 0.5f), 0.0f}, {kColumn, 14.0f});
        AddImage(line, "pill", Hex(0xFFFFFF, 0.12f)).raycastTarget = false;
        GameObject& fill = Fill(line, "fill");
        engine::Image& fillImage = AddImage(fill, "pill", kOrange);
        fillImage.raycastTarget = false;
        fillImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
        SliderFill& lineFill = fill.AddComponent<SliderFill>();
        lineFill.slider = &fill.AddComponent<SliderImage>();
        lineFill.image = &fillImage;

        GameObject& marker = Column(markers, "lv_" + index, i, 0.0f, {62.0f, 62.0f});
        AddImage(marker, "pass_lv_noActive").raycastTarget = false;
        AddLiteral(Fill(marker, "lv_t"), index, {26.0f, true, kWhite, Align::MiddleCenter});

        Cell(free, i, false);
        Cell(pass, i, true);
    }

    // Under the view, as wide as it.
    GameObject& bar = Box(card, "scrollbar", kBottomLeft, {kViewLeft, 110.0f}, {kViewWidth, 14.0f});
    AddImage(bar, "pill", Hex(0xFFFFFF, 0.12f));
    GameObject& area = Fill(bar, "sliding_area");
    GameObject& handle = Fill(area, "handle");
    AddImage(handle, "pill", kOrange).raycastTarget = false;
    engine::Scrollbar& scrollbar = bar.AddComponent<engine::Scrollbar>();
    scrollbar.handleRect = handle.GetComponent<engine::RectTransform>();
    scrollbar.SetSize(kViewWidth / kContentWidth);
    scroll.horizontalScrollbar = &scrollbar;

    // The total distance, at the bottom left.
    GameObject& distance = Box(card, "distance", kBottomLeft, {40.0f, 30.0f}, {640.0f, 60.0f});
    AddLocalized(Box(distance, "label", kLeft, {0.0f, 0.0f}, {220.0f, 56.0f}), "Race_Distance",
                 {kBodySize, false, kMuted, Align::MiddleLeft});
    PassDistance& shown = distance.AddComponent<PassDistance>();
    shown.text = &AddLiteral(Box(distance, "totalDisnace_t", kLeft, {230.0f, 0.0f}, {400.0f, 56.0f}), "0 m",
                             {kBodySize, true, kWhite, Align::MiddleLeft});

    // Created last, so that it finds every container's children when it wakes.
    GameObject& holder = GameObject::Create("Pass", &card.transform());
    holder.AddComponent<engine::RectTransform>().Stretch();
    Pass& passComponent = holder.AddComponent<Pass>();
    passComponent.freeReward_mass = &free;
    passComponent.passReward_mass = &pass;
    passComponent.lv_mass = &markers;
    passComponent.line_mass = &lines;
    passComponent.passReward_list = &PassRewardList_Excel::Table();
    passComponent.lv_active = "pass_lv_active";
    passComponent.lv_noActive = "pass_lv_noActive";
    passComponent.scrollbar = &scrollbar;
    scrollbar.onValueChanged.AddListener([&passComponent](float) { passComponent.Scroll(); });

    GameObject& badge = Box(badgeHost, "pass_badge", kTopRight, {10.0f, 10.0f}, {46.0f, 46.0f});
    AddImage(badge, "circle", kRed).raycastTarget = false;
    passComponent.countReward_t =
        &AddLiteral(Fill(badge, "countReward_t"), "0", {24.0f, true, kWhite, Align::MiddleCenter});
    badge.SetActive(false);
    return passComponent;
}

}  // namespace game
