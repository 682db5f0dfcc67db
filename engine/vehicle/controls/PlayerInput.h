#pragma once
/// Drives the active player vehicle from the keyboard, game controllers and automation holds (through Input)
/// and from the on-screen controls, whichever is pushed harder, every frame.

#include "engine/core/Component.h"

namespace engine {

class PlayerInput : public Component {
public:
    void Update() override;
};

}  // namespace engine
