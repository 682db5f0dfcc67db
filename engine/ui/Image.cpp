/*
 * Draws a sprite, or a plain rectangle without one, whole or partly filled. Setters store through
 * SetPainted, which counts a repaint only when the value differs. Draw tints the colour, fits the
 * rectangle with DrawRect, then picks a whole, pie or strip drawing.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiPainter.h"

namespace engine {

void Image::SetSprite(std::string_view name) {
    SetSprite(SpriteLibrary::Get(name));
}

void Image::SetFillAmount(float amount) {
    // NaN would pass through std::clamp and, never equal to itself, count a repaint on every call.
    SetPainted(fillAmount_, std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f));
}

UiRect Image::DrawRect(const UiRect& rect) const {
    if (!preserveAspect_ || !sprite_ || sprite_->nativeSize.x <= 0.0f || sprite_->nativeSize.y <= 0.0f)
        return rect;
    const glm::vec2 size = rect.size();
    const float aspect = sprite_->nativeSize.x / sprite_->nativeSize.y;
    glm::vec2 fit = size;
    // A rect wider than the sprite keeps its height: 200 x 50 with a square sprite gives 50 x 50,
    // centred. The floor on the height avoids dividing by zero.
    if (size.x / std::max(size.y, 1e-6f) > aspect)
        fit.x = size.y * aspect;
    else
        fit.y = size.x / aspect;
    const glm::vec2 c = rect.center();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

void Image::Draw(UiPainter& p, const UiRect& rect, float alpha) {
    const glm::vec4 colour = DrawColour(alpha);
    if (colour.a <= 0.0f)
        return;
    const UiRect r = DrawRect(rect);
    auto drawWhole = [&](const UiRect& into) {
        if (sprite_)
            sprite_->Draw(p, into, colour);
        else
            p.Rect(into, colour);
    };
    if (fillMethod_ == FillMethod::None || fillAmount_ >= 1.0f) {
        drawWhole(r);
        return;
    }
    if (fillAmount_ <= 0.0f)
        return;
    if (fillMethod_ == FillMethod::Radial360) {
        // The pie takes only a colour, so a sprite that is not a picture lends its fill.
        p.Pie(r, fillAmount_,
              sprite_ && sprite_->kind != Sprite::Kind::Picture ? sprite_->fill * colour : colour);
        return;
    }
    UiRect part = r;
    const glm::vec2 size = r.size();
    if (fillMethod_ == FillMethod::Horizontal) {
        // Width 200 at 0.25 keeps the left 50 units for origin 0, else the right 50.
        if (fillOrigin_ == 0)
            part.max.x = r.min.x + size.x * fillAmount_;
        else
            part.min.x = r.max.x - size.x * fillAmount_;
    } else {
        if (fillOrigin_ == 0)
            part.max.y = r.min.y + size.y * fillAmount_;
        else
            part.min.y = r.max.y - size.y * fillAmount_;
    }
    // Unturned: crop the whole sprite with a clip, so rounded ends keep their shape. Turned: draw the part
    // itself.
    if (p.degrees() == 0.0f) {
        p.PushClip(part);
        drawWhole(r);
        p.PopClip();
    } else {
        drawWhole(part);
    }
}

}  // namespace engine
