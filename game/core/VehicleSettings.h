#pragma once
/// Stand-in for the global settings of the vehicle package until it exists: the mobile control type, whether
/// the on-screen controls are on, and the mixer group of its sounds. The vehicle module takes these over.

#include <string>

namespace game {

/// Values match `Save_json::controlCar`.
enum class MobileControlType : int { gyro = 0, joystick = 1, steeringWheel = 2, touchScreen = 3 };

class VehicleSettings {
public:
    static inline MobileControlType mobileControlType = MobileControlType::gyro;
    static inline bool mobileControlsOn = false;
    /// Mixer group every vehicle sound plays through.
    static inline std::string mixerGroup;
};

}  // namespace game
