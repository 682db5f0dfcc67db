#pragma once
/// Points the level's virtual camera at the player's car.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace game {

namespace standin {
class VirtualCamera;
}

class CarCamera : public engine::Component, public Initialization {
public:
    standin::VirtualCamera* camera_0 = nullptr;  ///< editor reference

    /// Follow and look-at targets become the player car (spawned before this runs).
    void Init() override;
};

}  // namespace game
