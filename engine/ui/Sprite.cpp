/*
 * Turns a drawing recipe into painter calls for one rectangle. The caller's colour multiplies the
 * recipe's fills, while a picture's texture is fetched from SpriteLibrary at the moment it is
 * drawn. An empty rectangle or a fully transparent colour draws nothing.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiPainter.h"

namespace engine {

void Sprite::Draw(UiPainter& p, const UiRect& r, glm::vec4 colour) const {
    const glm::vec2 size = r.size();
    if (size.x <= 0.0f || size.y <= 0.0f || colour.a <= 0.0f)
        return;
    // Corners cannot be rounder than half the shorter side: a 100 x 40 rectangle cuts a radius of
    // 30 to 20.
    const float maxRadius = std::min(size.x, size.y) * 0.5f;
    switch (kind) {
        case Kind::Solid:
            p.Rect(r, fill * colour, std::min(radius, maxRadius));
            break;
        case Kind::Panel:
        case Kind::Pill: {
            const float rad = kind == Kind::Pill ? maxRadius : std::min(radius, maxRadius);
            // Drawn back to front: shadow, fill, border. Another order would let the shadow or
            // fill cover what belongs on top.
            if (shadow > 0.0f)
                p.Shadow(r, rad, shadow, {0.0f, 0.0f, 0.0f, 0.35f * colour.a * fill.a},
                         {0.0f, -shadow * 0.35f});
            p.Rect(r, fill * colour, rad);
            if (border > 0.0f)
                p.RectBorder(r, borderColour * glm::vec4(1, 1, 1, colour.a), rad, border);
            break;
        }
        case Kind::Gradient:
            p.Gradient(r, fill * colour, fillTo * colour, vertical, std::min(radius, maxRadius));
            break;
        case Kind::Circle:
            p.Circle(r.center(), maxRadius, fill * colour);
            break;
        case Kind::Icon: {
            const glm::vec2 c = r.center();
            const float h = maxRadius;
            if (icon)
                icon(p, {c - glm::vec2(h), c + glm::vec2(h)}, fill * colour);
            break;
        }
        case Kind::Picture:
            if (ImTextureID t = SpriteLibrary::TextureOf(*this))
                p.Texture(t, r, fill * colour);
            break;
    }
}

}  // namespace engine
