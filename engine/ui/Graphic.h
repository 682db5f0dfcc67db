#pragma once
/// Base of everything the UI draws (Image, Text): a colour, whether it takes touches, and its drawing.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class UiPainter;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};      ///< RGBA 0..1
    bool raycastTarget = true;  ///< takes touches (and so blocks what lies behind it)
    /// Multiplied into the colour by a controlling button (pressed state); white otherwise.
    glm::vec4 stateTint{1.0f};

    /// Draws into `rect` (local units, the painter's frame set) with `alpha` from groups and dimming.
    virtual void Draw(UiPainter& painter, const UiRect& rect, float alpha) = 0;
    /// The colour to draw with: colour x state tint, alpha scaled.
    glm::vec4 DrawColour(float alpha) const {
        glm::vec4 c = color * stateTint;
        c.a *= alpha;
        return c;
    }
};

}  // namespace engine
