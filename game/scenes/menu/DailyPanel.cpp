// The daily-reward panel: seven cards in a row, day 7 wider and golden, the countdown under them.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "game/menu/DailyRewards.h"
#include "game/menu/MenuPanel.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/menu/ProgressionPanels.h"

namespace game {

using engine::GameObject;
using namespace menuui;

namespace {

using Align = engine::Text::Alignment;

// The three looks of a day (collected, waiting, not yet available) for days 1-4, 5-6 and 7. A collected card
// is light, so its state reads in black; the others are dark under white.
void RegisterDailySprites() {
    const auto panel = [](std::string name, glm::vec4 fill, glm::vec4 border) {
        engine::Sprite s;
        s.name = std::move(name);
        s.kind = engine::Sprite::Kind::Panel;
        s.fill = fill;
        s.radius = 18.0f;
        s.border = 3.0f;
        s.borderColour = border;
        s.shadow = 8.0f;
        engine::SpriteLibrary::Add(s);
    };
    const auto gradient = [](std::string name, glm::vec4 from, glm::vec4 to) {
        engine::Sprite s;
        s.name = std::move(name);
        s.kind = engine::Sprite::Kind::Gradient;
        s.fill = from;
        s.fillTo = to;
        s.vertical = true;
        s.radius = 18.0f;
        engine::SpriteLibrary::Add(s);
    };
    panel("daily_add_0", Hex(0xD3DAE6), Hex(0xFFFFFF, 0.5f));
    panel("daily_add_1", Hex(0xD8D3EC), Hex(0xFFFFFF, 0.5f));
    panel("daily_add_2", Hex(0xEEDDB0), Hex(0xFFFFFF, 0.5f));
    // Deep enough at the top that the white "Get" reads at 3 : 1.
    gradient("daily_take_0", Hex(0x1E9E5A), Hex(0x12673A));
    gradient("daily_take_1", Hex(0x1A8C7C), Hex(0x105C51));
    gradient("daily_take_2", Hex(0xB87A12), Hex(0x744A0B));
    panel("daily_noTake_0", Hex(0x1A2335), Hex(0xFFFFFF, 0.16f));
    panel("daily_noTake_1", Hex(0x221F3D), Hex(0xA99BFF, 0.35f));
    panel("daily_noTake_2", Hex(0x2B2414), Hex(0xE0A83A, 0.8f));
    engine::Sprite plate;
    plate.name = "daily_plate";
    plate.kind = engine::Sprite::Kind::Panel;
    plate.fill = Hex(0x0B1120, 0.82f);
    plate.radius = 14.0f;
    engine::SpriteLibrary::Add(plate);
}

}  // namespace

DailyRewards& BuildDailyPanel(GameObject& canvas, MenuPanel& menu, GameObject& badgeHost) {
    RegisterDailySprites();
    GameObject& card = FullPanel(canvas, "reward_panel", "Daily_Title", [&menu] { menu.Back(); });
    menu.reward_panel = &card;

    // The component stays active whatever panel is open, so the countdown keeps running.
    DailyRewards& daily =
        GameObject::Create("DailyRewards", &canvas.transform()).AddComponent<DailyRewards>();
    for (int k = 0; k < 3; ++k) {
        daily.add[static_cast<size_t>(k)] = "daily_add_" + std::to_string(k);
        daily.take[static_cast<size_t>(k)] = "daily_take_" + std::to_string(k);
        daily.noTake[static_cast<size_t>(k)] = "daily_noTake_" + std::to_string(k);
    }

    // Six cards 184 wide and day 7 at 300, 20 apart: 1524 across the 1560 panel.
    constexpr float kWidth = 184.0f, kWideWidth = 300.0f, kGap = 20.0f, kHeight = 450.0f;
    float x = -(6.0f * kWidth + kWideWidth + 6.0f * kGap) * 0.5f;
    for (int i = 0; i < DailyRewards::kDays; ++i) {
        const size_t n = static_cast<size_t>(i);
        const bool last = i == DailyRewards::kDays - 1;
        const float w = last ? kWideWidth : kWidth;
        const std::string index = std::to_string(i);
        GameObject& cell = Box(card, "day_" + index, kCenter, {x + w * 0.5f, 40.0f}, {w, kHeight});
        x += w + kGap;
        AddImage(cell, "solid", Hex(0xFFFFFF, 0.0f));  // the whole card takes the touch
        AddButton(cell, [&daily, i] { daily.AddReward(i); });
        GameObject& back = Fill(cell, "panel_" + index);
        engine::Image& backImage = AddImage(back, daily.noTake[last ? 2 : (i < 4 ? 0 : 1)]);
        backImage.raycastTarget = false;
        daily.panel[n] = &backImage;

        // What the day gives, on a dark plate that reads on every look of the card.
        GameObject& plate = Box(cell, "plate", kTop, {0.0f, -12.0f}, {w - 24.0f, kHeight - 118.0f});
        AddImage(plate, "daily_plate").raycastTarget = false;
        AddLocalized(Box(plate, "day", kTop, {0.0f, -14.0f}, {w - 40.0f, 36.0f}), "Daily_Day",
                     {kSmallSize, false, kMuted, Align::MiddleCenter});
        AddLiteral(Box(plate, "number", kTop, {0.0f, -50.0f}, {w - 40.0f, 60.0f}), std::to_string(i + 1),
                   {52.0f, true, last ? Hex(0xFFC53D) : kWhite, Align::MiddleCenter});
        if (last) {
            // The big day: a pile of coins.
            Icon(plate, "coin_icon_0", kCenter, {-56.0f, -10.0f}, 78.0f, "coin", Hex(0xFFC53D));
            Icon(plate, "coin_icon_1", kCenter, {56.0f, -10.0f}, 78.0f, "coin", Hex(0xFFC53D));
            Icon(plate, "coin_icon", kCenter, {0.0f, 6.0f}, 96.0f, "coin", Hex(0xFFD65C));
        } else {
            Icon(plate, "coin_icon", kCenter, {0.0f, -2.0f}, 84.0f, "coin", Hex(0xFFC53D));
        }
        AddLiteral(Box(plate, "amount", kBottom, {0.0f, 18.0f}, {w - 40.0f, 50.0f}),
                   std::to_string(DailyRewards::kReward[n]), {34.0f, true, kWhite, Align::MiddleCenter});
        GameObject& mark = Box(plate, "received", kTopRight, {-4.0f, -4.0f}, {38.0f, 38.0f});
        AddImage(mark, "circle", kGreen).raycastTarget = false;
        Icon(mark, "icon", kCenter, {0.0f, 0.0f}, 24.0f, "check", kWhite);
        daily.received[n] = &mark;

        // The day's state, or the countdown on the next day, on the card's own colour.
        GameObject& state = Box(cell, "state_t_" + index, kBottom, {0.0f, 18.0f}, {w - 20.0f, 72.0f});
        daily.state_t[n] = &AddLiteral(state, "", {kBodySize, true, kWhite, Align::MiddleCenter});
        daily.state_t[n]->SetWrap(false);  // a long word shrinks rather than breaks
    }

    // The countdown display under the cards.
    GameObject& timer = Box(card, "timer", kBottom, {0.0f, 56.0f}, {760.0f, 96.0f});
    AddImage(timer, "option_off").raycastTarget = false;
    AddLocalized(Box(timer, "timer_label", kLeft, {34.0f, 0.0f}, {440.0f, 70.0f}), "Daily_Next",
                 {kBodySize, false, kMuted, Align::MiddleLeft});
    GameObject& timerText = Box(timer, "timer_t", kRight, {-34.0f, 0.0f}, {240.0f, 70.0f});
    daily.timer_t = &AddLiteral(timerText, "00:00:00", {40.0f, true, kOrange, Align::MiddleRight});
    timer.SetActive(false);

    // The badge on the control that opens the panel.
    GameObject& badge = Box(badgeHost, "panelCountTakeReward", kTopRight, {12.0f, 12.0f}, {46.0f, 46.0f});
    AddImage(badge, "circle", kRed).raycastTarget = false;
    AddLiteral(Fill(badge, "count"), "1", {26.0f, true, kWhite, Align::MiddleCenter});
    badge.SetActive(false);
    daily.panelCountTakeReward = &badge;
    return daily;
}

}  // namespace game
