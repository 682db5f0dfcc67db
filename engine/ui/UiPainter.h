#pragma once
/// Draws UI shapes and text into an ImDrawList in the local units of one object at a time.
///
/// SetFrame places the object: its pivot on the screen, pixels per local unit, and its turn. Shapes are drawn
/// unturned around the pivot; EndShape turns the vertices drawn since BeginShape about the pivot, so turned
/// needles, text and rounded panels all come out right. Local units have y up; the draw list's pixels have y
/// down.

#include <imgui.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "engine/ui/UiGeometry.h"

namespace engine {

class UiPainter {
public:
    explicit UiPainter(ImDrawList* list = nullptr) : list_(list) {}
    void SetList(ImDrawList* list) { list_ = list; }
    ImDrawList* list() const { return list_; }

    /// Places the next shapes: `pivot` in screen pixels, `pixelsPerUnit` per local axis, `degrees`
    /// counter-clockwise.
    void SetFrame(glm::vec2 pivot, glm::vec2 pixelsPerUnit, float degrees);
    /// The frame of an object laid out by `toCanvas` on a canvas of `scale` pixels per unit and
    /// `screenHeight`.
    void SetFrame(const Affine2& toCanvas, float scale, float screenHeight);
    float degrees() const { return degrees_; }
    /// Pixels per local unit (the smaller axis), for radii and line widths.
    float unitPixels() const;

    /// Local point to the unturned screen point.
    ImVec2 Point(glm::vec2 local) const;
    /// Local rect to its unturned screen rect (min top-left).
    void ScreenRect(const UiRect& local, ImVec2& min, ImVec2& max) const;

    void BeginShape();
    void EndShape();

    // ---- shapes in local units; colours RGBA 0..1
    void Rect(const UiRect& r, glm::vec4 colour, float radius = 0.0f);
    void RectBorder(const UiRect& r, glm::vec4 colour, float radius, float thickness);
    /// Vertical (top to bottom) or horizontal (left to right) gradient, rounded corners allowed.
    void Gradient(const UiRect& r, glm::vec4 from, glm::vec4 to, bool vertical, float radius = 0.0f);
    /// A soft shadow under a rounded rect, spread `size` units outwards.
    void Shadow(const UiRect& r, float radius, float size, glm::vec4 colour, glm::vec2 offset);
    void Circle(glm::vec2 centre, float radius, glm::vec4 colour);
    void Ring(glm::vec2 centre, float radius, glm::vec4 colour, float thickness);
    void Arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees, glm::vec4 colour,
             float thickness);
    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 colour);
    void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec4 colour);
    void Line(glm::vec2 a, glm::vec2 b, glm::vec4 colour, float thickness);
    /// A pie from the top going clockwise over `fraction` of a turn, clipped to `r` (radial fill).
    void Pie(const UiRect& r, float fraction, glm::vec4 colour);
    /// Text with its top-left corner at `topLeft`, `size` in local units.
    void Text(ImFont* font, float size, glm::vec2 topLeft, glm::vec4 colour, std::string_view text);
    void Texture(ImTextureID texture, const UiRect& r, glm::vec4 colour);

    /// Clips what follows to a local rect of the current frame (its screen bounding box); pairs with PopClip.
    void PushClip(const UiRect& local);
    void PopClip();

    static ImU32 Colour(glm::vec4 c);

private:
    ImDrawList* list_;
    glm::vec2 pivot_{0.0f};
    glm::vec2 ppu_{1.0f};
    float degrees_ = 0.0f;
    int shapeStart_ = 0;
};

}  // namespace engine
