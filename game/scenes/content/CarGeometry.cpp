/*
 * Builds cars in code as separate body, glass, trim, light and wheel geometry. MakeShape derives
 * half sizes, axle positions and the top line from a CarStyle, PlaceWheels sets the wheels, body
 * builders fill the parts, and Finish tints the paint and measures the bounds. The order matters:
 * OpenWheeler and Finish read the wheel centres, and Finish must see the complete body. Here z
 * runs forward, x to the right and y up from the ground at 0. The box truck and the bus have
 * bodies of their own but share the wheel and finishing steps.
 */
#include "game/scenes/content/CarGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {

using glm::vec3;
using glm::vec4;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Piecewise-linear through (z, value) knots sorted by z.
float Profile(const std::vector<glm::vec2>& knots, float z) {
    // Outside the knots the end values hold, so callers may ask slightly beyond the car. The list
    // must not be empty.
    if (z <= knots.front().x)
        return knots.front().y;
    for (size_t i = 1; i < knots.size(); ++i)
        if (z <= knots[i].x) {
            // The guard avoids dividing by almost nothing when two knots nearly coincide; the
            // later knot's value is taken then. Otherwise, with knots (0, 1) and (2, 3), z = 0.5
            // gives t = 0.25 and the value 1.5.
            const float span = knots[i].x - knots[i - 1].x;
            const float t = span > 1e-6f ? (z - knots[i - 1].x) / span : 1.0f;
            return Lerp(knots[i - 1].y, knots[i].y, t);
        }
    return knots.back().y;
}

// A point on a quad face a-b-c-d by bilinear parameters (u along a->b, v along a->d).
vec3 OnQuad(const vec3& a, const vec3& b, const vec3& c, const vec3& d, float u, float v) {
    // The second edge is mixed from d to c, not c to d, so that u runs the same way on both edges.
    // Thus u = 0, v = 1 gives d, and u = v = 1 gives c.
    return glm::mix(glm::mix(a, b, u), glm::mix(d, c, u), v);
}

// A pane on a quad face: the part [u0,u1]x[v0,v1], lifted off the face by `lift` along its outward normal.
void Pane(ModelGeometry& g, const vec3& a, const vec3& b, const vec3& c, const vec3& d, float u0, float u1,
          float v0, float v1, const vec3& outward, float lift, const vec4& color) {
    // The outward vector may have any length but zero, since it is normalised before the lift is
    // applied.
    const vec3 o = glm::normalize(outward) * lift;
    const vec3 p0 = OnQuad(a, b, c, d, u0, v0) + o, p1 = OnQuad(a, b, c, d, u1, v0) + o;
    const vec3 p2 = OnQuad(a, b, c, d, u1, v1) + o, p3 = OnQuad(a, b, c, d, u0, v1) + o;
    // The winding is checked against the outward direction, so callers may name the corners in
    // either order. The two side faces of the cabin rely on this: the same rear-to-front order
    // gives a normal towards -x on both, and the right one is flipped here.
    const vec3 n = glm::cross(p1 - p0, p2 - p0);
    if (glm::dot(n, outward) >= 0.0f)
        g.Quad(p0, p1, p2, p3, color);
    else
        g.Quad(p0, p3, p2, p1, color);
}

// Measurements derived once from a style and shared by the body builders, so that panels, lamps
// and wheels agree on where the car's ends, flanks and wells are.
struct Shape {
    // A reference, not a copy: the style must outlive the Shape, so never build one from a
    // temporary.
    const CarStyle& s;
    float hl, hw;                      // half length and half width
    float frontAxle, rearAxle, archR;  // along z; wheel-well radius
    std::vector<glm::vec2> top;        // body top along z
    float TopAt(float z) const { return Profile(top, z); }
};

// The rim lips: rings turned to face along the axle, on both faces of the wheel.
void AddWheelFaces(ModelGeometry& w, float r, float width, const vec4& rim) {
    // Half of a width slightly greater than the hub's (width + 0.04 in Wheel), which puts the lip
    // just proud of the hub. A wheel 0.20 wide has its lip at 0.125 from the centre and its hub
    // face at 0.12.
    const float face = (width + 0.05f) * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        ModelGeometry ring;
        ring.Ring(vec3(0), r * 0.56f, r * 0.66f, 12, rim, rim);
        // Turn the ring (drawn facing +y) to face +x or -x and put it on the rim's face.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), vec3(side * face, 0, 0));
        // A turn of -90 degrees about z takes +y to +x, and +90 takes it to -x. The matrix applies
        // this turn before the translation, so the ring turns about its own centre and is then
        // moved out.
        m = glm::rotate(m, -side * glm::half_pi<float>(), vec3(0, 0, 1));
        w.Append(ring, m);
    }
}

// Builds one wheel around the origin with its axle along x. Both faces are dressed alike, so the
// same geometry serves the left and the right of the car.
void Wheel(ModelGeometry& w, float r, float width, bool sporty) {
    const vec3 x(1, 0, 0);
    const vec4 rim = sporty ? palette::kDarkRim : palette::kRim;
    // Three nested cylinders, each smaller in radius but a little wider than the one before. The
    // inner ones therefore stand out of the tyre's side and show as tyre wall and hub instead of
    // being buried.
    w.Cylinder(vec3(0), x, r, width, 16, palette::kTyre, 11.25f);
    w.Cylinder(vec3(0), x, r * 0.9f, width + 0.03f, 16, vec4(0.15f, 0.15f, 0.16f, 1.0f), 11.25f);
    w.Cylinder(vec3(0), x, r * 0.62f, width + 0.04f, 12, vec4(0.30f, 0.31f, 0.34f, 1.0f));
    AddWheelFaces(w, r, width, rim);
    const float face = (width + 0.05f) * 0.5f;
    // Five spokes per face, 72 degrees apart in the y-z plane. They end at 0.58 of the radius,
    // inside the lip that covers 0.56 to 0.66, so no gap shows between spoke and lip.
    for (float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < 5; ++k) {
            const float t = glm::two_pi<float>() * static_cast<float>(k) / 5.0f;
            const vec3 dir(0, std::cos(t), std::sin(t));
            w.Beam(vec3(side * face, 0, 0) + dir * (r * 0.1f), vec3(side * face, 0, 0) + dir * (r * 0.58f),
                   r * 0.14f, rim);
        }
        // The cap sits 0.01 further out than the spokes and covers their inner ends.
        w.Cylinder(vec3(side * (face + 0.01f), 0, 0), x, r * 0.16f, 0.03f, 8, rim);
    }
}

// The lower body: a loft whose underside follows the wheel wells and whose top rises over the wheels if
// needed.
void LowerBody(const Shape& sh, ModelGeometry& body, ModelGeometry& trim) {
    const CarStyle& s = sh.s;
    const float r = s.wheelRadius, R = sh.archR;
    // Stations where the outline changes: the rounded ends, the cabin's edges and the start of the
    // nose's last slope. The wells add their own below.
    std::vector<float> zs = {-sh.hl,        -sh.hl + 0.06f, -sh.hl + 0.16f, s.cabinRear, s.cabinFront,
                             sh.hl - 0.55f, sh.hl - 0.18f,  sh.hl - 0.06f,  sh.hl};
    // Nine stations per well at equal angles on its arc: k = 0 is the rear edge, k = 4 the axle, k
    // = 8 the front edge. Equal angles crowd the stations near the edges, where the arc is
    // steepest.
    for (float axle : {sh.rearAxle, sh.frontAxle})
        for (int k = 0; k <= 8; ++k)
            zs.push_back(axle - R * std::cos(glm::pi<float>() * static_cast<float>(k) / 8.0f));
    // The loft is walked from tail to nose, so the stations must be sorted. Those closer than 0.01
    // to the last one kept are dropped, which avoids sliver faces; the survivor is the one nearer
    // the tail.
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::abs(a - b) < 0.01f; }),
             zs.end());

    // The nose narrows with the square of the distance over its last 0.6, so the curve starts
    // gently: 0.3 from the end a quarter of noseTaper is gone, at the end all of it. The tail
    // loses 0.05 evenly over its last 0.3.
    auto halfWidthAt = [&](float z) {
        const float front = std::clamp((z - (sh.hl - 0.6f)) / 0.6f, 0.0f, 1.0f);
        const float rear = std::clamp((-sh.hl + 0.3f - z) / 0.3f, 0.0f, 1.0f);
        return sh.hw - s.noseTaper * front * front - 0.05f * rear;
    };
    // Height of the well's arc, a circle of radius R around the wheel's centre at height r. With r
    // = 0.30 and R = 0.37 it is 0.67 over the axle, 0.07 above the tyre. When no well covers z it
    // returns false and leaves the output unset, so test the result before reading it.
    auto archBottom = [&](float z, float& out) {
        for (float axle : {sh.rearAxle, sh.frontAxle}) {
            const float dz = z - axle;
            // The small margin keeps the exact edge stations out of the arc, so that they reach
            // the step handling further down.
            if (std::abs(dz) < R - 1e-4f) {
                out = r + std::sqrt(R * R - dz * dz);
                return true;
            }
        }
        return false;
    };
    std::vector<LoftStation> st;
    for (float z : zs) {
        LoftStation ls;
        ls.z = z;
        // Raises the underside at the two stations nearest each end, those at the very end and
        // 0.06 in from it, so bumper and tail tuck up.
        const float endLift = (std::abs(z) > sh.hl - 0.07f) ? 0.06f : 0.0f;
        ls.bottom = s.rideHeight + 0.06f + endLift;
        ls.halfWidth = halfWidthAt(z);
        ls.topInset = 0.10f;
        ls.chamfer = 0.07f;
        float top = sh.TopAt(z);
        float arch;
        const bool inArch = archBottom(z, arch);
        // Fenders: the top rises over a wheel where the bonnet or deck would run lower than the tyre.
        for (float axle : {sh.rearAxle, sh.frontAxle}) {
            // Full height within 0.6 R of the axle, then falling by half the further distance.
            // With r = 0.30 and R = 0.37 the top must reach 0.76 over the axle and 0.686 at the
            // well's edge. Far from the wheels the figure drops below the normal top line and has
            // no effect.
            const float need = r + R + 0.09f - std::max(0.0f, std::abs(z - axle) - R * 0.6f) * 0.5f;
            top = std::max(top, need);
        }
        // Round the very ends down a little.
        if (std::abs(z) > sh.hl - 0.01f)
            top -= 0.07f;
        ls.top = top;
        // The well edge is a vertical step: a plain station, then the arched one at the same z.
        const bool edge = !inArch && [&] {
            // The tolerance is a hair wider than the 0.01 used to merge stations, so a station
            // kept just outside the edge in place of the exact one still counts as the edge.
            for (float axle : {sh.rearAxle, sh.frontAxle})
                if (std::abs(std::abs(z - axle) - R) < 0.011f)
                    return true;
            return false;
        }();
        if (edge) {
            // Going from tail to nose, a well is entered at axle - R and left at axle + R. This
            // decides which of the two stations at the same z comes first.
            const bool entering = [&] {
                for (float axle : {sh.rearAxle, sh.frontAxle})
                    if (std::abs(z - (axle - R)) < 0.011f)
                        return true;
                return false;
            }();
            // The copy shares everything but the underside, which starts at about wheel-centre
            // height, where the arc meets the vertical wall. The pair then forms a wall from the
            // sill up to the arc.
            LoftStation arched = ls;
            arched.bottom = r + 0.01f;
            if (entering) {
                st.push_back(ls);
                st.push_back(arched);
            } else {
                // On leaving, the order is reversed: the raised underside belongs to the well just
                // passed and the low one to the sill ahead. Swapped, the loft would fold back on
                // itself.
                st.push_back(arched);
                st.push_back(ls);
            }
            continue;
        }
        if (inArch)
            ls.bottom = arch;
        st.push_back(ls);
    }
    // White, because Finish multiplies the body's colours by the paint.
    body.Loft(st, vec4(1.0f));

    // Wheel wells: a dark block inside each arch so one cannot see through the car.
    const float inner = sh.hw - s.wheelWidth - 0.06f;
    // Each block runs from the ride height to the top of the arc and stops short of the wheel's
    // inner side. PlaceWheels puts that side at hw - wheelWidth - 0.02, and the block ends 0.04
    // further in, which leaves room for the hub's small overhang.
    for (float axle : {sh.rearAxle, sh.frontAxle})
        trim.Box(vec3(0, (s.rideHeight + r + R) * 0.5f, axle),
                 vec3(inner, (r + R - s.rideHeight) * 0.5f, R - 0.02f), palette::kWell);
    // The floor between the wheels.
    trim.Box(vec3(0, s.rideHeight + 0.05f, 0.5f * (sh.rearAxle + sh.frontAxle)),
             vec3(sh.hw - 0.12f, 0.045f, 0.5f * (sh.frontAxle - sh.rearAxle) - R), palette::kWell);
}

// The cabin: a painted hexahedron with glass panes on its faces (or an open cockpit).
void Cabin(const Shape& sh, CarGeometry& g) {
    const CarStyle& s = sh.s;
    // The body's loft draws its top in by 0.10 on each side, so a base 0.12 in from the flank
    // stands on the flat top and not over its edge.
    const float baseHalf = sh.hw - 0.12f;
    const float roofHalf = baseHalf - s.tumblehome;
    // The base is sunk 0.03 below the top line so that no gap opens where the cabin meets a
    // sloping body.
    const float yR = sh.TopAt(s.cabinRear) - 0.03f, yF = sh.TopAt(s.cabinFront) - 0.03f;
    const vec4 trimColor = s.chromeTrim ? palette::kChrome : palette::kBlackTrim;

    // This branch builds the whole cockpit and returns, so an open car takes neither roof rack nor
    // roof scoop, and its roof measurements are not read.
    if (s.openTop) {
        // Windscreen in a frame, a dark cockpit, two seats with roll hoops.
        const vec3 bl(-baseHalf + 0.04f, yF, s.cabinFront), br(baseHalf - 0.04f, yF, s.cabinFront);
        // The upper corners lie 0.28 behind the lower ones and 0.08 further in on each side, which
        // gives the screen its rake and its taper.
        const vec3 tr(baseHalf - 0.12f, yF + 0.34f, s.cabinFront - 0.28f),
            tl(-baseHalf + 0.12f, yF + 0.34f, s.cabinFront - 0.28f);
        // No lift here: the screen stands free, with no painted face behind it to flicker against,
        // and the beams cover its edges.
        Pane(g.glass, bl, br, tr, tl, 0.0f, 1.0f, 0.0f, 1.0f, vec3(0, 0.6f, 1), 0.0f, palette::kGlass);
        g.trim.Beam(bl, tl, 0.05f, trimColor);
        g.trim.Beam(br, tr, 0.05f, trimColor);
        g.trim.Beam(tl, tr, 0.05f, trimColor);
        // Adding 0.03 undoes the sinking above, so the cockpit floor lies at the lower of the two
        // body heights.
        const float yC = std::min(yR, yF) + 0.03f;
        g.trim.Box(vec3(0, yC, 0.5f * (s.cabinFront + s.cabinRear) - 0.05f),
                   vec3(baseHalf - 0.1f, 0.015f, 0.5f * (s.cabinFront - s.cabinRear) - 0.05f),
                   vec4(0.12f, 0.10f, 0.10f, 1.0f));
        // For each seat a cushioned back, and behind it a hoop of two uprights leaning slightly
        // rearwards, joined by a bar at their tops.
        for (float x : {-0.42f, 0.42f}) {
            g.trim.BevelBox(vec3(x, yC + 0.22f, s.cabinRear + 0.32f), vec3(0.22f, 0.22f, 0.07f), 0.04f,
                            vec4(0.16f, 0.12f, 0.11f, 1.0f));
            const vec3 a(x - 0.2f, yC, s.cabinRear + 0.18f), b(x + 0.2f, yC, s.cabinRear + 0.18f);
            const vec3 a2(x - 0.16f, yC + 0.42f, s.cabinRear + 0.15f),
                b2(x + 0.16f, yC + 0.42f, s.cabinRear + 0.15f);
            g.trim.Beam(a, a2, 0.05f, trimColor);
            g.trim.Beam(b, b2, 0.05f, trimColor);
            g.trim.Beam(a2, b2, 0.05f, trimColor);
        }
        return;
    }

    // Corners: bottom ring rear-left, rear-right, front-right, front-left; then the roof ring.
    const std::array<vec3, 8> c = {
        vec3(-baseHalf, yR, s.cabinRear),          vec3(baseHalf, yR, s.cabinRear),
        vec3(baseHalf, yF, s.cabinFront),          vec3(-baseHalf, yF, s.cabinFront),
        vec3(-roofHalf, s.roofHeight, s.roofRear), vec3(roofHalf, s.roofHeight, s.roofRear),
        vec3(roofHalf, s.roofHeight, s.roofFront), vec3(-roofHalf, s.roofHeight, s.roofFront)};
    // The cabin is one closed painted block; the windows are panes laid on its faces, not holes in
    // it. Nothing behind the glass is ever seen but paint.
    g.body.Hexa(c, vec4(1.0f));

    // Keeps the panes just off the painted faces, as two surfaces in the same plane would flicker.
    const float lift = 0.006f;
    // Windscreen (front face: 3, 2, 6, 7), rear screen (1, 0, 4, 5).
    Pane(g.glass, c[3], c[2], c[6], c[7], 0.05f, 0.95f, 0.05f, 0.93f, vec3(0, 0.5f, 1), lift,
         palette::kGlass);
    // Box bodies get two small windows in the rear doors, with a strip from 0.46 to 0.54 between
    // them for the join; other cars get one wide rear screen.
    if (s.boxBody) {
        Pane(g.glass, c[1], c[0], c[4], c[5], 0.08f, 0.46f, 0.45f, 0.85f, vec3(0, 0, -1), lift,
             palette::kGlass);
        Pane(g.glass, c[1], c[0], c[4], c[5], 0.54f, 0.92f, 0.45f, 0.85f, vec3(0, 0, -1), lift,
             palette::kGlass);
    } else {
        Pane(g.glass, c[1], c[0], c[4], c[5], 0.07f, 0.93f, 0.08f, 0.9f, vec3(0, 0.5f, -1), lift,
             palette::kGlass);
    }
    // Side windows: the side face runs rear-bottom, front-bottom, front-top, rear-top.
    for (float side : {-1.0f, 1.0f}) {
        // Picks the side face's corners from c in the same rear-to-front order for both sides: 0,
        // 3, 7, 4 on the left and 1, 2, 6, 5 on the right.
        const int rb = side < 0 ? 0 : 1, fb = side < 0 ? 3 : 2, ft = side < 0 ? 7 : 6, rt = side < 0 ? 4 : 5;
        const vec3 out(side, 0.2f, 0);
        // u is a fraction of the side's length from rear to front and v a fraction of its height;
        // Pane settles the winding for either side.
        auto pane = [&](float u0, float u1, float v0 = 0.1f, float v1 = 0.88f) {
            Pane(g.glass, c[static_cast<size_t>(rb)], c[static_cast<size_t>(fb)], c[static_cast<size_t>(ft)],
                 c[static_cast<size_t>(rt)], u0, u1, v0, v1, out, lift, palette::kGlass);
        };
        const float len = s.cabinFront - s.cabinRear;
        if (s.boxBody) {
            // Distances from the front are turned into fractions, so the cab door's window keeps
            // its size on a longer body. With len = 3.5 it covers 0.70 to 0.96, and the second
            // pane 0.46 to 0.68. That second pane needs a len above about 2.07, or its edges would
            // change places.
            pane(1.0f - 1.05f / len, 0.96f, 0.12f, 0.86f);
            pane(0.46f, 1.0f - 1.12f / len, 0.42f, 0.86f);
        } else if (s.pickupBed || len < 1.6f) {
            // A cab with a single row of seats has one window; longer cabins get two with a pillar
            // from 0.48 to 0.53.
            pane(0.06f, 0.94f);
        } else {
            pane(0.05f, 0.48f);
            pane(0.53f, 0.95f);
        }
        // Mirror on a short arm by the windscreen base.
        const vec3 base = OnQuad(c[static_cast<size_t>(rb)], c[static_cast<size_t>(fb)],
                                 c[static_cast<size_t>(ft)], c[static_cast<size_t>(rt)], 0.92f, 0.12f);
        // The mirror's housing goes into the body part and so takes the car's paint, while its arm
        // is trim and stays black.
        g.body.BevelBox(base + vec3(side * 0.1f, 0.03f, 0.0f), vec3(0.07f, 0.05f, 0.07f), 0.02f, vec4(1.0f));
        g.trim.Beam(base, base + vec3(side * 0.07f, 0.02f, 0), 0.04f, palette::kBlackTrim);
    }
    if (s.roofRack) {
        for (float side : {-1.0f, 1.0f}) {
            g.trim.Beam(vec3(side * (roofHalf - 0.08f), s.roofHeight + 0.06f, s.roofRear + 0.15f),
                        vec3(side * (roofHalf - 0.08f), s.roofHeight + 0.06f, s.roofFront - 0.1f), 0.05f,
                        palette::kBlackTrim);
            for (float z : {s.roofRear + 0.2f, s.roofFront - 0.15f})
                g.trim.Box(vec3(side * (roofHalf - 0.08f), s.roofHeight + 0.03f, z),
                           vec3(0.03f, 0.03f, 0.04f), palette::kBlackTrim);
        }
        // The cross bars lie 0.01 above the side rails, resting on them rather than running
        // through their middle.
        for (float z : {s.roofRear + 0.5f, s.roofFront - 0.5f})
            g.trim.Beam(vec3(-roofHalf + 0.08f, s.roofHeight + 0.07f, z),
                        vec3(roofHalf - 0.08f, s.roofHeight + 0.07f, z), 0.04f, palette::kBlackTrim);
    }
    if (s.rallyKit)
        g.body.Hexa({vec3(-0.2f, s.roofHeight - 0.01f, s.roofFront - 0.55f),
                     vec3(0.2f, s.roofHeight - 0.01f, s.roofFront - 0.55f),
                     vec3(0.2f, s.roofHeight - 0.01f, s.roofFront - 0.2f),
                     vec3(-0.2f, s.roofHeight - 0.01f, s.roofFront - 0.2f),
                     vec3(-0.2f, s.roofHeight + 0.02f, s.roofFront - 0.55f),
                     vec3(0.2f, s.roofHeight + 0.02f, s.roofFront - 0.55f),
                     vec3(0.18f, s.roofHeight + 0.09f, s.roofFront - 0.22f),
                     vec3(-0.18f, s.roofHeight + 0.09f, s.roofFront - 0.22f)},
                    vec4(1.0f));
}

// Spoilers are set from a point 0.12 ahead of the tail and from the body's top there, so they
// follow each style's height. The shapes that touch the deck start a little below it, which hides
// the joint on a sloping tail.
void Spoilers(const Shape& sh, CarGeometry& g) {
    const CarStyle& s = sh.s;
    const float zT = -sh.hl + 0.12f;
    const float yT = sh.TopAt(zT);
    const float half = sh.hw - 0.14f;
    switch (s.spoiler) {
        case Spoiler::None:
            break;
        case Spoiler::Lip:
            // Rises 0.06 at the back edge and fades to 0.01 at the front.
            g.body.Hexa({vec3(-half, yT - 0.02f, zT - 0.1f), vec3(half, yT - 0.02f, zT - 0.1f),
                         vec3(half, yT - 0.02f, zT + 0.12f), vec3(-half, yT - 0.02f, zT + 0.12f),
                         vec3(-half, yT + 0.06f, zT - 0.12f), vec3(half, yT + 0.06f, zT - 0.12f),
                         vec3(half, yT + 0.01f, zT + 0.12f), vec3(-half, yT + 0.01f, zT + 0.12f)},
                        vec4(1.0f));
            break;
        case Spoiler::Ducktail:
            // Twice as high as the lip and reaching 0.3 forward, with its back edge 0.02 beyond
            // the tail.
            g.body.Hexa({vec3(-half, yT - 0.03f, zT - 0.12f), vec3(half, yT - 0.03f, zT - 0.12f),
                         vec3(half, yT - 0.03f, zT + 0.3f), vec3(-half, yT - 0.03f, zT + 0.3f),
                         vec3(-half, yT + 0.12f, zT - 0.14f), vec3(half, yT + 0.12f, zT - 0.14f),
                         vec3(half, yT + 0.01f, zT + 0.3f), vec3(-half, yT + 0.01f, zT + 0.3f)},
                        vec4(1.0f));
            break;
        case Spoiler::Wing:
        case Spoiler::BigWing: {
            // The big wing is higher, deeper and almost as wide as the car; the normal one keeps
            // the deck's width.
            const bool big = s.spoiler == Spoiler::BigWing;
            const float h = big ? 0.42f : 0.24f, chord = big ? 0.34f : 0.24f;
            const float wz = zT + (big ? 0.02f : 0.05f), wy = yT + h;
            const float span = big ? sh.hw - 0.04f : half;
            // Two struts, a wing tilted nose-down at the front, end plates.
            for (float x : {-span * 0.55f, span * 0.55f})
                g.trim.Beam(vec3(x, yT - 0.02f, wz + 0.02f), vec3(x, wy, wz - 0.02f), 0.05f,
                            palette::kBlackTrim);
            // The rear edge is higher than the front on both faces and thicker, 0.05 against 0.02,
            // so the wing slopes down towards the nose.
            g.body.Hexa(
                {vec3(-span, wy, wz - chord * 0.5f), vec3(span, wy, wz - chord * 0.5f),
                 vec3(span, wy - 0.02f, wz + chord * 0.5f), vec3(-span, wy - 0.02f, wz + chord * 0.5f),
                 vec3(-span, wy + 0.05f, wz - chord * 0.5f), vec3(span, wy + 0.05f, wz - chord * 0.5f),
                 vec3(span, wy + 0.0f, wz + chord * 0.5f), vec3(-span, wy + 0.0f, wz + chord * 0.5f)},
                vec4(1.0f));
            if (big)
                for (float x : {-span, span})
                    g.trim.Box(vec3(x, wy + 0.0f, wz), vec3(0.015f, 0.1f, chord * 0.55f),
                               palette::kBlackTrim);
            break;
        }
    }
}

// Bumpers, grille, plates, lamps and the small extras.
void Details(const Shape& sh, CarGeometry& g) {
    const CarStyle& s = sh.s;
    // Cladding wins over chrome: a car with both still has black bumpers.
    const vec4 bumper = (s.chromeTrim && !s.cladding) ? palette::kChrome : palette::kBlackTrim;
    // The nose is noseTaper narrower on each side than the middle, so parts at the front are
    // placed from this width. With the full half width they would stick out past the corners.
    const float frontHalf = sh.hw - s.noseTaper - 0.04f;
    const float yB = s.rideHeight + 0.14f;
    // Bumper bars across each end.
    g.trim.BevelBox(vec3(0, yB, sh.hl - 0.02f), vec3(frontHalf, 0.07f, 0.06f), 0.03f, bumper);
    g.trim.BevelBox(vec3(0, yB, -sh.hl + 0.02f), vec3(sh.hw - 0.1f, 0.07f, 0.06f), 0.03f, bumper);
    // Grille: a dark panel in the nose with a chrome or black surround.
    const float noseTop = sh.TopAt(sh.hl - 0.06f) - 0.07f;
    // Fills the room between bumper and nose top, but never shrinks below 0.06. With yB = 0.29 and
    // noseTop = 0.65, gH is 0.13 and gY is 0.50, so the grille ends at 0.63, just under the bonnet
    // line.
    const float gH = std::max(0.06f, (noseTop - yB - 0.1f) * 0.5f);
    const float gY = yB + 0.08f + gH;
    const float gHalf = std::min(frontHalf * 0.55f, 0.55f);
    g.trim.Box(vec3(0, gY, sh.hl - 0.025f), vec3(gHalf, gH, 0.04f), palette::kWell);
    if (s.chromeTrim)
        g.trim.Box(vec3(0, gY + gH, sh.hl - 0.02f), vec3(gHalf + 0.02f, 0.015f, 0.04f), palette::kChrome);
    // Number plates.
    g.trim.Box(vec3(0, yB, sh.hl + 0.045f), vec3(0.22f, 0.05f, 0.01f), palette::kPlate);
    const float tailY = sh.TopAt(-sh.hl + 0.06f);
    g.trim.Box(vec3(0, yB + 0.15f, -sh.hl - 0.005f), vec3(0.2f, 0.055f, 0.02f), palette::kPlate);

    // Headlights: a lamp at each front corner just under the bonnet line, with an amber indicator outboard.
    const float lampY = noseTop - 0.06f;
    // Lamp height follows the room above the grille's middle and is kept within 0.035 and 0.07.
    // With noseTop = 0.65 and gY = 0.50 the half of it, 0.075, is cut to 0.07.
    const float lampH = s.openWheel ? 0.0f : std::clamp((noseTop - gY) * 0.5f, 0.035f, 0.07f);
    if (!s.openWheel)
        for (float side : {-1.0f, 1.0f}) {
            // The lamp reaches to 0.07 inside frontHalf and the indicator starts 0.075 inside it,
            // so the two meet without a gap.
            const float x = side * (frontHalf - 0.24f);
            g.lights.Box(vec3(x, lampY, sh.hl - 0.045f), vec3(0.17f, lampH, 0.05f), palette::kHeadlight);
            g.lights.Box(vec3(side * (frontHalf - 0.04f), lampY, sh.hl - 0.07f),
                         vec3(0.035f, lampH * 0.8f, 0.05f), palette::kIndicator);
            // Tail lamps across the rear corners.
            const float tx = side * (sh.hw - 0.3f);
            g.lights.Box(vec3(tx, tailY - 0.14f, -sh.hl + 0.03f), vec3(0.2f, 0.055f, 0.05f),
                         palette::kTailLight);
        }
    if (s.sideIntakes || s.cladding || s.rallyKit)
        for (float side : {-1.0f, 1.0f}) {
            // Sills between the wells.
            const float z0 = sh.rearAxle + sh.archR + 0.03f, z1 = sh.frontAxle - sh.archR - 0.03f;
            // The sill stops 0.03 short of both wells, so its ends never show inside an arch.
            g.trim.Box(vec3(side * (sh.hw + 0.005f), s.rideHeight + 0.1f, 0.5f * (z0 + z1)),
                       vec3(0.03f, 0.05f, 0.5f * (z1 - z0)), palette::kBlackTrim);
        }
    if (s.sideIntakes)
        for (float side : {-1.0f, 1.0f}) {
            // The intake is 0.24 long to either side of this point, so it begins 0.08 ahead of the
            // rear well.
            const float z = sh.rearAxle + sh.archR + 0.32f;
            const float y = s.rideHeight + 0.3f;
            g.trim.Box(vec3(side * (sh.hw + 0.002f), y, z), vec3(0.02f, 0.1f, 0.24f), palette::kWell);
        }
    if (s.hoodScoop) {
        // Both ends take their height from the top line, so the scoop follows the bonnet's slope,
        // and its base is sunk 0.02 to close the joint.
        const float z0 = sh.hl - 1.2f, z1 = sh.hl - 0.6f;
        const float y0 = sh.TopAt(z0), y1 = sh.TopAt(z1);
        g.body.Hexa({vec3(-0.3f, y0 - 0.02f, z0), vec3(0.3f, y0 - 0.02f, z0), vec3(0.3f, y1 - 0.02f, z1),
                     vec3(-0.3f, y1 - 0.02f, z1), vec3(-0.26f, y0 + 0.1f, z0), vec3(0.26f, y0 + 0.1f, z0),
                     vec3(0.26f, y1 + 0.03f, z1), vec3(-0.26f, y1 + 0.03f, z1)},
                    vec4(1.0f));
        g.trim.Box(vec3(0, y0 + 0.045f, z1 - 0.02f), vec3(0.22f, 0.025f, 0.01f), palette::kWell);
    }
    if (s.rallyKit) {
        // Mud flaps: subtracting from the axle goes towards the tail, which puts each flap just
        // behind its wheel's well.
        for (float axle : {sh.rearAxle, sh.frontAxle})
            for (float side : {-1.0f, 1.0f})
                g.trim.Box(vec3(side * (sh.hw - s.wheelWidth * 0.5f - 0.03f), s.rideHeight + 0.12f,
                                axle - sh.archR - 0.02f),
                           vec3(s.wheelWidth * 0.5f + 0.02f, 0.14f, 0.01f), palette::kBlackTrim);
        // A bar of four lamps on the nose.
        const float y = sh.TopAt(sh.hl - 0.3f) + 0.06f;
        g.trim.Box(vec3(0, y - 0.03f, sh.hl - 0.28f), vec3(0.6f, 0.02f, 0.04f), palette::kBlackTrim);
        // The lamps come out at x = -0.45, -0.15, 0.15 and 0.45, centred on the nose.
        for (int k = 0; k < 4; ++k)
            g.lights.Cylinder(vec3(-0.45f + 0.3f * static_cast<float>(k), y + 0.02f, sh.hl - 0.27f),
                              vec3(0, 0, 1), 0.07f, 0.05f, 8, palette::kHeadlight);
    }
    if (s.fin) {
        // The fin is a blade 0.04 thick from the roof's rear edge to 0.2 ahead of the tail. Its
        // heights come from the roof and the top line, so it fits the style's own slope.
        const float z0 = s.roofRear, z1 = -sh.hl + 0.2f;
        g.body.Hexa(
            {vec3(-0.02f, s.roofHeight - 0.05f, z0), vec3(0.02f, s.roofHeight - 0.05f, z0),
             vec3(0.02f, s.roofHeight - 0.05f, z0 + 0.01f), vec3(-0.02f, s.roofHeight - 0.05f, z0 + 0.01f),
             vec3(-0.02f, sh.TopAt(z1) - 0.02f, z1), vec3(0.02f, sh.TopAt(z1) - 0.02f, z1),
             vec3(0.02f, s.roofHeight - 0.02f, z0 - 0.2f), vec3(-0.02f, s.roofHeight - 0.02f, z0 - 0.2f)},
            vec4(1.0f));
    }
    if (s.pickupBed) {
        // A covered bed: a dark tonneau inside painted walls, with rails.
        const float z0 = -sh.hl + 0.12f, z1 = s.cabinRear - 0.06f;
        // The cover is flat, so it takes the lower of the bed's two end heights.
        const float y = std::min(sh.TopAt(z0), sh.TopAt(z1));
        g.trim.Box(vec3(0, y + 0.005f, 0.5f * (z0 + z1)), vec3(sh.hw - 0.2f, 0.01f, 0.5f * (z1 - z0)),
                   vec4(0.14f, 0.14f, 0.15f, 1.0f));
        for (float side : {-1.0f, 1.0f})
            g.trim.Beam(vec3(side * (sh.hw - 0.12f), y + 0.04f, z0),
                        vec3(side * (sh.hw - 0.12f), y + 0.04f, z1), 0.05f, palette::kChrome);
    }
    if (s.boxBody) {
        // Door seams on the load box.
        for (float side : {-1.0f, 1.0f})
            g.trim.Box(vec3(side * (sh.hw - 0.115f + 0.005f), 1.3f, s.cabinFront - 1.15f),
                       vec3(0.008f, 0.5f, 0.012f), palette::kBlackTrim);
    }
}

// A single-seater: tub, side pods, wings, exposed wheels on push-rods.
void OpenWheeler(const Shape& sh, CarGeometry& g) {
    // PlaceWheels must have run before this builder, since the push-rods at the end aim at the
    // wheel centres.
    std::vector<LoftStation> tub;
    // Insets and chamfers scale with the width, so the narrow nose is not cut away: a half width
    // of 0.1 gets a chamfer of 0.04, one of 0.42 the full 0.08.
    auto st = [&](float z, float bottom, float top, float half) {
        LoftStation ls;
        ls.z = z;
        ls.bottom = bottom;
        ls.top = top;
        ls.halfWidth = half;
        ls.topInset = half * 0.35f;
        ls.chamfer = std::min(0.08f, half * 0.4f);
        tub.push_back(ls);
    };
    // Only the first and last stations move with the car's length; the others are fixed. The
    // length must stay above 3.5, or the last station would no longer lie ahead of the one at 1.5.
    st(-sh.hl + 0.35f, 0.12f, 0.52f, 0.2f);
    st(-1.2f, 0.08f, 0.66f, 0.34f);
    st(-0.2f, 0.06f, 0.68f, 0.42f);
    st(0.6f, 0.07f, 0.6f, 0.34f);
    st(1.5f, 0.1f, 0.42f, 0.2f);
    st(sh.hl - 0.25f, 0.12f, 0.24f, 0.1f);
    g.body.Loft(tub, vec4(1.0f));
    // Side pods.
    for (float side : {-1.0f, 1.0f}) {
        // The pod is lofted around x = 0, because a station has a half width but no sideways
        // offset, and then moved out as a whole to either side.
        std::vector<LoftStation> pod;
        static constexpr float kPod[3][3] = {
            {-1.3f, 0.36f, 0.16f}, {-0.4f, 0.5f, 0.22f}, {0.4f, 0.48f, 0.2f}};
        for (const auto& [z, top, half] : kPod) {
            LoftStation ls;
            ls.z = z;
            ls.bottom = 0.08f;
            ls.top = top;
            ls.halfWidth = half;
            ls.topInset = 0.06f;
            ls.chamfer = 0.06f;
            pod.push_back(ls);
        }
        ModelGeometry p;
        p.Loft(pod, vec4(1.0f));
        g.body.Append(p, glm::translate(glm::mat4(1.0f), vec3(side * 0.55f, 0, 0)));
        g.trim.Box(vec3(side * 0.55f, 0.3f, 0.41f), vec3(0.14f, 0.12f, 0.01f), palette::kWell);
    }
    // Cockpit opening, driver's helmet, roll hoop above the air box.
    g.trim.Box(vec3(0, 0.685f, 0.1f), vec3(0.22f, 0.012f, 0.42f), palette::kWell);
    g.trim.Sphere(vec3(0, 0.8f, -0.05f), 0.14f, vec4(0.95f, 0.8f, 0.1f, 1.0f), 4);
    g.body.Hexa({vec3(-0.14f, 0.66f, -0.9f), vec3(0.14f, 0.66f, -0.9f), vec3(0.14f, 0.66f, -0.3f),
                 vec3(-0.14f, 0.66f, -0.3f), vec3(-0.06f, 0.7f, -1.2f), vec3(0.06f, 0.7f, -1.2f),
                 vec3(0.1f, 1.0f, -0.32f), vec3(-0.1f, 1.0f, -0.32f)},
                vec4(1.0f));
    g.trim.Box(vec3(0, 0.9f, -0.28f), vec3(0.08f, 0.08f, 0.02f), palette::kWell);
    // Three beams meet at one point ahead of the driver: one from each side of the cockpit and one
    // running back over the helmet.
    g.trim.Beam(vec3(-0.2f, 0.7f, 0.45f), vec3(0, 0.93f, 0.25f), 0.04f, palette::kBlackTrim);
    g.trim.Beam(vec3(0.2f, 0.7f, 0.45f), vec3(0, 0.93f, 0.25f), 0.04f, palette::kBlackTrim);
    g.trim.Beam(vec3(0, 0.93f, 0.25f), vec3(0, 0.95f, -0.2f), 0.04f, palette::kBlackTrim);
    // Front wing with end plates, rear wing on a pylon.
    g.body.Box(vec3(0, 0.1f, sh.hl - 0.2f), vec3(sh.hw - 0.05f, 0.02f, 0.2f), vec4(1.0f));
    g.trim.Box(vec3(0, 0.16f, sh.hl - 0.26f), vec3(sh.hw - 0.15f, 0.015f, 0.08f), palette::kBlackTrim);
    for (float side : {-1.0f, 1.0f})
        g.trim.Box(vec3(side * (sh.hw - 0.05f), 0.14f, sh.hl - 0.2f), vec3(0.012f, 0.07f, 0.22f),
                   palette::kBlackTrim);
    const float wz = -sh.hl + 0.2f;
    g.body.Box(vec3(0, 0.95f, wz), vec3(0.5f, 0.03f, 0.2f), vec4(1.0f));
    g.trim.Box(vec3(0, 1.02f, wz - 0.05f), vec3(0.5f, 0.02f, 0.1f), palette::kBlackTrim);
    for (float side : {-1.0f, 1.0f})
        g.trim.Box(vec3(side * 0.52f, 0.85f, wz), vec3(0.015f, 0.22f, 0.24f), palette::kBlackTrim);
    // The pylon ends at 0.92, exactly the underside of the wing above it.
    g.trim.Box(vec3(0, 0.7f, wz + 0.05f), vec3(0.03f, 0.22f, 0.08f), palette::kBlackTrim);
    // Push-rods to the wheels.
    for (int k = 0; k < 4; ++k) {
        // Two rods per wheel, a higher one from ahead and a lower one from behind. They stop 0.12
        // inboard of the wheel's centre, and the sign of x tells which side of the tub they start
        // from.
        const vec3 w = g.wheelCentres[static_cast<size_t>(k)];
        const float side = w.x > 0 ? 1.0f : -1.0f;
        g.trim.Beam(vec3(side * 0.25f, 0.3f, w.z + 0.1f), w - vec3(side * 0.12f, 0, 0), 0.035f,
                    palette::kBlackTrim);
        g.trim.Beam(vec3(side * 0.25f, 0.15f, w.z - 0.1f), w - vec3(side * 0.12f, 0.05f, 0), 0.035f,
                    palette::kBlackTrim);
    }
    // Lamps: a rain light at the back.
    g.lights.Box(vec3(0, 0.35f, -sh.hl + 0.34f), vec3(0.06f, 0.03f, 0.02f), palette::kTailLight);
}

// Tints the paint and measures the car.
void Finish(CarGeometry& g, const vec4& bodyTint) {
    // A white tint would change nothing, so the copy is skipped. Glass, trim, lamps and wheels are
    // not tinted.
    if (bodyTint != vec4(1.0f)) {
        ModelGeometry tinted;
        // The body is a plain list of triangles, three vertices each. The first vertex's colour is
        // used for the whole triangle, so paint must not vary within one.
        for (size_t i = 0; i < g.body.vertices().size(); i += 3) {
            const auto& v = g.body.vertices();
            tinted.Tri(v[i].position, v[i + 1].position, v[i + 2].position, v[i].color * bodyTint);
        }
        // Replaced after the loop and not inside it, since the loop reads the old vertices through
        // a reference.
        g.body = std::move(tinted);
    }

    // Bounds of every part and the wheels.
    vec3 lo = g.body.Min(), hi = g.body.Max();
    // The measure starts from the body, which therefore must not be empty; the other parts may be,
    // and are then left out.
    for (const ModelGeometry* part : {&g.glass, &g.trim, &g.lights})
        if (!part->empty()) {
            lo = glm::min(lo, part->Min());
            hi = glm::max(hi, part->Max());
        }
    // The wheel is stored once around the origin, so its own bounds are shifted to each centre.
    // This is what brings the lower bound down to the ground.
    for (const vec3& c : g.wheelCentres) {
        lo = glm::min(lo, c + g.wheel.Min());
        hi = glm::max(hi, c + g.wheel.Max());
    }
    g.boundsMin = lo;
    g.boundsMax = hi;
}

// For the truck's style below (length 7.3, wheelbase 4.5, wheelCentreZ 0.25, wheelRadius 0.5) this
// gives hl = 3.65, axles at 2.5 and -2.0 and archR = 0.57. The result refers to the style passed
// in.
Shape MakeShape(const CarStyle& style) {
    Shape sh{style,
             style.length * 0.5f,
             style.width * 0.5f,
             style.wheelCentreZ + style.wheelbase * 0.5f,
             style.wheelCentreZ - style.wheelbase * 0.5f,
             style.wheelRadius + 0.07f,
             {}};
    // The knot 0.55 behind the nose has already taken 80% of the bonnet's fall: with a cowl at
    // 0.90 and a nose at 0.70 it lies at 0.74, and the rest falls over the last stretch.
    sh.top = {{-sh.hl, style.tailHeight},
              {-sh.hl + 0.16f, style.tailHeight + 0.01f},
              {style.cabinRear, style.deckHeight},
              {style.cabinFront, style.cowlHeight},
              {sh.hl - 0.55f, Lerp(style.cowlHeight, style.noseHeight, 0.8f)},
              {sh.hl, style.noseHeight}};
    // Profile needs rising z, and a style may put its cabin edges beyond the fixed knots near the
    // ends.
    std::sort(sh.top.begin(), sh.top.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    return sh;
}

// Fills wheelCentres in the order front left, front right, rear left, rear right, and builds the
// one wheel they share. The centre's height equals the radius, so the tyres touch the ground at 0.
void PlaceWheels(CarGeometry& g, const Shape& sh, bool sporty) {
    const CarStyle& style = sh.s;
    // Wheels sit just inside the flanks (single-seaters: well outside the tub).
    const float wx =
        style.openWheel ? sh.hw - style.wheelWidth * 0.5f - 0.05f : sh.hw - style.wheelWidth * 0.5f - 0.02f;
    const float wheelWidth = style.openWheel ? style.wheelWidth + 0.08f : style.wheelWidth;
    g.wheelCentres = {vec3(-wx, style.wheelRadius, sh.frontAxle), vec3(wx, style.wheelRadius, sh.frontAxle),
                      vec3(-wx, style.wheelRadius, sh.rearAxle), vec3(wx, style.wheelRadius, sh.rearAxle)};
    Wheel(g.wheel, style.wheelRadius, wheelWidth, sporty);
}

}  // namespace

CarGeometry MakeCarGeometry(const CarStyle& style, const vec4& bodyTint) {
    CarGeometry g;
    const Shape sh = MakeShape(style);
    // Cars with a wing and single-seaters get the dark sports rims.
    PlaceWheels(g, sh,
                style.spoiler == Spoiler::Wing || style.spoiler == Spoiler::BigWing || style.openWheel);
    if (style.openWheel) {
        OpenWheeler(sh, g);
    } else {
        LowerBody(sh, g.body, g.trim);
        Cabin(sh, g);
        Spoilers(sh, g);
        Details(sh, g);
    }
    Finish(g, bodyTint);
    return g;
}

}  // namespace game

namespace game {

namespace {

// A box-bodied truck: a cab ahead of a cargo box on a ladder chassis.
void BoxTruck(CarGeometry& g) {
    // The truck's body is written in fixed coordinates that match the truck style in
    // MakeTrafficGeometry, such as hw = 1.15 for its width of 2.3. Changing that style moves the
    // wheels but not this body, so change both together.
    const float cabFront = 3.55f, cabRear = 1.95f, hw = 1.15f;
    const vec4 white(1.0f);
    // Chassis rails and the cab.
    g.trim.Box(vec3(0, 0.72f, -0.1f), vec3(0.55f, 0.12f, 3.4f), palette::kWell);
    g.body.BevelBox(vec3(0, 1.55f, 0.5f * (cabFront + cabRear)), vec3(hw, 0.85f, 0.5f * (cabFront - cabRear)),
                    0.12f, white);
    g.body.BevelBox(vec3(0, 2.55f, 0.5f * (cabFront + cabRear) - 0.15f),
                    vec3(hw - 0.1f, 0.18f, 0.5f * (cabFront - cabRear) - 0.2f), 0.1f, white);
    // Windscreen and side windows on the cab's flat faces.
    g.glass.Quad(vec3(-hw + 0.12f, 1.75f, cabFront + 0.006f), vec3(hw - 0.12f, 1.75f, cabFront + 0.006f),
                 vec3(hw - 0.12f, 2.3f, cabFront + 0.006f), vec3(-hw + 0.12f, 2.3f, cabFront + 0.006f),
                 palette::kGlass);
    // Quad does no winding check as Pane does, so the corner order is reversed by hand on the
    // right side to make both windows face outwards.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (hw + 0.006f);
        const vec3 a(x, 1.75f, cabRear + 0.65f), b(x, 1.75f, cabFront - 0.2f), c(x, 2.3f, cabFront - 0.2f),
            d(x, 2.3f, cabRear + 0.65f);
        if (side > 0)
            g.glass.Quad(a, d, c, b, palette::kGlass);
        else
            g.glass.Quad(a, b, c, d, palette::kGlass);
        g.trim.Box(vec3(side * (hw + 0.06f), 2.0f, cabFront - 0.1f), vec3(0.03f, 0.2f, 0.05f),
                   palette::kBlackTrim);
        g.trim.Box(vec3(side * (hw - 0.25f), 0.85f, cabRear - 0.25f), vec3(0.3f, 0.22f, 0.3f),
                   palette::kWell);
    }
    g.trim.BevelBox(vec3(0, 0.72f, cabFront + 0.02f), vec3(hw, 0.16f, 0.08f), 0.04f, palette::kBlackTrim);
    g.trim.Box(vec3(0, 1.15f, cabFront + 0.004f), vec3(0.6f, 0.2f, 0.01f), palette::kWell);
    for (float side : {-1.0f, 1.0f}) {
        g.lights.Box(vec3(side * (hw - 0.22f), 1.08f, cabFront), vec3(0.14f, 0.08f, 0.02f),
                     palette::kHeadlight);
        g.lights.Box(vec3(side * (hw - 0.04f), 1.08f, cabFront - 0.02f), vec3(0.03f, 0.06f, 0.02f),
                     palette::kIndicator);
    }
    // The cargo box, a stripe along it, its doors and lamps.
    const float boxFront = 1.85f, boxRear = -3.6f, boxHw = 1.22f;
    // The box starts 0.10 behind the cab, which leaves a visible gap. Its off-white is multiplied
    // by the paint too, so it comes out slightly darker than the cab.
    g.body.BevelBox(vec3(0, 2.1f, 0.5f * (boxFront + boxRear)),
                    vec3(boxHw, 1.25f, 0.5f * (boxFront - boxRear)), 0.06f, vec4(0.96f, 0.96f, 0.94f, 1.0f));
    // The stripe is trim, so it keeps its colour whatever the paint.
    for (float side : {-1.0f, 1.0f})
        g.trim.Box(vec3(side * (boxHw + 0.004f), 1.25f, 0.5f * (boxFront + boxRear)),
                   vec3(0.006f, 0.1f, 2.6f), vec4(0.75f, 0.33f, 0.18f, 1.0f));
    g.trim.Box(vec3(0, 2.1f, boxRear - 0.004f), vec3(0.01f, 1.15f, 0.008f), palette::kBlackTrim);
    g.trim.BevelBox(vec3(0, 0.75f, boxRear + 0.05f), vec3(boxHw - 0.05f, 0.1f, 0.06f), 0.03f,
                    palette::kBlackTrim);
    for (float side : {-1.0f, 1.0f}) {
        g.lights.Box(vec3(side * (boxHw - 0.2f), 0.98f, boxRear - 0.01f), vec3(0.14f, 0.07f, 0.02f),
                     palette::kTailLight);
        g.trim.Box(vec3(side * (hw - 0.15f), 0.95f, -2.75f), vec3(0.25f, 0.03f, 0.45f), palette::kBlackTrim);
    }
    g.trim.Box(vec3(0, 0.98f, boxRear - 0.008f), vec3(0.2f, 0.06f, 0.01f), palette::kPlate);
}

// A city bus: an arched loft with a band of windows down each side.
void Bus(CarGeometry& g, const Shape& sh) {
    const float hl = sh.hl, hw = sh.hw;
    const float y0 = 1.45f, y1 = 2.55f;
    const vec4 band(0.22f, 0.42f, 0.55f, 1.0f);
    // Panes 1.2 long start every 1.35, which leaves pillars of 0.15. With hl = 5.5 they start at
    // -5.0 and the last at 3.1, seven a side. The door's glass stands 0.002 further out than these
    // panes, so it lies in front where they overlap.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (hw + 0.004f);
        // Panes between pillars, a door gap near the front.
        for (float z = -hl + 0.5f; z < hl - 1.6f; z += 1.35f) {
            const vec3 a(x, y0, z), b(x, y0, z + 1.2f), c(x, y1, z + 1.2f), d(x, y1, z);
            if (side > 0)
                g.glass.Quad(a, d, c, b, palette::kGlass);
            else
                g.glass.Quad(a, b, c, d, palette::kGlass);
        }
        g.trim.Box(vec3(x, 0.95f, 0.0f), vec3(0.006f, 0.16f, hl - 0.3f), band);
        g.trim.Box(vec3(side * (hw + 0.05f), 2.3f, hl - 0.15f), vec3(0.03f, 0.25f, 0.05f),
                   palette::kBlackTrim);
    }
    // Door on the right side, windscreen, destination board, rear window.
    g.glass.Quad(vec3(hw + 0.006f, 0.45f, hl - 1.45f), vec3(hw + 0.006f, 2.55f, hl - 1.45f),
                 vec3(hw + 0.006f, 2.55f, hl - 0.35f), vec3(hw + 0.006f, 0.45f, hl - 0.35f), palette::kGlass);
    g.glass.Quad(vec3(-hw + 0.15f, 1.2f, hl + 0.006f), vec3(hw - 0.15f, 1.2f, hl + 0.006f),
                 vec3(hw - 0.15f, 2.55f, hl + 0.006f), vec3(-hw + 0.15f, 2.55f, hl + 0.006f),
                 palette::kGlass);
    // The board belongs to the lights part and so shares the lamps' treatment, not the glass's.
    g.lights.Box(vec3(0, 2.78f, hl + 0.004f), vec3(0.8f, 0.12f, 0.01f), palette::kIndicator);
    // Runs from +x to -x, the reverse of the windscreen, so that it faces backwards.
    g.glass.Quad(vec3(hw - 0.3f, 1.9f, -hl - 0.006f), vec3(-hw + 0.3f, 1.9f, -hl - 0.006f),
                 vec3(-hw + 0.3f, 2.6f, -hl - 0.006f), vec3(hw - 0.3f, 2.6f, -hl - 0.006f), palette::kGlass);
    g.trim.BevelBox(vec3(0, 0.5f, hl + 0.02f), vec3(hw - 0.05f, 0.14f, 0.06f), 0.04f, palette::kBlackTrim);
    g.trim.BevelBox(vec3(0, 0.5f, -hl - 0.02f), vec3(hw - 0.05f, 0.14f, 0.06f), 0.04f, palette::kBlackTrim);
    for (float side : {-1.0f, 1.0f}) {
        g.lights.Box(vec3(side * (hw - 0.3f), 0.85f, hl + 0.004f), vec3(0.2f, 0.08f, 0.01f),
                     palette::kHeadlight);
        g.lights.Box(vec3(side * (hw - 0.2f), 1.1f, -hl - 0.004f), vec3(0.1f, 0.2f, 0.01f),
                     palette::kTailLight);
    }
    g.trim.Box(vec3(0, 0.85f, -hl - 0.01f), vec3(0.22f, 0.06f, 0.01f), palette::kPlate);
    // The roof unit is sunk 0.03 into the roof at 3.05 and makes the bus 3.22 high in its bounds.
    g.trim.Box(vec3(0, 3.12f, -1.0f), vec3(0.7f, 0.1f, 1.2f), vec4(0.75f, 0.77f, 0.8f, 1.0f));
}

}  // namespace

// Gives the same paint for the same kind and index, so a caller can pass a running number to vary
// the traffic.
glm::vec4 TrafficColor(TrafficKind kind, int index) {
    // Muted real-world paints: whites, silvers, greys, dark blues and greens, a dull red, a beige.
    static constexpr vec4 kCars[] = {{0.86f, 0.86f, 0.84f, 1}, {0.62f, 0.64f, 0.67f, 1},
                                     {0.30f, 0.32f, 0.35f, 1}, {0.20f, 0.26f, 0.38f, 1},
                                     {0.44f, 0.24f, 0.24f, 1}, {0.26f, 0.34f, 0.29f, 1},
                                     {0.66f, 0.60f, 0.50f, 1}, {0.42f, 0.50f, 0.58f, 1}};
    static constexpr vec4 kWork[] = {{0.90f, 0.90f, 0.88f, 1},
                                     {0.70f, 0.71f, 0.72f, 1},
                                     {0.30f, 0.36f, 0.46f, 1},
                                     {0.55f, 0.50f, 0.42f, 1}};
    static constexpr vec4 kBus[] = {
        {0.88f, 0.86f, 0.80f, 1}, {0.80f, 0.62f, 0.25f, 1}, {0.55f, 0.62f, 0.66f, 1}};
    // For example -1 becomes 4294967295, which gives entry 7 of the eight car paints and entry 3
    // of the four work paints. Of the three bus paints it gives entry 0, the same as index 0.
    const unsigned i = static_cast<unsigned>(index);  // any index wraps, negative ones too
    switch (kind) {
        case TrafficKind::FamilyCar:
        case TrafficKind::Pickup:
            return kCars[i % 8u];
        case TrafficKind::Van:
        case TrafficKind::BoxTruck:
            return kWork[i % 4u];
        case TrafficKind::Bus:
            return kBus[i % 3u];
    }
    // Reached only by a value outside the listed kinds.
    return kCars[0];
}

// Family car, van and pickup go through MakeCarGeometry whole; truck and bus take the shared steps
// one by one around their own bodies. The static styles are made on the first call and live on, as
// a Shape refers to its style.
CarGeometry MakeTrafficGeometry(TrafficKind kind, const vec4& bodyColor) {
    static const CarStyle kFamily = [] {
        // The style is copied before it is altered, so the table's own sedan stays as it is. The
        // lookup is dereferenced at once, so the names sedan, van and pickup must exist in the
        // table.
        CarStyle s = *FindCarStyle("sedan");
        s.roofHeight = 1.48f;
        s.chromeTrim = false;
        return s;
    }();
    // All four heights are equal, which makes the loft a box with a nearly flat roof. No cabin is
    // built for the bus, so the cabin edges only add stations and knots.
    static const CarStyle kBus = [] {
        CarStyle s;
        s.model = "bus";
        s.length = 11.0f;
        s.width = 2.42f;
        s.wheelbase = 6.2f;
        s.wheelCentreZ = 0.5f;
        s.wheelRadius = 0.5f;
        s.wheelWidth = 0.32f;
        s.rideHeight = 0.28f;
        s.noseHeight = s.cowlHeight = s.deckHeight = s.tailHeight = 3.05f;
        s.cabinFront = 2.0f;
        s.cabinRear = -2.0f;
        s.noseTaper = 0.04f;
        return s;
    }();
    // Only the wheels are placed from this style; BoxTruck does not read the Shape.
    static const CarStyle kTruck = [] {
        CarStyle s;
        s.model = "truck";
        s.length = 7.3f;
        s.width = 2.3f;
        s.wheelbase = 4.5f;
        s.wheelCentreZ = 0.25f;
        s.wheelRadius = 0.5f;
        s.wheelWidth = 0.34f;
        return s;
    }();
    CarGeometry g;
    switch (kind) {
        case TrafficKind::FamilyCar:
        case TrafficKind::Van:
        case TrafficKind::Pickup: {
            const CarStyle& style = kind == TrafficKind::FamilyCar ? kFamily
                                    : kind == TrafficKind::Van     ? *FindCarStyle("van")
                                                                   : *FindCarStyle("pickup");
            g = MakeCarGeometry(style, bodyColor);
            // Returns here because MakeCarGeometry has already run Finish. Going on to the call at
            // the end would multiply the paint in twice, turning 0.5 into 0.25.
            return g;
        }
        case TrafficKind::BoxTruck: {
            const Shape sh = MakeShape(kTruck);
            PlaceWheels(g, sh, false);
            BoxTruck(g);
            break;
        }
        case TrafficKind::Bus: {
            const Shape sh = MakeShape(kBus);
            PlaceWheels(g, sh, false);
            // The bus body is the same loft as a car's, wheel wells included. Bus then lays its
            // windows and trim just outside the flanks.
            LowerBody(sh, g.body, g.trim);
            Bus(g, sh);
            break;
        }
    }
    Finish(g, bodyColor);
    return g;
}

}  // namespace game
