#pragma once
/// The near-miss trigger on the player's car: every entry of a traffic car raises `dangerCollision`, until
/// the run ends.

#include "engine/core/Component.h"

namespace game {

class DangerCollision : public engine::Component {
public:
    bool crash = false;  ///< set once the run has ended

    DangerCollision();  ///< listens to its events while enabled
    void OnTriggerEnter(engine::Collider& other) override;
    void Crash() { crash = true; }
};

}  // namespace game
