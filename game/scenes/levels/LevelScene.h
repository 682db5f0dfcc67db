#pragma once
/// The four level scenes "lv_0" … "lv_3": one builder, one map each.

namespace engine {
class Scene;
}

namespace game {

/// Builds the level of map 0..3: the road pool with its markers, barriers and dead zones, the traffic pool,
/// the player's spawn point and car model, the cameras, the driving display and the start-up list.
void BuildLevel(engine::Scene& scene, int map);

}  // namespace game
