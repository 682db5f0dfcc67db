#pragma once
/// Fits a car object with what a self-driving car needs: a rigid body with a box for its body, four wheel
/// colliders under the model's wheels, the nose point, a CarAI driving them and, if asked, a sensor ahead
/// that holds the car behind anything tagged `sensorTag`. The scene draws the model first and passes its
/// measures; it then gives the driver its mesh and route (CarAI::navMesh, CarAI::Init).

#include <array>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

class CarAI;
class SensorManager;

struct DriverCarBuild {
    glm::vec3 bodyCenter{0.0f, 0.7f, 0.0f};  ///< the model's box in the car's frame; its bottom is the ground
    glm::vec3 bodyHalfExtents{0.9f, 0.7f, 2.1f};
    std::array<glm::vec3, 4> wheelCentres{glm::vec3(-0.8f, 0.34f, 1.35f), glm::vec3(0.8f, 0.34f, 1.35f),
                                          glm::vec3(-0.8f, 0.34f, -1.35f), glm::vec3(0.8f, 0.34f, -1.35f)};
    float wheelRadius = 0.34f;
    /// The model's wheels (front left, front right, rear left, rear right), placed every step; optional.
    std::array<engine::GameObject*, 4> visibleWheels{};
    float massKg = 1200.0f;
    int layer = 0;              ///< the car's physics layer: its body and its sensor
    std::string sensorTag;      ///< empty: no sensor
    float sensorLength = 4.5f;  ///< reach of the sensor ahead of the nose, m
};

struct DriverCar {
    CarAI* ai = nullptr;
    SensorManager* sensor = nullptr;  ///< nullptr without a sensor tag
};

DriverCar EquipDriverCar(engine::GameObject& car, const DriverCarBuild& build);

}  // namespace game
