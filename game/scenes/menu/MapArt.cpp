/*
 * Draws a stylised landscape with a road into a UI rectangle using only flat painter shapes, so no
 * image file is loaded. The picture index selects both a palette and the set of shapes on the
 * horizon. Painting runs back to front: sky, ground, sun or moon, horizon shapes, then the road
 * over them all. Positions are fractions of the rectangle with v rising from the bottom, and prop
 * variation comes from a hash, so the same picture looks identical on every draw.
 */
#include "game/scenes/menu/MapArt.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiPainter.h"

namespace game {

namespace {

using glm::vec2;
using glm::vec4;

constexpr vec4 Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Entries in kPalettes are filled by position, so reordering these fields silently recolours every
// picture. The far and near colours are reused per picture: roofs and trees in the first, towers
// and a neon sign in the fourth.
struct Palette {
    vec4 skyTop, skyHorizon, ground, asphalt, lines, sun, far, near;
    bool night;
};

// Colours after the art direction's map table; the fifth is the loading screen's sunset.
const Palette kPalettes[MapArt::kPictureCount] = {
    {Hex(0x5EA8E8), Hex(0xCFE7F7), Hex(0x5DA65A), Hex(0x3A3D42), Hex(0xFFFFFF), Hex(0xFFF6C8), Hex(0xC9694F),
     Hex(0x2F7D3A), false},
    {Hex(0x4A9BE0), Hex(0xF3DDB0), Hex(0xE2C48F), Hex(0x5A5650), Hex(0xFFFFFF), Hex(0xFFFBEA), Hex(0xC0703F),
     Hex(0x3E8A4A), false},
    {Hex(0x6C7FA8), Hex(0xE9C8C0), Hex(0xEEF1F6), Hex(0x2E3036), Hex(0xE8ECF2), Hex(0xFFD9C2), Hex(0x7D86A8),
     Hex(0x1F4B3A), false},
    {Hex(0x0B1230), Hex(0x2A2F5A), Hex(0x161A33), Hex(0x1D1F24), Hex(0xF5C542), Hex(0xE9EEF8), Hex(0x262C55),
     Hex(0xFF4FA3), true},
    {Hex(0x3B1E5C), Hex(0xFF8A00), Hex(0x2A1838), Hex(0x24222A), Hex(0xFFFFFF), Hex(0xFFD36B), Hex(0x5B2A6E),
     Hex(0x1A1024), false},
};

// Multiplies per channel, alpha included, so a translucent colour fades in proportion: the sun's
// 0.18 halo at half tint alpha becomes 0.09.
vec4 Tint(vec4 c, vec4 tint) {
    return c * tint;
}

// Deterministic pseudo-random numbers in [0, 1) for prop placement.
float Hash(int i, int salt) {
    // Unsigned arithmetic makes the overflow wrap in a defined way. The salt gives each use its
    // own sequence, so the same i can drive position and brightness without the two being linked.
    unsigned x = static_cast<unsigned>(i) * 374761393u + static_cast<unsigned>(salt) * 668265263u;
    x = (x ^ (x >> 13)) * 1274126177u;
    // Only 16 bits are kept, so the largest result is 65535/65536 and 1 is never reached.
    return static_cast<float>((x ^ (x >> 16)) & 0xFFFF) / 65536.0f;
}

}  // namespace

void MapArt::Draw(engine::UiPainter& p, const engine::UiRect& r, float alpha) {
    const vec4 tint = DrawColour(alpha);
    // Leaving here, before PushClip, keeps the clip push and pop paired; a later early return
    // would have to pop first.
    if (tint.a <= 0.0f)
        return;
    // The clamp keeps the table read in bounds for any picture index.
    const Palette& c = kPalettes[std::clamp(picture_, 0, kPictureCount - 1)];
    const vec2 size = r.size();
    // Corners are capped at half the shorter side so that opposite ones cannot overlap.
    const float rad = std::min(radius_, std::min(size.x, size.y) * 0.5f);
    const float horizon = r.min.y + size.y * 0.42f;
    const auto at = [&](float u, float v) { return vec2(r.min.x + size.x * u, r.min.y + size.y * v); };

    p.PushClip(r);
    // Sky and ground.
    p.Gradient(r, Tint(c.skyTop, tint), Tint(c.skyHorizon, tint), true, rad);
    engine::UiRect ground{r.min, {r.max.x, horizon}};
    p.Rect(ground, Tint(c.ground, tint), rad);
    // Squares off the upper corners that the rounded ground rectangle leaves at the horizon, while
    // its lower corners still follow the picture's outline.
    p.Rect({{r.min.x, horizon - rad}, {r.max.x, horizon}}, Tint(c.ground, tint));

    // Sun or moon.
    const vec2 sun = picture_ == 4 ? at(0.5f, 0.44f) : at(0.78f, 0.78f);
    const float sunRadius = size.y * (picture_ == 4 ? 0.2f : 0.07f);
    // The halo goes first so that the solid disc lands on top of it.
    p.Circle(sun, sunRadius * 1.6f, Tint(vec4(c.sun.r, c.sun.g, c.sun.b, 0.18f), tint));
    p.Circle(sun, sunRadius, Tint(c.sun, tint));
    // Stars stay at v 0.55 or higher, above the horizon at 0.42. The constant 0.8 in the radius
    // keeps them visible in small pictures.
    if (c.night)
        for (int i = 0; i < 40; ++i)
            p.Circle(at(Hash(i, 1), 0.55f + 0.45f * Hash(i, 2)), size.y * 0.003f + 0.8f,
                     Tint(vec4(1, 1, 1, 0.5f + 0.5f * Hash(i, 3)), tint));

    // The horizon's shapes, per map.
    switch (picture_) {
        case 0:  // low houses and round trees
            for (int i = 0; i < 9; ++i) {
                const float u = (i + 0.2f * Hash(i, 4)) / 9.0f;
                // Leaves a gap where the road meets the horizon. Indices 4 and 5 start at about
                // 0.44 and 0.56 and are dropped, leaving seven houses.
                if (u > 0.4f && u < 0.6f)
                    continue;
                const float w = size.x * 0.055f, h = size.y * (0.05f + 0.03f * Hash(i, 5));
                const vec2 b = at(u, 0.42f);
                p.Rect({b, b + vec2(w, h)}, Tint(i % 2 ? Hex(0xF2E6D0) : Hex(0xE8D2B0), tint));
                p.Triangle(b + vec2(-w * 0.1f, h), b + vec2(w * 1.1f, h), b + vec2(w * 0.5f, h + w * 0.45f),
                           Tint(c.far, tint));
                p.Circle(b + vec2(w * 1.4f, h * 0.9f), w * 0.32f, Tint(c.near, tint));
            }
            break;
        case 1:  // mesas and cacti
            for (int i = 0; i < 4; ++i) {
                const float u = i < 2 ? 0.04f + 0.2f * i : 0.62f + 0.19f * (i - 2);
                const float w = size.x * (0.13f + 0.05f * Hash(i, 6)),
                            h = size.y * (0.08f + 0.05f * Hash(i, 7));
                const vec2 b = at(u, 0.42f);
                p.Quad(b, b + vec2(w, 0), b + vec2(w * 0.85f, h), b + vec2(w * 0.15f, h), Tint(c.far, tint));
            }
            for (int i = 0; i < 4; ++i) {
                // Cacti stand on the ground in front of the mesas. At v 0.2, the lowest base, the
                // road spans roughly 0.29 to 0.71 of the width, so these columns stay clear of it.
                const vec2 b =
                    at(i < 2 ? 0.08f + 0.14f * i : 0.74f + 0.14f * (i - 2), 0.2f + 0.08f * Hash(i, 8));
                const float w = size.x * 0.012f, h = size.y * 0.11f;
                const vec4 g = Tint(c.near, tint);
                p.Rect({b, b + vec2(w, h)}, g, w * 0.5f);
                p.Rect({b + vec2(-w * 1.3f, h * 0.45f), b + vec2(-w * 0.4f, h * 0.8f)}, g, w * 0.4f);
                // The crossbar runs 0.2 w into the trunk so that no gap shows between trunk and
                // arm.
                p.Rect({b + vec2(-w * 1.3f, h * 0.45f), b + vec2(w * 0.2f, h * 0.55f)}, g);
            }
            break;
        case 2:  // mountains with snow caps and pines
            for (int i = 0; i < 5; ++i) {
                // Peaks are 0.3 wide but 0.25 apart, so neighbours overlap into one range; the
                // clip trims those that pass the sides.
                const float u = -0.05f + 0.25f * i, w = size.x * 0.3f,
                            h = size.y * (0.16f + 0.08f * Hash(i, 9));
                const vec2 b = at(u, 0.42f);
                const vec2 top = b + vec2(w * 0.5f, h);
                p.Triangle(b, b + vec2(w, 0), top, Tint(c.far, tint));
                // The cap's edges lie exactly on the slopes: the mountain is 0.5 w wide on each
                // side over height h, so 0.24 h below the top it is 0.12 w. Change both factors
                // together.
                p.Triangle(top + vec2(-w * 0.12f, -h * 0.24f), top + vec2(w * 0.12f, -h * 0.24f), top,
                           Tint(Hex(0xF7F8FB), tint));
            }
            for (int i = 0; i < 10; ++i) {
                const float u = i < 5 ? 0.02f + 0.07f * i : 0.68f + 0.07f * (i - 5);
                const vec2 b = at(u, 0.3f + 0.1f * Hash(i, 10));
                const float w = size.x * 0.035f, h = size.y * 0.14f;
                p.Triangle(b, b + vec2(w, 0), b + vec2(w * 0.5f, h), Tint(c.near, tint));
            }
            break;
        case 3:  // lit towers and neon
            for (int i = 0; i < 12; ++i) {
                const float u = i / 12.0f;
                if (u > 0.38f && u < 0.58f)
                    continue;
                const float w = size.x * 0.06f, h = size.y * (0.14f + 0.2f * Hash(i, 11));
                const vec2 b = at(u, 0.42f);
                p.Rect({b, b + vec2(w, h)}, Tint(c.far, tint));
                // Each tower uses 18 window indices, fewer than the stride of 31, so no two towers
                // share a lighting pattern. Roughly 55% of windows are lit.
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 3; ++x)
                        if (Hash(i * 31 + y * 3 + x, 12) > 0.45f) {
                            const vec2 wmin = b + vec2(w * (0.15f + 0.28f * x), h * (0.1f + 0.14f * y));
                            p.Rect({wmin, wmin + vec2(w * 0.16f, h * 0.07f)},
                                   Tint(Hex(0xFFD66B, 0.9f), tint));
                        }
            }
            // Neon signs on the tower fronts.
            p.Rect({at(0.085f, 0.5f), at(0.19f, 0.515f)}, Tint(c.near, tint), 2.0f);
            p.Rect({at(0.835f, 0.47f), at(0.91f, 0.485f)}, Tint(Hex(0x35E0F0), tint), 2.0f);
            break;
        default:  // layered hills at sunset
            for (int i = 0; i < 6; ++i) {
                const float u = -0.1f + 0.22f * i, w = size.x * 0.34f,
                            h = size.y * (0.08f + 0.06f * Hash(i, 13));
                const vec2 b = at(u, 0.42f);
                p.Triangle(b, b + vec2(w, 0), b + vec2(w * 0.5f, h), Tint(c.far, tint));
            }
            break;
    }

    // The road: four lanes narrowing to the horizon, edge lines and dashed lane lines.
    const float roadBottom = size.x * 0.78f, roadTop = size.x * 0.02f;
    const float cx = r.min.x + size.x * 0.5f;
    // Here v is a fraction of the road's height, not of the picture's as in at(). Width shrinks
    // linearly from 78% to 2% of the picture, which keeps every line straight and converging.
    const auto roadX = [&](float lane, float v) {  // lane -1..1 across the road, v 0 bottom .. 1 horizon
        const float half = (roadBottom + (roadTop - roadBottom) * v) * 0.5f;
        return cx + lane * half;
    };
    const auto roadY = [&](float v) { return r.min.y + (horizon - r.min.y) * v; };
    p.Quad({roadX(-1, 0), roadY(0)}, {roadX(1, 0), roadY(0)}, {roadX(1, 1), roadY(1)},
           {roadX(-1, 1), roadY(1)}, Tint(c.asphalt, tint));
    // The night picture's amber line colour is kept for its centre line, so the edges and the
    // other lane lines are white there.
    const vec4 edge = Tint(picture_ == 3 ? Hex(0xFFFFFF) : c.lines, tint);
    for (float lane : {-0.94f, 0.94f}) {
        // Half the line's width in lane units, so the line narrows with the road.
        const float w = 0.02f;
        p.Quad({roadX(lane - w, 0), roadY(0)}, {roadX(lane + w, 0), roadY(0)}, {roadX(lane + w, 1), roadY(1)},
               {roadX(lane - w, 1), roadY(1)}, edge);
    }
    // Spacing of 0.47 between these and the edge lines at 0.94 gives four equal lanes.
    for (float lane : {-0.47f, 0.0f, 0.47f}) {
        const vec4 colour = lane == 0.0f && picture_ == 3 ? Tint(c.lines, tint) : edge;
        // Dashes shrink with distance: equal steps in 1/depth.
        for (int d = 0; d < 7; ++d) {
            // Each dash fills 0.3 of a 0.55 depth step. The first covers v 0 to 0.23, the second
            // 0.35 to 0.46 and the last 0.77 to 0.78, so they bunch up without reaching the
            // horizon.
            const float v0 = 1.0f - 1.0f / (1.0f + 0.55f * d), v1 = 1.0f - 1.0f / (1.0f + 0.55f * d + 0.3f);
            const float w = 0.012f;
            p.Quad({roadX(lane - w, v0), roadY(v0)}, {roadX(lane + w, v0), roadY(v0)},
                   {roadX(lane + w, v1), roadY(v1)}, {roadX(lane - w, v1), roadY(v1)}, colour);
        }
    }
    p.PopClip();
}

}  // namespace game
