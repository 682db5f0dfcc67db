/*
 * Builds the whole main menu in code: the 3D backdrop, one canvas with the pages, panels, top bar
 * and overlays, and the start-up list that initialises them. The builders create the controls,
 * store pointers to them in MenuPanel, Setting, ChoseMap and the like, and connect each press to a
 * method of those components. Navigation runs through MenuPanel, which the button callbacks hold
 * by reference. Sibling order on the canvas is drawing order, and some builders need objects made
 * by earlier ones, so the order of calls in BuildMainMenu matters. All the pages are hidden at the
 * end, and StartScene's list brings up the first one.
 */
#include "game/scenes/menu/MainMenuScene.h"

#include <array>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Save.h"
#include "game/core/StartScene.h"
#include "game/menu/ChoseMap.h"
#include "game/menu/DailyRewards.h"
#include "game/menu/Garage.h"
#include "game/menu/MenuPanel.h"
#include "game/menu/Pass.h"
#include "game/menu/Rate.h"
#include "game/menu/Rules.h"
#include "game/menu/Setting.h"
#include "game/menu/ShowAddReward.h"
#include "game/menu/ShowWallet.h"
#include "game/menu/Task.h"
#include "game/menu/VolumeRange.h"
#include "game/race/GraphicsHandler.h"
#include "game/race/ShowFPS.h"
#include "game/scenes/menu/AdsSettingBlock.h"
#include "game/scenes/menu/CardTint.h"
#include "game/scenes/menu/FocusOrder.h"
#include "game/scenes/menu/GaragePanel.h"
#include "game/scenes/menu/MapArt.h"
#include "game/scenes/menu/MenuBackdrop.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/menu/ProgressionPanels.h"

namespace game {

using engine::GameObject;
using namespace menuui;

namespace {

using Align = engine::Text::Alignment;

// A label at the left of a settings row.
void RowLabel(GameObject& card, const char* name, const char* key, float y) {
    // The label ends at 90 + 420 = 510, ten units before the controls, which start at 520. It is
    // 84 high like the controls of the button rows, so those rows pass the same y for both.
    GameObject& label = Box(card, name, kTopLeft, {90.0f, y}, {420.0f, 84.0f});
    AddLocalized(label, key, {kBodySize, true, kWhite, Align::MiddleLeft});
}

// An option cell: faint background, the chosen marker (a light cell) over it, the option's text on top.
struct OptionCell {
    // References to objects that the scene owns. The struct just carries them to the caller, and
    // can go out of scope while the objects stay.
    GameObject& object;
    GameObject& marker;
    engine::Text& text;
};
// Makes the looks of a cell but no button: the caller adds that to the returned object and decides
// when the marker shows. The marker is created before the label so that the text is drawn over it,
// and it ignores touches so that they reach the cell.
OptionCell Option(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                  std::string markerName, const char* key) {
    GameObject& cell = Box(parent, std::move(name), anchor, pos, size);
    AddImage(cell, "option_off");
    GameObject& marker = Fill(cell, std::move(markerName));
    AddImage(marker, "option_on").raycastTarget = false;
    GameObject& label = Fill(cell, "label");
    engine::Text& text = AddLocalized(label, key, {kBodySize, true, kWhite, Align::MiddleCenter});
    return {cell, marker, text};
}

// The wallet comes back through the reference because the start-up list needs its object later.
void BuildTopBar(GameObject& canvas, MenuPanel& menu, ShowWallet*& wallet) {
    GameObject& top = engine::GameObject::Create("top_panel", &canvas.transform());
    // Anchored to both top corners with a width delta of 0, the bar is exactly as wide as the
    // canvas on every screen shape. The pivot on its top edge makes its 120 units hang down from
    // there.
    auto& rt = top.AddComponent<engine::RectTransform>();
    rt.SetAnchorMin({0.0f, 1.0f});
    rt.SetAnchorMax({1.0f, 1.0f});
    rt.SetPivot({0.5f, 1.0f});
    rt.SetSizeDelta({0.0f, 120.0f});
    AddImage(top, "menu_topbar").raycastTarget = false;
    menu.top_panel = &top;

    GameObject& logo = Box(top, "logo", kLeft, {48.0f, 4.0f}, {420.0f, 80.0f});
    AddLocalized(logo, "Game_Title", {46.0f, true, kOrange, Align::MiddleLeft});

    // The gear takes 36 + 84 = 120 units from the right edge, so an offset of 148 leaves a gap of
    // 28 between it and the wallet.
    GameObject& coins = Box(top, "wallet", kRight, {-148.0f, 0.0f}, {330.0f, 76.0f});
    AddImage(coins, "menu_tile");
    Icon(coins, "coin_icon", kLeft, {14.0f, 0.0f}, 50.0f, "coin", Hex(0xFFC53D));
    GameObject& count = Box(coins, "countCoint", kRight, {-24.0f, 0.0f}, {230.0f, 60.0f});
    engine::Text& countText = AddLiteral(count, "0", {34.0f, true, kWhite, Align::MiddleRight});
    wallet = &coins.AddComponent<ShowWallet>();
    wallet->countCoint = &countText;

    IconButton(top, "setting_button", kRight, {-36.0f, 0.0f}, 84.0f, "gear", [&menu] { menu.OpenSetting(); });
}

// The tile names matter beyond this function: the rate tile is looked up by name below, and the
// reward badge is later attached to the one called open_pass.
void BuildMainPage(GameObject& canvas, MenuPanel& menu) {
    GameObject& page = Fill(canvas, "main_panel");
    menu.main_panel = &page;

    // The left column of tiles; the middle stays free for the car on its turntable.
    struct Tile {
        // One row of the table below. The last field is a pointer to a MenuPanel method, so a new
        // tile needs a new row and no new callback.
        const char* name;
        const char* icon;
        const char* key;
        void (MenuPanel::*open)();
    };
    const Tile tiles[] = {
        {"open_garage", "car", "Menu_Garage", &MenuPanel::OpenGarage},
        {"open_map", "map_pin", "Menu_Maps", &MenuPanel::OpenMap},
        {"open_task", "list", "Menu_Tasks", &MenuPanel::OpenTask},
        {"open_pass", "trophy", "Menu_Pass", &MenuPanel::OpenPass},
        {"open_rate", "star", "Menu_Rate", &MenuPanel::OpenRate},
    };
    // Offsets run downwards from the top. The first tile starts 50 under the 120-high top bar, and
    // each step of 132 is a tile's 112 plus a gap of 20. The fifth tile starts at -170 - 4 * 132 =
    // -698 and ends at -810.
    float y = -170.0f;
    for (const Tile& t : tiles) {
        // The callback copies the method pointer out of the table row. The table is a local array
        // that is gone by the time a tile is pressed, so capturing the row by reference would
        // leave it dangling.
        GameObject& tile =
            ActionButton(page, t.name, kTopLeft, {48.0f, y}, {400.0f, 112.0f}, "menu_tile", kWhite, t.icon,
                         t.key, kBodySize, [&menu, open = t.open] { (menu.*open)(); });
        // Labels of the column sit at the left, after the icon.
        if (auto* label = tile.transform().Find("label")) {
            label->gameObject().GetComponent<engine::Text>()->SetAlignment(Align::MiddleLeft);
        }
        y -= 132.0f;
    }
    // Once the player has gone to the store's review, the rate control is not offered on later visits.
    if (Save::save.rate)
        page.transform().Find("open_rate")->gameObject().SetActive(false);

    // Play leads to the map choice, the same page as the maps tile; the drive itself starts from
    // there.
    ActionButton(page, "play_button", kBottomRight, {-56.0f, 56.0f}, {560.0f, 168.0f}, "gradient_orange",
                 kWhite, "play", "Menu_Play", 56.0f, [&menu] { menu.OpenMap(); });
}

// The title bar gets a null back action, unlike the other full panels, so the way on from this
// card is the accept button.
void BuildRules(GameObject& canvas, MenuPanel& menu) {
    GameObject& card = FullPanel(canvas, "rules_panel", "Rules_Title", nullptr, {1400.0f, 860.0f});
    menu.rules_panel = &card;
    Rules& rules = card.AddComponent<Rules>();
    GameObject& body = Box(card, "rules_text", kTop, {0.0f, -130.0f}, {1200.0f, 440.0f});
    AddLocalized(body, "Rules_Text", {kBodySize, false, kWhite, Align::UpperLeft}).SetLineSpacing(1.25f);
    GameObject& link = Box(card, "privacy_button", kBottomLeft, {100.0f, 72.0f}, {520.0f, 96.0f});
    AddImage(link, "option_off");
    // The Rules component sits on the card itself, so the reference captured here stays valid as
    // long as the button exists.
    AddButton(link, [&rules] { rules.OpenRulesURL(); });
    GameObject& linkText = Fill(link, "label");
    AddLocalized(linkText, "Rules_Privacy", {kSmallSize + 4.0f, false, Hex(0x8FC2FF), Align::MiddleCenter});
    // Accept runs before the language page opens, so the consent is already handled when the
    // player moves on.
    ActionButton(card, "accept_button", kBottomRight, {-100.0f, 64.0f}, {440.0f, 112.0f}, "gradient_orange",
                 kWhite, "check", "Rules_Accept", 34.0f, [&rules, &menu] {
                     rules.Accept();
                     menu.OpenFirstLanguage();
                 });
}

// Setting is passed in because it belongs to neither panel: this one and the settings panel both
// fill in its fields.
void BuildLanguage(GameObject& canvas, MenuPanel& menu, Setting& setting) {
    GameObject& card =
        FullPanel(canvas, "language_panel", "Language_Title", [&menu] { menu.Back(); }, {1100.0f, 560.0f});
    menu.language_panel = &card;
    // The lookup uses the name that FullPanel gives its back button, so it has to come before the
    // rename. The menu keeps its own pointer to this button, apart from the rest of the panel.
    GameObject* close = &card.transform().Find("back_button")->gameObject();
    close->SetName("closelanguage_button");
    menu.closelanguage_button = close;

    // The loop number is the language number handed to ChoseLanguage: 0 is Russian and 1 is
    // English, the same numbering the menu focus uses. The cells are 400 wide and centred at -230
    // and 230, which leaves 60 between them.
    for (int n : {0, 1}) {
        GameObject& cell = Box(card, n == 0 ? "ru_button" : "eng_button", kCenter,
                               {n == 0 ? -230.0f : 230.0f, -40.0f}, {400.0f, 150.0f});
        engine::Image& back = AddImage(cell, "option_off");
        AddButton(cell, [&setting, n] { setting.ChoseLanguage(n); });
        GameObject& label = Fill(cell, n == 0 ? "ru_t" : "eng_t");
        engine::Text& text = AddLocalized(label, n == 0 ? "Language_Russian" : "Language_English",
                                          {36.0f, true, kWhite, Align::MiddleCenter});
        (n == 0 ? setting.ru_img : setting.eng_img) = &back;
        (n == 0 ? setting.ru_t : setting.eng_t) = &text;
    }
    // Both cells are built with the plain look. Setting receives the two sprite names together
    // with the cell images, so these strings must name registered sprites.
    setting.active_sprite = "option_on";
    setting.noActive_sprite = "option_off";
}

// The rows are 110 apart, from -140 for the language down to -580 for the sound volume. A label
// and its control share a row's y, so moving a row means changing both.
void BuildSetting(GameObject& canvas, MenuPanel& menu, Setting& setting) {
    GameObject& card = FullPanel(canvas, "setting_panel", "Setting_Title", [&menu] { menu.Back(); });
    menu.setting_panel = &card;
    const float right = 520.0f;  // where the controls start

    RowLabel(card, "language_label", "Setting_Language", -140.0f);
    GameObject& language = Box(card, "language_button", kTopLeft, {right, -140.0f}, {300.0f, 84.0f});
    AddImage(language, "option_off");
    AddButton(language, [&menu] { menu.OpenLanguage(); });
    GameObject& languageText = Box(language, "language_t", kLeft, {24.0f, 0.0f}, {200.0f, 70.0f});
    setting.language_t = &AddLiteral(languageText, "ENG", {kBodySize, true, kWhite, Align::MiddleLeft});
    Icon(language, "arrow", kRight, {-20.0f, 0.0f}, 36.0f, "arrow_right", kMuted);

    RowLabel(card, "speed_label", "Setting_Speed", -250.0f);
    GameObject& speed = Box(card, "speed_button", kTopLeft, {right, -250.0f}, {460.0f, 84.0f});
    AddImage(speed, "option_off");
    AddButton(speed, [&setting] { setting.SwitchSpeed(); });
    // The two halves of 230 fill the 460-wide control exactly. There is one button under both, so
    // a press on either side calls SwitchSpeed, whichever unit is marked.
    for (bool mph : {false, true}) {
        GameObject& half =
            Box(speed, mph ? "mph" : "kmh", mph ? kRight : kLeft, {0.0f, 0.0f}, {230.0f, 84.0f});
        GameObject& marker = Fill(half, mph ? "speedMpH" : "speedKmH");
        AddImage(marker, "option_on").raycastTarget = false;
        GameObject& label = Fill(half, mph ? "speedMpH_t" : "speedKmH_t");
        engine::Text& text =
            AddLiteral(label, mph ? "MPH" : "KMH", {kBodySize, true, kWhite, Align::MiddleCenter});
        (mph ? setting.speedMpH : setting.speedKmH) = &marker;
        (mph ? setting.speedMpH_t : setting.speedKmH_t) = &text;
    }

    RowLabel(card, "graphics_label", "Setting_Graphics", -360.0f);
    const char* levels[] = {"Setting_Low", "Setting_Medium", "Setting_High"};
    // The cells start at 520, 770 and 1020 and are 230 wide, with gaps of 20. The index is
    // captured by value, so each button keeps its own level after the loop has moved on, and the
    // same index picks the marker and text slots in Setting.
    for (int i = 0; i < 3; ++i) {
        OptionCell cell =
            Option(card, "graphics_" + std::to_string(i), kTopLeft, {right + 250.0f * i, -360.0f},
                   {230.0f, 84.0f}, "graphicsActive_" + std::to_string(i), levels[i]);
        AddButton(cell.object, [&setting, i] { setting.SwitchGraphics(i); });
        cell.text.gameObject().SetName("graphics_t_" + std::to_string(i));
        setting.graphicsActive[static_cast<size_t>(i)] = &cell.marker;
        setting.graphics_t[static_cast<size_t>(i)] = &cell.text;
    }

    // One pass builds the music row and the other the sound row. They differ in names, height and
    // the Setting fields they fill, so a change to the layout here reaches both.
    for (bool music : {true, false}) {
        const float y = music ? -470.0f : -580.0f;
        RowLabel(card, music ? "music_label" : "sound_label", music ? "Setting_Music" : "Setting_Sound", y);
        Icon(card, music ? "music_icon" : "sound_icon", kTopLeft, {right, y - 18.0f}, 48.0f,
             music ? "music" : "speaker", kMuted);
        engine::Slider& slider = MakeSlider(card, music ? "music_slider" : "sound_slider", kTopLeft,
                                            {right + 80.0f, y - 12.0f}, {660.0f, 60.0f});
        // Done before the listener is added, so a value change caused by setting the range cannot
        // reach NewMusic or NewSound and be taken for the player's choice.
        SetVolumeRange(slider);
        if (music) {
            setting.music_slider = &slider;
            slider.onValueChanged.AddListener([&setting](float) { setting.NewMusic(); });
        } else {
            setting.sound_slider = &slider;
            slider.onValueChanged.AddListener([&setting](float) { setting.NewSound(); });
        }
    }

    GameObject& data = Box(card, "data_button", kBottomRight, {-60.0f, 50.0f}, {340.0f, 80.0f});
    AddImage(data, "option_off");
    AddButton(data, [&menu] { menu.OpenData(); });
    AddLocalized(Fill(data, "label"), "Setting_Data", {kSmallSize, true, kMuted, Align::MiddleCenter});
    setting.audioMixer = &engine::AudioMixer::Main();
}

// Builds the card strip with its scrollbar and arrows, then the two actions under it. Dragging,
// the wheel and the bar all report to ChoseMap, which settles the strip on a card.
void BuildChoseMap(GameObject& canvas, MenuPanel& menu, ChoseMap*& chose) {
    GameObject& card = FullPanel(canvas, "choseMap_panel", "Map_Title", [&menu] { menu.Back(); });
    menu.choseMap_panel = &card;
    ChoseMap& map = card.AddComponent<ChoseMap>();
    chose = &map;

    // The strip: four cards 680 apart in a content 4120 wide inside a 1400 viewport, so that the scroll
    // values 0, 0.25, 0.5 and 0.75 centre cards 0 to 3.
    GameObject& strip = Box(card, "strip", kCenter, {0.0f, 40.0f}, {1400.0f, 470.0f});
    // Clips the content to the viewport, as it is almost three times as wide and would otherwise
    // be drawn across the whole panel.
    strip.AddComponent<engine::Mask>();
    engine::ScrollRect& scroll = strip.AddComponent<engine::ScrollRect>();
    scroll.vertical = false;
    scroll.inertia = false;
    scroll.scrollSensitivity = 680.0f;  // a wheel notch moves one card
    // A drag is bracketed by BeginDrag and EndDrag. A wheel notch has no beginning or end of its
    // own, so it calls EndDrag alone to have the strip settle.
    scroll.onBeginDrag.AddListener([&map] { map.BeginDrag(); });
    scroll.onEndDrag.AddListener([&map] { map.EndDrag(); });
    scroll.onWheel.AddListener([&map] { map.EndDrag(); });
    GameObject& content = engine::GameObject::Create("content", &strip.transform());
    // Anchor and pivot at the left middle make the card positions below count from the content's
    // left edge.
    auto& crt = content.AddComponent<engine::RectTransform>();
    crt.SetAnchorMin({0.0f, 0.5f});
    crt.SetAnchorMax({0.0f, 0.5f});
    crt.SetPivot({0.0f, 0.5f});
    crt.SetSizeDelta({4120.0f, 470.0f});
    scroll.content = &crt;
    for (int i = 0; i < ChoseMap::kMapCount; ++i) {
        GameObject& c = engine::GameObject::Create("map_" + std::to_string(i), &content.transform());
        auto& rt = c.AddComponent<engine::RectTransform>();
        rt.SetAnchorMin({0.0f, 0.5f});
        rt.SetAnchorMax({0.0f, 0.5f});
        rt.SetPivot({0.5f, 0.5f});
        // The scrollable distance is 4120 - 1400 = 2720, so a step of 0.25 moves the strip 680,
        // one card. Card 3 is centred at 700 + 3 * 680 = 2740; at 0.75 the content has moved 2040,
        // which puts the card at 700, the middle of the viewport. The content width, viewport
        // width and spacing must change together or the cards no longer centre.
        rt.SetAnchoredPosition({700.0f + 680.0f * i, 0.0f});
        // A width of 640 at a spacing of 680 leaves 40 between neighbouring cards.
        rt.SetSizeDelta({640.0f, 420.0f});
        MapArt& art = c.AddComponent<MapArt>();
        art.SetPicture(i);
        GameObject& band = Box(c, "band", kBottom, {0.0f, 0.0f}, {640.0f, 84.0f});
        AddImage(band, "menu_cardband").raycastTarget = false;
        GameObject& name = Box(c, "name", kBottom, {0.0f, 8.0f}, {600.0f, 70.0f});
        AddLocalized(name, "Map_" + std::to_string(i), {46.0f, true, kWhite, Align::MiddleCenter});
        c.AddComponent<CardTint>();
        // The slot in ChoseMap, the picture number and the text key all use the same index, so a
        // map keeps one number throughout.
        map.map[static_cast<size_t>(i)] = &art;
    }
    GameObject& bar = Box(card, "scrollbar", kCenter, {0.0f, -222.0f}, {420.0f, 12.0f});
    AddImage(bar, "pill", Hex(0xFFFFFF, 0.12f));
    GameObject& area = Fill(bar, "sliding_area");
    GameObject& handle = Fill(area, "handle");
    AddImage(handle, "pill", kOrange).raycastTarget = false;
    engine::Scrollbar& scrollbar = bar.AddComponent<engine::Scrollbar>();
    scrollbar.handleRect = handle.GetComponent<engine::RectTransform>();
    // A quarter of the 420-wide track, so the handle is 105 wide.
    scrollbar.SetSize(0.25f);
    scroll.horizontalScrollbar = &scrollbar;
    map.scrollbar = &scrollbar;
    // The bar moves the strip, so letting it go settles on a card just as letting go of the strip does.
    scrollbar.onBeginDrag.AddListener([&map] { map.BeginDrag(); });
    scrollbar.onEndDrag.AddListener([&map] { map.EndDrag(); });

    map.prevMap_button = &IconButton(card, "prevMap_button", kLeft, {30.0f, 40.0f}, 96.0f, "arrow_left",
                                     [&map] { map.PrevMap(); });
    map.nextMap_button = &IconButton(card, "nextMap_button", kRight, {-30.0f, 40.0f}, 96.0f, "arrow_right",
                                     [&map] { map.NextMap(); });

    // Shares its place and size with the drive button made below, so just one of the two should be
    // visible at a time, depending on the map shown.
    GameObject& buy = Box(card, "buy_button", kBottom, {0.0f, 50.0f}, {460.0f, 120.0f});
    AddImage(buy, "menu_buy");  // navy, so that the price reads in white or red
    map.buy_button = &AddButton(buy, [&map] { map.Buy(); });
    GameObject& buyLabel = Box(buy, "buy_label", kLeft, {30.0f, 0.0f}, {170.0f, 70.0f});
    AddLocalized(buyLabel, "Map_Buy", {34.0f, true, kOrange, Align::MiddleLeft});
    Icon(buy, "coin_icon", kRight, {-206.0f, 0.0f}, 46.0f, "coin", Hex(0xFFC53D));
    GameObject& price = Box(buy, "price_t", kRight, {-26.0f, 0.0f}, {180.0f, 70.0f});
    map.price_t = &AddLiteral(price, "0", {36.0f, true, kWhite, Align::MiddleRight});

    map.chose_button =
        &ActionButton(card, "chose_button", kBottom, {0.0f, 50.0f}, {460.0f, 120.0f}, "gradient_green",
                      kWhite, "play", "Map_Drive", 38.0f, [&map] { map.OpenLv(); });
}

// The tab strip between the pass and the tasks, then the two panels with their badges on the tabs.
void BuildPassAndTasks(GameObject& canvas, MenuPanel& menu, Pass*& pass, Task*& tasks) {
    // On the top edge of the two panels, which are centred: placed from the middle, so that a taller
    // screen (4:3) keeps them on the panels rather than up by the top bar.
    GameObject& tabs = Box(canvas, "pass_button", kCenter, {0.0f, 364.0f}, {640.0f, 84.0f});
    // The menu holds the strip as one object, separate from both panels, so it has to be shown and
    // hidden along with them.
    menu.pass_button = &tabs;
    // The tabs are built before the panels because each panel builder takes its tab to put a badge
    // on: index 0 is the pass, index 1 the tasks.
    GameObject* tab[2] = {};
    for (bool isPass : {true, false}) {
        GameObject& t = Box(tabs, isPass ? "pass_tab" : "task_tab", isPass ? kLeft : kRight, {0.0f, 0.0f},
                            {320.0f, 84.0f});
        AddImage(t, "option_on", kOrangeFill);
        AddButton(t, [&menu, isPass] { isPass ? menu.OpenPass() : menu.OpenTask(); });
        // The cover turns the tab that is not open back to a plain one; touches go through to the tab.
        GameObject& cover = Fill(t, isPass ? "block_pass" : "block_task");
        AddImage(cover, "menu_tabcover").raycastTarget = false;
        (isPass ? menu.block_pass : menu.block_task) = &cover;
        AddLocalized(Fill(t, "label"), isPass ? "Menu_Pass" : "Menu_Tasks",
                     {kBodySize, true, kWhite, Align::MiddleCenter});
        tab[isPass ? 0 : 1] = &t;
    }
    pass = &BuildPassPanel(canvas, menu, *tab[0]);
    tasks = &BuildTaskPanel(canvas, menu, *tab[1]);
}

// Each overlay has a block of its own, which keeps its local names apart. The answer that declines
// or closes calls Back, so leaving an overlay goes through the menu's own navigation.
void BuildOverlays(GameObject& canvas, MenuPanel& menu, Rate*& rateOut) {
    {
        OverlayParts exit = Overlay(canvas, "exit_panel", "Exit_Title", {880.0f, 400.0f});
        menu.exit_panel = &exit.root;
        ActionButton(exit.card, "exit_no", kBottomLeft, {60.0f, 56.0f}, {360.0f, 110.0f}, "menu_tile", kWhite,
                     "", "Exit_No", 32.0f, [&menu] { menu.Back(); });
        ActionButton(exit.card, "exit_yes", kBottomRight, {-60.0f, 56.0f}, {360.0f, 110.0f}, "gradient_red",
                     kWhite, "", "Exit_Yes", 32.0f, [&menu] { menu.Exit(); });
    }
    {
        OverlayParts rate = Overlay(canvas, "rate_panel", "Rate_Title", {960.0f, 520.0f});
        menu.rate_panel = &rate.root;
        // The review flow outlives the panel, which closes as soon as the player presses rate.
        Rate& r = engine::GameObject::Create("Rate", &canvas.transform()).AddComponent<Rate>();
        // Handed out by pointer; the component sits on its own object under the canvas, not under
        // the overlay, so hiding the overlay leaves it active.
        rateOut = &r;
        // Five stars 90 apart, from -180 to 180, so the middle one lies on the card's centre line.
        for (int i = 0; i < 5; ++i)
            Icon(rate.card, "star_" + std::to_string(i), kTop, {-180.0f + 90.0f * i, -120.0f}, 70.0f, "star",
                 Hex(0xFFC53D));
        GameObject& text = Box(rate.card, "rate_text", kCenter, {0.0f, -10.0f}, {820.0f, 110.0f});
        AddLocalized(text, "Rate_Text", {kBodySize, false, kWhite, Align::MiddleCenter});
        ActionButton(rate.card, "later_button", kBottomLeft, {60.0f, 50.0f}, {380.0f, 110.0f}, "menu_tile",
                     kWhite, "", "Rate_Later", 32.0f, [&menu] { menu.Back(); });
        ActionButton(rate.card, "rate_button", kBottomRight, {-60.0f, 50.0f}, {380.0f, 110.0f},
                     "gradient_orange", kWhite, "star", "Rate_Now", 32.0f, [&menu, &r] {
                         r.Show_Rate();
                         menu.Back();
                     });
    }
    {
        OverlayParts data = Overlay(canvas, "data_panel", "Data_Title", {1040.0f, 860.0f});
        menu.data_panel = &data.root;
        GameObject& text = Box(data.card, "data_text", kTop, {0.0f, -100.0f}, {900.0f, 160.0f});
        AddLocalized(text, "Data_Text", {kBodySize, false, kWhite, Align::MiddleCenter});
        BuildAdsSettingBlock(data.card, {0.0f, -272.0f});
        // A Rules component of its own for this card, so that the privacy link does not depend on
        // the rules panel, which is a separate object.
        Rules& rules = data.card.AddComponent<Rules>();
        GameObject& link =
            Box(data.card, "data_privacy_button", kBottomLeft, {60.0f, 56.0f}, {480.0f, 100.0f});
        AddImage(link, "option_off");
        AddButton(link, [&rules] { rules.OpenRulesURL(); });
        AddLocalized(Fill(link, "label"), "Rules_Privacy",
                     {kSmallSize + 4.0f, false, Hex(0x8FC2FF), Align::MiddleCenter});
        ActionButton(data.card, "data_close", kBottomRight, {-60.0f, 56.0f}, {320.0f, 100.0f},
                     "gradient_orange", kWhite, "check", "Menu_Close", 32.0f, [&menu] { menu.Back(); });
        // The frame-rate read-out, kept in the preferences.
        OptionCell fps = Option(data.card, "fps_button", kBottom, {0.0f, 190.0f}, {620.0f, 80.0f}, "fps_on",
                                "Data_ShowFps");
        // The cell is built with its marker on, so the stored choice has to be applied once here;
        // the callback below repeats it after each press.
        fps.marker.SetActive(ShowFPS::shown());
        // Black text while the light marker is behind it, white on the faint cell otherwise.
        fps.text.SetColor(ShowFPS::shown() ? glm::vec4(0, 0, 0, 1) : kWhite);
        // The captures bind to the marker and text objects themselves, not to the local cell, so
        // they stay valid after this block ends.
        AddButton(fps.object, [&marker = fps.marker, &label = fps.text] {
            // The looks are then read back from shown() rather than from the pressed state, so the
            // cell displays what ShowFPS actually holds.
            ShowFPS::SetShown(!ShowFPS::shown());
            marker.SetActive(ShowFPS::shown());
            label.SetColor(ShowFPS::shown() ? glm::vec4(0, 0, 0, 1) : kWhite);
        });
    }
}

}  // namespace

// Takes the scene to fit the caller but does not use it: the objects are made through
// GameObject::Create.
void BuildMainMenu(engine::Scene&) {
    // Comes first because the controls below ask for their sprites by name.
    RegisterMenuSprites();
    // Filled in by the backdrop builder through the reference. The start-up list dereferences it,
    // so the builder has to set it.
    GraphicsHandler* graphics = nullptr;
    const MenuBackdrop backdrop = BuildMenuBackdrop3D(graphics);

    GameObject& canvasObject = engine::GameObject::Create("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    MenuPanel& menu = canvasObject.AddComponent<MenuPanel>();
    // Setting gets its own object under the canvas rather than a place on a panel, so it stays
    // active while the language and settings panels are hidden.
    Setting& setting =
        engine::GameObject::Create("Setting", &canvasObject.transform()).AddComponent<Setting>();

    // Drawn back to front: the vignette over the backdrop, the main page and its two extra controls, the
    // panels, the top bar, the overlays, the reward pop-up last.
    AddImage(Fill(canvasObject, "vignette"), "menu_vignette").raycastTarget = false;
    // These start null and are set by the builders below through references. The wallet must be
    // set before the start-up list is made, as it is dereferenced there.
    Rate* rate = nullptr;
    ShowWallet* wallet = nullptr;
    ChoseMap* chose = nullptr;
    BuildMainPage(canvasObject, menu);
    // This control and the exit one sit on the canvas, not inside the main page, so hiding that
    // page does not hide them and they appear in the list below by themselves. The play button
    // reaches up to 56 + 168 = 224, so 250 leaves a gap of 26 above it.
    menu.reward_button = &ActionButton(canvasObject, "reward_button", kBottomRight, {-56.0f, 250.0f},
                                       {360.0f, 104.0f}, "gradient_green", kWhite, "gift", "Menu_Daily",
                                       32.0f, [&menu] { menu.OpenDailyReward(); });
    menu.exit_button =
        &ActionButton(canvasObject, "exit_button", kBottomLeft, {48.0f, 48.0f}, {260.0f, 92.0f}, "menu_tile",
                      kWhite, "close", "Menu_Exit", kBodySize, [&menu] { menu.OpenExit(); });
    BuildRules(canvasObject, menu);
    BuildLanguage(canvasObject, menu, setting);
    BuildSetting(canvasObject, menu, setting);
    Garage& garage = BuildGaragePanel(canvasObject, menu, backdrop);
    BuildChoseMap(canvasObject, menu, chose);
    // Dereferences the daily button, so that has to be made first.
    DailyRewards& daily = BuildDailyPanel(canvasObject, menu, *menu.reward_button);
    Pass* pass = nullptr;
    Task* tasks = nullptr;
    BuildPassAndTasks(canvasObject, menu, pass, tasks);
    // Built after the panels so that the bar is drawn over them, and before the overlays so that
    // they cover it.
    BuildTopBar(canvasObject, menu, wallet);
    BuildOverlays(canvasObject, menu, rate);
    BuildRewardPopUp(canvasObject, menu);
    // Finds the pass tile by name without a null check, so the main page must already exist and
    // the name must match the one in its tile table.
    ShowAddReward& rewardBadge =
        BuildRewardBadge(canvasObject, menu.main_panel->transform().Find("open_pass")->gameObject());

    // Run once all the panels exist: it looks controls up by name and silently skips those it does
    // not find.
    SetMenuFocus(canvasObject);

    // Everything starts hidden; the menu's Init shows the first page.
    for (GameObject* o :
         {menu.choseMap_panel, menu.setting_panel, menu.top_panel, menu.rules_panel, menu.language_panel,
          menu.garage_panel, menu.reward_panel, menu.main_panel, menu.reward_button, menu.exit_panel,
          menu.rate_panel, menu.data_panel, menu.pass_panel, menu.task_panel, menu.pass_button,
          menu.exit_button, menu.addReward_panel})
        o->SetActive(false);

    // Start-up list: the volumes and the coin label first, then the garage (the chosen car on the stand), the
    // panel navigation last (it reads what the daily rewards set up, and shows the first page).
    GameObject& start = engine::GameObject::Create("StartScene");
    // The last entry is the canvas because MenuPanel sits on it. The garage's component sits on
    // its own panel, which was hidden just above, so the list has to reach inactive objects too.
    start.AddComponent<StartScene>().list_init = {
        &graphics->gameObject(), &wallet->gameObject(),     &setting.gameObject(),
        &daily.gameObject(),     &rewardBadge.gameObject(), &pass->gameObject(),
        &tasks->gameObject(),    &garage.gameObject(),      &canvasObject};
    (void)chose;
}

}  // namespace game
