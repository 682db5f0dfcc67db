#pragma once
// The geometry of one 150-unit road segment of a map, before it becomes meshes.

#include <cstdint>

#include <glm/vec3.hpp>

#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/ModelGeometry.h"

namespace game {

/// Measures of the road every map shares (world units; the segment runs from z = 0 to z = kSegmentLength).
namespace road {
inline constexpr float kSegmentLength = 150.0f;
inline constexpr float kLaneX[4] = {3.8f, 1.3f, -1.3f, -3.8f};
inline constexpr float kLaneWidth = 2.5f;
inline constexpr float kAsphaltHalfWidth = 5.6f;  ///< the paved surface
inline constexpr float kEdgeLineX = 5.1f;         ///< centre of the solid edge lines
inline constexpr float kBarrierX = 6.1f;          ///< centre of each barrier (left at -x, right at +x)
inline constexpr glm::vec3 kBarrierHalfExtents{0.25f, 0.45f, 75.0f};  ///< about the barrier object's origin
inline constexpr float kDashLength = 4.0f;  ///< lane dashes: 4 painted, 6 bare, 15 to a segment
inline constexpr float kDashPeriod = 10.0f;
/// The service road beyond the right barrier: its edges and its raised top. The right roadside stands
/// kServiceShift farther out than the left, clear of it.
inline constexpr float kServiceRoadX0 = 7.2f;
inline constexpr float kServiceRoadX1 = 22.2f;
inline constexpr float kServiceRoadTop = 0.17f;
inline constexpr float kServiceShift = 15.0f;
}  // namespace road

struct RoadGeometry {
    ModelGeometry surface;   ///< asphalt, lines, shoulders, ground (lit)
    ModelGeometry roadside;  ///< props (lit)
    ModelGeometry glow;      ///< lamps, lit windows, neon (unlit)
    ModelGeometry barrier;   ///< one barrier about its own centre (the same shape on both sides)
};

/// Builds map `map`'s segment; `seed` varies the props so that a pool of segments does not look repeated.
RoadGeometry MakeRoadGeometry(int map, const MapTheme& theme, std::uint32_t seed);

}  // namespace game
