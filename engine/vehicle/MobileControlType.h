#pragma once

namespace engine {

/// How the on-screen controls steer, numbered as the game stores its control mode.
enum class MobileControlType { Tilt = 0, Joystick = 1, SteeringWheel = 2, Buttons = 3 };

}  // namespace engine
