#pragma once
/// Checks of the laid-out UI that a player would notice at once: controls that lie on each other or leave the
/// screen, text too small to read, and button labels that do not stand out from their button. Each check
/// returns one plain line per fault ("buy_button covers play_button"), empty when the screen is sound.
/// Everything is measured in window pixels, so canvases of any scale compare.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class UiLayout;

/// A box in window pixels (x right, y down).
struct UiBox {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    bool empty() const { return !(min.x < max.x && min.y < max.y); }
    void Add(glm::vec2 p);
    UiBox Intersect(const UiBox& o) const;
    /// Overlapping by more than `slack` pixels each way; boxes that only touch do not overlap.
    bool Overlaps(const UiBox& o, float slack = 0.5f) const;
    bool Contains(const UiBox& o, float slack = 0.5f) const;
};

struct UiControlArea {
    GameObject* object = nullptr;
    UiBox box;  ///< what shows of it: clipped by the masks above
};

namespace uiaudit {

/// The controls a player can see and reach now: buttons, sliders (with their handles), scroll bars, and the
/// objects in `extra` (drawn controls that read touches themselves). A control counts when it is laid out,
/// not faded out, shows some part through the masks above it, and is not wholly under a touch-taking graphic
/// drawn after it (an overlay's dim, a panel opened over it). Children of a control are part of it.
std::vector<UiControlArea> Controls(const UiLayout& layout, const std::vector<GameObject*>& extra = {});

/// "A covers B" for every two controls that overlap, and "A leaves the screen" for every control not wholly
/// inside the window of `screen` pixels.
std::vector<std::string> Crowding(const UiLayout& layout, glm::vec2 screen,
                                  const std::vector<GameObject*>& extra = {});

/// Every visible, non-blank text whose smallest glyphs are under `minPixels` in the window: its size after
/// best fit and <size> tags, times its scale on the canvas and the canvas's scale.
std::vector<std::string> SmallText(const UiLayout& layout, float minPixels);

/// Every visible, non-blank text that runs out of its box even at its smallest best-fit size: wider than
/// the box on one line, or taller than it.
std::vector<std::string> Overflowing(const UiLayout& layout);

/// "A is cut by M" for each mask above `object` that hides part of it, and "A leaves C" when it does not lie
/// wholly inside `container`'s rectangle; "A is not laid out" when it is hidden. Empty when it shows whole
/// inside the container.
std::vector<std::string> Outside(const UiLayout& layout, const GameObject& object,
                                 const GameObject& container);

/// The contrast ratio of two sRGB colours (1 to 21), as the web's accessibility guidelines define it.
float ContrastRatio(glm::vec3 a, glm::vec3 b);

/// Every label on a pressable button whose colour reaches less than 4.5 : 1 against the button's fill (3 : 1
/// for large text: 24 px and up, or bold from 18.7 px, at the screen's scale as drawn at 1280x720 reads
/// 16 px). A fill that lets the screen through is taken over the fills behind it.
std::vector<std::string> LowContrast(const UiLayout& layout);

/// Registers `expect-apart [PATH...]` with the script commands: the screen as laid out now has no two
/// controls on each other (the objects PATH counted as controls too), none past the window's edge, and no
/// text running out of its box; it fails with every fault, joined by "; ". Registers `expect-inside PATH
/// CONTAINER` too: PATH shows whole, cut by no mask, and lies within CONTAINER (see Outside).
void RegisterCommands();

}  // namespace uiaudit
}  // namespace engine
