#include "game/scenes/ConnectBanner.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/services/CheckConnect.h"

namespace game {

using engine::GameObject;
using namespace menuui;

namespace {

// Over every scene's canvas and the loading screen (100), under the rewarded video (200), which covers all.
constexpr int kBannerSortOrder = 150;

void RegisterBannerSprite() {
    if (engine::SpriteLibrary::Has("connect_banner"))
        return;
    engine::Sprite s;
    s.name = "connect_banner";
    s.kind = engine::Sprite::Kind::Pill;
    s.fill = Hex(0x101828, 0.92f);
    s.border = 2.0f;
    s.borderColour = Hex(0xE5484D, 0.55f);
    s.shadow = 10.0f;
    engine::SpriteLibrary::Add(s);
}

}  // namespace

CheckConnect& BuildCheckConnect(GameObject& persistentRoot) {
    RegisterMenuSprites();
    RegisterBannerSprite();
    GameObject& holder = GameObject::Create("CheckConnect", &persistentRoot.transform());
    CheckConnect& check = holder.AddComponent<CheckConnect>();

    // Canvases are drawn from scene roots: the banner is a root of its own that survives every load.
    GameObject& root = GameObject::Create(*persistentRoot.scene(), "ConnectCanvas");
    root.AddComponent<engine::Canvas>().sortOrder = kBannerSortOrder;
    root.AddComponent<engine::RectTransform>().Stretch();
    // Play goes on under it: nothing of the banner takes a touch.
    root.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
    GameObject::DontDestroyOnLoad(root);

    GameObject& panel = Box(root, "panel", kTop, {0.0f, -22.0f}, {620.0f, 96.0f});
    AddImage(panel, "connect_banner").raycastTarget = false;
    GameObject& badge = Box(panel, "no_connect_badge", kLeft, {14.0f, 0.0f}, {68.0f, 68.0f});
    AddImage(badge, "circle", Hex(0xE5484D, 0.18f)).raycastTarget = false;
    Icon(badge, "no_connect_icon", kCenter, {0.0f, 0.0f}, 44.0f, "no_signal", Hex(0xFF6B70));
    AddLocalized(Box(panel, "no_connect_t", kTopLeft, {100.0f, -10.0f}, {500.0f, 42.0f}), "Connect_None",
                 {kBodySize, true, kWhite, engine::Text::Alignment::MiddleLeft});
    AddLocalized(Box(panel, "no_connect_hint_t", kBottomLeft, {100.0f, 10.0f}, {500.0f, 36.0f}),
                 "Connect_Offline", {kSmallSize, false, kMuted, engine::Text::Alignment::MiddleLeft});
    panel.SetActive(false);
    check.panel = &panel;
    return check;
}

}  // namespace game
