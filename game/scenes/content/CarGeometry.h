#pragma once
// The geometry of a car before it becomes meshes: one soup per material, one wheel, and where the wheels go.

#include <array>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/scenes/content/CarStyle.h"
#include "game/scenes/content/ModelGeometry.h"
#include "game/scenes/content/TrafficKind.h"

namespace game {

struct CarGeometry {
    ModelGeometry body;    ///< painted panels (vertex colour multiplies the paint)
    ModelGeometry glass;   ///< windows
    ModelGeometry trim;    ///< black plastic, chrome, tyres' wells, plates (own vertex colours)
    ModelGeometry lights;  ///< head, tail and indicator lamps (own vertex colours, unlit)
    ModelGeometry wheel;   ///< one wheel about its own centre, axle along x
    std::array<glm::vec3, 4> wheelCentres{};  ///< fl, fr, rl, rr
    glm::vec3 boundsMin{0.0f};                ///< the whole car, wheels included
    glm::vec3 boundsMax{0.0f};
};

/// Builds a style's car; `bodyTint` is the vertex colour of the painted panels (white for a shared paint).
CarGeometry MakeCarGeometry(const CarStyle& style, const glm::vec4& bodyTint = glm::vec4(1.0f));

/// Builds a traffic vehicle with its body in `bodyColor` (baked into the vertex colours).
CarGeometry MakeTrafficGeometry(TrafficKind kind, const glm::vec4& bodyColor);

/// The muted real-world body colours of traffic; `index` wraps.
glm::vec4 TrafficColor(TrafficKind kind, int index);

/// The common palette of trim colours.
namespace palette {
inline constexpr glm::vec4 kBlackTrim{0.09f, 0.09f, 0.10f, 1.0f};
inline constexpr glm::vec4 kChrome{0.80f, 0.82f, 0.86f, 1.0f};
inline constexpr glm::vec4 kTyre{0.10f, 0.10f, 0.11f, 1.0f};
inline constexpr glm::vec4 kRim{0.72f, 0.74f, 0.78f, 1.0f};
inline constexpr glm::vec4 kDarkRim{0.20f, 0.21f, 0.23f, 1.0f};
inline constexpr glm::vec4 kWell{0.05f, 0.05f, 0.06f, 1.0f};
inline constexpr glm::vec4 kHeadlight{1.0f, 0.97f, 0.86f, 1.0f};
inline constexpr glm::vec4 kTailLight{0.95f, 0.08f, 0.10f, 1.0f};
inline constexpr glm::vec4 kIndicator{1.0f, 0.58f, 0.10f, 1.0f};
inline constexpr glm::vec4 kPlate{0.93f, 0.93f, 0.90f, 1.0f};
inline constexpr glm::vec4 kGlass{0.10f, 0.13f, 0.17f, 1.0f};
}  // namespace palette

}  // namespace game
