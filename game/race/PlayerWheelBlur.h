#pragma once
/// Gives the wheel blur of the player's car the car's own speed in km/h, so its wheels blur as it drives
/// (and go sharp again as it slows, also after a crash while it coasts).

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class VehicleController;
}

namespace game {

class WheelBlurringController;

class PlayerWheelBlur : public engine::Component {
public:
    std::vector<WheelBlurringController*> wheels;  ///< editor references

    void Start() override;
    void Update() override;

private:
    engine::VehicleController* car_ = nullptr;
};

}  // namespace game
