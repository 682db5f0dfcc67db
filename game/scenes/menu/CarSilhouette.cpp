/*
 * Paints a side view of a car from flat quads, triangles, rectangles and circles, taking its
 * measures from a body style looked up by name. Draw first fits the car to the rectangle, then
 * places the parts through one mapping from car coordinates to the screen. Later shapes cover
 * earlier ones, so the order runs from the shadow through body, cabin and glass to the wheels.
 * Open-wheel styles take a branch of their own and share only the shadow and the wheels with the
 * rest.
 */
#include "game/scenes/menu/CarSilhouette.h"

#include <algorithm>

#include "engine/ui/UiPainter.h"
#include "game/scenes/content/CarStyle.h"

namespace game {

namespace {

using glm::vec2;
using glm::vec4;

// Brightness and opacity scale separately, so a part darkened with alpha 1 stays as opaque as the
// paint.
vec4 Shade(vec4 c, float k, float alpha) {
    return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

}  // namespace

void CarSilhouette::Draw(engine::UiPainter& p, const engine::UiRect& r, float alpha) {
    const vec4 paint = DrawColour(alpha);
    if (paint.a <= 0.0f)
        return;
    // An unknown name falls back to the hatch, which is dereferenced unchecked, so the styles must
    // keep an entry of that name.
    const CarStyle* found = FindCarStyle(model_);
    const CarStyle& c = found ? *found : *FindCarStyle("hatch");
    const vec2 size = r.size();
    // Facing right: +z (forward) runs to +x; heights run up from the ground line.
    const float s = std::min(size.x * 0.92f / c.length, size.y * 0.9f / (c.roofHeight + 0.1f));
    const float cx = r.min.x + size.x * 0.5f;
    const float ground = r.min.y + size.y * 0.08f;
    // Takes z along the car, 0 at mid-length, and height h above the ground. In a 460 x 200
    // rectangle, a car 4 long with its roof at 1.4 gets s = min(105.8, 120) = 105.8, so its nose
    // lands 441.6 from the left edge.
    const auto at = [&](float z, float h) { return vec2(cx + z * s, ground + h * s); };
    const float nose = c.length * 0.5f, tail = -c.length * 0.5f;
    const vec4 glass{0.09f, 0.12f, 0.18f, paint.a};
    const vec4 dark{0.05f, 0.05f, 0.06f, paint.a};

    // The soft shadow under the car.
    p.Rect({at(tail - 0.1f, -0.06f), at(nose + 0.1f, 0.04f)}, {0.0f, 0.0f, 0.0f, 0.35f * paint.a}, 0.05f * s);

    if (c.openWheel) {
        // A single-seater: a low tub, a nose cone, the driver's hoop and the wings at both ends.
        p.Quad(at(tail + 0.4f, c.rideHeight), at(nose - 0.2f, c.rideHeight), at(nose - 0.2f, c.noseHeight),
               at(tail + 0.4f, c.deckHeight), paint);
        p.Triangle(at(nose - 0.2f, c.rideHeight), at(nose, c.rideHeight + 0.05f),
                   at(nose - 0.2f, c.noseHeight), paint);
        p.Quad(at(c.cabinRear, c.deckHeight), at(c.cabinFront, c.cowlHeight), at(c.roofFront, c.roofHeight),
               at(c.roofRear, c.roofHeight), Shade(paint, 0.7f, 1.0f));
        p.Rect({at(tail, c.tailHeight + 0.1f), at(tail + 0.45f, c.tailHeight + 0.22f)}, dark);
        p.Rect({at(tail + 0.15f, c.deckHeight), at(tail + 0.25f, c.tailHeight + 0.12f)}, dark);
        p.Rect({at(nose - 0.35f, c.rideHeight - 0.02f), at(nose + 0.05f, c.rideHeight + 0.06f)}, dark);
    } else {
        // The lower body in three slabs: boot, cabin, bonnet.
        const float stations[4] = {tail, c.cabinRear, c.cabinFront, nose};
        // Heights at the matching stations: slab i runs from entry i to entry i + 1, so neighbours
        // share an edge and the top line has no step.
        const float tops[4] = {c.tailHeight, c.deckHeight, c.cowlHeight, c.noseHeight};
        for (int i = 0; i < 3; ++i)
            p.Quad(at(stations[i], c.rideHeight), at(stations[i + 1], c.rideHeight),
                   at(stations[i + 1], tops[i + 1]), at(stations[i], tops[i]), paint);
        // A darker sill along the bottom gives the body its depth.
        p.Rect({at(tail, c.rideHeight), at(nose, c.rideHeight + 0.12f)}, Shade(paint, 0.62f, 1.0f));
        if (c.openTop) {
            // A roadster: only the windscreen and a roll hoop stand above the body.
            p.Quad(at(c.cabinFront, c.cowlHeight), at(c.cabinFront - 0.2f, c.roofHeight),
                   at(c.cabinFront - 0.3f, c.roofHeight), at(c.cabinFront - 0.2f, c.cowlHeight), glass);
            p.Quad(at(c.cabinRear + 0.1f, c.deckHeight), at(c.cabinRear + 0.2f, c.roofHeight - 0.1f),
                   at(c.cabinRear + 0.35f, c.roofHeight - 0.1f), at(c.cabinRear + 0.35f, c.deckHeight), dark);
        } else {
            // The cabin in paint with its glass set in.
            p.Quad(at(c.cabinRear, c.deckHeight), at(c.cabinFront, c.cowlHeight),
                   at(c.roofFront, c.roofHeight), at(c.roofRear, c.roofHeight), paint);
            // The glass inset, in the style's own units, so the frame of paint scales with the
            // car; it is doubled lengthwise at the foot of the cabin.
            const float in = 0.08f;
            p.Quad(at(c.cabinRear + in * 2.0f, c.deckHeight + in * 0.5f),
                   at(c.cabinFront - in * 2.0f, c.cowlHeight + in * 0.5f),
                   at(c.roofFront - in, c.roofHeight - in), at(c.roofRear + in, c.roofHeight - in), glass);
            // The pillar between the doors.
            const float b = (c.roofFront + c.roofRear) * 0.5f;
            // Has to follow the glass, which would otherwise cover it.
            p.Quad(at(b - 0.05f, c.deckHeight), at(b + 0.05f, c.deckHeight), at(b + 0.05f, c.roofHeight),
                   at(b - 0.05f, c.roofHeight), paint);
        }
        // Lights at both ends.
        p.Rect({at(nose - 0.08f, tops[3] - 0.16f), at(nose, tops[3] - 0.04f)}, {1.0f, 0.95f, 0.75f, paint.a});
        p.Rect({at(tail, tops[0] - 0.18f), at(tail + 0.08f, tops[0] - 0.05f)}, {0.9f, 0.1f, 0.1f, paint.a});
        if (c.spoiler == Spoiler::Wing || c.spoiler == Spoiler::BigWing) {
            // Height of the blade's underside above the boot; the strut ends at the same height,
            // so the two meet whichever wing is chosen.
            const float lift = c.spoiler == Spoiler::BigWing ? 0.3f : 0.18f;
            p.Rect({at(tail + 0.05f, c.tailHeight + lift), at(tail + 0.55f, c.tailHeight + lift + 0.07f)},
                   dark);
            p.Rect({at(tail + 0.3f, c.tailHeight), at(tail + 0.36f, c.tailHeight + lift)}, dark);
        } else if (c.spoiler == Spoiler::Ducktail) {
            // Highest at the very tail, sloping down to boot level 0.4 further forward.
            p.Triangle(at(tail, c.tailHeight), at(tail + 0.4f, c.tailHeight), at(tail, c.tailHeight + 0.1f),
                       paint);
        }
    }
    // Wheels: tyre, rim, hub.
    for (float side : {-0.5f, 0.5f}) {
        // The rear wheel comes first, then the front. With the centre one radius up, the tyre just
        // touches the ground line.
        const vec2 centre = at(c.wheelCentreZ + side * c.wheelbase, c.wheelRadius);
        p.Circle(centre, c.wheelRadius * s, dark);
        p.Circle(centre, c.wheelRadius * s * 0.62f, {0.76f, 0.78f, 0.82f, paint.a});
        p.Circle(centre, c.wheelRadius * s * 0.2f, {0.35f, 0.37f, 0.4f, paint.a});
    }
}

}  // namespace game
