#pragma once
/// Building blocks of the menu screens in the menu's look: navy panels, orange main actions, DejaVu Sans at
/// title, body and small sizes, vector icons. Positions are canvas units of the 1920x1080 reference; `anchor`
/// is both the anchor in the parent and the pivot, and `pos` the offset from it (y up).

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
}  // namespace engine

namespace game::menuui {

constexpr glm::vec4 Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 kOrange = Hex(0xFF8A00);
inline constexpr glm::vec4 kGreen = Hex(0x2FBF71);
inline constexpr glm::vec4 kRed = Hex(0xE5484D);
inline constexpr glm::vec4 kMuted = Hex(0xB8C2D6);
/// The accents as button fills under white labels: deeper, so that a bold label reaches 3 : 1.
inline constexpr glm::vec4 kOrangeFill = Hex(0xD96200);
inline constexpr glm::vec4 kGreenFill = Hex(0x178A4C);
inline constexpr float kTitleSize = 44.0f;
inline constexpr float kBodySize = 28.0f;
/// The smallest text: 16 px on a 1280x720 screen.
inline constexpr float kSmallSize = 24.0f;

inline constexpr glm::vec2 kCenter{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};

/// Registers the menu's own sprites (option cells, the dim of overlays, the bar track); safe to call again.
void RegisterMenuSprites();

/// A child placed at `anchor` with a fixed size.
engine::GameObject& Box(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                        glm::vec2 size);
/// A child that fills its parent.
engine::GameObject& Fill(engine::GameObject& parent, std::string name);
engine::Image& AddImage(engine::GameObject& object, std::string_view sprite, glm::vec4 colour = kWhite);

struct TextStyle {
    float size = kBodySize;
    bool bold = false;
    glm::vec4 colour = kWhite;
    engine::Text::Alignment alignment = engine::Text::Alignment::MiddleCenter;
};
inline constexpr TextStyle kTitle{kTitleSize, true, kWhite, engine::Text::Alignment::MiddleCenter};
inline constexpr TextStyle kBody{kBodySize, false, kWhite, engine::Text::Alignment::MiddleCenter};
inline constexpr TextStyle kSmall{kSmallSize, false, kMuted, engine::Text::Alignment::MiddleCenter};

/// A label on `object` showing localisation `key` (kept in the current language), shrunk to fit its box.
engine::Text& AddLocalized(engine::GameObject& object, std::string key, const TextStyle& style);
/// A label with a text of its own (numbers, "RU", "KMH"), shrunk to fit its box.
engine::Text& AddLiteral(engine::GameObject& object, std::string_view text, const TextStyle& style);

/// A button on `object` that calls `onClick` and raises the click sound.
engine::Button& AddButton(engine::GameObject& object, std::function<void()> onClick);
/// A filled button with an optional icon and a localised label; `sprite` is its background.
engine::GameObject& ActionButton(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                                 glm::vec2 pos, glm::vec2 size, std::string_view sprite, glm::vec4 colour,
                                 std::string_view icon, std::string labelKey, float labelSize,
                                 std::function<void()> onClick);
/// A round button with an icon only (back, close, settings).
engine::GameObject& IconButton(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                               float diameter, std::string_view icon, std::function<void()> onClick);
/// An icon drawn in a square box.
engine::Image& Icon(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos, float size,
                    std::string_view icon, glm::vec4 colour = kWhite);
/// A horizontal slider: track, orange fill, round handle.
engine::Slider& MakeSlider(engine::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size);

/// A full-screen panel below the top bar: a navy card named `name` with a title and a back control (which
/// calls `onBack`). Returns the card, on which the panel's contents go.
engine::GameObject& FullPanel(engine::GameObject& canvas, std::string name, std::string titleKey,
                              std::function<void()> onBack, glm::vec2 size = {1560.0f, 860.0f});
struct OverlayParts {
    engine::GameObject& root;  ///< named `name`: the dim, shown and hidden as a whole
    engine::GameObject& card;  ///< where the contents go
};
/// An overlay: a dim over the whole screen (taking every touch) and a card in the middle with a title.
OverlayParts Overlay(engine::GameObject& canvas, std::string name, std::string titleKey, glm::vec2 size);

}  // namespace game::menuui
