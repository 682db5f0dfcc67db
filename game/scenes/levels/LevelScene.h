#pragma once
/// The four level scenes "lv_0" … "lv_3": one builder, one map each.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct Car;

/// The player cars' handling curve. The stats' multipliers scale the pull at rest (`kPlayerAcceleration`,
/// m/s²), and the top-speed rating (stat × 5) maps to a top speed of kTopSpeedBaseKmh + kTopSpeedShare ×
/// rating: the starter tops out near 145 km/h, the last car near 250, and four top-speed levels add about 22.
inline constexpr float kPlayerAcceleration = 11.5f;
/// Full-brake deceleration before the brakes' multiplier, m/s²: about 7 for the starter, 12 for the last car.
inline constexpr float kPlayerBrakeDeceleration = 14.0f;
inline constexpr float kTopSpeedBaseKmh = 135.0f;
inline constexpr float kTopSpeedShare = 0.27f;

/// The player's car of an owned record, as the vehicle package spawns it in a run: the catalogue model in its
/// shared paint, body box, wheels, handling curve and sensors.
engine::GameObject& BuildPlayerCar(const Car& owned);

/// Builds the level of map 0..3: the road pool with its markers, barriers and dead zones, the traffic pool,
/// the player's spawn point and car model, the cameras, the driving display and the start-up list.
void BuildLevel(engine::Scene& scene, int map);

}  // namespace game
