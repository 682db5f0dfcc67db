// Cars, traffic, road segments and map themes as objects with renderers.

#include "game/scenes/content/Content.h"

#include <map>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/scenes/content/CarGeometry.h"
#include "game/scenes/content/ContentMaterials.h"

namespace game {

namespace {

using engine::GameObject;

// A car's meshes, made once per style (or traffic kind and colour) and shared by every copy.
struct CarMeshes {
    // Any of these is null when its part has no geometry, as ToMesh returns null for an empty
    // soup; Part then makes an object without a renderer.
    std::shared_ptr<engine::Mesh> body, glass, trim, lights, wheel;
    std::array<glm::vec3, 4> wheelCentres{};
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    float wheelRadius = 0.0f;
};

// Uploads each part and copies the measures across. The wheel radius is passed in because
// CarGeometry isn't asked for one here: player cars take it from their style, traffic from the
// height of a wheel centre.
CarMeshes MakeMeshes(const CarGeometry& g, float wheelRadius) {
    CarMeshes m;
    m.body = ToMesh(g.body);
    m.glass = ToMesh(g.glass);
    m.trim = ToMesh(g.trim);
    m.lights = ToMesh(g.lights);
    m.wheel = ToMesh(g.wheel);
    m.wheelCentres = g.wheelCentres;
    m.boundsMin = g.boundsMin;
    m.boundsMax = g.boundsMax;
    m.wheelRadius = wheelRadius;
    return m;
}

// Creates a named child of `parent` and gives it a renderer only if there is a mesh, so the object
// tree has the same names for every style, even one with an empty part. Shadows are off unless
// asked for.
GameObject& Part(GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                 std::shared_ptr<engine::Material> material, bool shadow = false) {
    GameObject& go = GameObject::Create(name, &parent.transform());
    if (mesh)
        go.AddComponent<engine::MeshRenderer>(mesh, std::move(material), shadow);
    return go;
}

// Index i names the wheel placed at wheelCentres[i], and the same i fills `wheels`, so this order
// must stay that of the geometry and of the order promised in Content.h.
constexpr const char* kWheelNames[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};

// The shared parts of a player car and a traffic vehicle.
GameObject& Assemble(GameObject& parent, const CarMeshes& m, std::shared_ptr<engine::Material> body,
                     std::array<GameObject*, 4>& wheels, GameObject*& bodyObject) {
    GameObject& root = GameObject::Create("model", &parent.transform());
    // The body is the one part that casts a shadow. Its object is handed back through the
    // reference so that callers can reach the renderer.
    bodyObject = &Part(root, "body", m.body, std::move(body), true);
    Part(root, "glass", m.glass, SharedMaterial(ContentMaterial::Glass));
    Part(root, "trim", m.trim, SharedMaterial(ContentMaterial::Trim));
    Part(root, "lights", m.lights, SharedMaterial(ContentMaterial::Lamp));
    for (int i = 0; i < 4; ++i) {
        GameObject& w = Part(root, kWheelNames[i], m.wheel, SharedMaterial(ContentMaterial::Wheel));
        // All four wheels share one mesh, so the place is set on the object and not in the
        // vertices; each can then spin about its own centre.
        w.transform().SetLocalPosition(m.wheelCentres[static_cast<size_t>(i)]);
        wheels[static_cast<size_t>(i)] = &w;
    }
    return root;
}

const CarStyle& StyleOf(std::string_view model) {
    if (const CarStyle* s = FindCarStyle(model))
        return *s;
    // The log key holds the name, so each unknown name is reported once however many cars ask for
    // it.
    engine::Log::InfoOnce("content-model-" + std::string(model),
                          "Content: no car model \"" + std::string(model) + "\", drawing a sedan");
    // Dereferenced without a check: the style table must keep an entry called "sedan".
    return *FindCarStyle("sedan");
}

// Rotation that turns +z (a light's shining direction) to `direction`.
glm::quat AimAlong(const glm::vec3& direction) {
    // The direction must not be zero, since normalize divides by its length.
    const glm::vec3 d = glm::normalize(direction);
    const float yaw = std::atan2(d.x, d.z);
    // A positive turn about x tips +z downwards, hence the minus. For (0, -1, 0) the yaw is 0 and
    // the pitch is atan2(1, 0) = 90 degrees, which carries +z to -y.
    const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
    // The right-hand factor acts first: pitch about x, then yaw about the upright axis. Swapping
    // them would tilt the yaw axis and miss the direction.
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
}

}  // namespace

GameObject& BuildCarReflection(GameObject& parent, std::string_view model,
                               std::shared_ptr<engine::Material> body) {
    // Kept apart from BuildCarModel's cache because both use the style name as key while these
    // meshes are mirrored. std::less<> lets find take the string_view without building a string.
    static std::map<std::string, CarMeshes, std::less<>> cache;
    const CarStyle& style = StyleOf(model);
    auto it = cache.find(style.model);
    if (it == cache.end()) {
        const CarGeometry g = MakeCarGeometry(style);
        // Scaling y by -1 mirrors about the ground plane y = 0. The wheel mesh is flipped about
        // its own centre, and the centres are mirrored separately below, so a wheel centre at y =
        // 0.33 ends up at -0.33.
        const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f));
        CarGeometry m;
        m.body.Append(g.body, flip);
        m.glass.Append(g.glass, flip);
        m.trim.Append(g.trim, flip);
        m.lights.Append(g.lights, flip);
        m.wheel.Append(g.wheel, flip);
        for (size_t i = 0; i < 4; ++i) m.wheelCentres[i] = g.wheelCentres[i] * glm::vec3(1.0f, -1.0f, 1.0f);
        m.boundsMin = g.boundsMin * glm::vec3(1, -1, 1);
        m.boundsMax = g.boundsMax * glm::vec3(1, -1, 1);
        it = cache.emplace(std::string(style.model), MakeMeshes(m, style.wheelRadius)).first;
    }
    GameObject& root = GameObject::Create("reflection", &parent.transform());
    std::array<GameObject*, 4> wheels{};
    GameObject* bodyObject = nullptr;
    Assemble(root, it->second, std::move(body), wheels, bodyObject);
    // Assemble turned the body's shadow on. The body mesh must not be empty here, because Part
    // adds no renderer for a null mesh and this pointer is used unchecked.
    bodyObject->GetComponent<engine::MeshRenderer>()->castShadows = false;
    return root;
}

// Asks the same table as StyleOf, but neither logs nor falls back to the sedan.
bool IsCarModelName(std::string_view model) {
    return FindCarStyle(model) != nullptr;
}

CarModel BuildCarModel(GameObject& parent, std::string_view model, std::shared_ptr<engine::Material> body) {
    static std::map<std::string, CarMeshes, std::less<>> cache;
    // The cache is keyed by the name of the style found, not the name asked for, so an unknown
    // model shares the sedan's meshes.
    const CarStyle& style = StyleOf(model);
    auto it = cache.find(style.model);
    if (it == cache.end())
        it = cache.emplace(std::string(style.model), MakeMeshes(MakeCarGeometry(style), style.wheelRadius))
                 .first;
    // References into a std::map survive later insertions, so this one stays good while the parts
    // are built.
    const CarMeshes& m = it->second;
    if (!body)
        body = MakeBodyMaterial(0.0f, 0.5f);

    CarModel car;
    car.root = &Assemble(parent, m, std::move(body), car.wheels, car.body);
    // The box comes from its two corners: a car from y = 0 to y = 1.42 has its centre at y = 0.71
    // and a half height of 0.71.
    car.bodyCenter = (m.boundsMin + m.boundsMax) * 0.5f;
    car.bodyHalfExtents = (m.boundsMax - m.boundsMin) * 0.5f;
    car.wheelRadius = m.wheelRadius;
    return car;
}

TrafficModel BuildTrafficCar(GameObject& parent, TrafficKind kind, int colourIndex) {
    // Keyed by kind and colour because traffic paint is baked into the vertex colours while the
    // material is shared; two colours therefore need two body meshes.
    static std::map<std::pair<int, int>, CarMeshes> cache;
    const glm::vec4 color = TrafficColor(kind, colourIndex);
    // Colours repeat, so the cache key is the colour's place in its kind's palette.
    int slot = 0;
    while (slot < 8 && TrafficColor(kind, slot) != color) ++slot;
    // The search stops at the first slot of equal colour. If a kind had four different colours,
    // index 6 would wrap to the colour of index 2 and share its meshes under slot 2.
    const auto key = std::make_pair(static_cast<int>(kind), slot);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const CarGeometry g = MakeTrafficGeometry(kind, color);
        // A wheel resting on the ground has its centre one radius up, so the height of the first
        // wheel centre serves as the radius.
        it = cache.emplace(key, MakeMeshes(g, g.wheelCentres[0].y)).first;
    }
    const CarMeshes& m = it->second;
    TrafficModel car;
    GameObject* body = nullptr;
    car.root = &Assemble(parent, m, SharedMaterial(ContentMaterial::TrafficPaint), car.wheels, body);
    car.bodyCenter = (m.boundsMin + m.boundsMax) * 0.5f;
    car.bodyHalfExtents = (m.boundsMax - m.boundsMin) * 0.5f;
    car.wheelRadius = m.wheelRadius;
    return car;
}

RoadSegment BuildRoadSegment(GameObject& parent, int map, std::uint32_t seed) {
    // Done before the cache lookup, so an out-of-range map shares map 0's entries.
    if (map < 0 || map >= MapTheme::kMapCount)
        map = 0;
    struct SegmentMeshes {
        std::shared_ptr<engine::Mesh> surface, roadside, glow, barrier;
        int triangles = 0;
    };
    // One set of meshes per map and seed: segments built with the same pair share them, and each
    // new seed adds an entry that stays for the life of the program.
    static std::map<std::pair<int, std::uint32_t>, SegmentMeshes> cache;
    auto it = cache.find({map, seed});
    if (it == cache.end()) {
        const RoadGeometry g = MakeRoadGeometry(map, GetMapTheme(map), seed);
        SegmentMeshes m{ToMesh(g.surface), ToMesh(g.roadside), ToMesh(g.glow), ToMesh(g.barrier),
                        g.surface.triangleCount() + g.roadside.triangleCount() + g.glow.triangleCount() +
                            2 * g.barrier.triangleCount()};
        it = cache.emplace(std::make_pair(map, seed), std::move(m)).first;
    }
    const SegmentMeshes& m = it->second;
    RoadSegment seg;
    seg.surface =
        &Part(parent, "road", m.surface,
              SharedMaterial(GetMapTheme(map).wetRoad ? ContentMaterial::WetRoad : ContentMaterial::Road));
    Part(parent, "roadside", m.roadside, SharedMaterial(ContentMaterial::Roadside));
    Part(parent, "roadside_lights", m.glow, SharedMaterial(ContentMaterial::Glow));
    // The barriers stand centred on the segment; the left one is turned round so its face looks at the road.
    seg.barrierRight = &Part(parent, "barrier_right", m.barrier, SharedMaterial(ContentMaterial::Roadside));
    // The barrier is lifted by its half height to put its foot on the ground, and moved half a
    // segment along z because the segment runs forward from the parent's origin.
    seg.barrierRight->transform().SetLocalPosition(
        glm::vec3(road::kBarrierX, road::kBarrierHalfExtents.y, road::kSegmentLength * 0.5f));
    seg.barrierLeft = &Part(parent, "barrier_left", m.barrier, SharedMaterial(ContentMaterial::Roadside));
    seg.barrierLeft->transform().SetLocalPosition(
        glm::vec3(-road::kBarrierX, road::kBarrierHalfExtents.y, road::kSegmentLength * 0.5f));
    seg.barrierLeft->transform().SetLocalEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
    // The count was stored with the meshes and takes the barrier twice, since its one mesh is
    // drawn on both sides: 1000 + 500 + 100 + 2 * 50 gives 1700.
    seg.triangles = m.triangles;
    return seg;
}

void ApplyMapTheme(int map, float farClip) {
    ApplyMapTheme(GetMapTheme(map), farClip);
}

void ApplyMapTheme(const MapTheme& t, float farClip) {
    float fogEnd = t.fogEnd, fogStart = t.fogStart;
    if (farClip > 0.0f && farClip < fogEnd) {
        // A shorter view (lower graphics levels) pulls the fog in with it, keeping its proportions.
        fogStart = fogStart * farClip / fogEnd;
        // Must follow the scaling of fogStart, which still needs the old end. Fog from 80 to 200
        // with a far clip of 100 becomes 80 * 100 / 200 = 40 to 100. A far clip of 0, the default,
        // leaves the theme's distances alone.
        fogEnd = farClip;
    }
    // These settings are global, so the theme applied last is the one in force.
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = glm::vec3(t.fogColor);
    engine::RenderSettings::fogStartDistance = fogStart;
    engine::RenderSettings::fogEndDistance = fogEnd;
    engine::RenderSettings::skyTopColor = glm::vec3(t.skyTop);
    engine::RenderSettings::skyHorizonColor = glm::vec3(t.skyHorizon);
    engine::RenderSettings::ambientSkyColor = glm::vec3(t.ambient);
    // Light bounced off the ground: the ambient tinted by the ground's colour, darker.
    engine::RenderSettings::ambientGroundColor = glm::vec3(t.ambient) * 0.4f + glm::vec3(t.ground) * 0.2f;
    engine::RenderSettings::shadowPlaneY = 0.0f;
    engine::RenderSettings::shadowStrength = t.shadowStrength;
    // With no main light the rest of the theme still applies.
    if (engine::Light* sun = engine::Light::main())
        AimLight(*sun, t);
}

void AimLight(engine::Light& light, const MapTheme& theme) {
    light.color = glm::vec3(theme.sunColor);
    light.intensity = theme.sunIntensity;
    light.transform().SetRotation(AimAlong(theme.sunDirection));
}

engine::GameObject& BuildSun(int map) {
    GameObject& go = GameObject::Create("sun");
    engine::Light& light = go.AddComponent<engine::Light>();
    // The new light is aimed directly because ApplyMapTheme reaches only the light that
    // Light::main() returns, which need not be this one.
    AimLight(light, GetMapTheme(map));
    ApplyMapTheme(map);
    return go;
}

std::shared_ptr<engine::Texture> MapReflection(int map) {
    static std::array<std::shared_ptr<engine::Texture>, MapTheme::kMapCount> cubes;
    if (map < 0 || map >= MapTheme::kMapCount)
        map = 0;
    // A reference to the slot, so filling it below also stores the cube for later calls.
    auto& cube = cubes[static_cast<size_t>(map)];
    if (!cube) {
        const MapTheme& t = GetMapTheme(map);
        cube = engine::Texture::GradientCube(glm::vec3(t.skyTop), glm::vec3(t.skyHorizon),
                                             glm::vec3(t.ground) * 0.6f);
    }
    return cube;
}

}  // namespace game
