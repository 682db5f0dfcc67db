#pragma once
/// The control-mode buttons and the camera button of a run: applies the saved mode and view at start, and
/// stores and applies the player's changes.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

class UICarControl : public engine::Component, public Initialization {
public:
    // Editor references, indexed by control mode.
    std::array<engine::Image*, 4> contol_button{};
    std::array<engine::Image*, 4> contol_icon{};
    std::string active_sprite;
    std::string noActive_sprite;

    /// Applies the saved control mode, then the saved camera view.
    void Init() override;

    void ControlGyro() { ChoseControl(0); }
    void ControlJoystick() { ChoseControl(1); }
    void ControlSteeringWheel() { ChoseControl(2); }
    void ControlTouchScreen() { ChoseControl(3); }
    /// Steps the camera view 0 -> 1 -> 2 -> 0.
    void Camera();

private:
    void ChoseControl(int mode);
    void ShowCarControl();
    void CameraActive();
};

}  // namespace game
