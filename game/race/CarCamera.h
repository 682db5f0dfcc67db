#pragma once
/// Points the level's virtual camera at the player's car.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class CarCamera : public engine::Component, public Initialization {
public:
    engine::VirtualCamera* camera_0 = nullptr;  ///< editor reference

    /// Follow and look-at targets become the player car (spawned before this runs).
    void Init() override;
};

}  // namespace game
