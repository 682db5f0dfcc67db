#pragma once
/// Self-driving cars for the scenes' backdrops: a catalogue car model fitted as a CarAI driver, put on its
/// route and sent round it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class LineRenderer;
class NavMesh;
}  // namespace engine

namespace game {

class CarAI;

struct DriverPlacement {
    std::string_view model = "sedan";  ///< a catalogue model name
    float hue = 0.0f;                  ///< paint, as the garage's
    float metallic = 0.5f;
    int startPoint = 1;      ///< the route point it heads for first; it starts on the leg leading there
    float along = 0.5f;      ///< how far along that leg it starts, 0..1
    int maxRpm = 150;        ///< its cruising wheel speed
    std::uint32_t seed = 1;  ///< its own random stream
};

/// The group the cars of a scene share: their physics layer, and the tag each car carries and stops behind.
struct DriverGroup {
    int layer = 0;
    std::string tag = "Driver";
    float sensorLength = 4.0f;
};

/// The layer of the scenes' self-driving cars and the ground they drive on: it meets no other layer, so they
/// never touch the player, the traffic or the barriers.
inline constexpr int kSelfDriverLayer = 11;
/// Sets kSelfDriverLayer to collide with itself only.
void IsolateDriverLayer();

/// The route as a line renderer under `parent`: a loop, drawn only in the debug view.
engine::LineRenderer& BuildRouteLine(engine::GameObject& parent, std::span<const glm::vec3> points);

CarAI& PlaceDriver(engine::GameObject& parent, const DriverPlacement& placement, const DriverGroup& group,
                   engine::NavMesh& mesh, engine::LineRenderer& route);

/// The studio's cruisers: three cars on a ring round the turntable, beyond the light stands, the faster ones
/// held behind the slower by their sensors. Builds their floor, obstacles and mesh under `parent`.
void BuildStudioDrivers(engine::GameObject& parent);

struct MapTheme;

/// A level's service road: a divided two-lane road on the right beyond the roadside, from just behind the
/// start to some 240 m ahead, with a paved turn at each end, where two cars drive round and round in the
/// map's traffic style. Switched off once the player has left it well behind.
void BuildServiceRoad(const MapTheme& theme);

}  // namespace game
