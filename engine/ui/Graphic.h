#pragma once
/// Base of everything the UI draws (Image, Text): a colour, whether it takes touches, and its drawing.
///
/// Everything a graphic draws from goes through a setter that counts the change (paintRevision), so the UI
/// keeps a canvas's drawing from frame to frame and draws it again only when something on it changed.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class UiPainter;

class Graphic : public Component {
public:
    bool raycastTarget = true;  ///< takes touches (and so blocks what lies behind it)

    /// RGBA 0..1.
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& colour) { SetPainted(color_, colour); }
    /// Only the alpha of the colour.
    void SetAlpha(float alpha) { SetPainted(color_.a, alpha); }
    /// Multiplied into the colour by a controlling button (pressed state); white otherwise.
    const glm::vec4& stateTint() const { return stateTint_; }
    void SetStateTint(const glm::vec4& tint) { SetPainted(stateTint_, tint); }

    /// Changes to what this graphic draws from since it was made (its layout is counted by the object).
    unsigned paintRevision() const { return paints_; }

    /// Draws into `rect` (local units, the painter's frame set) with `alpha` from groups and dimming.
    virtual void Draw(UiPainter& painter, const UiRect& rect, float alpha) = 0;
    /// The colour to draw with: colour x state tint, alpha scaled.
    glm::vec4 DrawColour(float alpha) const {
        glm::vec4 c = color_ * stateTint_;
        c.a *= alpha;
        return c;
    }

protected:
    /// A subclass's drawing setting changed.
    void Repaint() {
        ++paints_;
        Transform::WatchedChanged();
    }
    template <class T>
    void SetPainted(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        Repaint();
    }

private:
    glm::vec4 color_{1.0f};
    glm::vec4 stateTint_{1.0f};
    unsigned paints_ = 0;
};

}  // namespace engine
