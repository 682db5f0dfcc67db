// The reward pop-up: what was just collected on a burst of light — coins with their amount, or the map or
// car won with its picture and name — and the control that closes it.

#include <glm/common.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/menu/AddReward.h"
#include "game/menu/MenuPanel.h"
#include "game/menu/ShowAddReward.h"
#include "game/scenes/menu/CarSilhouette.h"
#include "game/scenes/menu/MapArt.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/menu/ProgressionPanels.h"

namespace game {

using engine::GameObject;
using namespace menuui;

namespace {

using Align = engine::Text::Alignment;

// A map's picture with its name on a band along the bottom.
MapArt& MapPicture(GameObject& parent, std::string name, int map, engine::Text** nameOut) {
    GameObject& picture = Box(parent, std::move(name), kCenter, {0.0f, 24.0f}, {480.0f, 270.0f});
    MapArt& art = picture.AddComponent<MapArt>();
    art.SetPicture(map);
    art.raycastTarget = false;
    GameObject& band = Box(picture, "band", kBottom, {0.0f, 0.0f}, {480.0f, 70.0f});
    AddImage(band, "menu_cardband").raycastTarget = false;
    GameObject& label = Box(picture, "name", kBottom, {0.0f, 6.0f}, {440.0f, 56.0f});
    if (nameOut)
        *nameOut = &AddLiteral(label, "", {34.0f, true, kWhite, Align::MiddleCenter});
    else
        AddLocalized(label, "Map_" + std::to_string(map), {34.0f, true, kWhite, Align::MiddleCenter});
    return art;
}

// The car's own hue, bright enough to read on the dark stage.
glm::vec4 CarPaint(float hue) {
    const glm::vec3 k = glm::fract(glm::vec3(hue) + glm::vec3(1.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - 3.0f;
    const glm::vec3 rgb = glm::mix(glm::vec3(1.0f), glm::clamp(glm::abs(k) - 1.0f, 0.0f, 1.0f), 0.8f) * 0.92f;
    return {rgb, 1.0f};
}

}  // namespace

AddReward& BuildRewardPopUp(GameObject& canvas, MenuPanel& menu) {
    OverlayParts pop = Overlay(canvas, "addReward_panel", "Reward_Title", {820.0f, 580.0f});
    menu.addReward_panel = &pop.root;
    // It hears the rewards while the pop-up is hidden.
    AddReward& add = GameObject::Create("AddReward", &canvas.transform()).AddComponent<AddReward>();

    // Named apart from the daily panel's `reward_panel`, so that both stay reachable by name.
    GameObject& view = Fill(pop.card, "reward_view");
    add.reward_panel = &view;
    // The burst of light behind whatever was won.
    // The burst of light behind whatever was won: rings brightening towards the middle.
    for (int ring = 0; ring < 4; ++ring) {
        const float size = 420.0f - 60.0f * static_cast<float>(ring);
        AddImage(Box(view, "burst_" + std::to_string(ring), kCenter, {0.0f, 24.0f}, {size, size}), "circle",
                 Hex(0xFFB020, 0.09f))
            .raycastTarget = false;
    }

    GameObject& coins = Fill(view, "cointReward");
    Icon(coins, "coin_icon", kCenter, {0.0f, 62.0f}, 130.0f, "coin", Hex(0xFFC53D));
    add.cointReward = &coins;
    add.cointCount_t = &AddLiteral(Box(coins, "cointCount_t", kCenter, {0.0f, -52.0f}, {600.0f, 76.0f}), "0",
                                   {60.0f, true, kWhite, Align::MiddleCenter});

    GameObject& map2 = Fill(view, "map2Reward");
    MapPicture(map2, "picture", 2, nullptr);
    add.map2Reward = &map2;
    GameObject& map3 = Fill(view, "map3Reward");
    MapArt& wonMap = MapPicture(map3, "picture", 3, &add.mapName_t);
    add.showMap = [&wonMap](int map) { wonMap.SetPicture(map); };
    add.map3Reward = &map3;

    // A car: its silhouette in its own paint on a light stage, with its name.
    GameObject& car = Fill(view, "car5Reward");
    add.car5Reward = &car;
    GameObject& stage = Box(car, "stage", kCenter, {0.0f, 24.0f}, {480.0f, 270.0f});
    engine::Sprite stageSprite;
    stageSprite.name = "reward_stage";
    stageSprite.kind = engine::Sprite::Kind::Gradient;
    stageSprite.fill = Hex(0x34476E);
    stageSprite.fillTo = Hex(0x151D30);
    stageSprite.radius = 18.0f;
    engine::SpriteLibrary::Add(stageSprite);
    AddImage(stage, "reward_stage").raycastTarget = false;
    GameObject& body = Box(stage, "car_img", kCenter, {0.0f, 22.0f}, {420.0f, 170.0f});
    CarSilhouette& silhouette = body.AddComponent<CarSilhouette>();
    add.showCar = [&silhouette](const CarInfo& info) {
        silhouette.SetModel(info.model);
        silhouette.SetColor(CarPaint(info.colorH));
    };
    add.carName_t = &AddLiteral(Box(stage, "carName_t", kBottom, {0.0f, 10.0f}, {440.0f, 56.0f}), "",
                                {38.0f, true, kWhite, Align::MiddleCenter});
    coins.SetActive(false);
    map2.SetActive(false);
    map3.SetActive(false);
    car.SetActive(false);

    ActionButton(pop.card, "reward_ok", kBottom, {0.0f, 40.0f}, {360.0f, 104.0f}, "gradient_green", kWhite,
                 "check", "Reward_Ok", 34.0f, [&menu] { menu.Back(); });
    return add;
}

ShowAddReward& BuildRewardBadge(GameObject& canvas, GameObject& badgeHost) {
    GameObject& badge = Box(badgeHost, "addReward_badge", kTopRight, {10.0f, 10.0f}, {46.0f, 46.0f});
    AddImage(badge, "circle", kRed).raycastTarget = false;
    ShowAddReward& show =
        GameObject::Create("ShowAddReward", &canvas.transform()).AddComponent<ShowAddReward>();
    show.countReward_t =
        &AddLiteral(Fill(badge, "countReward_t"), "0", {24.0f, true, kWhite, Align::MiddleCenter});
    badge.SetActive(false);
    return show;
}

}  // namespace game
