#pragma once
/// Plain 2-D geometry of the UI: canvas units, x right, y up; a positive angle turns counter-clockwise.

#include <cmath>
#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle by its corners.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    /// The point at normalised place `t` (0,0 = min corner, 1,1 = max corner).
    glm::vec2 At(glm::vec2 t) const { return min + (max - min) * t; }
};

/// A 2-D affine map p -> x * p.x + y * p.y + t (columns x, y and the translation t).
struct Affine2 {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 t{0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
    glm::vec2 ApplyVector(glm::vec2 v) const { return x * v.x + y * v.y; }
    Affine2 operator*(const Affine2& o) const { return {ApplyVector(o.x), ApplyVector(o.y), Apply(o.t)}; }
    float Determinant() const { return x.x * y.y - y.x * x.y; }
    /// The inverse map; a degenerate map (a zero scale) gives one that sends everything to the origin's
    /// place.
    Affine2 Inverse() const {
        const float d = Determinant();
        if (std::fabs(d) < 1e-12f)
            return {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
        const float i = 1.0f / d;
        Affine2 r;
        r.x = {y.y * i, -x.y * i};
        r.y = {-y.x * i, x.x * i};
        r.t = -(r.x * t.x + r.y * t.y);
        return r;
    }
    /// Translation, then rotation by `degrees` (counter-clockwise), then scale.
    static Affine2 TRS(glm::vec2 translation, float degrees, glm::vec2 scale) {
        const float r = degrees * 0.017453292519943295f;
        const float c = std::cos(r), s = std::sin(r);
        return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, translation};
    }
    /// Rotation angle of the x column in degrees (counter-clockwise).
    float AngleDegrees() const { return std::atan2(x.y, x.x) * 57.29577951308232f; }
    glm::vec2 Scale() const {
        const float sx = std::sqrt(x.x * x.x + x.y * x.y);
        const float sy = std::sqrt(y.x * y.x + y.y * y.y);
        return {sx, Determinant() < 0.0f ? -sy : sy};
    }
};

}  // namespace engine
