/*
 * Draws named icons from a few painter shapes each, and looks the drawing functions up by name.
 * The functions build a Pen from the target rect and colour, state their shapes in its -1..1 space
 * and let it turn them into the painter's units. Shapes are painted in call order, so later ones
 * cover earlier ones, and neighbouring parts often overlap a little to leave no gap. Find and
 * Names both read the one table, kIcons.
 */
#include "engine/ui/VectorIcons.h"

#include <cmath>
#include <utility>

#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Both golds are multiplied by the image colour: white leaves them as they are, and a faded image
// fades the coin too.
const glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1.0f};
const glm::vec4 kGoldDark{0.85f, 0.55f, 0.05f, 1.0f};

// Icon space: -1..1 on both axes of the square, y up.
struct Pen {
    UiPainter& p;
    glm::vec2 c;
    float h;
    glm::vec4 col;
    // With centre (50, 50) and h 50, P(-0.6, 0.85) gives (20, 92.5).
    glm::vec2 P(float x, float y) const { return c + glm::vec2(x, y) * h; }
    float S(float v) const { return v * h; }
    // Callers give the lower left corner first and the upper right one second.
    UiRect R(float x0, float y0, float x1, float y1) const { return {P(x0, y0), P(x1, y1)}; }
    // Scales alpha rather than setting it, so an image at alpha 0.5 with Dim(0.4) comes out at
    // 0.2.
    glm::vec4 Dim(float a) const { return {col.r, col.g, col.b, col.a * a}; }
    glm::vec4 Mul(glm::vec4 k) const { return k * col; }
};

Pen MakePen(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    // The shorter side sets the scale, so a 100 by 60 rect gets h 30 and the icon stays
    // undistorted in the middle.
    return {p, sq.center(), std::min(sq.size().x, sq.size().y) * 0.5f, col};
}

void Coin(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Circle(k.P(0, 0), k.S(0.95f), k.Mul(kGoldDark));
    p.Circle(k.P(0, 0), k.S(0.8f), k.Mul(kGold));
    p.Ring(k.P(0, 0), k.S(0.58f), k.Mul(kGoldDark), k.S(0.1f));
    p.Rect(k.R(-0.1f, -0.35f, 0.1f, 0.35f), k.Mul(kGoldDark), 0.05f * k.h);
}

void Car(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Rect(k.R(-0.95f, -0.35f, 0.95f, 0.15f), col, k.S(0.15f));
    p.Quad(k.P(-0.55f, 0.15f), k.P(-0.35f, 0.55f), k.P(0.4f, 0.55f), k.P(0.6f, 0.15f), col);
    p.Quad(k.P(-0.42f, 0.2f), k.P(-0.28f, 0.45f), k.P(0.05f, 0.45f), k.P(0.05f, 0.2f), k.Dim(0.35f));
    p.Quad(k.P(0.12f, 0.2f), k.P(0.12f, 0.45f), k.P(0.34f, 0.45f), k.P(0.48f, 0.2f), k.Dim(0.35f));
    p.Circle(k.P(-0.55f, -0.38f), k.S(0.22f), col);
    p.Circle(k.P(0.55f, -0.38f), k.S(0.22f), col);
    p.Circle(k.P(-0.55f, -0.38f), k.S(0.1f), k.Dim(0.35f));
    p.Circle(k.P(0.55f, -0.38f), k.S(0.1f), k.Dim(0.35f));
}

void MapPin(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Circle(k.P(0, 0.3f), k.S(0.55f), col);
    // At y 0.05 the head, centred at 0.3 with radius 0.55, reaches about 0.49 to each side, so the
    // corners at 0.48 fall just inside it and the outline has no step.
    p.Triangle(k.P(-0.48f, 0.05f), k.P(0, -0.95f), k.P(0.48f, 0.05f), col);
    p.Circle(k.P(0, 0.3f), k.S(0.22f), k.Dim(0.3f));
}

void Gift(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Rect(k.R(-0.8f, -0.9f, 0.8f, 0.2f), col, k.S(0.08f));
    p.Rect(k.R(-0.9f, 0.2f, 0.9f, 0.5f), col, k.S(0.08f));
    p.Rect(k.R(-0.12f, -0.9f, 0.12f, 0.5f), k.Dim(0.4f));
    p.Ring(k.P(-0.3f, 0.7f), k.S(0.22f), col, k.S(0.12f));
    p.Ring(k.P(0.3f, 0.7f), k.S(0.22f), col, k.S(0.12f));
}

void List(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    for (int i = 0; i < 3; ++i) {
        const float y = 0.6f - 0.6f * static_cast<float>(i);
        p.Circle(k.P(-0.75f, y), k.S(0.13f), col);
        p.Rect(k.R(-0.45f, y - 0.1f, 0.9f, y + 0.1f), col, k.S(0.1f));
    }
}

void Trophy(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Rect(k.R(-0.6f, 0.1f, 0.6f, 0.85f), col, k.S(0.05f));
    // Has the same half width as the cup above, so its lower half rounds the cup off down to -0.5,
    // below the stem's top at -0.35.
    p.Circle(k.P(0, 0.1f), k.S(0.6f), col);
    p.Ring(k.P(-0.62f, 0.5f), k.S(0.25f), col, k.S(0.1f));
    p.Ring(k.P(0.62f, 0.5f), k.S(0.25f), col, k.S(0.1f));
    p.Rect(k.R(-0.12f, -0.7f, 0.12f, -0.35f), col);
    p.Rect(k.R(-0.5f, -0.92f, 0.5f, -0.7f), col, k.S(0.05f));
}

void Gear(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        // d points outwards along the tooth and n across it; for i = 2 the angle is 90 degrees, d
        // is (0, 1) and the tooth points up. Its half width shrinks from 0.17 at the root to 0.13
        // at the tip.
        const glm::vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        const glm::vec2 c = k.c;
        p.Quad(c + (d * 0.55f - n * 0.17f) * k.h, c + (d * 0.95f - n * 0.13f) * k.h,
               c + (d * 0.95f + n * 0.13f) * k.h, c + (d * 0.55f + n * 0.17f) * k.h, col);
    }
    p.Ring(k.P(0, 0), k.S(0.5f), col, k.S(0.28f));
}

void Play(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Triangle(k.P(-0.6f, 0.85f), k.P(-0.6f, -0.85f), k.P(0.85f, 0.0f), col);
}

void Lock(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Arc(k.P(0, 0.25f), k.S(0.42f), 0.0f, 180.0f, col, k.S(0.16f));
    // The legs carry on the arc's ends: 0.34 to 0.5 is centred on its radius of 0.42 and as wide
    // as its stroke, and they run down into the body, whose top is at 0.1.
    p.Rect(k.R(-0.5f, 0.05f, -0.34f, 0.25f), col);
    p.Rect(k.R(0.34f, 0.05f, 0.5f, 0.25f), col);
    p.Rect(k.R(-0.72f, -0.9f, 0.72f, 0.1f), col, k.S(0.12f));
    p.Circle(k.P(0, -0.3f), k.S(0.14f), k.Dim(0.3f));
}

void Check(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Line(k.P(-0.75f, 0.0f), k.P(-0.25f, -0.55f), col, k.S(0.24f));
    p.Line(k.P(-0.3f, -0.55f), k.P(0.8f, 0.6f), col, k.S(0.24f));
}

void Back(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Triangle(k.P(-0.9f, 0.0f), k.P(-0.2f, 0.65f), k.P(-0.2f, -0.65f), col);
    p.Rect(k.R(-0.3f, -0.16f, 0.85f, 0.16f), col, k.S(0.08f));
}

void Pause(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Rect(k.R(-0.6f, -0.8f, -0.15f, 0.8f), col, k.S(0.1f));
    p.Rect(k.R(0.15f, -0.8f, 0.6f, 0.8f), col, k.S(0.1f));
}

void Camera(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Rect(k.R(-0.9f, -0.65f, 0.9f, 0.45f), col, k.S(0.15f));
    p.Rect(k.R(-0.35f, 0.4f, 0.35f, 0.65f), col, k.S(0.08f));
    // The lens: a dark ring cut into the body, glass in the middle.
    p.Circle(k.P(0, -0.1f), k.S(0.4f), glm::vec4(0.06f, 0.09f, 0.16f, col.a));
    p.Circle(k.P(0, -0.1f), k.S(0.22f), col);
}

void Close(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Line(k.P(-0.65f, -0.65f), k.P(0.65f, 0.65f), col, k.S(0.24f));
    p.Line(k.P(-0.65f, 0.65f), k.P(0.65f, -0.65f), col, k.S(0.24f));
}

void Star(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    glm::vec2 outer[5], inner[5];
    for (int i = 0; i < 5; ++i) {
        // Points start at the top and step 72 degrees, with the inner corner 36 degrees further
        // on: for i = 0 the outer one is at (0, 0.9) and the inner one near (-0.24, 0.27).
        const float a = kPi / 2.0f + static_cast<float>(i) * 2.0f * kPi / 5.0f;
        outer[i] = k.P(std::cos(a) * 0.95f, std::sin(a) * 0.95f - 0.05f);
        const float b = a + kPi / 5.0f;
        inner[i] = k.P(std::cos(b) * 0.4f, std::sin(b) * 0.4f - 0.05f);
    }
    // A star is not convex, so it is filled as ten triangles around its centre; the modulo joins
    // the last inner corner to outer[0].
    for (int i = 0; i < 5; ++i) {
        p.Triangle(k.P(0, -0.05f), outer[i], inner[i], col);
        p.Triangle(k.P(0, -0.05f), inner[i], outer[(i + 1) % 5], col);
    }
}

void SteeringWheel(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Ring(k.P(0, 0), k.S(0.82f), col, k.S(0.18f));
    p.Circle(k.P(0, 0), k.S(0.22f), col);
    p.Line(k.P(-0.8f, 0.05f), k.P(0.8f, 0.05f), col, k.S(0.16f));
    p.Line(k.P(0, 0), k.P(0, -0.8f), col, k.S(0.16f));
}

void Joystick(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Rect(k.R(-0.85f, -0.9f, 0.85f, -0.5f), col, k.S(0.15f));
    p.Rect(k.R(-0.09f, -0.55f, 0.09f, 0.35f), col);
    p.Circle(k.P(0, 0.55f), k.S(0.33f), col);
}

void Arrow(UiPainter& p, const UiRect& sq, glm::vec4 col, glm::vec2 d) {
    Pen k = MakePen(p, sq, col);
    // d must be a unit vector, as it sets lengths too. For (1, 0), n is (0, 1): the tip is at x
    // 0.9, the head's back is at the centre and the shaft runs back to -0.85.
    const glm::vec2 n{-d.y, d.x};
    p.Triangle(k.c + d * 0.9f * k.h, k.c + (n * 0.75f) * k.h, k.c - (n * 0.75f) * k.h, col);
    p.Quad(k.c + (n * 0.28f) * k.h, k.c + (n * 0.28f - d * 0.85f) * k.h, k.c + (-n * 0.28f - d * 0.85f) * k.h,
           k.c - (n * 0.28f) * k.h, col);
}
// An IconFn takes no direction, so these four wrappers give Arrow one each and fit the table.
void ArrowLeft(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Arrow(p, sq, col, {-1, 0});
}
void ArrowRight(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Arrow(p, sq, col, {1, 0});
}
void ArrowUp(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Arrow(p, sq, col, {0, 1});
}
void ArrowDown(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Arrow(p, sq, col, {0, -1});
}

void PhoneTilt(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    // A phone turned a little, with curved arrows either side.
    const float a = 0.35f;
    const glm::vec2 ax{std::cos(a), std::sin(a)}, ay{-std::sin(a), std::cos(a)};
    // Turns phone coordinates by 0.35 radians, about 20 degrees counter-clockwise: q(0, 0.62)
    // lands near (-0.21, 0.58) in icon space.
    auto q = [&](float x, float y) { return k.c + (ax * x + ay * y) * k.h; };
    p.Quad(q(-0.32f, -0.62f), q(-0.32f, 0.62f), q(0.32f, 0.62f), q(0.32f, -0.62f), col);
    p.Quad(q(-0.22f, -0.45f), q(-0.22f, 0.5f), q(0.22f, 0.5f), q(0.22f, -0.45f), k.Dim(0.3f));
    p.Arc(k.P(0, 0), k.S(0.9f), 120.0f, 160.0f, col, k.S(0.1f));
    p.Arc(k.P(0, 0), k.S(0.9f), -60.0f, -20.0f, col, k.S(0.1f));
}

void Music(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Circle(k.P(-0.45f, -0.6f), k.S(0.28f), col);
    p.Circle(k.P(0.55f, -0.45f), k.S(0.28f), col);
    p.Rect(k.R(-0.26f, -0.6f, -0.12f, 0.7f), col);
    p.Rect(k.R(0.74f, -0.45f, 0.88f, 0.85f), col);
    // The beam spans the outer edges of both stems and covers their tops: 0.7 lies within 0.45 to
    // 0.75, and 0.85 within 0.6 to 0.9.
    p.Quad(k.P(-0.26f, 0.45f), k.P(-0.26f, 0.75f), k.P(0.88f, 0.9f), k.P(0.88f, 0.6f), col);
}

void Speaker(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    p.Rect(k.R(-0.9f, -0.3f, -0.5f, 0.3f), col);
    p.Quad(k.P(-0.55f, -0.3f), k.P(-0.55f, 0.3f), k.P(-0.05f, 0.75f), k.P(-0.05f, -0.75f), col);
    p.Arc(k.P(-0.05f, 0), k.S(0.4f), -45.0f, 45.0f, col, k.S(0.1f));
    p.Arc(k.P(-0.05f, 0), k.S(0.7f), -45.0f, 45.0f, col, k.S(0.1f));
}

// A signal fan struck through: no connection.
void NoSignal(UiPainter& p, const UiRect& sq, glm::vec4 col) {
    Pen k = MakePen(p, sq, col);
    const glm::vec2 base = k.P(0.0f, -0.62f);
    p.Circle(base, k.S(0.13f), col);
    for (const float r : {0.45f, 0.85f, 1.25f}) p.Arc(base, k.S(r), 50.0f, 130.0f, col, k.S(0.13f));
    p.Line(k.P(-0.8f, 0.72f), k.P(0.8f, -0.88f), col, k.S(0.14f));
}

// Names are string literals, so views of them stay valid for the whole run. A repeated name would
// be found only at its first entry.
const std::pair<std::string_view, Sprite::IconFn> kIcons[] = {
    {"coin", Coin},
    {"car", Car},
    {"map_pin", MapPin},
    {"gift", Gift},
    {"list", List},
    {"trophy", Trophy},
    {"gear", Gear},
    {"play", Play},
    {"lock", Lock},
    {"check", Check},
    {"back", Back},
    {"pause", Pause},
    {"camera", Camera},
    {"close", Close},
    {"star", Star},
    {"steering_wheel", SteeringWheel},
    {"joystick", Joystick},
    {"arrow_left", ArrowLeft},
    {"arrow_right", ArrowRight},
    {"arrow_up", ArrowUp},
    {"arrow_down", ArrowDown},
    {"phone_tilt", PhoneTilt},
    {"music", Music},
    {"speaker", Speaker},
    {"no_signal", NoSignal},
};

}  // namespace

Sprite::IconFn VectorIcons::Find(std::string_view name) {
    for (const auto& [n, fn] : kIcons)
        if (n == name)
            return fn;
    return nullptr;
}

const std::vector<std::string_view>& VectorIcons::Names() {
    // Built on the first call and kept, so callers may hold the reference; the order is that of
    // kIcons.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const auto& icon : kIcons) v.push_back(icon.first);
        return v;
    }();
    return names;
}

}  // namespace engine
