#include "game/scenes/levels/DrivingDisplay.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Text.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleManager.h"
#include "engine/vehicle/controls/MobileControls.h"
#include "engine/vehicle/controls/MobileControlsView.h"
#include "game/core/Save.h"
#include "game/menu/ClickButton.h"
#include "game/race/AddCointHandler.h"
#include "game/race/GameStateHandler.h"
#include "game/race/RecordHandler.h"
#include "game/race/ShowSpeed.h"
#include "game/race/TextPop.h"
#include "game/race/UICarControl.h"
#include "game/scenes/menu/FocusOrder.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/services/ADS.h"

namespace game {

namespace {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Text;
using glm::vec2;

// Canvas units of the 1920x1080 reference; anchors are fractions of the parent's rectangle.
constexpr vec2 kCentre{0.5f, 0.5f}, kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kBottomRight{1.0f, 0.0f};
constexpr glm::vec4 kPanel{0.063f, 0.094f, 0.157f, 0.85f};   // #101828 at 85 %
constexpr glm::vec4 kCard{0.075f, 0.110f, 0.180f, 0.98f};    // overlays' cards: nothing shows through
constexpr glm::vec4 kDim{0.020f, 0.031f, 0.063f, 0.62f};     // behind an overlay's card
constexpr glm::vec4 kAccent{1.0f, 0.541f, 0.0f, 1.0f};       // #FF8A00
constexpr glm::vec4 kCollect{0.184f, 0.749f, 0.443f, 1.0f};  // #2FBF71
// The accents as button fills under white labels (#D96200, #178A4C): deeper, so that the labels read.
constexpr glm::vec4 kAccentFill{0.851f, 0.384f, 0.0f, 1.0f};
constexpr glm::vec4 kCollectFill{0.090f, 0.541f, 0.298f, 1.0f};
// The speedometer is drawn a fifth larger than its 380-unit layout, so that its figures and the unit of the
// speed text (20 units in the layout) read at 16 px on a 1280x720 screen.
constexpr float kDialScale = 1.2f;
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kCoin{1.0f, 0.80f, 0.20f, 1.0f};

// The display's own sprite recipes, added once.
void RegisterRaceSprites() {
    auto add = [](const char* name, engine::Sprite::Kind kind, glm::vec4 fill, float radius,
                  float border = 0.0f, float shadow = 0.0f) {
        if (engine::SpriteLibrary::Has(name))
            return;
        engine::Sprite s;
        s.name = name;
        s.kind = kind;
        s.fill = fill;
        s.radius = radius;
        s.border = border;
        s.borderColour = {1.0f, 1.0f, 1.0f, 0.1f};
        s.shadow = shadow;
        engine::SpriteLibrary::Add(s);
    };
    using Kind = engine::Sprite::Kind;
    add("race_panel", Kind::Panel, kPanel, 18.0f, 2.0f, 12.0f);
    add("race_card", Kind::Panel, kCard, 18.0f, 2.0f, 18.0f);
    add("race_dim", Kind::Solid, kDim, 0.0f);
    add("race_button", Kind::Pill, {0.063f, 0.094f, 0.157f, 0.7f}, 0.0f, 2.0f);
    add("race_button_active", Kind::Pill, kWhite, 0.0f);
    add("race_dial", Kind::Circle, {0.04f, 0.06f, 0.10f, 0.8f}, 0.0f, 3.0f);
    add("race_dial_run", Kind::Circle, {0.05f, 0.07f, 0.12f, 0.85f}, 0.0f, 3.0f);
    add("race_mark", Kind::Solid, kWhite, 0.0f);
}

GameObject& Node(const std::string& name, GameObject& parent, vec2 anchor, vec2 at, vec2 size) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.AddComponent<engine::RectTransform>().Place(anchor, at, size);
    return o;
}

Image& Picture(GameObject& o, const char* sprite, glm::vec4 color = kWhite) {
    Image& image = o.AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.raycastTarget = false;
    return image;
}

Text& Label(const std::string& name, GameObject& parent, vec2 anchor, vec2 at, vec2 size,
            std::string_view text, float fontSize = 28.0f,
            Text::Alignment align = Text::Alignment::MiddleCenter) {
    Text& label = Node(name, parent, anchor, at, size).AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(align);
    label.SetWrap(false);
    return label;
}

Button& Press(const std::string& name, GameObject& parent, vec2 anchor, vec2 at, vec2 size,
              const char* sprite, glm::vec4 color, std::function<void()> onClick) {
    GameObject& o = Node(name, parent, anchor, at, size);
    Image& image = o.AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    Button& button = o.AddComponent<Button>();
    button.onClick.AddListener(std::move(onClick));
    o.AddComponent<ClickButton>();  // every control clicks
    return button;
}

Button& Icon(const std::string& name, GameObject& parent, vec2 anchor, vec2 at, const char* icon,
             std::function<void()> onClick) {
    Button& b = Press(name, parent, anchor, at, {96.0f, 96.0f}, "race_button", kWhite, std::move(onClick));
    Picture(Node("icon", b.gameObject(), kCentre, {0.0f, 0.0f}, {56.0f, 56.0f}), icon);
    return b;
}

Button& TextButton(const std::string& name, GameObject& parent, vec2 at, const char* key, glm::vec4 color,
                   std::function<void()> onClick) {
    Button& b =
        Press(name, parent, kCentre, at, {300.0f, 84.0f}, "race_button_active", color, std::move(onClick));
    Text& label = Label("label", b.gameObject(), kCentre, {0.0f, 0.0f}, {290.0f, 80.0f},
                        engine::LocalizationTable::Get(key));
    label.SetColor(color == kWhite ? glm::vec4(0, 0, 0, 1) : kWhite);
    label.SetBold(true);  // as the menus' buttons
    return b;
}

GameObject& Panel(const std::string& name, GameObject& parent, vec2 size) {
    GameObject& panel = Node(name, parent, kCentre, {0.0f, 0.0f}, size);
    panel.AddComponent<Image>().SetSprite("race_panel");
    panel.SetActive(false);
    return panel;
}

// An overlay: a dimmed screen that takes every touch meant for what lies under it (the run, or the pause
// panel under a confirmation), with a card on it that nothing shows through. Returns the card; the overlay
// (the card's parent) is what is shown and hidden.
GameObject& Overlay(const std::string& name, GameObject& canvas, vec2 size) {
    GameObject& overlay = GameObject::Create(name, &canvas.transform());
    overlay.AddComponent<engine::RectTransform>().Stretch();
    overlay.AddComponent<Image>().SetSprite("race_dim");
    overlay.SetActive(false);
    GameObject& card = Node("card", overlay, kCentre, {0.0f, 0.0f}, size);
    card.AddComponent<Image>().SetSprite("race_card");
    return card;
}

// The dial: the needles rest at "0" (pointing left) and turn clockwise half a degree per shown unit, so the
// ticks every 20 units sit 10 degrees apart. From the pivot out: the needle, whose tip reaches the ticks'
// outer end, the ticks, and the figures outside them, so the needle never runs over a figure, at rest or
// moving.
void BuildDial(GameObject& dashboard, ShowSpeed& speed, bool mph) {
    constexpr float kNeedle = 144.0f;   // the needle's length, to the ticks' outer end
    constexpr float kTicks = 133.0f;    // the ticks' middle
    constexpr float kFigures = 168.0f;  // the figures' middle: their boxes start clear of the needle's tip
    const int top = mph ? 190 : 300;
    for (int value = 0; value <= top; value += 20) {
        GameObject& tick =
            Node("tick_" + engine::text::Int(value), dashboard, kCentre, {0.0f, 0.0f}, {4.0f, 4.0f});
        tick.transform().SetLocalEulerAngles({0.0f, 0.0f, -static_cast<float>(value) / 2.0f});
        Picture(Node("mark", tick, kCentre, {-kTicks, 0.0f}, {22.0f, 4.0f}), "race_mark");
        if (value % 60 != 0)
            continue;  // a figure on every third tick, so they do not crowd
        Text& number =
            Label("value", tick, kCentre, {-kFigures, 0.0f}, {44.0f, 28.0f}, engine::text::Int(value), 20.0f);
        // Keep the figures upright.
        number.transform().SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(value) / 2.0f});
    }
    GameObject& needle = Node("speedArrow", dashboard, kCentre, {0.0f, 0.0f}, {4.0f, 4.0f});
    Picture(Node("needle", needle, kCentre, {-kNeedle / 2.0f, 0.0f}, {kNeedle, 6.0f}), "race_mark", kAccent);
    speed.speedArrow = &needle.transform();

    GameObject& rev = Node("rev_dial", dashboard, kCentre, {0.0f, -105.0f}, {90.0f, 90.0f});
    Picture(rev, "race_dial");
    GameObject& revNeedle = Node("motorArrow", rev, kCentre, {0.0f, 0.0f}, {4.0f, 4.0f});
    Picture(Node("needle", revNeedle, kCentre, {-20.0f, 0.0f}, {40.0f, 4.0f}), "race_mark", kAccent);
    speed.motorArrow = &revNeedle.transform();

    // Just under the needles' pivot, so that the needle at rest (pointing left) runs above the read-out.
    speed.speed_t =
        &Label("speed_t", dashboard, kCentre, {0.0f, -35.0f}, {240.0f, 60.0f},
               std::string("0<size=20> ") +
                   std::string(engine::SpeedUnitName(engine::VehicleManager::speedUnit())) + "</size>",
               44.0f);
    speed.speed_t->SetBold(true);
}

}  // namespace

GameObject& BuildDrivingDisplay(const DrivingDisplayParts& parts) {
    RegisterRaceSprites();
    GameStateHandler& flow = *parts.gameState;
    AddCointHandler& coins = *parts.coins;
    RecordHandler& records = *parts.records;
    ShowSpeed& speed = *parts.speed;
    UICarControl& controls = *parts.controls;
    const bool mph = engine::VehicleManager::speedUnit() == engine::SpeedUnit::MPH;
    const auto text = [](const char* key) { return engine::LocalizationTable::Get(key); };

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>().Stretch();

    // Bottom corners: the on-screen controls of the chosen mode, drawn under everything else.
    GameObject& touch = GameObject::Create("mobile_controls", &canvas.transform());
    touch.AddComponent<engine::RectTransform>().Stretch();
    touch.AddComponent<engine::MobileControls>();
    touch.AddComponent<engine::MobileControlsView>();

    // Top left: the coin counter with its icon, the near-miss bonus beside it.
    GameObject& coint = Node("coint", canvas, kTopLeft, {40.0f, -30.0f}, {420.0f, 80.0f});
    Picture(Node("coint_icon", coint, {0.0f, 0.5f}, {40.0f, 0.0f}, {64.0f, 64.0f}), "icon_coin", kCoin);
    coins.countCoint = &Label("countCoint", coint, {0.0f, 0.5f}, {160.0f, 0.0f}, {160.0f, 70.0f}, "0", 44.0f,
                              Text::Alignment::MiddleLeft);
    coins.countCoint->SetBold(true);
    coins.addCointDangerCollision = &Label("addCointDangerCollision", coint, {1.0f, 0.5f}, {60.0f, 0.0f},
                                           {200.0f, 60.0f}, "", 36.0f, Text::Alignment::MiddleLeft);
    coins.addCointDangerCollision->SetColor(kCollect);
    coins.addCointDangerCollision->gameObject().AddComponent<TextPop>();
    flow.coint = &coint;

    // Top right: pause and camera; below them the four control-mode buttons.
    GameObject& button = Node("button", canvas, kTopRight, {0.0f, 0.0f}, {600.0f, 600.0f});
    Icon("pause_button", button, kTopRight, {-40.0f, -30.0f}, "icon_pause", [&flow] { flow.Pause(); });
    Icon("camera_button", button, kTopRight, {-156.0f, -30.0f}, "icon_camera",
         [&controls] { controls.Camera(); });
    controls.active_sprite = "race_button_active";
    controls.noActive_sprite = "race_button";
    static constexpr const char* kModeIcons[4] = {"icon_phone_tilt", "icon_joystick", "icon_steering_wheel",
                                                  "icon_arrow_right"};
    const std::function<void()> choose[4] = {
        [&controls] { controls.ControlGyro(); }, [&controls] { controls.ControlJoystick(); },
        [&controls] { controls.ControlSteeringWheel(); }, [&controls] { controls.ControlTouchScreen(); }};
    for (int m = 0; m < 4; ++m) {
        Button& b = Icon("control_button_" + engine::text::Int(m), button, kTopRight,
                         {-40.0f, -150.0f - 106.0f * static_cast<float>(m)}, kModeIcons[m], choose[m]);
        controls.contol_button[static_cast<size_t>(m)] = b.gameObject().GetComponent<Image>();
        controls.contol_icon[static_cast<size_t>(m)] =
            b.gameObject().transform().GetChild(0)->gameObject().GetComponent<Image>();
    }
    flow.button = &button;

    // Bottom right: the dial speedometer, its rev dial and the speed text.
    GameObject& dashboard = Node("dashboard", canvas, kBottomRight, {-30.0f, 30.0f}, {380.0f, 380.0f});
    dashboard.transform().SetLocalScale({kDialScale, kDialScale, 1.0f});  // grows up and left from the corner
    Image& dial = dashboard.AddComponent<Image>();
    dial.SetSprite("race_dial");
    dial.raycastTarget = false;
    speed.dashboard = &dial;
    speed.dashboardMax = "race_dial_run";
    BuildDial(dashboard, speed, mph);
    flow.dashboard = &dashboard;

    // The countdown: big centred digits.
    GameObject& start = Node("start_panel", canvas, kCentre, {0.0f, 60.0f}, {400.0f, 300.0f});
    flow.timer_t = &Label("timer_t", start, kCentre, {0.0f, 0.0f}, {400.0f, 300.0f}, "3", 220.0f);
    flow.timer_t->SetBold(true);
    flow.timer_t->SetColor(kAccent);  // reads on the sky and on the road alike
    TextPop& pop = flow.timer_t->gameObject().AddComponent<TextPop>();
    pop.popScale = 1.8f;
    pop.fadeSeconds = 0.95f;  // each digit fades within its second
    flow.start_panel = &start;
    start.SetActive(false);

    // The pause panel, with the level's volume sliders and the two confirmations.
    GameObject& pause = Overlay("pause_panel", canvas, {760.0f, 720.0f});
    Label("title", pause, kCentre, {0.0f, 290.0f}, {700.0f, 70.0f}, text("Race_Pause"), 44.0f).SetBold(true);
    TextButton("resume_button", pause, {0.0f, 170.0f}, "Race_Resume", kAccentFill,
               [&flow] { flow.UnPause(); });
    TextButton("restart_button", pause, {0.0f, 70.0f}, "Race_Restart", kWhite,
               [&flow] { flow.OpenRestart(); });
    TextButton("exit_button", pause, {0.0f, -30.0f}, "Race_Exit", kWhite, [&flow] { flow.OpenExitPanel(); });
    for (int s = 0; s < 2; ++s) {
        const bool music = s == 0;
        const float y = -150.0f - 95.0f * static_cast<float>(s);
        Label(music ? "music_label" : "sound_label", pause, kCentre, {-230.0f, y}, {200.0f, 60.0f},
              text(music ? "Setting_Music" : "Setting_Sound"), 28.0f, Text::Alignment::MiddleLeft);
        // The same slider as the settings screen's.
        engine::Slider& slider = menuui::MakeSlider(pause, music ? "music_slider" : "sound_slider", kCentre,
                                                    {90.0f, y}, {400.0f, 48.0f});
        slider.minValue = -80.0f;  // decibels, as the settings screen's sliders
        slider.maxValue = 0.0f;
        slider.SetValueWithoutNotify(music ? Save::save.music : Save::save.sound);
    }
    flow.pause_panel = &pause.transform().parent()->gameObject();

    GameObject& restart = Overlay("restart_panel", canvas, {700.0f, 340.0f});
    Label("question", restart, kCentre, {0.0f, 70.0f}, {640.0f, 80.0f}, text("Race_RestartAsk"), 32.0f);
    TextButton("restart_yes_button", restart, {-165.0f, -70.0f}, "Race_RestartYes", kAccentFill,
               [&flow] { flow.Restart(); });
    TextButton("restart_no_button", restart, {165.0f, -70.0f}, "Race_RestartNo", kWhite,
               [&flow] { flow.CloseRestartPanel(); });
    flow.restart_panel = &restart.transform().parent()->gameObject();

    GameObject& exit = Overlay("exit_panel", canvas, {700.0f, 340.0f});
    Label("question", exit, kCentre, {0.0f, 70.0f}, {640.0f, 80.0f}, text("Race_ExitAsk"), 32.0f);
    TextButton("exit_yes_button", exit, {-165.0f, -70.0f}, "Exit_Yes", kAccentFill, [&flow] { flow.Exit(); });
    TextButton("exit_no_button", exit, {165.0f, -70.0f}, "Exit_No", kWhite,
               [&flow] { flow.CloseExitPanel(); });
    flow.exit_panel = &exit.transform().parent()->gameObject();

    // The end panel: the run's results, its coins, the doubling, then next and home.
    GameObject& end = Panel("endGame_panel", canvas, {900.0f, 820.0f});
    Label("title", end, kCentre, {0.0f, 340.0f}, {800.0f, 70.0f}, text("Race_Result"), 44.0f).SetBold(true);
    static constexpr const char* kRows[4] = {"Race_NearMiss", "Race_Overtakes", "Race_Distance",
                                             "Race_TopSpeed"};
    static constexpr const char* kValueNames[4] = {"dangerCollision_t", "overtaking_t", "distance_t",
                                                   "maxSpeed_t"};
    Text** values[4] = {&records.dangerCollision_t, &records.overtaking_t, &records.distance_t,
                        &records.maxSpeed_t};
    for (int r = 0; r < 4; ++r) {
        const float y = 230.0f - 70.0f * static_cast<float>(r);
        Label(std::string("row_") + engine::text::Int(r), end, kCentre, {-170.0f, y}, {420.0f, 60.0f},
              text(kRows[r]), 28.0f, Text::Alignment::MiddleLeft);
        *values[r] = &Label(kValueNames[r], end, kCentre, {220.0f, y}, {300.0f, 60.0f}, "0", 32.0f,
                            Text::Alignment::MiddleRight);
    }
    Picture(Node("end_coint_icon", end, kCentre, {-80.0f, -60.0f}, {64.0f, 64.0f}), "icon_coin", kCoin);
    coins.countCointEnd = &Label("countCointEnd", end, kCentre, {76.0f, -60.0f}, {200.0f, 70.0f}, "0", 48.0f,
                                 Text::Alignment::MiddleLeft);
    coins.countCointEnd->SetBold(true);
    Button& x2 = TextButton("rewardX2_button", end, {0.0f, -170.0f}, "Race_Double", kCollectFill,
                            [&coins] { coins.ClickAddRewardX2(); });
    coins.rewardX2_button = &x2.gameObject();
    if (parts.ads) {
        parts.ads->rewardX2_button = &x2;
        parts.ads->rewardX2_button_t =
            x2.gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>();
    }
    // The doubled coins, on the left of the row the doubling button had, with `next` moving in beside them.
    GameObject& x2Panel = Node("rewardX2_panel", end, kCentre, {-140.0f, -170.0f}, {380.0f, 90.0f});
    Picture(x2Panel, "race_button", kCollectFill);
    Picture(Node("rewardX2_icon", x2Panel, kCentre, {-125.0f, 0.0f}, {56.0f, 56.0f}), "icon_coin", kCoin);
    coins.rewardX2_t = &Label("rewardX2_t", x2Panel, kCentre, {-5.0f, 0.0f}, {170.0f, 70.0f}, "0", 40.0f);
    Icon("rewardX2_close_button", x2Panel, kCentre, {137.0f, 0.0f}, "icon_close",
         [&coins] { coins.CloseRewardX2(); });
    x2Panel.SetActive(false);
    coins.rewardX2_panel = &x2Panel;

    Button& next = TextButton("next_button", end, {180.0f, -300.0f}, "Race_Next", kAccentFill,
                              [&flow] { flow.Restart(); });
    Button& home =
        TextButton("home_button", end, {-180.0f, -300.0f}, "Race_Home", kWhite, [&flow] { flow.Exit(); });
    flow.next_button = coins.next_button = &next.gameObject();
    flow.home_button = &home.gameObject();
    // Where next moves once the doubling is granted: up beside the doubled coins, the first thing to press.
    coins.next_transform =
        &Node("next_transform", end, kCentre, {230.0f, -170.0f}, {10.0f, 10.0f}).transform();
    flow.endGame_panel = &end;

    // Over the end panel while the double-coins video loads.
    if (parts.ads) {
        GameObject& wait = Overlay("loadPanel", canvas, {620.0f, 220.0f});
        Label("loading_t", wait, kCentre, {0.0f, 0.0f}, {580.0f, 80.0f}, text("Ads_Loading"), 34.0f);
        parts.ads->loadPanel = &wait.transform().parent()->gameObject();
    }
    SetDrivingFocus(canvas);
    return canvas;
}

}  // namespace game
