#pragma once
/// A sprite drawn in a rectangle, tinted by its colour, optionally filled part-way (bars, dials, timers).

#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    /// nullptr draws a plain rectangle in the colour.
    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { SetPainted(sprite_, sprite); }
    /// Sets the sprite by its library name.
    void SetSprite(std::string_view name);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { SetPainted(fillMethod_, method); }
    /// Horizontal: 0 from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top.
    /// Radial: starts at the top and runs clockwise.
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { SetPainted(fillOrigin_, origin); }
    /// Fits the sprite's own proportions inside the rect.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { SetPainted(preserveAspect_, preserve); }
    float fillAmount() const { return fillAmount_; }
    /// Kept within 0..1.
    void SetFillAmount(float amount);

    void Draw(UiPainter& painter, const UiRect& rect, float alpha) override;
    /// The part of `rect` the sprite covers once preserveAspect is applied.
    UiRect DrawRect(const UiRect& rect) const;

private:
    const Sprite* sprite_ = nullptr;
    FillMethod fillMethod_ = FillMethod::None;
    int fillOrigin_ = 0;
    bool preserveAspect_ = false;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
