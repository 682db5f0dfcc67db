#pragma once
/// Keeps four road segments laid end to end along z and, on each `endRoadPoint`, moves the oldest one to the
/// front: an endless road from a small pool, with nothing created while driving.

#include <vector>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class GameObject;
}

namespace game {

class RoadHandler : public engine::Component, public Initialization {
public:
    static constexpr float kSegmentLength = 150.0f;
    static constexpr int kPlaced = 4;

    /// The segments (editor data); a segment's index here is its identity. Eight empty slots until the scene
    /// sets it.
    std::vector<engine::GameObject*> road = std::vector<engine::GameObject*>(8, nullptr);
    std::vector<engine::GameObject*> noUseRoadList;  ///< inactive, free to be placed
    std::vector<engine::GameObject*> useRoadList;    ///< placed and active, oldest first

    /// Pools every segment and lays four at z = 0, 150, 300, 450.
    void Init() override;
    RoadHandler();  ///< listens to its events while enabled

    /// Retires the oldest segment and lays one 450 ahead of segment `n`.
    void NextRoad(int n);

private:
    void UseRoad(float z);
};

}  // namespace game
