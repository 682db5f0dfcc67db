#include "game/scenes/menu/MenuBackdrop.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessing.h"
#include "game/menu/KeepHorizontalView.h"
#include "game/race/GraphicsHandler.h"
#include "game/scenes/content/PostProfiles.h"
#include "game/scenes/menu/Drivers.h"

namespace game {

namespace {
constexpr float kShowYawDegrees = -150.0f;  // the garage's resting turn of the car
}

MenuBackdrop BuildMenuBackdrop3D(GraphicsHandler*& out) {
    engine::GameObject& studio = engine::GameObject::Create("Backdrop");
    MenuBackdrop backdrop = BuildMenuBackdrop(studio);
    BuildStudioDrivers(studio);
    engine::GameObject& eye = engine::GameObject::Create("MenuCamera");
    eye.AddComponent<engine::Camera>();
    eye.AddComponent<KeepHorizontalView>();  // the car stays between the side panels on a 4:3 screen
    // The graphics level shows in the studio at once: the settings' choice switches these live.
    GraphicsHandler& graphics = engine::GameObject::Create("GraphicsHandler").AddComponent<GraphicsHandler>();
    graphics.postProcessLayer = &eye.AddComponent<engine::PostProcessLayer>();
    graphics.postProcessVolume =
        &engine::GameObject::Create("PostProcess").AddComponent<engine::PostProcessVolume>();
    graphics.medium = MediumProfile(-1);
    graphics.ultra = UltraProfile(-1);
    // The studio's camera place; the turntable shows the car's front three-quarters to it, as the garage
    // does.
    const glm::vec3 position{0.0f, 1.6f, -6.5f}, target{0.0f, 0.7f, 0.0f};
    const glm::vec3 f = glm::normalize(target - position);
    eye.transform().SetPosition(position);
    eye.transform().SetRotation(glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0)) *
                                glm::angleAxis(-std::asin(f.y), glm::vec3(1, 0, 0)));
    if (backdrop.turntable)
        backdrop.turntable->transform().SetLocalEulerAngles({0.0f, kShowYawDegrees, 0.0f});
    out = &graphics;
    return backdrop;
}

}  // namespace game
