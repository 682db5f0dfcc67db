/*
 * Turns shapes given in a node's local units, y up, into ImGui draw list vertices in screen
 * pixels, y down. SetFrame fixes the pivot, scale and angle, and the drawing methods place their
 * points through Point, which leaves the angle out. The turn comes afterwards: EndShape rotates
 * every vertex added since BeginShape, so a turned shape must be drawn between the two with the
 * frame unchanged. The pairs do not nest, since one start index is kept. PushClip works out the
 * turn itself, as a clip has no vertices. Without a draw list the drawing calls do nothing.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// Clamps each channel and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The ImGui
// shifts put the channels in the order the library was built for.
ImU32 UiPainter::Colour(glm::vec4 c) {
    auto b = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) << IM_COL32_R_SHIFT | b(c.g) << IM_COL32_G_SHIFT | b(c.b) << IM_COL32_B_SHIFT |
           b(c.a) << IM_COL32_A_SHIFT;
}

void UiPainter::SetFrame(glm::vec2 pivot, glm::vec2 pixelsPerUnit, float degrees) {
    pivot_ = pivot;
    ppu_ = pixelsPerUnit;
    degrees_ = degrees;
}

// The map's translation is where the local origin lands, so it becomes the pivot, flipped from y
// up to y down. A mirrored map comes through as a negative y scale.
void UiPainter::SetFrame(const Affine2& toCanvas, float scale, float screenHeight) {
    const glm::vec2 s = toCanvas.Scale();
    SetFrame({toCanvas.t.x * scale, screenHeight - toCanvas.t.y * scale}, s * scale, toCanvas.AngleDegrees());
}

// Radii and thicknesses have one value for both axes, so they take the smaller scale: with 2 by
// 1.5 pixels per unit, a radius of 4 becomes 6 pixels.
float UiPainter::unitPixels() const {
    return std::min(std::fabs(ppu_.x), std::fabs(ppu_.y));
}

ImVec2 UiPainter::Point(glm::vec2 p) const {
    return {pivot_.x + p.x * ppu_.x, pivot_.y - p.y * ppu_.y};
}

// The y flip makes the local bottom the larger screen y, and a negative scale swaps sides too, so
// the corners are sorted again for ImGui.
void UiPainter::ScreenRect(const UiRect& r, ImVec2& min, ImVec2& max) const {
    const ImVec2 a = Point(r.min), b = Point(r.max);
    min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    max = {std::max(a.x, b.x), std::max(a.y, b.y)};
}

void UiPainter::BeginShape() {
    if (list_)
        shapeStart_ = list_->VtxBuffer.Size;
}

void UiPainter::EndShape() {
    if (!list_ || degrees_ == 0.0f)
        return;
    // Screen y runs down, so a counter-clockwise turn on screen is x' = x c + y s, y' = -x s + y c.
    const float r = degrees_ * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    // At 90 degrees a vertex 10 pixels right of the pivot (dx 10, dy 0) ends 10 pixels above it,
    // which is counter-clockwise as seen.
    for (int i = shapeStart_; i < list_->VtxBuffer.Size; ++i) {
        ImVec2& p = list_->VtxBuffer[i].pos;
        const float dx = p.x - pivot_.x, dy = p.y - pivot_.y;
        p = {pivot_.x + dx * c + dy * s, pivot_.y - dx * s + dy * c};
    }
}

void UiPainter::Rect(const UiRect& r, glm::vec4 colour, float radius) {
    if (!list_ || colour.a <= 0.0f)
        return;
    ImVec2 a, b;
    ScreenRect(r, a, b);
    list_->AddRectFilled(a, b, Colour(colour), radius * unitPixels());
}

void UiPainter::RectBorder(const UiRect& r, glm::vec4 colour, float radius, float thickness) {
    if (!list_ || colour.a <= 0.0f)
        return;
    ImVec2 a, b;
    ScreenRect(r, a, b);
    const float t = thickness * unitPixels();
    // An inner border: the stroke runs half a width inside the edge.
    const float h = t * 0.5f;
    // With thickness 2 and radius 8 at one pixel per unit, the path moves in by 1 and its radius
    // drops to 7, so the outer edge of the stroke keeps the rect's own curve.
    list_->AddRect({a.x + h, a.y + h}, {b.x - h, b.y - h}, Colour(colour),
                   std::max(0.0f, radius * unitPixels() - h), 0, t);
}

// Vertical runs from the top of the screen to the bottom, horizontal from left to right. The place
// along the axis is read from the vertices before EndShape turns them, so the gradient turns with
// the shape.
void UiPainter::Gradient(const UiRect& r, glm::vec4 from, glm::vec4 to, bool vertical, float radius) {
    if (!list_)
        return;
    ImVec2 a, b;
    ScreenRect(r, a, b);
    const int start = list_->VtxBuffer.Size;
    // Drawn in white so that each vertex's alpha holds the anti-aliasing fade alone, which the
    // loop multiplies into the new alpha.
    list_->AddRectFilled(a, b, IM_COL32_WHITE, radius * unitPixels());
    // Recolour what was drawn along the axis; edge vertices keep their anti-aliasing fade.
    const float span = vertical ? std::max(1e-3f, b.y - a.y) : std::max(1e-3f, b.x - a.x);
    for (int i = start; i < list_->VtxBuffer.Size; ++i) {
        ImDrawVert& v = list_->VtxBuffer[i];
        const float t = std::clamp(vertical ? (v.pos.y - a.y) / span : (v.pos.x - a.x) / span, 0.0f, 1.0f);
        glm::vec4 c = from + (to - from) * t;
        c.a *= static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
        v.col = Colour(c);
    }
}

void UiPainter::Shadow(const UiRect& r, float radius, float size, glm::vec4 colour, glm::vec2 offset) {
    if (!list_ || colour.a <= 0.0f)
        return;
    // A few widening layers of falling alpha read as a soft shadow.
    constexpr int kLayers = 4;
    // Each layer has a quarter of the alpha, and the softness comes from their overlap. With size
    // 8 the layers reach out 8, 6, 4 and 2 units; with alpha 0.4, the middle under all four builds
    // up to about 0.34 and the rim stays at 0.1.
    for (int i = kLayers; i >= 1; --i) {
        const float grow = size * static_cast<float>(i) / kLayers;
        UiRect l{r.min + offset - glm::vec2(grow), r.max + offset + glm::vec2(grow)};
        glm::vec4 c = colour;
        c.a = colour.a / kLayers;
        Rect(l, c, radius + grow);
    }
}

void UiPainter::Circle(glm::vec2 centre, float radius, glm::vec4 colour) {
    if (!list_ || colour.a <= 0.0f)
        return;
    list_->AddCircleFilled(Point(centre), radius * unitPixels(), Colour(colour));
}

void UiPainter::Ring(glm::vec2 centre, float radius, glm::vec4 colour, float thickness) {
    if (!list_ || colour.a <= 0.0f)
        return;
    list_->AddCircle(Point(centre), radius * unitPixels(), Colour(colour), 0, thickness * unitPixels());
}

void UiPainter::Arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees, glm::vec4 colour,
                    float thickness) {
    if (!list_ || colour.a <= 0.0f)
        return;
    // Degrees counter-clockwise from +x in local units; the screen's y is flipped.
    list_->PathArcTo(Point(centre), radius * unitPixels(), -fromDegrees * kPi / 180.0f,
                     -toDegrees * kPi / 180.0f);
    list_->PathStroke(Colour(colour), 0, thickness * unitPixels());
}

void UiPainter::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 colour) {
    if (!list_ || colour.a <= 0.0f)
        return;
    list_->AddTriangleFilled(Point(a), Point(b), Point(c), Colour(colour));
}

void UiPainter::Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec4 colour) {
    if (!list_ || colour.a <= 0.0f)
        return;
    list_->AddQuadFilled(Point(a), Point(b), Point(c), Point(d), Colour(colour));
}

void UiPainter::Line(glm::vec2 a, glm::vec2 b, glm::vec4 colour, float thickness) {
    if (!list_ || colour.a <= 0.0f)
        return;
    list_->AddLine(Point(a), Point(b), Colour(colour), thickness * unitPixels());
}

// Fills the part of the rect swept clockwise from the top as a fan of triangles around the centre.
// An empty fraction or a rect without area draws nothing.
void UiPainter::Pie(const UiRect& r, float fraction, glm::vec4 colour) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (!list_ || colour.a <= 0.0f || fraction <= 0.0f)
        return;
    const glm::vec2 c = r.center();
    const glm::vec2 half = r.size() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f)
        return;
    // Angles clockwise from the top; the rect's corners are added so the pie meets them exactly.
    constexpr int kSteps = 64;
    // At most 65 steps and 4 corners are stored, which fits in the 70 places.
    float angles[kSteps + 6];
    int n = 0;
    const float end = fraction * 2.0f * kPi;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = end * static_cast<float>(i) / kSteps;
        angles[n++] = a;
    }
    // The angle from straight up to the top right corner; the other three follow by symmetry. A
    // square gives 45, 135, 225 and 315 degrees, and a half pie takes in the first two.
    const float corner = std::atan2(half.x, half.y);
    const float corners[4] = {corner, kPi - corner, kPi + corner, 2.0f * kPi - corner};
    for (float k : corners)
        if (k < end)
            angles[n++] = k;
    // The corners were appended at the end, so without sorting the fan would fold back over
    // itself.
    std::sort(angles, angles + n);
    // Follows the ray from the centre until it meets the nearer of the side and the top or bottom
    // edge. A ray nearly parallel to an edge gets a huge distance instead of a division by zero,
    // so the other edge decides.
    auto edge = [&](float a) {
        const glm::vec2 d{std::sin(a), std::cos(a)};
        const float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    const ImU32 col = Colour(colour);
    const ImVec2 centre = Point(c);
    ImVec2 prev = Point(edge(angles[0]));
    for (int i = 1; i < n; ++i) {
        const ImVec2 next = Point(edge(angles[i]));
        list_->AddTriangleFilled(centre, prev, next, col);
        prev = next;
    }
}

void UiPainter::Text(ImFont* font, float size, glm::vec2 topLeft, glm::vec4 colour, std::string_view text) {
    if (!list_ || !font || colour.a <= 0.0f || text.empty())
        return;
    // The glyph size follows the vertical scale alone. The end pointer is passed because a
    // string_view need not end in a zero.
    list_->AddText(font, size * std::fabs(ppu_.y), Point(topLeft), Colour(colour), text.data(),
                   text.data() + text.size());
}

void UiPainter::Texture(ImTextureID texture, const UiRect& r, glm::vec4 colour) {
    if (!list_ || colour.a <= 0.0f)
        return;
    ImVec2 a, b;
    ScreenRect(r, a, b);
    list_->AddImage(texture, a, b, {0.0f, 0.0f}, {1.0f, 1.0f}, Colour(colour));
}

// ImGui clips to upright rectangles, so a turned rect is clipped to the box around its four turned
// corners, which is larger than the rect itself. The corners are turned here as in EndShape.
void UiPainter::PushClip(const UiRect& local) {
    if (!list_)
        return;
    const float rad = degrees_ * kPi / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    ImVec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    const glm::vec2 corners[4] = {
        local.min, {local.min.x, local.max.y}, local.max, {local.max.x, local.min.y}};
    for (glm::vec2 k : corners) {
        const ImVec2 p = Point(k);
        const float dx = p.x - pivot_.x, dy = p.y - pivot_.y;
        const ImVec2 q{pivot_.x + dx * c + dy * s, pivot_.y - dx * s + dy * c};
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // The last argument intersects with the clip already in force, so an inner clip cannot reveal
    // what an outer one hides. Each push needs its PopClip.
    list_->PushClipRect(lo, hi, true);
}

void UiPainter::PopClip() {
    if (list_)
        list_->PopClipRect();
}

}  // namespace engine
