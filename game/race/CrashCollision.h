#pragma once
/// The crash trigger on the player's car: the first layer 8 or 9 collider to enter it raises `crash`.

#include "engine/core/Component.h"

namespace game {

class CrashCollision : public engine::Component {
public:
    static constexpr int kTrafficLayer = 8;
    static constexpr int kObstacleLayer = 9;

    bool crash = false;  ///< set by the first `crash` of the run

    CrashCollision();  ///< listens to its events while enabled
    void OnTriggerEnter(engine::Collider& other) override;
    void Crash() { crash = true; }
};

}  // namespace game
