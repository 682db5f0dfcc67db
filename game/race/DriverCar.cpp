#include "game/race/DriverCar.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/race/CarAI.h"
#include "game/race/SensorManager.h"

namespace game {

namespace {
constexpr const char* kWheelNames[4] = {"collider_fl", "collider_fr", "collider_rl", "collider_rr"};
}

DriverCar EquipDriverCar(engine::GameObject& car, const DriverCarBuild& build) {
    car.SetLayer(build.layer);
    // The body's box stops above the wheels' bottoms: the wheels alone touch the ground.
    const float bottom = build.bodyCenter.y - build.bodyHalfExtents.y;
    const float top = build.bodyCenter.y + build.bodyHalfExtents.y;
    const float floor = bottom + build.wheelRadius * 1.2f;
    car.AddComponent<engine::BoxCollider>(
        glm::vec3(build.bodyCenter.x, 0.5f * (floor + top), build.bodyCenter.z),
        glm::vec3(2.0f * build.bodyHalfExtents.x, top - floor, 2.0f * build.bodyHalfExtents.z));
    engine::Rigidbody& body = car.AddComponent<engine::Rigidbody>();
    body.SetMass(build.massKg);

    CarAI& ai = car.AddComponent<CarAI>();
    std::array<engine::WheelCollider*, 4> wheels{};
    for (size_t i = 0; i < 4; ++i) {
        engine::GameObject& w = engine::GameObject::Create(kWheelNames[i], &car.transform());
        engine::WheelCollider& wheel = w.AddComponent<engine::WheelCollider>();
        wheel.radius = build.wheelRadius;
        // At rest the springs carry a quarter of the car each: the top sits that much above the model's
        // wheel, so the car stands at the height it was drawn.
        const float sag = build.massKg * -engine::PhysicsWorld::kGravity / 4.0f / wheel.spring;
        w.transform().SetLocalPosition(build.wheelCentres[i] +
                                       glm::vec3(0.0f, wheel.suspensionDistance - sag, 0.0f));
        wheels[i] = &wheel;
    }
    ai.frontLeft = wheels[0];
    ai.frontRight = wheels[1];
    ai.backLeft = wheels[2];
    ai.backRight = wheels[3];
    ai.wheelFL = build.visibleWheels[0];
    ai.wheelFR = build.visibleWheels[1];
    ai.wheelBL = build.visibleWheels[2];
    ai.wheelBR = build.visibleWheels[3];

    const float nose = build.bodyCenter.z + build.bodyHalfExtents.z;
    engine::GameObject& front = engine::GameObject::Create("carFront", &car.transform());
    front.transform().SetLocalPosition({build.bodyCenter.x, build.wheelRadius, nose});
    ai.carFront = &front;

    DriverCar out{&ai, nullptr};
    if (!build.sensorTag.empty()) {
        engine::GameObject& sensor = engine::GameObject::Create("sensor", &car.transform());
        sensor.SetLayer(build.layer);
        // It spans the height of the cars' boxes, from the same floor up: what it looks for lies wholly in
        // there, and it stays clear of the ground, which would otherwise make a contact pair every step.
        sensor.AddComponent<engine::BoxCollider>(
            glm::vec3(build.bodyCenter.x, 0.5f * (floor + top), nose + 0.5f * build.sensorLength),
            glm::vec3(2.0f * build.bodyHalfExtents.x, top - floor, build.sensorLength), true);
        out.sensor = &sensor.AddComponent<SensorManager>();
        out.sensor->tagName = build.sensorTag;
    }
    return out;
}

}  // namespace game
