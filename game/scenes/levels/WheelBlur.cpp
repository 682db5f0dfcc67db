#include "game/scenes/levels/WheelBlur.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/race/PlayerWheelBlur.h"
#include "game/race/WheelBlurringController.h"
#include "game/scenes/content/Content.h"

namespace game {

namespace {

// The smear of a spinning wheel: the tyre's dark band and the rim's lighter blur across the face.
std::shared_ptr<engine::Mesh> BlurDisc(float radius) {
    engine::MeshBuilder b;
    const float width = radius * 0.68f;
    b.Cylinder(radius * 1.01f, width, 24, {0.09f, 0.09f, 0.1f, 1.0f});
    b.Cylinder(radius * 0.66f, width * 1.04f, 24, {0.55f, 0.56f, 0.58f, 1.0f});
    return b.Build();
}

}  // namespace

void AddWheelBlur(const CarModel& built) {
    if (!built.root || !built.root->transform().parent() || built.wheelRadius <= 0.0f)
        return;
    engine::GameObject& car = built.root->transform().parent()->gameObject();
    // Shared by the four blurred wheels, as the blur's second material is meant to be.
    auto blur = engine::Material::Create("Transparent");
    blur->name = "wheel_blur";
    blur->SetFloat("_Glossiness", 0.2f);
    blur->SetFloat("_Transparency", 0.0f);
    const std::shared_ptr<engine::Mesh> disc = BlurDisc(built.wheelRadius);
    PlayerWheelBlur& feed = car.AddComponent<PlayerWheelBlur>();
    for (engine::GameObject* wheel : built.wheels) {
        auto* renderer = wheel ? wheel->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!renderer)
            continue;
        // The vehicle turns the wheel object; its look moves into a child that can be hidden on its own.
        engine::GameObject& sharp = engine::GameObject::Create("wheel_sharp", &wheel->transform());
        sharp.AddComponent<engine::MeshRenderer>(renderer->mesh, renderer->sharedMaterial());
        renderer->SetEnabled(false);
        engine::GameObject& blurred = engine::GameObject::Create("wheel_blur", &wheel->transform());
        auto& look =
            blurred.AddComponent<engine::MeshRenderer>(disc, engine::Material::Create("Transparent"));
        look.sharedMaterials.push_back(blur);
        WheelBlurringController& controller = wheel->AddComponent<WheelBlurringController>();
        controller.regularWheel = &sharp;
        controller.blurredWheel = &blurred;
        feed.wheels.push_back(&controller);
    }
}

}  // namespace game
