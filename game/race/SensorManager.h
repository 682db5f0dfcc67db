#pragma once
/// On a trigger volume of a self-driving car: holds the car (CarAI::move) while an object tagged `tagName`
/// is inside the volume, and lets it drive on when that object leaves.

#include <string>

#include "engine/core/Component.h"

namespace game {

class CarAI;

class SensorManager : public engine::Component {
public:
    std::string tagName;  ///< editor data
    CarAI* carAI = nullptr;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
