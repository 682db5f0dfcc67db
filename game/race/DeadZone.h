#pragma once
/// A trigger volume off the road: anything entering it raises `crash`.

#include "engine/core/Component.h"

namespace game {

class DeadZone : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
