#include "game/scenes/levels/DrivingDisplay.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Text.h"
#include "engine/services/LocalizationTable.h"
#include "engine/vehicle/controls/MobileControls.h"
#include "game/core/Save.h"
#include "game/core/VehicleSettings.h"
#include "game/race/AddCointHandler.h"
#include "game/race/GameStateHandler.h"
#include "game/race/RecordHandler.h"
#include "game/race/ShowSpeed.h"
#include "game/race/UICarControl.h"
#include "game/race/standin/Button.h"
#include "game/race/standin/Image.h"
#include "game/race/standin/Slider.h"
#include "game/race/standin/Text.h"
#include "game/race/standin/VehicleManager.h"

namespace game {

namespace {

using engine::GameObject;
using standin::Button;
using standin::Image;
using standin::Text;

// Layout in canvas units of the 1920x1080 reference, origin at the bottom left.
constexpr glm::vec4 kPanel{0.063f, 0.094f, 0.157f, 0.85f};  // #101828 at 85 %
constexpr glm::vec4 kAccent{1.0f, 0.541f, 0.0f, 1.0f};      // #FF8A00
constexpr glm::vec4 kCollect{0.184f, 0.749f, 0.443f, 1.0f};  // #2FBF71
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kControl{1.0f, 1.0f, 1.0f, 0.55f};  // on-screen controls are semi-transparent

GameObject& Node(const std::string& name, GameObject& parent, glm::vec2 at) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.transform().SetLocalPosition({at.x, at.y, 0.0f});
    return o;
}

Image& Picture(const std::string& name, GameObject& parent, glm::vec2 at, const std::string& sprite,
               glm::vec4 color = kWhite) {
    Image& image = Node(name, parent, at).AddComponent<Image>();
    image.SetSprite(sprite);
    image.color = color;
    return image;
}

Text& Label(const std::string& name, GameObject& parent, glm::vec2 at, std::string_view text, float size = 28.0f) {
    Text& label = Node(name, parent, at).AddComponent<Text>();
    label.SetText(text);
    label.fontSize = size;
    return label;
}

Button& Press(const std::string& name, GameObject& parent, glm::vec2 at, const std::string& sprite, glm::vec4 color,
              std::function<void()> onClick) {
    GameObject& o = Node(name, parent, at);
    o.AddComponent<Image>().SetSprite(sprite);
    o.GetComponent<Image>()->color = color;
    Button& button = o.AddComponent<Button>();
    button.onClick.AddListener(std::move(onClick));
    return button;
}

Button& TextButton(const std::string& name, GameObject& parent, glm::vec2 at, const char* key, glm::vec4 color,
                   std::function<void()> onClick) {
    Button& button = Press(name, parent, at, "button", color, std::move(onClick));
    Label("label", button.gameObject(), {0.0f, 0.0f}, engine::LocalizationTable::Get(key));
    return button;
}

GameObject& Panel(const std::string& name, GameObject& parent) {
    GameObject& panel = Node(name, parent, {960.0f, 540.0f});
    panel.AddComponent<Image>().SetSprite("panel");
    panel.GetComponent<Image>()->color = kPanel;
    panel.SetActive(false);
    return panel;
}

// The dial: 0 at the needle's rest, half a degree per shown unit clockwise, a tick every 20 units.
void BuildDial(GameObject& dashboard, ShowSpeed& speed, bool mph) {
    const int top = mph ? 190 : 300;
    GameObject& ticks = Node("ticks", dashboard, {0.0f, 0.0f});
    for (int value = 0; value <= top; value += 20) {
        GameObject& tick = Node("tick_" + engine::text::Int(value), ticks, {0.0f, 0.0f});
        tick.transform().SetLocalEulerAngles({0.0f, 0.0f, -static_cast<float>(value) / speed.speedRatio});
        Picture("mark", tick, {-150.0f, 0.0f}, "dial_tick");
        Label("value", tick, {-118.0f, 0.0f}, engine::text::Int(value), 20.0f);
    }
    GameObject& needle = Node("speedArrow", dashboard, {0.0f, 0.0f});
    Picture("needle", needle, {-70.0f, 0.0f}, "needle", kAccent);
    speed.speedArrow = &needle.transform();

    GameObject& rev = Node("rev_dial", dashboard, {0.0f, -95.0f});
    Picture("rev_face", rev, {0.0f, 0.0f}, "dial_small");
    GameObject& revNeedle = Node("motorArrow", rev, {0.0f, 0.0f});
    Picture("needle", revNeedle, {-25.0f, 0.0f}, "needle_small", kAccent);
    speed.motorArrow = &revNeedle.transform();

    speed.speed_t = &Label("speed_t", dashboard, {0.0f, 10.0f}, "0<size=20> KMH</size>", 44.0f);
}

}  // namespace

GameObject& BuildDrivingDisplay(const DrivingDisplayParts& parts) {
    GameStateHandler& flow = *parts.gameState;
    AddCointHandler& coins = *parts.coins;
    RecordHandler& records = *parts.records;
    ShowSpeed& speed = *parts.speed;
    UICarControl& controls = *parts.controls;
    const bool mph = standin::VehicleManager::speedUnit == standin::VehicleManager::SpeedUnit::MPH;

    GameObject& canvas = GameObject::Create("Canvas");

    // Bottom corners: the on-screen controls of the chosen mode (drawn under everything else).
    GameObject& touch = Node("mobile_controls", canvas, {0.0f, 0.0f});
    auto& mobile = touch.AddComponent<engine::MobileControls>();
    mobile.typeSource = [] { return static_cast<int>(VehicleSettings::mobileControlType); };
    mobile.visible = VehicleSettings::mobileControlsOn;

    // Top left: the coin counter and the near-miss bonus beside it.
    GameObject& coint = Node("coint", canvas, {60.0f, 1020.0f});
    Picture("coint_icon", coint, {0.0f, 0.0f}, "coin");
    coins.countCoint = &Label("countCoint", coint, {50.0f, 0.0f}, "0", 44.0f);
    coins.addCointDangerCollision = &Label("addCointDangerCollision", coint, {200.0f, 0.0f}, "", 36.0f);
    coins.addCointDangerCollision->color = kCollect;
    flow.coint = &coint;

    // Top right: pause and camera; beneath them the control-mode buttons.
    GameObject& button = Node("button", canvas, {0.0f, 0.0f});
    Press("pause_button", button, {1850.0f, 1010.0f}, "pause", kWhite, [&flow] { flow.Pause(); });
    Press("camera_button", button, {1740.0f, 1010.0f}, "camera", kWhite, [&controls] { controls.Camera(); });
    controls.active_sprite = "button_active";
    controls.noActive_sprite = "button";
    static constexpr const char* kModeIcons[4] = {"tilt", "joystick", "wheel", "arrows"};
    GameObject& modes = Node("control_buttons", button, {1850.0f, 890.0f});
    for (int m = 0; m < 4; ++m) {
        std::function<void()> choose[4] = {[&controls] { controls.ControlGyro(); },
                                           [&controls] { controls.ControlJoystick(); },
                                           [&controls] { controls.ControlSteeringWheel(); },
                                           [&controls] { controls.ControlTouchScreen(); }};
        Button& b = Press("control_button_" + engine::text::Int(m), modes, {0.0f, -100.0f * static_cast<float>(m)},
                          "button", kWhite, choose[m]);
        controls.contol_button[static_cast<size_t>(m)] = b.gameObject().GetComponent<Image>();
        controls.contol_icon[static_cast<size_t>(m)] = &Picture("icon", b.gameObject(), {0.0f, 0.0f}, kModeIcons[m]);
    }
    flow.button = &button;

    // Bottom right: the dial speedometer with its rev dial and the speed text.
    GameObject& dashboard = Node("dashboard", canvas, {1700.0f, 220.0f});
    Image& dial = dashboard.AddComponent<Image>();
    dial.SetSprite(mph ? "dial_mph" : "dial_kmh");
    speed.dashboard = &dial;
    speed.dashboardMax = mph ? "dial_mph_max" : "dial_kmh_max";
    BuildDial(dashboard, speed, mph);
    flow.dashboard = &dashboard;

    // The countdown: big centred digits.
    flow.start_panel = &Node("start_panel", canvas, {960.0f, 600.0f});
    flow.timer_t = &Label("timer_t", *flow.start_panel, {0.0f, 0.0f}, "3", 220.0f);
    flow.start_panel->SetActive(false);

    // The pause panel, with the level's volume sliders and the two confirmations.
    GameObject& pause = Panel("pause_panel", canvas);
    Label("title", pause, {0.0f, 300.0f}, engine::LocalizationTable::Get("Race_Pause"), 44.0f);
    TextButton("resume_button", pause, {0.0f, 170.0f}, "Race_Resume", kAccent, [&flow] { flow.UnPause(); });
    TextButton("restart_button", pause, {0.0f, 60.0f}, "Race_Restart", kWhite, [&flow] { flow.OpenRestart(); });
    TextButton("exit_button", pause, {0.0f, -50.0f}, "Race_Exit", kWhite, [&flow] { flow.OpenExitPanel(); });
    for (int s = 0; s < 2; ++s) {
        const bool music = s == 0;
        Label(music ? "music_label" : "sound_label", pause, {-300.0f, -170.0f - 90.0f * static_cast<float>(s)},
              engine::LocalizationTable::Get(music ? "Setting_Music" : "Setting_Sound"));
        auto& slider = Node(music ? "music_slider" : "sound_slider", pause,
                            {100.0f, -170.0f - 90.0f * static_cast<float>(s)})
                           .AddComponent<standin::Slider>();
        slider.minValue = -80.0f;
        slider.maxValue = 0.0f;
        slider.SetValueWithoutNotify(music ? Save::save.music : Save::save.sound);
    }
    flow.pause_panel = &pause;

    GameObject& restart = Panel("restart_panel", canvas);
    Label("question", restart, {0.0f, 80.0f}, engine::LocalizationTable::Get("Race_RestartAsk"));
    TextButton("restart_yes_button", restart, {-160.0f, -60.0f}, "Exit_Yes", kAccent, [&flow] { flow.Restart(); });
    TextButton("restart_no_button", restart, {160.0f, -60.0f}, "Exit_No", kWhite,
               [&flow] { flow.CloseRestartPanel(); });
    flow.restart_panel = &restart;

    GameObject& exit = Panel("exit_panel", canvas);
    Label("question", exit, {0.0f, 80.0f}, engine::LocalizationTable::Get("Race_ExitAsk"));
    TextButton("exit_yes_button", exit, {-160.0f, -60.0f}, "Exit_Yes", kAccent, [&flow] { flow.Exit(); });
    TextButton("exit_no_button", exit, {160.0f, -60.0f}, "Exit_No", kWhite, [&flow] { flow.CloseExitPanel(); });
    flow.exit_panel = &exit;

    // The end panel: the run's results, its coins, the doubling, then next and home.
    GameObject& end = Panel("endGame_panel", canvas);
    Label("title", end, {0.0f, 330.0f}, engine::LocalizationTable::Get("Race_Result"), 44.0f);
    static constexpr const char* kRows[4] = {"Race_NearMiss", "Race_Overtakes", "Race_Distance", "Race_TopSpeed"};
    Text** values[4] = {&records.dangerCollision_t, &records.overtaking_t, &records.distance_t, &records.maxSpeed_t};
    static constexpr const char* kValueNames[4] = {"dangerCollision_t", "overtaking_t", "distance_t", "maxSpeed_t"};
    for (int r = 0; r < 4; ++r) {
        const float y = 220.0f - 70.0f * static_cast<float>(r);
        Label(std::string("row_") + kRows[r], end, {-220.0f, y}, engine::LocalizationTable::Get(kRows[r]));
        *values[r] = &Label(kValueNames[r], end, {220.0f, y}, "0");
    }
    Picture("coint_icon", end, {-60.0f, -80.0f}, "coin");
    coins.countCointEnd = &Label("countCointEnd", end, {40.0f, -80.0f}, "0", 44.0f);
    Button& x2 = TextButton("rewardX2_button", end, {0.0f, -190.0f}, "Race_Double", kCollect,
                            [&coins] { coins.ClickAddRewardX2(); });
    coins.rewardX2_button = &x2.gameObject();
    GameObject& x2Panel = Node("rewardX2_panel", end, {0.0f, -190.0f});
    Picture("coint_icon", x2Panel, {-80.0f, 0.0f}, "coin");
    coins.rewardX2_t = &Label("rewardX2_t", x2Panel, {20.0f, 0.0f}, "0", 36.0f);
    Press("rewardX2_close_button", x2Panel, {200.0f, 0.0f}, "close", kWhite, [&coins] { coins.CloseRewardX2(); });
    x2Panel.SetActive(false);
    coins.rewardX2_panel = &x2Panel;

    Button& next = TextButton("next_button", end, {180.0f, -320.0f}, "Race_Next", kAccent, [&flow] { flow.Restart(); });
    Button& home = TextButton("home_button", end, {-180.0f, -320.0f}, "Race_Home", kWhite, [&flow] { flow.Exit(); });
    flow.next_button = coins.next_button = &next.gameObject();
    flow.home_button = &home.gameObject();
    // Where next goes once the doubling takes the middle of the panel away: centred under the coins.
    coins.next_transform = &Node("next_transform", end, {0.0f, -320.0f}).transform();
    flow.endGame_panel = &end;
    return canvas;
}

}  // namespace game
