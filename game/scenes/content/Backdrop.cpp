// The menu's studio backdrop and the car on its turntable.

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/scenes/content/BackdropGeometry.h"
#include "game/scenes/content/Content.h"
#include "game/scenes/content/ContentMaterials.h"

namespace game {

namespace {

using engine::GameObject;

// The studio's parts as meshes ready for renderers. The plate height is kept beside them because
// the shadow plane and the car stand both need it after the raw geometry is gone.
struct BackdropMeshes {
    std::shared_ptr<engine::Mesh> floor, turntable, plateTop, glow, rigging;
    float standHeight = 0.0f;
};

// Generated on the first call and held in a function-local static, so later calls share the same
// meshes instead of building them again.
const BackdropMeshes& Meshes() {
    static const BackdropMeshes meshes = [] {
        const BackdropGeometry g = MakeBackdropGeometry();
        return BackdropMeshes{ToMesh(g.floor), ToMesh(g.turntable), ToMesh(g.plateTop),
                              ToMesh(g.glow),  ToMesh(g.rigging),   g.standHeight};
    }();
    return meshes;
}

// The part is a child of the given object and follows its motion; that is how the plate's top
// turns with the turntable.
GameObject& Part(GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                 ContentMaterial material) {
    GameObject& go = GameObject::Create(name, &parent.transform());
    go.AddComponent<engine::MeshRenderer>(mesh, SharedMaterial(material), false);
    return go;
}

// The key light: from the camera's side, high and to the left, so the car's face and flank are lit.
constexpr glm::vec3 kStudioLightDirection{0.5f, -0.7f, 0.5f};

}  // namespace

// These settings are global, so the last writer wins. Building the backdrop and changing its car
// both call this to put the studio's values back.
void ApplyStudioLight() {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = glm::vec3(studio::kHorizon);
    // The fog has the colour of the floor's outer ring and is full at 40, while the floor runs on
    // to 60, so the rim is lost in the horizon.
    engine::RenderSettings::fogStartDistance = 12.0f;
    engine::RenderSettings::fogEndDistance = 40.0f;
    engine::RenderSettings::skyTopColor = glm::vec3(studio::kSkyTop);
    engine::RenderSettings::skyHorizonColor = glm::vec3(studio::kHorizon);
    engine::RenderSettings::ambientSkyColor = glm::vec3(0.62f, 0.66f, 0.78f);
    engine::RenderSettings::ambientGroundColor = glm::vec3(0.25f, 0.26f, 0.32f);
    // The car's shadow lies on the turntable's plate.
    engine::RenderSettings::shadowPlaneY = Meshes().standHeight;
    engine::RenderSettings::shadowStrength = 0.6f;
}

std::shared_ptr<engine::Texture> StudioReflection() {
    static const std::shared_ptr<engine::Texture> cube = engine::Texture::GradientCube(
        glm::vec3(0.78f, 0.8f, 0.86f), glm::vec3(studio::kHorizon) * 2.0f, glm::vec3(0.06f, 0.07f, 0.1f));
    return cube;
}

MenuBackdrop BuildMenuBackdrop(GameObject& parent) {
    const BackdropMeshes& m = Meshes();
    MenuBackdrop b;
    b.root = &GameObject::Create("backdrop", &parent.transform());
    Part(*b.root, "floor", m.floor, ContentMaterial::StudioFloor);
    Part(*b.root, "studio_lights", m.glow, ContentMaterial::Glow);
    Part(*b.root, "stands", m.rigging, ContentMaterial::StudioMetal);
    b.turntable = &Part(*b.root, "rot_obj", m.turntable, ContentMaterial::StudioMetal);
    Part(*b.turntable, "plate_top", m.plateTop, ContentMaterial::StudioGlass);
    b.carStand = &GameObject::Create("carTransform", &b.turntable->transform());
    // Lifts the stand to the plate's top, 0.14 up, so a car built with its tyres at local height 0
    // rests on the plate.
    b.carStand->transform().SetLocalPosition(glm::vec3(0.0f, m.standHeight, 0.0f));

    GameObject& light = GameObject::Create("studio_light", &b.root->transform());
    engine::Light& key = light.AddComponent<engine::Light>();
    key.color = glm::vec3(1.0f, 0.97f, 0.92f);
    key.intensity = 1.5f;
    const glm::vec3 d = glm::normalize(kStudioLightDirection);
    // Turns +z onto the light's direction: yaw about y first in the product, then a downward tilt
    // about x. For (0.5, -0.7, 0.5) that is a yaw of 45 degrees and a tilt of about 44.7.
    light.transform().SetRotation(
        glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0)) *
        glm::angleAxis(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)), glm::vec3(1, 0, 0)));
    ApplyStudioLight();
    return b;
}

// Replaces whatever is on the stand. An empty model name clears the stand and returns an empty
// CarModel, as does a backdrop without a stand.
CarModel SetBackdropCar(MenuBackdrop& backdrop, std::string_view model,
                        std::shared_ptr<engine::Material> body) {
    if (!backdrop.carStand)
        return {};
    // Copy the list first: destroying detaches children from the stand.
    const std::vector<engine::Transform*> old = backdrop.carStand->transform().children();
    for (engine::Transform* child : old) GameObject::Destroy(child->gameObject());
    ApplyStudioLight();
    if (model.empty())
        return {};
    // The paint is settled before either build, so the car and its reflection share one material.
    if (!body)
        body = MakeBodyMaterial(0.0f, 0.5f);
    // The car and, under the stand's see-through top, its mirror image in the same paint.
    BuildCarReflection(*backdrop.carStand, model, body);
    return BuildCarModel(*backdrop.carStand, model, body);
}

}  // namespace game
