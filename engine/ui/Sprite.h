#pragma once
/// A named drawing recipe for images: a flat or rounded rectangle, a menu panel (shadow, fill, inner border),
/// a gradient, a circle, a pill, a vector icon, or a PNG picture. The image's colour multiplies the recipe's
/// colours.

#include <imgui.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/ui/UiGeometry.h"

namespace engine {

class UiPainter;

class Sprite {
public:
    enum class Kind { Solid, Panel, Gradient, Circle, Pill, Icon, Picture };
    using IconFn = void (*)(UiPainter& painter, const UiRect& square, glm::vec4 colour);

    std::string name;
    Kind kind = Kind::Solid;
    glm::vec4 fill{1.0f};    ///< main colour (a gradient's first colour)
    glm::vec4 fillTo{1.0f};  ///< a gradient's second colour
    bool vertical = true;    ///< gradient direction: top to bottom, else left to right
    float radius = 0.0f;     ///< corner radius in canvas units
    float border = 0.0f;     ///< inner border width
    glm::vec4 borderColour{0.0f};
    float shadow = 0.0f;  ///< drop shadow spread (0: none)
    IconFn icon = nullptr;
    glm::vec2 nativeSize{
        0.0f};  ///< width and height for preserveAspect; 0 when the recipe has no shape of its own

    // ---- pictures
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  ///< RGBA rows, top first
    mutable ImTextureID texture = nullptr;

    /// Draws the recipe into `rect` (local units of the painter's frame).
    void Draw(UiPainter& painter, const UiRect& rect, glm::vec4 colour) const;
};

}  // namespace engine
