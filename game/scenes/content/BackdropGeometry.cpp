#include "game/scenes/content/BackdropGeometry.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace game {

BackdropGeometry MakeBackdropGeometry() {
    using glm::vec3;
    using glm::vec4;
    BackdropGeometry b;
    // Floor: a pool of light under the car fading through rings into the horizon colour.
    const vec4 pool(0.30f, 0.34f, 0.44f, 1.0f), mid(0.16f, 0.19f, 0.27f, 1.0f), edge = studio::kHorizon;
    // The floor leaves a hole under the turntable: the plate is hollow and the car's reflection lives inside.
    b.plateRadius = 3.2f;
    b.floor.Ring(vec3(0), b.plateRadius - 0.05f, 4.5f, 48, pool, glm::mix(pool, mid, 0.5f));
    b.floor.Ring(vec3(0), 4.5f, 10.0f, 48, glm::mix(pool, mid, 0.5f), mid);
    b.floor.Ring(vec3(0), 10.0f, 22.0f, 48, mid, edge);
    b.floor.Ring(vec3(0), 22.0f, 60.0f, 48, edge, edge);

    // Turntable: a low dark plate with a bevelled rim and an orange ring of light around its foot.
    b.standHeight = 0.14f;
    const vec4 rim(0.13f, 0.14f, 0.17f, 1.0f);
    b.turntable.Cone(vec3(0, -0.02f, 0), b.plateRadius, 0.16f, 48, rim, b.plateRadius - 0.02f, false);
    b.turntable.Ring(vec3(0, b.standHeight, 0), b.plateRadius - 0.25f, b.plateRadius - 0.02f, 48, rim, rim);
    b.plateTop.Disc(vec3(0, b.standHeight, 0), b.plateRadius - 0.25f, 48, vec4(0.20f, 0.22f, 0.28f, 1.0f),
                    vec4(0.16f, 0.17f, 0.22f, 1.0f));
    b.glow.Ring(vec3(0, 0.005f, 0), 3.22f, 3.34f, 64, studio::kAccent, studio::kAccent);
    b.glow.Ring(vec3(0, 0.152f, 0), 2.9f, 2.95f, 64, vec4(0.9f, 0.92f, 1.0f, 1.0f),
                vec4(0.9f, 0.92f, 1.0f, 1.0f));

    // Three soft boxes aimed at the car: key light left, fill right, a long strip behind; each a glowing
    // panel in a dark frame on a stand.
    struct Softbox {
        vec3 at;
        float halfW, halfH;
    };
    const Softbox boxes[] = {{vec3(-5.6f, 2.6f, 3.0f), 0.75f, 1.1f},
                             {vec3(5.8f, 2.3f, 3.6f), 0.6f, 0.9f},
                             {vec3(0.0f, 3.4f, 7.5f), 2.6f, 0.28f}};
    const vec4 frame(0.08f, 0.08f, 0.10f, 1.0f), panel(1.0f, 0.98f, 0.94f, 1.0f);
    for (const Softbox& s : boxes) {
        // Turn +z towards the car's middle: yaw about y, then a downward tilt about x.
        const vec3 to = vec3(0, 0.7f, 0) - s.at;
        const float yaw = std::atan2(to.x, to.z), tilt = std::atan2(-to.y, std::hypot(to.x, to.z));
        const glm::quat q = glm::angleAxis(yaw, vec3(0, 1, 0)) * glm::angleAxis(tilt, vec3(1, 0, 0));
        const vec3 normal = q * vec3(0, 0, 1);
        b.rigging.Box(s.at - normal * 0.12f, vec3(s.halfW + 0.07f, s.halfH + 0.07f, 0.1f), frame, q);
        ModelGeometry face;
        face.Panel(vec3(0), vec3(0, 0, 1), s.halfW, s.halfH, panel);
        b.glow.Append(face, glm::translate(glm::mat4(1.0f), s.at) * glm::mat4_cast(q));
        // A stand to the floor with a round foot.
        const vec3 foot(s.at.x, 0.0f, s.at.z);
        b.rigging.Beam(s.at - normal * 0.2f, foot - normal * 0.2f, 0.06f, frame);
        b.rigging.Cylinder(foot - normal * 0.2f + vec3(0, 0.03f, 0), vec3(0, 1, 0), 0.45f, 0.06f, 10, frame);
        // The panel's soft reflection on the floor: a faint lighter patch in front of it.
        const vec3 spot = s.at + normal * s.at.y * 0.6f;
        b.floor.Ring(vec3(spot.x, 0.004f, spot.z), 0.0f, 1.4f, 16, vec4(0.36f, 0.40f, 0.50f, 1.0f),
                     glm::mix(pool, mid, 0.5f));
    }
    return b;
}

}  // namespace game
