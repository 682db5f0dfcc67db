#pragma once
/// A trigger volume off the road or on a barrier's face: a body or the car's crash trigger entering it raises
/// `crash`, whatever its layer and even after a crash. Other trigger volumes (the near-miss sensor) pass.

#include "engine/core/Component.h"

namespace game {

class DeadZone : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
