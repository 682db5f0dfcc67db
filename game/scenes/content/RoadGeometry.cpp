/*
 * Builds the geometry of one road segment: the paved ground with its painted lines, one barrier,
 * and the props of the theme's roadside. MakeRoadGeometry runs the helpers in turn and they append
 * to one RoadGeometry, with lit shapes and self-lit ones in separate buffers. A single Dice goes
 * by reference through the prop builders, so adding, dropping or moving one roll changes what
 * comes after it. Props are placed for a road without a service road, with side as -1 or 1 for
 * left and right, and the right-hand ones are moved outwards at the end.
 */
#include "game/scenes/content/RoadGeometry.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {

using glm::vec3;
using glm::vec4;
using road::kSegmentLength;

// Seeded random source for the props. The same seed and the same sequence of calls give the same
// results within one build; the standard library's distributions may turn the same raw numbers
// into other values elsewhere.
class Dice {
public:
    // Unsigned arithmetic wraps, so a large seed is well defined, and the odd multiplier keeps
    // different seeds different. Seed 0 becomes 12345.
    explicit Dice(std::uint32_t seed) : rng_(seed * 2654435761u + 12345u) {}
    float Range(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    // Both ends can come up, and a must not exceed bInclusive.
    int Int(int a, int bInclusive) { return std::uniform_int_distribution<int>(a, bInclusive)(rng_); }
    bool Chance(float p) { return Range(0.0f, 1.0f) < p; }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N]) {
        // Int includes its upper end, hence N - 1. The reference points into the caller's array.
        return items[static_cast<size_t>(Int(0, static_cast<int>(N) - 1))];
    }

private:
    std::mt19937 rng_;
};

// Scales the colour and keeps alpha. Nothing is clamped, so a factor above 1 brightens and may
// push a channel past 1.
vec4 Shade(const vec4& c, float k) {
    return vec4(glm::vec3(c) * k, c.a);
}

// A flat strip on the ground from x0 to x1, in pieces of at most 15 m so that per-vertex effects stay smooth.
void Strip(ModelGeometry& g, float x0, float x1, float y, const vec4& color, float z0 = 0.0f,
           float z1 = kSegmentLength) {
    // The small margin stops rounding from adding a sliver at the end. A full segment gives ten
    // pieces, while a 4-unit dash gives one, cut short by the min below.
    for (float a = z0; a < z1 - 1e-3f; a += 15.0f) {
        const float b = std::min(z1, a + 15.0f);
        // The corner order faces the quad upwards only while x0 < x1. Callers that mirror a strip
        // to the left have to keep that order.
        g.Quad(vec3(x0, y, a), vec3(x0, y, b), vec3(x1, y, b), vec3(x1, y, a), color);
    }
}

// The service road: a raised two-lane strip with edge lines and a dashed middle; its kerbs show where it
// stands above the verge.
void ServiceRoad(RoadGeometry& r, const MapTheme& t) {
    ModelGeometry& g = r.surface;
    const float x0 = road::kServiceRoadX0, x1 = road::kServiceRoadX1, top = road::kServiceRoadTop;
    for (float a = 0.0f; a < kSegmentLength - 1e-3f; a += 15.0f) {
        const float zc = a + 7.5f;
        // Box takes a centre and half extents. With the top at 0.17 the box runs from y = -0.05 to
        // 0.17, so its foot is below the ground strip at -0.03 and no gap shows under the kerb.
        g.Box(vec3(0.5f * (x0 + x1), 0.5f * (top - 0.05f), zc),
              vec3(0.5f * (x1 - x0), 0.5f * (top + 0.05f), 7.5f), t.asphalt);
    }
    // The paint lies 0.004 above the top so that the two surfaces do not flicker against each
    // other.
    for (const float x : {x0 + 0.35f, x1 - 0.35f}) Strip(g, x - 0.08f, x + 0.08f, top + 0.004f, t.edgeLine);
    const float middle = 0.5f * (x0 + x1);
    // Dashes start 1 unit into each period: 1 to 5, 11 to 15, up to 141 to 145. The next segment's
    // first dash starts at 151, so the bare stretch of 6 carries on across the joint.
    for (float z = 0.0f; z < kSegmentLength; z += road::kDashPeriod)
        Strip(g, middle - 0.07f, middle + 0.07f, top + 0.004f, t.laneLine, z + 1.0f,
              z + 1.0f + road::kDashLength);
}

// The layers are kept apart by height: ground at -0.03, shoulder at -0.01, asphalt at 0, paint at
// 0.006. Something new laid on the road needs a height of its own between these.
void RoadSurface(RoadGeometry& r, const MapTheme& t) {
    ModelGeometry& g = r.surface;
    const float hw = road::kAsphaltHalfWidth;
    Strip(g, -hw, hw, 0.0f, t.asphalt);
    // Lane dashes between lanes; the middle one is the centre line (yellow in the city, doubled).
    for (float x : {-2.55f, 0.0f, 2.55f}) {
        // The exact comparison holds because x comes straight from the literal list. The other two
        // values, 2.55 either side, are halfway between the lane centres at 1.3 and 3.8.
        const bool centre = x == 0.0f;
        if (centre && t.doubleCentreLine) {
            // Two unbroken lines, each 0.12 wide, from 0.06 to 0.18 on either side of the middle,
            // leaving a gap of 0.12.
            for (float dx : {-0.12f, 0.12f}) Strip(g, x + dx - 0.06f, x + dx + 0.06f, 0.006f, t.centreLine);
            continue;
        }
        // Without the doubled line the centre is dashed like the others and differs in colour
        // alone.
        const vec4 color = centre ? t.centreLine : t.laneLine;
        for (float z = 0.0f; z < kSegmentLength - 1e-3f; z += road::kDashPeriod)
            Strip(g, x - 0.07f, x + 0.07f, 0.006f, color, z + 1.0f, z + 1.0f + road::kDashLength);
    }
    // The offsets are added after mirroring, so the smaller x stays first on both sides and needs
    // no sorting.
    for (float s : {-1.0f, 1.0f})
        Strip(g, s * road::kEdgeLineX - 0.08f, s * road::kEdgeLineX + 0.08f, 0.006f, t.edgeLine);
    // Shoulders to the barriers, then the ground out to the horizon.
    for (float s : {-1.0f, 1.0f}) {
        // On the left, mirroring gives -5.6 and -6.7, the larger first; min and max restore the
        // order Strip needs. Shoulder and ground share the edge at 6.7, so they meet without a
        // gap.
        const float xa = s * hw, xb = s * (road::kBarrierX + 0.6f);
        Strip(g, std::min(xa, xb), std::max(xa, xb), -0.01f, t.shoulder);
        const float xc = s * 240.0f;
        Strip(g, std::min(xb, xc), std::max(xb, xc), -0.03f, t.ground);
    }
}

// Modelled about its own origin, with z from -75 to 75 rather than 0 to 150, and kept in its own
// buffer so that one shape can be placed on either side.
void Barrier(RoadGeometry& r, const MapTheme& t) {
    ModelGeometry& g = r.barrier;
    const float hl = road::kBarrierHalfExtents.z, h = road::kBarrierHalfExtents.y;
    // Built in 15 m pieces (per-vertex lighting and fog stay smooth); the road side faces -x.
    for (float z0 = -hl; z0 < hl - 1e-3f; z0 += 15.0f) {
        const float z1 = z0 + 15.0f, zc = (z0 + z1) * 0.5f, half = (z1 - z0) * 0.5f;
        if (t.barrierKind == BarrierKind::rail) {
            // A steel guard rail on posts, snow resting along its top where the theme has snow.
            g.Box(vec3(-0.12f, 0.15f, zc), vec3(0.05f, 0.16f, half), Shade(t.barrier, 1.15f));
            // A darker rib that stands 0.02 out of the rail's road side; at the same depth as the
            // rail it would not be seen.
            g.Box(vec3(-0.17f, 0.15f, zc), vec3(0.02f, 0.06f, half), Shade(t.barrier, 0.8f));
            if (t.barrierSnow)
                g.Box(vec3(-0.12f, 0.325f, zc), vec3(0.06f, 0.02f, half), vec4(0.95f, 0.96f, 0.98f, 1.0f));
            // Four posts per piece, at 2, 6, 10 and 14 from its start. They reach down to -0.45,
            // the same foot level as the concrete wall.
            for (float z = z0 + 2.0f; z < z1; z += 4.0f)
                g.Box(vec3(0.0f, -0.05f, z), vec3(0.06f, 0.4f, 0.06f), vec4(0.32f, 0.33f, 0.36f, 1.0f));
            continue;
        }
        // A concrete safety wall: a wide foot, a sloped face, a narrow top.
        g.Hexa({vec3(-0.25f, -h, z0), vec3(0.25f, -h, z0), vec3(0.25f, -h, z1), vec3(-0.25f, -h, z1),
                vec3(-0.1f, h, z0), vec3(0.1f, h, z0), vec3(0.1f, h, z1), vec3(-0.1f, h, z1)},
               t.barrier);
        // Slightly wider than the wall's foot (0.27 against 0.25), so the darker plinth shows in
        // front of the slope.
        g.Box(vec3(0, -h + 0.06f, zc), vec3(0.27f, 0.07f, half), Shade(t.barrier, 0.82f));
        if (t.barrierBand) {
            // A reflective band that shines in the headlights.
            g.Box(vec3(-0.175f, 0.05f, zc), vec3(0.01f, 0.03f, half), vec4(1.0f, 0.75f, 0.2f, 1.0f));
        } else {
            // One small marker at the middle of each piece, so ten along a barrier, in place of
            // the continuous band.
            g.Box(vec3(-0.18f, 0.1f, zc), vec3(0.012f, 0.04f, 0.08f), vec4(0.95f, 0.55f, 0.1f, 1.0f));
        }
    }
}

// A street lamp standing at x with its arm reaching over the road (towards -x * side... towards the road).
void Lamp(RoadGeometry& r, float x, float z, float side, float height, const vec4& pole, const vec4& light) {
    // The cylinder is placed by its middle, so half the height puts its foot on the ground.
    r.roadside.Cylinder(vec3(x, height * 0.5f, z), vec3(0, 1, 0), 0.09f, height, 6, pole);
    r.roadside.Cylinder(vec3(x, 0.25f, z), vec3(0, 1, 0), 0.16f, 0.5f, 6, pole);
    const float reach = 1.8f;
    // Subtracting side turns the arm towards the road on both sides: a lamp at x = 7 ends its arm
    // at 5.2, one at -7 at -5.2.
    const vec3 top(x, height, z), end(x - side * reach, height + 0.25f, z);
    r.roadside.Beam(top, end, 0.08f, pole);
    r.roadside.Box(end + vec3(0, -0.02f, 0), vec3(0.35f, 0.08f, 0.16f), pole);
    // The light goes to glow and hangs 0.03 below the housing's underside; any higher and the
    // housing would hide it.
    r.glow.Box(end + vec3(0, -0.11f, 0), vec3(0.3f, 0.02f, 0.12f), light);
}

void Tree(ModelGeometry& g, Dice& d, const vec3& at, float scale, const vec4& leaf) {
    const vec4 trunk(0.42f, 0.30f, 0.2f, 1.0f);
    const float h = 2.2f * scale;
    g.Cylinder(at + vec3(0, h * 0.5f, 0), vec3(0, 1, 0), 0.18f * scale, h, 5, trunk);
    const float r = d.Range(1.4f, 2.0f) * scale;
    // The crown is flattened to 0.9 and centred 0.7 r above the trunk, so its lowest point is 0.2
    // r below the trunk's top and the two overlap.
    g.Sphere(at + vec3(0, h + r * 0.7f, 0), r, leaf, 3, vec3(1.0f, 0.9f, 1.0f));
    if (d.Chance(0.5f))
        g.Sphere(at + vec3(r * 0.5f, h + r * 1.2f, r * 0.2f), r * 0.65f, Shade(leaf, 1.1f), 3);
}

// Rolls nothing itself: the caller hands in place, size and colour already chosen.
void Pine(ModelGeometry& g, const vec3& at, float scale, const vec4& needle, bool snowy) {
    g.Cone(at, 0.2f * scale, 1.3f * scale, 5, vec4(0.35f, 0.25f, 0.18f, 1.0f), 0.16f * scale, false);
    const vec4 snow(0.93f, 0.95f, 0.98f, 1.0f);
    for (int k = 0; k < 3; ++k) {
        // At scale 1 the tiers start at 1.0, 2.6 and 4.2 and are each 2.6 tall, so neighbours
        // overlap by 1.0. The 1.3 trunk ends inside the lowest one.
        const float base = (1.0f + 1.6f * static_cast<float>(k)) * scale;
        const float radius = (2.1f - 0.55f * static_cast<float>(k)) * scale;
        g.Cone(at + vec3(0, base, 0), radius, 2.6f * scale, 7,
               Shade(needle, 1.0f + 0.08f * static_cast<float>(k)), 0.0f, false);
        if (snowy && k > 0)
            g.Cone(at + vec3(0, base + 1.5f * scale, 0), radius * 0.42f, 1.1f * scale, 7, snow, 0.0f, false);
    }
}

void House(RoadGeometry& r, Dice& d, float x, float z, float side) {
    static constexpr vec4 kWalls[] = {{0.95f, 0.90f, 0.78f, 1}, {0.78f, 0.86f, 0.92f, 1},
                                      {0.96f, 0.80f, 0.68f, 1}, {0.93f, 0.93f, 0.90f, 1},
                                      {0.84f, 0.90f, 0.76f, 1}, {0.90f, 0.76f, 0.76f, 1}};
    static constexpr vec4 kRoofs[] = {{0.66f, 0.30f, 0.22f, 1},
                                      {0.30f, 0.32f, 0.38f, 1},
                                      {0.45f, 0.28f, 0.22f, 1},
                                      {0.24f, 0.36f, 0.46f, 1}};
    ModelGeometry& g = r.roadside;
    // w and l are half sizes, h is the full wall height: a house is 7 to 10 wide and 9 to 14 long.
    const float w = d.Range(3.5f, 5.0f), l = d.Range(4.5f, 7.0f), h = d.Range(2.6f, 3.4f);
    const vec4 wall = d.Pick(kWalls), roof = d.Pick(kRoofs);
    g.BevelBox(vec3(x, h * 0.5f, z), vec3(w, h * 0.5f, l), 0.08f, wall);
    // A gable roof with its ridge along z, overhanging the walls.
    const float o = 0.35f, rh = d.Range(1.6f, 2.4f);
    // Hexa takes four bottom corners, then the four above them in the same order. Here the upper
    // ones coincide in pairs on the ridge, which turns the box into a prism with triangular ends.
    g.Hexa({vec3(x - w - o, h, z - l - o), vec3(x + w + o, h, z - l - o), vec3(x + w + o, h, z + l + o),
            vec3(x - w - o, h, z + l + o), vec3(x, h + rh, z - l - o), vec3(x, h + rh, z - l - o),
            vec3(x, h + rh, z + l + o), vec3(x, h + rh, z + l + o)},
           roof);
    if (d.Chance(0.6f))
        g.Box(vec3(x + w * 0.4f, h + rh * 0.8f, z + l * 0.4f), vec3(0.3f, 0.7f, 0.3f), Shade(wall, 0.8f));
    // The side facing the road: a door and windows, warm-lit now and then.
    const float fx = x - side * (w + 0.01f);
    const vec4 glassColor(0.35f, 0.5f, 0.65f, 1.0f);
    g.Box(vec3(fx, 1.0f, z), vec3(0.03f, 1.0f, 0.5f), vec4(0.45f, 0.3f, 0.22f, 1.0f));
    for (float dz : {-l * 0.55f, l * 0.55f}) {
        // One roll decides both buffer and colour: a lit window goes to the unlit glow geometry
        // and keeps its brightness whatever the scene's light, a dark one stays with the house.
        const bool lit = d.Chance(0.25f);
        (lit ? r.glow : g)
            .Box(vec3(fx, 1.6f, z + dz), vec3(0.03f, 0.45f, 0.6f),
                 lit ? vec4(1.0f, 0.85f, 0.55f, 1.0f) : glassColor);
    }
    // A low hedge or fence along the front garden.
    if (d.Chance(0.5f))
        g.Box(vec3(fx - side * 3.0f, 0.4f, z), vec3(0.3f, 0.4f, l + 0.5f), vec4(0.25f, 0.5f, 0.22f, 1.0f));
    else
        g.Box(vec3(fx - side * 3.0f, 0.45f, z), vec3(0.05f, 0.45f, l + 0.5f),
              vec4(0.95f, 0.95f, 0.95f, 1.0f));
}

// Props placed along the road at a random gap, or scattered a number of times, follow the theme's density;
// at density 1 the dice roll exactly as designed.
float Gap(Dice& d, float lo, float hi, float density) {
    // The gap is rolled before density is tested, so a call uses the dice alike at any density. A
    // gap of 24 becomes 12 at density 2. At zero or below the result is 300, past the segment's
    // end, which ends the caller's loop after its first prop.
    const float gap = d.Range(lo, hi);
    return density > 0.0f ? gap / density : 2.0f * kSegmentLength;
}
// Rounds to the nearest whole, halves upwards: 5 props at density 0.5 give 3. A negative density
// counts as zero.
int Count(int designed, float density) {
    return static_cast<int>(std::lround(static_cast<float>(designed) * std::max(density, 0.0f)));
}

void Suburb(RoadGeometry& r, Dice& d, float density) {
    static constexpr vec4 kLeaves[] = {{0.30f, 0.58f, 0.26f, 1},
                                       {0.38f, 0.64f, 0.28f, 1},
                                       {0.24f, 0.50f, 0.24f, 1},
                                       {0.50f, 0.66f, 0.26f, 1}};
    for (float side : {-1.0f, 1.0f}) {
        // Pavement along the verge.
        Strip(r.surface, side > 0 ? 7.6f : -9.4f, side > 0 ? 9.4f : -7.6f, 0.02f,
              vec4(0.72f, 0.72f, 0.70f, 1.0f));
        // Lamps stand at 15, 45, up to 135, so the spacing of 30 also holds from one segment to
        // the next.
        for (float z = 0.0f; z < kSegmentLength; z += 30.0f)
            Lamp(r, side * 7.0f, z + 15.0f, side, 6.5f, vec4(0.35f, 0.37f, 0.40f, 1.0f),
                 vec4(1.0f, 0.93f, 0.75f, 1.0f));
        // The longest house reaches 7.35 from its centre, roof included, so stopping 8 short keeps
        // it within the segment's far end.
        for (float z = d.Range(6.0f, 14.0f); z < kSegmentLength - 8.0f; z += Gap(d, 19.0f, 27.0f, density))
            House(r, d, side * d.Range(18.0f, 22.0f), z, side);
        for (float z = d.Range(2.0f, 8.0f); z < kSegmentLength - 3.0f; z += Gap(d, 9.0f, 16.0f, density))
            Tree(r.roadside, d, vec3(side * d.Range(10.5f, 12.5f), 0, z), d.Range(0.8f, 1.2f),
                 d.Pick(kLeaves));
        for (int k = 0; k < Count(4, density); ++k)
            Tree(r.roadside, d, vec3(side * d.Range(30.0f, 45.0f), 0, d.Range(5.0f, 145.0f)),
                 d.Range(1.0f, 1.5f), d.Pick(kLeaves));
    }
}

void Mesa(ModelGeometry& g, Dice& d, const vec3& at) {
    static constexpr vec4 kRock[] = {
        {0.78f, 0.45f, 0.30f, 1}, {0.72f, 0.40f, 0.28f, 1}, {0.82f, 0.52f, 0.36f, 1}};
    const vec4 rock = d.Pick(kRock);
    // Half sizes again for w and l; h is the full height.
    const float w = d.Range(14.0f, 26.0f), l = d.Range(18.0f, 34.0f), h = d.Range(14.0f, 26.0f);
    // Two tiers: a wide sloping foot and a sheer cap.
    auto tier = [&](float y0, float y1, float w0, float l0, float w1, float l1, const vec4& c) {
        // The first four corners are the tier's foot and the last four its top, both centred on
        // at.
        g.Hexa(
            {at + vec3(-w0, y0, -l0), at + vec3(w0, y0, -l0), at + vec3(w0, y0, l0), at + vec3(-w0, y0, l0),
             at + vec3(-w1, y1, -l1), at + vec3(w1, y1, -l1), at + vec3(w1, y1, l1), at + vec3(-w1, y1, l1)},
            c);
    };
    // Each tier starts with the size and height at which the one below ends. Change one of these
    // numbers and its partner in the next call must follow, or a step or gap opens. The third call
    // is a thin, lighter lid.
    tier(0.0f, h * 0.45f, w * 1.35f, l * 1.3f, w, l, Shade(rock, 0.95f));
    tier(h * 0.45f, h, w, l, w * 0.92f, l * 0.9f, rock);
    tier(h, h + 0.8f, w * 0.92f, l * 0.9f, w * 0.86f, l * 0.84f, Shade(rock, 1.12f));
}

void Cactus(ModelGeometry& g, Dice& d, const vec3& at) {
    const vec4 green(0.33f, 0.52f, 0.30f, 1.0f);
    const float h = d.Range(2.5f, 4.2f);
    g.Cylinder(at + vec3(0, h * 0.5f, 0), vec3(0, 1, 0), 0.28f, h, 6, green);
    g.Sphere(at + vec3(0, h, 0), 0.28f, green, 2);
    for (float s : {-1.0f, 1.0f}) {
        // A skipped arm uses one roll, a grown one three, so the two arms vary how far the dice
        // have moved on for the next cactus.
        if (!d.Chance(0.7f))
            continue;
        const float y = d.Range(h * 0.35f, h * 0.6f), up = d.Range(0.8f, 1.4f);
        g.Beam(at + vec3(0, y, 0), at + vec3(s * 0.75f, y, 0), 0.34f, green);
        g.Cylinder(at + vec3(s * 0.75f, y + up * 0.5f, 0), vec3(0, 1, 0), 0.2f, up, 6, green);
        g.Sphere(at + vec3(s * 0.75f, y + up, 0), 0.2f, green, 2);
    }
}

void Desert(RoadGeometry& r, Dice& d, float density) {
    const vec4 wood(0.45f, 0.34f, 0.24f, 1.0f), wire(0.15f, 0.15f, 0.15f, 1.0f);
    // Power poles on the right every 37.5 m so lines meet across segments.
    for (int k = 0; k <= 4; ++k) {
        const float z = 37.5f * static_cast<float>(k);
        // The fifth position, z = 150, is where the next segment puts its first pole. Here it only
        // ends the last span of wire.
        if (k < 4) {
            r.roadside.Cylinder(vec3(10.0f, 4.5f, z), vec3(0, 1, 0), 0.14f, 9.0f, 6, wood);
            r.roadside.Box(vec3(10.0f, 8.4f, z), vec3(1.4f, 0.08f, 0.08f), wood);
        }
        if (k > 0)
            for (float dx : {-1.2f, 0.0f, 1.2f})
                r.roadside.Beam(vec3(10.0f + dx, 8.5f, z - 37.5f), vec3(10.0f + dx, 8.5f, z), 0.03f, wire);
    }
    for (float side : {-1.0f, 1.0f}) {
        for (float z = d.Range(3.0f, 12.0f); z < kSegmentLength - 3.0f; z += Gap(d, 10.0f, 22.0f, density))
            Cactus(r.roadside, d, vec3(side * d.Range(12.0f, 34.0f), 0, z));
        for (int k = 0; k < Count(5, density); ++k) {
            const float s = d.Range(0.6f, 1.8f);
            // Flattened to 0.6 and centred at 0.2 s, a boulder reaches from 0.4 s below ground to
            // 0.8 s above it, so it looks embedded.
            r.roadside.Sphere(vec3(side * d.Range(9.0f, 40.0f), 0.2f * s, d.Range(3.0f, 147.0f)), s,
                              vec4(0.70f, 0.52f, 0.38f, 1.0f), 2, vec3(1.3f, 0.6f, 1.0f));
        }
        // At most one mesa a side, whatever the density, sunk by 0.5 so that its foot does not
        // hover over the ground.
        if (d.Chance(0.85f))
            Mesa(r.roadside, d, vec3(side * d.Range(70.0f, 110.0f), -0.5f, d.Range(30.0f, 120.0f)));
    }
}

void Mountain(ModelGeometry& g, Dice& d, const vec3& at) {
    const float h = d.Range(38.0f, 70.0f), rad = h * d.Range(0.9f, 1.3f);
    const vec4 rock(0.42f, 0.45f, 0.55f, 1.0f), snow(0.94f, 0.95f, 0.98f, 1.0f);
    // The rock cone is cut off at 62 % of the height with 0.4 of the radius, and the snow cone
    // starts at that height and radius. The pairs of numbers must stay equal for the seam to
    // close.
    g.Cone(at, rad, h * 0.62f, 7, rock, rad * 0.4f);
    g.Cone(at + vec3(0, h * 0.62f, 0), rad * 0.4f, h * 0.38f, 7, snow);
}

void Snow(RoadGeometry& r, Dice& d, float density) {
    const vec4 snow(0.93f, 0.95f, 0.98f, 1.0f);
    const vec4 needles[] = {{0.16f, 0.34f, 0.27f, 1}, {0.13f, 0.30f, 0.25f, 1}, {0.20f, 0.38f, 0.30f, 1}};
    for (float side : {-1.0f, 1.0f}) {
        // Snow banks ploughed up behind the rail.
        std::vector<LoftStation> bank;
        for (float z = 0.0f; z <= kSegmentLength + 0.01f; z += 15.0f) {
            LoftStation s;
            s.z = z;
            s.bottom = -0.05f;
            // Both end stations have the fixed height 0.9, so banks of segments built from
            // different seeds meet without a step. Only the nine stations between are rolled.
            s.top = (z == 0.0f || z >= kSegmentLength - 0.01f) ? 0.9f : d.Range(0.8f, 1.3f);
            s.halfWidth = 1.3f;
            s.topInset = 0.7f;
            s.chamfer = 0.3f;
            bank.push_back(s);
        }
        ModelGeometry b;
        b.Loft(bank, snow);
        // The loft is shaped about x = 0 and then moved out. With a half width of 1.3 it starts at
        // 6.7, where the shoulder ends.
        r.roadside.Append(b, glm::translate(glm::mat4(1.0f), vec3(side * 8.0f, 0, 0)));
        for (float z = d.Range(1.0f, 5.0f); z < kSegmentLength - 2.0f; z += Gap(d, 4.0f, 8.0f, density))
            Pine(r.roadside, vec3(side * d.Range(10.5f, 16.0f), 0, z), d.Range(0.9f, 1.4f), d.Pick(needles),
                 true);
        for (int k = 0; k < Count(10, density); ++k)
            Pine(r.roadside, vec3(side * d.Range(18.0f, 45.0f), 0, d.Range(4.0f, 146.0f)),
                 d.Range(1.1f, 1.8f), d.Pick(needles), true);
        // Two mountains a side regardless of density: they form the skyline, not the roadside
        // planting.
        for (int k = 0; k < 2; ++k)
            Mountain(r.roadside, d, vec3(side * d.Range(80.0f, 130.0f), -1.0f, d.Range(20.0f, 130.0f)));
    }
}

void Tower(RoadGeometry& r, Dice& d, float x, float z, float side) {
    static constexpr vec4 kFacade[] = {{0.16f, 0.18f, 0.26f, 1},
                                       {0.20f, 0.21f, 0.27f, 1},
                                       {0.13f, 0.15f, 0.22f, 1},
                                       {0.24f, 0.22f, 0.28f, 1}};
    static constexpr vec4 kWindows[] = {
        {1.0f, 0.86f, 0.55f, 1}, {0.62f, 0.82f, 1.0f, 1}, {0.95f, 0.95f, 0.85f, 1}};
    // w and l are half sizes, h the full height. The spacing in City relies on their upper limits,
    // 8 and 10.
    const float w = d.Range(5.0f, 8.0f), l = d.Range(6.0f, 10.0f), h = d.Range(18.0f, 60.0f);
    const vec4 facade = d.Pick(kFacade), lit = d.Pick(kWindows);
    r.roadside.Box(vec3(x, h * 0.5f, z), vec3(w, h * 0.5f, l), facade);
    r.roadside.Box(vec3(x, h + 0.4f, z), vec3(w * 0.6f, 0.4f, l * 0.6f), Shade(facade, 0.8f));
    // Bands of windows, floor by floor, some floors dark; the road-facing side and the ends.
    for (float y = 3.0f; y < h - 1.5f; y += 3.2f) {
        // A dark floor uses one roll, a lit one two. The shortest tower, 18 high, has five floors,
        // at 3.0 up to 15.8.
        if (d.Chance(0.25f))
            continue;
        const vec4 c = Shade(lit, d.Range(0.55f, 1.0f));
        // Panels float 0.02 off the walls so that they do not flicker against them, and end 0.8
        // short of each corner.
        r.glow.Panel(vec3(x - side * (w + 0.02f), y, z), vec3(-side, 0, 0), l - 0.8f, 0.45f, c);
        r.glow.Panel(vec3(x, y, z - l - 0.02f), vec3(0, 0, -1), w - 0.8f, 0.45f, c);
        r.glow.Panel(vec3(x, y, z + l + 0.02f), vec3(0, 0, 1), w - 0.8f, 0.45f, c);
    }
    // A red beacon on the tall ones.
    if (h > 40.0f)
        r.glow.Box(vec3(x, h + 1.0f, z), vec3(0.2f, 0.2f, 0.2f), vec4(1.0f, 0.2f, 0.2f, 1.0f));
}

void Neon(RoadGeometry& r, Dice& d, float x, float z, float side) {
    static constexpr vec4 kNeon[] = {{1.0f, 0.2f, 0.75f, 1},
                                     {0.2f, 0.95f, 1.0f, 1},
                                     {1.0f, 0.85f, 0.2f, 1},
                                     {0.55f, 0.35f, 1.0f, 1},
                                     {0.3f, 1.0f, 0.5f, 1}};
    const vec4 c = d.Pick(kNeon);
    // The lowest possible board edge is 4.0 - 1.6 = 2.4, so the post below it never gets a
    // negative length.
    const float y = d.Range(4.0f, 9.0f), w = d.Range(1.5f, 3.5f), h = d.Range(0.8f, 1.6f);
    // A dark board with a glowing frame and two glowing bars of "lettering".
    r.roadside.Box(vec3(x, y, z), vec3(0.1f, h, w), vec4(0.05f, 0.05f, 0.08f, 1.0f));
    r.roadside.Box(vec3(x + side * 0.1f, (y - h) * 0.5f, z), vec3(0.08f, (y - h) * 0.5f, 0.08f),
                   vec4(0.2f, 0.2f, 0.22f, 1.0f));
    // The board is 0.1 thick to each side of x, so the glowing panels lie 0.02 in front of it.
    const float fx = x - side * 0.12f;
    const vec3 n(-side, 0, 0);
    r.glow.Panel(vec3(fx, y + h - 0.06f, z), n, w, 0.06f, c);
    r.glow.Panel(vec3(fx, y - h + 0.06f, z), n, w, 0.06f, c);
    r.glow.Panel(vec3(fx, y, z - w + 0.06f), n, 0.06f, h, c);
    r.glow.Panel(vec3(fx, y, z + w - 0.06f), n, 0.06f, h, c);
    r.glow.Panel(vec3(fx, y + h * 0.3f, z - w * 0.15f), n, w * 0.6f, h * 0.16f, d.Pick(kNeon));
    r.glow.Panel(vec3(fx, y - h * 0.3f, z + w * 0.1f), n, w * 0.45f, h * 0.16f, c);
}

void City(RoadGeometry& r, Dice& d, const MapTheme& t) {
    const float density = t.roadsideDensity;
    for (float side : {-1.0f, 1.0f}) {
        // A raised pavement with a kerb.
        const float x0 = side * 6.7f, x1 = side * 12.0f;
        // The pavement's top is at 0.16, just under the service road's 0.17. It is not moved with
        // the props, so on the right the service road covers it from x = 7.2 outwards.
        r.surface.Box(vec3((x0 + x1) * 0.5f, 0.08f, kSegmentLength * 0.5f),
                      vec3(std::abs(x1 - x0) * 0.5f, 0.08f, 75.0f), vec4(0.30f, 0.31f, 0.35f, 1.0f));
        // Six lamps, from 12.5 to 137.5. The light pool under each lies at 0.003, above the
        // asphalt and below the paint at 0.006, so the lines stay visible, and it fades to the
        // plain asphalt colour at its rim.
        for (float z = 0.0f; z < kSegmentLength; z += 25.0f) {
            Lamp(r, side * 7.2f, z + 12.5f, side, 8.0f, vec4(0.22f, 0.23f, 0.26f, 1.0f),
                 vec4(0.85f, 0.93f, 1.0f, 1.0f));
            // The pool of light each lamp throws on the road, brightest under its head.
            r.surface.Ring(vec3(side * 4.6f, 0.003f, z + 12.5f), 0.0f, 5.5f, 12, Shade(t.asphalt, 2.6f),
                           t.asphalt);
        }
        float z = d.Range(0.0f, 6.0f) + 10.0f;
        // Centres stay between 10 and 140, and a tower reaches at most 10 along z, so the front
        // row keeps within the segment.
        while (z < kSegmentLength - 10.0f) {
            // With a half width of at most 8 the facade stays at 16 or farther, clear of the signs
            // at 13.
            const float x = side * d.Range(24.0f, 30.0f);
            Tower(r, d, x, z, side);
            if (d.Chance(0.75f))
                Neon(r, d, side * 13.0f, z + d.Range(-3.0f, 3.0f), side);
            // The smallest gap, 20, equals twice the greatest half length, so front-row towers do
            // not overlap at density 1. A higher density can push them into each other.
            z += Gap(d, 20.0f, 26.0f, density);
        }
        for (int k = 0; k < Count(5, density); ++k)
            Tower(r, d, side * d.Range(45.0f, 70.0f), d.Range(12.0f, 138.0f), side);
    }
}

}  // namespace

RoadGeometry MakeRoadGeometry(int map, const MapTheme& theme, std::uint32_t seed) {
    RoadGeometry r;
    // The map number goes into the seed so that two maps given the same seed are laid out
    // differently. The cast makes a negative number wrap instead of being undefined.
    Dice dice(seed + static_cast<std::uint32_t>(map) * 7919u);
    RoadSurface(r, theme);
    Barrier(r, theme);
    const float density = theme.roadsideDensity;
    // The theme alone picks the roadside; map only affects the dice. A new Roadside value needs a
    // case here, or its road stays without props.
    switch (theme.roadside) {
        case Roadside::desert:
            Desert(r, dice, density);
            break;
        case Roadside::snow:
            Snow(r, dice, density);
            break;
        case Roadside::city:
            City(r, dice, theme);
            break;
        case Roadside::suburb:
            Suburb(r, dice, density);
            break;
    }
    // The right roadside steps back behind the service road (no prop of the left one reaches past the
    // road's middle, and every right one stands beyond it, lamp arms included).
    r.roadside.MoveBeyondX(2.0f, vec3(road::kServiceShift, 0.0f, 0.0f));
    // Same limit and distance as for roadside, so that lamp lights and lit windows stay on their
    // poles and houses. Both moves have to come after the props are built.
    r.glow.MoveBeyondX(2.0f, vec3(road::kServiceShift, 0.0f, 0.0f));
    // Goes into surface, which the two moves leave alone, so it is given in final coordinates.
    ServiceRoad(r, theme);
    return r;
}

}  // namespace game
