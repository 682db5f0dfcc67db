// The garage panel: the car on the turntable in the middle, its name plate above with the browse arrows at
// its sides, the stat card on the right, the hue strip at the bottom, and the buy, drive, upgrade and paint
// controls at the bottom right.

#include "game/scenes/menu/GaragePanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "game/core/CarInfo.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/SliderImage.h"
#include "game/menu/Garage.h"
#include "game/menu/GarageCamera.h"
#include "game/menu/LocalizedText.h"
#include "game/menu/MenuPanel.h"
#include "game/scenes/content/Content.h"
#include "game/scenes/content/ContentMaterials.h"
#include "game/scenes/menu/MenuWidgets.h"

namespace game {

using engine::GameObject;
using namespace menuui;

namespace {

using Align = engine::Text::Alignment;

constexpr glm::vec4 kNavy = Hex(0x101828);
constexpr int kHueSegments = 6;
// The name plate: its middle from the screen's middle, the width of the name and the browse arrows' size.
constexpr float kPlateX = -140.0f;
constexpr float kPlateName = 420.0f;
constexpr float kArrow = 96.0f;
// How far the buy control reaches in from the right edge.
constexpr float kBuyReach = 56.0f + 560.0f;
// The stat names, by stat index.
constexpr const char* kStatKeys[Garage::kStats] = {"Garage_Power", "Garage_TopSpeed", "Garage_Brakes",
                                                   "Garage_Steering", "Garage_Traction"};

// The strip's colour at hue h: the hue bright enough to read on the navy card.
glm::vec4 StripColour(float h) {
    const float r = std::clamp(std::abs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::abs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::abs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    return glm::vec4(0.12f + 0.8f * r, 0.12f + 0.8f * g, 0.12f + 0.8f * b, 1.0f);
}

// The dot in the hue slider's handle shows the strip's colour under it.
class HueSwatch : public engine::Component {
public:
    engine::Slider* slider = nullptr;
    engine::Image* dot = nullptr;
    void LateUpdate() override {
        if (slider && dot)
            dot->SetColor(StripColour(slider->value()));
    }
};

// Away from the garage the stand shows the car the player drives: once the garage closes on another car, that
// car goes back to the chosen one.
class GarageStand : public engine::Component {
public:
    Garage* garage = nullptr;
    void LateUpdate() override {
        if (garage && !garage->gameObject().activeInHierarchy())
            garage->ShowChosenCar();
    }
};

void RegisterGarageSprites() {
    engine::Sprite row;
    row.name = "garage_row_on";
    row.kind = engine::Sprite::Kind::Panel;
    row.fill = Hex(0xFF8A00, 0.14f);
    row.radius = 14.0f;
    row.border = 2.0f;
    row.borderColour = kOrange;
    engine::SpriteLibrary::Add(row);
    // The hue strip: six bright segments that together run once round the colour wheel.
    for (int i = 0; i < kHueSegments; ++i) {
        engine::Sprite g;
        g.name = "garage_hue_" + std::to_string(i);
        g.kind = engine::Sprite::Kind::Gradient;
        g.fill = StripColour(static_cast<float>(i) / kHueSegments);
        g.fillTo = StripColour(static_cast<float>(i + 1) / kHueSegments);
        g.vertical = false;
        engine::SpriteLibrary::Add(g);
    }
}

// A bar layer: a horizontal fill over the whole track, fed by its SliderImage.
SliderImage& BarLayer(GameObject& track, std::string name, glm::vec4 colour) {
    GameObject& layer = Fill(track, std::move(name));
    engine::Image& image = AddImage(layer, "pill", colour);
    image.raycastTarget = false;
    image.SetFillMethod(engine::Image::FillMethod::Horizontal);
    image.SetFillAmount(0.0f);
    SliderImage& bar = layer.AddComponent<SliderImage>();
    bar.onFill = [&image](float fill) { image.SetFillAmount(fill); };
    return bar;
}

void BuildStatCard(GameObject& panel, Garage& garage) {
    GameObject& card = Box(panel, "stat_card", kRight, {-48.0f, 40.0f}, {640.0f, 640.0f});
    AddImage(card, "menu_tile");
    GameObject& title = Box(card, "stat_title", kTop, {0.0f, -18.0f}, {580.0f, 60.0f});
    AddLocalized(title, "Garage_Stats", {kBodySize + 4.0f, true, kWhite, Align::MiddleLeft});
    for (int i = 0; i < Garage::kStats; ++i) {
        const size_t s = static_cast<size_t>(i);
        const std::string n = std::to_string(i);
        GameObject& row = Box(card, "stat_row_" + n, kTop, {0.0f, -92.0f - 106.0f * i}, {600.0f, 96.0f});
        GameObject& off = Fill(row, "upgrade_noActive_" + n);
        AddImage(off, "option_off").raycastTarget = false;
        GameObject& on = Fill(row, "upgrade_active_" + n);
        AddImage(on, "garage_row_on").raycastTarget = false;
        garage.upgrade_noActive[s] = &off;
        garage.upgrade_active[s] = &on;

        GameObject& name = Box(row, "stat_name_" + n, kTopLeft, {22.0f, -8.0f}, {250.0f, 44.0f});
        AddLocalized(name, kStatKeys[i], {kSmallSize + 4.0f, true, kMuted, Align::MiddleLeft});
        GameObject& value = Box(row, "stat_t_" + n, kTopLeft, {272.0f, -8.0f}, {120.0f, 44.0f});
        garage.stat_t[s] = &AddLiteral(value, "0", {kBodySize, true, kWhite, Align::MiddleRight});

        // The bar: the reachable maximum faint behind, the cart's gain in green, the current value in front.
        GameObject& track = Box(row, "bar_" + n, kBottomLeft, {22.0f, 16.0f}, {370.0f, 18.0f});
        AddImage(track, "pill", Hex(0xFFFFFF, 0.1f)).raycastTarget = false;
        garage.sliderMaxUpgrade[s] = &BarLayer(track, "sliderMaxUpgrade_" + n, Hex(0xFFFFFF, 0.28f));
        garage.sliderUpgrade[s] = &BarLayer(track, "sliderUpgrade_" + n, kGreen);
        garage.sliderStat[s] = &BarLayer(track, "sliderStat_" + n, kOrange);

        GameObject& button = Box(row, "stat_button_" + n, kRight, {-14.0f, 0.0f}, {180.0f, 72.0f});
        AddImage(button, "gradient_orange");
        garage.stat_button[s] = &AddButton(button, [&garage, i] { garage.ChoseUpgrade(i); });
        Icon(button, "plus_icon", kLeft, {14.0f, 0.0f}, 32.0f, "arrow_up", kNavy);
        GameObject& price = Box(button, "priceUpgrade_t_" + n, kRight, {-14.0f, 0.0f}, {116.0f, 56.0f});
        garage.priceUpgrade_t[s] =
            &AddLiteral(price, "0", {kSmallSize + 4.0f, true, kNavy, Align::MiddleRight});

        // Over the control's place once the stat has all its levels.
        GameObject& max = Box(row, "maxUpgrade_" + n, kRight, {-14.0f, 0.0f}, {180.0f, 72.0f});
        AddImage(max, "menu_buy").raycastTarget = false;
        AddLocalized(Fill(max, "label"), "Garage_Max", {kBodySize, true, kOrange, Align::MiddleCenter});
        garage.maxUpgrade[s] = &max;
    }
}

void BuildColorPanel(GameObject& panel, Garage& garage) {
    // The strip runs from the left edge to the buy control, so that it keeps clear of it on squarer screens.
    GameObject& strip = Box(panel, "color_panel", kBottomLeft, {48.0f, 56.0f}, {0.0f, 130.0f});
    auto& stripRect = *strip.GetComponent<engine::RectTransform>();
    stripRect.SetAnchorMax({1.0f, 0.0f});
    stripRect.SetSizeDelta({-(48.0f + kBuyReach + 24.0f), 130.0f});
    AddImage(strip, "menu_tile");
    garage.color_panel = &strip;
    GameObject& label = Box(strip, "color_label", kLeft, {30.0f, 0.0f}, {220.0f, 70.0f});
    AddLocalized(label, "Garage_Paint", {kBodySize, true, kWhite, Align::MiddleLeft});

    // The slider fills the strip right of its label; the hue segments share its width.
    GameObject& sliderObject = Fill(strip, "sliderColor");
    auto& sliderRect = *sliderObject.GetComponent<engine::RectTransform>();
    sliderRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    sliderRect.SetPivot({0.0f, 0.5f});
    sliderRect.SetAnchoredPosition({270.0f, 0.0f});
    sliderRect.SetSizeDelta({-310.0f, 80.0f});
    AddImage(sliderObject, "solid", Hex(0xFFFFFF, 0.0f));  // the whole box takes the drag
    GameObject& hues = Fill(sliderObject, "hue_strip");
    auto& huesRect = *hues.GetComponent<engine::RectTransform>();
    huesRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    huesRect.SetSizeDelta({0.0f, 30.0f});
    for (int i = 0; i < kHueSegments; ++i) {
        GameObject& seg = Fill(hues, "hue_" + std::to_string(i));
        auto& segRect = *seg.GetComponent<engine::RectTransform>();
        segRect.SetAnchors({static_cast<float>(i) / kHueSegments, 0.0f},
                           {static_cast<float>(i + 1) / kHueSegments, 1.0f});
        segRect.SetSizeDelta({1.0f, 0.0f});  // a hair of overlap, so that no seam shows between segments
        AddImage(seg, "garage_hue_" + std::to_string(i)).raycastTarget = false;
    }
    GameObject& handleArea = Fill(hues, "handle_area");
    GameObject& handle = Box(handleArea, "handle", kCenter, {0.0f, 0.0f}, {64.0f, 64.0f});
    AddImage(handle, "circle", kWhite).raycastTarget = false;
    GameObject& swatch = Box(handle, "swatch", kCenter, {0.0f, 0.0f}, {44.0f, 44.0f});
    engine::Image& dot = AddImage(swatch, "circle", kNavy);
    dot.raycastTarget = false;
    engine::Slider& slider = sliderObject.AddComponent<engine::Slider>();
    slider.handleRect = handle.GetComponent<engine::RectTransform>();
    slider.onValueChanged.AddListener([&garage](float) { garage.NewColor(); });
    garage.sliderColor = &slider;
    HueSwatch& swatchView = swatch.AddComponent<HueSwatch>();
    swatchView.slider = &slider;
    swatchView.dot = &dot;
}

void BuildBuyAndViews(GameObject& panel, Garage& garage, MenuPanel& menu) {
    GameObject& buy = Box(panel, "buy_button", kBottomRight, {-56.0f, 56.0f}, {560.0f, 130.0f});
    AddImage(buy, "menu_buy");  // navy, so that the price reads in white or red
    garage.buy_button = &AddButton(buy, [&garage] { garage.Buy(); });
    GameObject& buyLabel = Box(buy, "buy_label", kLeft, {34.0f, 0.0f}, {220.0f, 80.0f});
    AddLocalized(buyLabel, "Garage_Buy", {38.0f, true, kOrange, Align::MiddleLeft});
    Icon(buy, "coin_icon", kRight, {-236.0f, 0.0f}, 50.0f, "coin", Hex(0xFFC53D));
    GameObject& price = Box(buy, "price_t", kRight, {-30.0f, 0.0f}, {200.0f, 80.0f});
    garage.price_t = &AddLiteral(price, "0", {40.0f, true, kWhite, Align::MiddleRight});

    garage.play = &ActionButton(panel, "play", kBottomRight, {-56.0f, 56.0f}, {560.0f, 130.0f},
                                "gradient_orange", kWhite, "play", "Garage_Drive", 44.0f, [&garage, &menu] {
                                    garage.ChoseCar();
                                    menu.OpenMap();
                                });
    // The upgrade view's way in (car view) and the colour view's (upgrade view) share one place.
    garage.upgrade =
        &ActionButton(panel, "upgrade", kBottomRight, {-640.0f, 56.0f}, {420.0f, 130.0f}, "menu_tile", kWhite,
                      "arrow_up", "Garage_Upgrade", kBodySize + 4.0f, [&menu] { menu.OpenGarageUpgrade(); });
    garage.color =
        &ActionButton(panel, "color", kBottomRight, {-640.0f, 56.0f}, {420.0f, 130.0f}, "menu_tile", kWhite,
                      "star", "Garage_Paint", kBodySize + 4.0f, [&menu] { menu.OpenGarageColor(); });
}

}  // namespace

Garage& BuildGaragePanel(GameObject& canvas, MenuPanel& menu, const MenuBackdrop& backdrop) {
    RegisterGarageSprites();
    // Each catalogue car's body material, shared by the stand and the road.
    for (CarInfo& info : GlobalCarHandler::carList)
        if (!info.material)
            info.material = MakeBodyMaterial(info.colorH, info.metallic);
    GameObject& panel = Fill(canvas, "garage_panel");
    menu.garage_panel = &panel;
    Garage& garage = panel.AddComponent<Garage>();

    // The stand's screen area: drags over it turn the turntable.
    GameObject& area = Box(panel, "GarageCamera", kLeft, {0.0f, -20.0f}, {1240.0f, 760.0f});
    AddImage(area, "solid", Hex(0xFFFFFF, 0.0f));
    GarageCamera& camera = area.AddComponent<GarageCamera>();
    camera.rot_obj = backdrop.turntable ? &backdrop.turntable->transform() : nullptr;

    // The name plate over the car, "< name >": the browse arrows flank the name, so they never sit on the car
    // or the stat card. The car stands in the screen's middle; the plate keeps a little left of it so that
    // its right arrow stays clear of the stat card at 16:9 and wider (squarer screens put the card below it).
    // A navy card behind the texts keeps them readable over the studio's lights.
    GameObject& plate = Box(panel, "name_plate", kTop, {kPlateX, -100.0f}, {kPlateName, 162.0f});
    AddImage(plate, "menu_tile").raycastTarget = false;
    GameObject& name = Box(panel, "car_name", kTop, {kPlateX, -112.0f}, {kPlateName - 40.0f, 70.0f});
    engine::Text& nameText = AddLiteral(name, "", {kTitleSize + 8.0f, true, kWhite, Align::MiddleCenter});
    GameObject& status = Box(panel, "car_status", kTop, {kPlateX, -180.0f}, {kPlateName - 40.0f, 40.0f});
    AddLocalized(status, "Garage_ForSale", {kSmallSize + 4.0f, true, kOrange, Align::MiddleCenter});
    LocalizedText& statusKey = *status.GetComponent<LocalizedText>();
    GameObject& count = Box(panel, "car_count", kTop, {kPlateX, -218.0f}, {kPlateName - 40.0f, 36.0f});
    engine::Text& countText = AddLiteral(count, "", {kSmallSize + 4.0f, false, kMuted, Align::MiddleCenter});
    garage.onShowCar = [&nameText, &statusKey, &countText, &garage](const CarInfo& info, bool owned,
                                                                    bool chosen) {
        nameText.SetText(info.name);
        statusKey.key = chosen ? "Garage_Chosen" : owned ? "Garage_Owned" : "Garage_ForSale";
        statusKey.Refresh();
        countText.SetText(std::to_string(garage.position() + 1) + " / " +
                          std::to_string(Garage::carId.size()));
    };

    garage.home =
        &IconButton(panel, "home", kTopLeft, {40.0f, -140.0f}, 96.0f, "back", [&menu] { menu.Back(); });
    garage.back =
        &IconButton(panel, "back", kTopLeft, {40.0f, -140.0f}, 96.0f, "back", [&menu] { menu.Back(); });
    const float arrowX = kPlateName / 2.0f + 20.0f + kArrow / 2.0f;
    garage.prev = &IconButton(panel, "prev", kTop, {kPlateX - arrowX, -133.0f}, kArrow, "arrow_left",
                              [&garage] { garage.PrevCar(); });
    garage.next = &IconButton(panel, "next", kTop, {kPlateX + arrowX, -133.0f}, kArrow, "arrow_right",
                              [&garage] { garage.NextCar(); });

    BuildStatCard(panel, garage);
    BuildColorPanel(panel, garage);
    BuildBuyAndViews(panel, garage, menu);

    GameObject::Create("GarageStand", &canvas.transform()).AddComponent<GarageStand>().garage = &garage;
    garage.carTransform = backdrop.carStand ? &backdrop.carStand->transform() : nullptr;
    garage.texture = StudioReflection();
    // The show model: the catalogue's car in its shared body material, with its mirror image under the
    // stand's see-through top.
    garage.carModel = [](const CarInfo& info) -> GameObject& {
        GameObject& root = GameObject::Create("garage_car");
        BuildCarReflection(root, info.model, info.material);
        BuildCarModel(root, info.model, info.material);
        return root;
    };
    return garage;
}

}  // namespace game
