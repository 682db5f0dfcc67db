/*
 * Builds the menu's controls as game objects with a rect and UI components attached. Box and Fill
 * create the object and its rect, the Add functions attach an image, a text or a button, and the
 * larger builders nest these and hand back references for the caller to wire up. Looks are chosen
 * by sprite name alone: RegisterMenuSprites puts the menu's own ones into the shared
 * SpriteLibrary, and FullPanel and Overlay ask for three of them by string, so a name has to
 * change in both places.
 */
#include "game/scenes/menu/MenuWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/menu/ClickButton.h"
#include "game/menu/LocalizedText.h"

namespace game::menuui {

void RegisterMenuSprites() {
    // A chosen option: a light cell (its text turns black); the others: a faint cell with a thin border.
    engine::Sprite on;
    on.name = "option_on";
    on.kind = engine::Sprite::Kind::Panel;
    on.fill = Hex(0xF4F6FA);
    on.radius = 14.0f;
    engine::SpriteLibrary::Add(on);
    engine::Sprite off;
    off.name = "option_off";
    off.kind = engine::Sprite::Kind::Panel;
    // White at 6 % opacity, so the cell takes its tone from whatever lies behind it.
    off.fill = Hex(0xFFFFFF, 0.06f);
    off.radius = 14.0f;
    off.border = 2.0f;
    off.borderColour = Hex(0xFFFFFF, 0.16f);
    engine::SpriteLibrary::Add(off);
    engine::Sprite tile;
    tile.name = "menu_tile";
    tile.kind = engine::Sprite::Kind::Panel;
    tile.fill = Hex(0x101828, 0.85f);
    tile.radius = 18.0f;
    tile.border = 2.0f;
    tile.borderColour = Hex(0xFFFFFF, 0.1f);
    tile.shadow = 10.0f;
    engine::SpriteLibrary::Add(tile);
    const auto gradient = [](const char* name, glm::vec4 from, glm::vec4 to, float radius) {
        engine::Sprite g;
        g.name = name;
        g.kind = engine::Sprite::Kind::Gradient;
        g.fill = from;
        g.fillTo = to;
        g.vertical = true;
        g.radius = radius;
        engine::SpriteLibrary::Add(g);
    };
    // Both ends of each of these gradients share one RGB value and differ only in alpha, so the
    // band fades out without shifting in hue.
    gradient("menu_topbar", Hex(0x0A0F1C, 0.92f), Hex(0x0A0F1C, 0.0f), 0.0f);
    gradient("menu_vignette", Hex(0x0A0F1C, 0.0f), Hex(0x0A0F1C, 0.55f), 0.0f);
    // Without the 3-D studio: a deep blue studio wall fading to a dark floor.
    gradient("menu_cardband", Hex(0x0A0F1C, 0.0f), Hex(0x0A0F1C, 0.85f), 0.0f);
    engine::Sprite cover;
    cover.name = "menu_tabcover";
    cover.kind = engine::Sprite::Kind::Panel;
    // Radius and border match option_off, but Hex's default alpha of 1 makes this fill opaque.
    cover.fill = Hex(0x1A2335);
    cover.radius = 14.0f;
    cover.border = 2.0f;
    cover.borderColour = Hex(0xFFFFFF, 0.16f);
    engine::SpriteLibrary::Add(cover);
    // Overlays lie over other controls: their card is nearly opaque so that nothing shows through.
    engine::Sprite card = tile;
    // Copied from tile, so kind, radius and border carry over, and a change to tile reaches
    // menu_card and menu_buy as well. The name must be replaced before Add, or the copy would go
    // in as another menu_tile.
    card.name = "menu_card";
    card.fill = Hex(0x131C2E, 0.98f);
    card.shadow = 18.0f;
    engine::SpriteLibrary::Add(card);
    engine::Sprite buy = tile;
    buy.name = "menu_buy";
    buy.border = 3.0f;
    buy.borderColour = Hex(0xFF8A00);
    engine::SpriteLibrary::Add(buy);
    engine::Sprite dim;
    dim.name = "menu_dim";
    dim.kind = engine::Sprite::Kind::Solid;
    dim.fill = Hex(0x050810, 0.66f);
    engine::SpriteLibrary::Add(dim);
}

// As the anchor doubles as the pivot, offsets from a top anchor are negative to move inward:
// FullPanel's title at kTop with y -24 has its top edge 24 units below the card's top.
// ActionButton and MakeSlider dereference the RectTransform added here or in Fill without a null
// check, so it must stay on every such object.
engine::GameObject& Box(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                        glm::vec2 size) {
    engine::GameObject& o = engine::GameObject::Create(std::move(name), &parent.transform());
    o.AddComponent<engine::RectTransform>().Place(anchor, pos, size);
    return o;
}

// The rect follows the parent's size; a caller that wants margins sets a negative size delta
// afterwards, as ActionButton does for its label.
engine::GameObject& Fill(engine::GameObject& parent, std::string name) {
    engine::GameObject& o = engine::GameObject::Create(std::move(name), &parent.transform());
    o.AddComponent<engine::RectTransform>().Stretch();
    return o;
}

// Callers switch raycastTarget off on the returned image when it is mere decoration, and leave it
// alone when the image is the surface that takes touches.
engine::Image& AddImage(engine::GameObject& object, std::string_view sprite, glm::vec4 colour) {
    engine::Image& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetColor(colour);
    return image;
}

namespace {
engine::Text& AddText(engine::GameObject& object, const TextStyle& style) {
    engine::Text& text = object.AddComponent<engine::Text>();
    text.SetFontSize(style.size);
    text.SetMaxSize(style.size);
    // The 44-unit title may shrink to 24. A style below 24 gets its own size as the minimum, so
    // the minimum never exceeds the maximum.
    text.SetMinSize(std::min(style.size, kSmallSize));  // never shrunk past what reads
    text.SetBestFit(true);
    text.SetBold(style.bold);
    text.SetColor(style.colour);
    text.SetAlignment(style.alignment);
    return text;
}
}  // namespace

// No string is set here: LocalizedText supplies it from the key, and is added once the Text is
// already on the object.
engine::Text& AddLocalized(engine::GameObject& object, std::string key, const TextStyle& style) {
    engine::Text& text = AddText(object, style);
    object.AddComponent<LocalizedText>(std::move(key));
    return text;
}

// The text is set once and nothing here refreshes it; a caller with a changing number keeps the
// returned reference.
engine::Text& AddLiteral(engine::GameObject& object, std::string_view literal, const TextStyle& style) {
    engine::Text& text = AddText(object, style);
    text.SetText(literal);
    return text;
}

engine::Button& AddButton(engine::GameObject& object, std::function<void()> onClick) {
    engine::Button& button = object.AddComponent<engine::Button>();
    // Calling an empty std::function throws, so none is registered; the button still gets its
    // ClickButton, and listeners can be added later through the returned reference.
    if (onClick)
        button.onClick.AddListener(std::move(onClick));
    object.AddComponent<ClickButton>();
    return button;
}

// The sprite name is the icon's name behind a prefix, so "coin" draws "icon_coin". Touches pass
// through the icon, which lets a button underneath receive them.
engine::Image& Icon(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos, float size,
                    std::string_view icon, glm::vec4 colour) {
    engine::GameObject& o = Box(parent, std::move(name), anchor, pos, {size, size});
    engine::Image& image = AddImage(o, std::string("icon_") + std::string(icon), colour);
    image.raycastTarget = false;
    return image;
}

engine::GameObject& ActionButton(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                                 glm::vec2 pos, glm::vec2 size, std::string_view sprite, glm::vec4 colour,
                                 std::string_view icon, std::string labelKey, float labelSize,
                                 std::function<void()> onClick) {
    engine::GameObject& o = Box(parent, std::move(name), anchor, pos, size);
    AddImage(o, sprite, colour);
    AddButton(o, std::move(onClick));
    // All spacing derives from the height: a button 104 high gets a pad of 22.9, an icon of 52 and
    // a textLeft of 88.6. The icon stops growing at 64, reached at a height of 128.
    const float pad = size.y * 0.22f;
    float textLeft = pad;
    if (!icon.empty()) {
        const float iconSize = std::min(size.y * 0.5f, 64.0f);
        Icon(o, "icon", kLeft, {pad, 0.0f}, iconSize, icon);
        textLeft = pad + iconSize + pad * 0.6f;
    }
    if (!labelKey.empty()) {
        engine::GameObject& label = Fill(o, "label");
        auto& rt = *label.GetComponent<engine::RectTransform>();
        // Centred in what the icon leaves free.
        rt.SetAnchoredPosition({icon.empty() ? 0.0f : textLeft * 0.5f, 0.0f});
        // On a stretched rect the delta is relative to the parent, so a negative x narrows the
        // label. Without an icon, a button 360 by 104 loses two pads and leaves 314.2 for the
        // text.
        rt.SetSizeDelta({-(icon.empty() ? 2.0f * pad : textLeft + pad), 0.0f});
        AddLocalized(label, std::move(labelKey),
                     {labelSize, true, kWhite, engine::Text::Alignment::MiddleCenter});
    }
    return o;
}

engine::GameObject& IconButton(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                               float diameter, std::string_view icon, std::function<void()> onClick) {
    engine::GameObject& o = Box(parent, std::move(name), anchor, pos, {diameter, diameter});
    AddImage(o, "circle", Hex(0xFFFFFF, 0.1f));
    AddButton(o, std::move(onClick));
    // Half the diameter: the 76-unit back button carries a 38-unit icon.
    Icon(o, "icon", kCenter, {0.0f, 0.0f}, diameter * 0.5f, icon);
    return o;
}

engine::Slider& MakeSlider(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size) {
    engine::GameObject& o = Box(parent, std::move(name), anchor, pos, size);
    engine::Image& hit = AddImage(o, "solid", Hex(0xFFFFFF, 0.0f));  // the whole box takes the drag
    (void)hit;
    const float track = 12.0f;
    engine::GameObject& back = Box(o, "track", kCenter, {0.0f, 0.0f}, {size.x, track});
    // Box anchored the track to a point; spreading the anchors from 0 to 1 in x ties its width to
    // the slider's box. The x delta then counts from that width, so 0 means equally wide, while y
    // keeps the fixed thickness.
    back.GetComponent<engine::RectTransform>()->SetAnchorMin({0.0f, 0.5f});
    back.GetComponent<engine::RectTransform>()->SetAnchorMax({1.0f, 0.5f});
    back.GetComponent<engine::RectTransform>()->SetSizeDelta({0.0f, track});
    // The track, fill and handle all ignore touches, so a drag lands on the transparent image of
    // the object that holds the Slider.
    AddImage(back, "pill", Hex(0xFFFFFF, 0.14f)).raycastTarget = false;
    engine::GameObject& fillArea = Fill(back, "fill_area");
    engine::GameObject& fill = Fill(fillArea, "fill");
    AddImage(fill, "pill", kOrange).raycastTarget = false;
    engine::GameObject& handleArea = Fill(back, "handle_area");
    engine::GameObject& handle =
        Box(handleArea, "handle", kCenter, {0.0f, 0.0f}, {size.y * 0.8f, size.y * 0.8f});
    AddImage(handle, "circle", kWhite).raycastTarget = false;
    engine::Slider& slider = o.AddComponent<engine::Slider>();
    // The slider needs both rects, so their objects are built first. Its range, value and
    // listeners are left to the caller.
    slider.fillRect = fill.GetComponent<engine::RectTransform>();
    slider.handleRect = handle.GetComponent<engine::RectTransform>();
    return slider;
}

engine::GameObject& FullPanel(engine::GameObject& canvas, std::string name, std::string titleKey,
                              std::function<void()> onBack, glm::vec2 size) {
    // Lowered by 50 to clear the top bar: at the default height of 860 on a 1080 canvas, 160 units
    // stay free above the card and 60 below.
    engine::GameObject& card = Box(canvas, std::move(name), kCenter, {0.0f, -50.0f}, size);
    AddImage(card, "menu_tile");
    // The 320 units taken off leave 160 on each side of the centred title, and the back button
    // ends 100 units in, so the two cannot overlap.
    engine::GameObject& title = Box(card, "title", kTop, {0.0f, -24.0f}, {size.x - 320.0f, 72.0f});
    AddLocalized(title, std::move(titleKey), kTitle);
    if (onBack)
        IconButton(card, "back_button", kTopLeft, {24.0f, -22.0f}, 76.0f, "back", std::move(onBack));
    return card;
}

// The card is a child of the dim, so switching the root hides both. No closing control is made
// here; the caller puts one on the card, as the reward pop-up does with its "reward_ok" button.
OverlayParts Overlay(engine::GameObject& canvas, std::string name, std::string titleKey, glm::vec2 size) {
    engine::GameObject& root = Fill(canvas, std::move(name));
    AddImage(root, "menu_dim");  // takes every touch meant for what lies under it
    engine::GameObject& card = Box(root, "card", kCenter, {0.0f, 0.0f}, size);
    AddImage(card, "menu_card");
    // With no back button to clear, 40 units on each side are enough: a card 820 wide has a title
    // box of 740.
    engine::GameObject& title = Box(card, "title", kTop, {0.0f, -30.0f}, {size.x - 80.0f, 70.0f});
    AddLocalized(title, std::move(titleKey), kTitle);
    return {root, card};
}

}  // namespace game::menuui
