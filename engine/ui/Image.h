#pragma once
/// A sprite drawn in a rectangle, tinted by its colour, optionally filled part-way (bars, dials, timers).

#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    const Sprite* sprite = nullptr;  ///< nullptr draws a plain rectangle in the colour
    FillMethod fillMethod = FillMethod::None;
    /// Horizontal: 0 from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top.
    /// Radial: starts at the top and runs clockwise.
    int fillOrigin = 0;
    bool preserveAspect = false;  ///< fits the sprite's own proportions inside the rect

    /// Sets the sprite by its library name.
    void SetSprite(std::string_view name);
    float fillAmount() const { return fillAmount_; }
    /// Kept within 0..1.
    void SetFillAmount(float amount);

    void Draw(UiPainter& painter, const UiRect& rect, float alpha) override;
    /// The part of `rect` the sprite covers once preserveAspect is applied.
    UiRect DrawRect(const UiRect& rect) const;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
