#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiPainter.h"

namespace engine {

void Image::SetSprite(std::string_view name) {
    sprite = SpriteLibrary::Get(name);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

UiRect Image::DrawRect(const UiRect& rect) const {
    if (!preserveAspect || !sprite || sprite->nativeSize.x <= 0.0f || sprite->nativeSize.y <= 0.0f)
        return rect;
    const glm::vec2 size = rect.size();
    const float aspect = sprite->nativeSize.x / sprite->nativeSize.y;
    glm::vec2 fit = size;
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
        if (sprite)
            sprite->Draw(p, into, colour);
        else
            p.Rect(into, colour);
    };
    if (fillMethod == FillMethod::None || fillAmount_ >= 1.0f) {
        drawWhole(r);
        return;
    }
    if (fillAmount_ <= 0.0f)
        return;
    if (fillMethod == FillMethod::Radial360) {
        p.Pie(r, fillAmount_,
              sprite && sprite->kind != Sprite::Kind::Picture ? sprite->fill * colour : colour);
        return;
    }
    UiRect part = r;
    const glm::vec2 size = r.size();
    if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == 0)
            part.max.x = r.min.x + size.x * fillAmount_;
        else
            part.min.x = r.max.x - size.x * fillAmount_;
    } else {
        if (fillOrigin == 0)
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
