#include "game/scenes/menu/Drivers.h"

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/race/CarAI.h"
#include "game/race/DriverCar.h"
#include "game/scenes/content/Content.h"
#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/RoadGeometry.h"

namespace game {

namespace {

// The studio's ring, an oval round the turntable: it clears the light stands by some 3 m, passes the camera
// (at z = -6.5) well to its sides, out of view, and closes behind it.
constexpr glm::vec3 kRingCentre{0.0f, 0.0f, 0.5f};
constexpr float kRingHalfWidth = 9.0f;
constexpr float kRingHalfLength = 10.5f;
constexpr int kRingPoints = 16;  // legs turning some 20-30°: well inside the drivers' field of view

engine::GameObject& Solid(engine::GameObject& parent, const char* name, const glm::vec3& center,
                          const glm::vec3& size, const char* area) {
    engine::GameObject& o = engine::GameObject::Create(name, &parent.transform());
    o.SetLayer(kSelfDriverLayer);
    o.transform().SetPosition(center);
    o.AddComponent<engine::BoxCollider>(glm::vec3(0.0f), size);
    o.AddComponent<engine::NavWalkable>(area);
    return o;
}

// The drivers' stretch of the service road (which every road segment draws): a lane each way, a turn across
// both at each end. Coming out of a turn a driver swings some 1.7 m wide of its lane: each lane keeps 2.7 m
// to its road edge, so the wheels stay on the asphalt.
constexpr float kServiceWest = road::kServiceRoadX0 + 2.7f;  // southbound, by the barrier
constexpr float kServiceEast = road::kServiceRoadX1 - 2.7f;  // northbound: traffic keeps right
constexpr float kServiceSouth = 8.0f;                        // the turns' middles
constexpr float kServiceNorth = 276.0f;
constexpr float kTurnRadius = 0.5f * (kServiceEast - kServiceWest);
// Switched off once the player is this far past the road's north end (or behind its south end).
constexpr float kOutOfSight = 250.0f;

// Switches its object off for good once the player's car is far past it: the drivers then cost nothing.
class LeftBehind : public engine::Component {
public:
    float southZ = 0.0f, northZ = 0.0f;
    void Update() override {
        const engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle();
        if (!player)
            return;
        const double z = player->PrecisePosition().z;
        if (z > northZ + kOutOfSight || z < southZ - kOutOfSight)
            gameObject().SetActive(false);
    }
};

}  // namespace

void IsolateDriverLayer() {
    for (int layer = 0; layer < engine::PhysicsWorld::kLayerCount; ++layer)
        engine::PhysicsSystem::Get().SetLayerCollision(kSelfDriverLayer, layer, layer == kSelfDriverLayer);
}

engine::LineRenderer& BuildRouteLine(engine::GameObject& parent, std::span<const glm::vec3> points) {
    engine::GameObject& o = engine::GameObject::Create("route", &parent.transform());
    engine::LineRenderer& line = o.AddComponent<engine::LineRenderer>();
    line.SetPositions(points);
    line.loop = true;
    line.SetWidth(0.25f);
    line.SetColor({1.0f, 0.85f, 0.2f, 0.9f});
    line.debugView = true;  // shown while the debug view is on, also when it is switched on later
    return line;
}

CarAI& PlaceDriver(engine::GameObject& parent, const DriverPlacement& placement, const DriverGroup& group,
                   engine::NavMesh& mesh, engine::LineRenderer& line) {
    const std::span<const glm::vec3> route = line.positions();
    const int count = static_cast<int>(route.size());
    const int to = count > 0 ? ((placement.startPoint % count) + count) % count : 0;
    const glm::vec3 b = count > 0 ? route[static_cast<size_t>(to)] : glm::vec3(0.0f);
    const glm::vec3 a =
        count > 1 ? route[static_cast<size_t>((to + count - 1) % count)] : b - glm::vec3(0, 0, 1);
    const glm::vec3 at = glm::mix(a, b, placement.along);
    const glm::vec3 d = b - a;

    engine::GameObject& car =
        engine::GameObject::Create("driver_" + std::string(placement.model), &parent.transform());
    car.SetTag(group.tag);
    car.transform().SetPosition(at + glm::vec3(0.0f, 0.02f, 0.0f));
    car.transform().SetRotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0)));
    const CarModel model =
        BuildCarModel(car, placement.model, MakeBodyMaterial(placement.hue, placement.metallic));

    DriverCarBuild build;
    build.bodyCenter = model.bodyCenter;
    build.bodyHalfExtents = model.bodyHalfExtents;
    if (model.wheelRadius > 0.0f)
        build.wheelRadius = model.wheelRadius;
    const glm::quat facing = car.transform().rotation();
    for (size_t i = 0; i < 4; ++i) {
        if (!model.wheels[i])
            continue;
        build.wheelCentres[i] =
            glm::inverse(facing) * (model.wheels[i]->transform().position() - car.transform().position());
        build.visibleWheels[i] = model.wheels[i];
    }
    build.layer = group.layer;
    build.sensorTag = group.tag;
    build.sensorLength = group.sensorLength;
    CarAI& ai = *EquipDriverCar(car, build).ai;
    ai.navMesh = &mesh;
    ai.MaxRPM = placement.maxRpm;
    ai.SeedRandom(placement.seed);
    ai.ShowGizmos = true;  // drawn only in the debug view
    ai.Init(&line, to);
    return ai;
}

void BuildStudioDrivers(engine::GameObject& parent) {
    IsolateDriverLayer();
    engine::GameObject& yard = engine::GameObject::Create("studio_drivers", &parent.transform());
    engine::NavMeshSurface& surface = yard.AddComponent<engine::NavMeshSurface>();
    // The floor they drive on (the studio's floor is drawn, not solid), and what they keep clear of: the
    // turntable and the three light stands' feet.
    Solid(yard, "drive_floor", kRingCentre + glm::vec3(0.0f, -0.5f, 0.0f),
          glm::vec3(2.0f * kRingHalfWidth + 6.0f, 1.0f, 2.0f * kRingHalfLength + 6.0f), "Walkable");
    const char* block = engine::NavWalkable::notWalkable;
    std::vector<engine::GameObject*> blocks{
        &Solid(yard, "turntable_block", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(6.6f, 1.0f, 6.6f), block)};
    for (const glm::vec3 foot :
         {glm::vec3(-5.6f, 0.5f, 3.0f), glm::vec3(5.8f, 0.5f, 3.6f), glm::vec3(0.0f, 0.5f, 7.5f)})
        blocks.push_back(&Solid(yard, "stand_block", foot, glm::vec3(1.2f, 1.0f, 1.2f), block));
    surface.Build();
    // The blocks only carve the mesh: the route keeps metres clear of them, so once the mesh is made they
    // leave the physics world, which then steps the floor and the cars alone.
    for (engine::GameObject* b : blocks) b->SetActive(false);

    // Clockwise seen from above: a right turn at every point, crossing behind the turntable left to right.
    std::vector<glm::vec3> ring;
    for (int i = 0; i < kRingPoints; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kRingPoints);
        ring.push_back(kRingCentre +
                       glm::vec3(kRingHalfWidth * std::sin(a), 0.0f, kRingHalfLength * std::cos(a)));
    }
    DriverGroup group;
    group.layer = kSelfDriverLayer;
    group.tag = "StudioCar";
    // Three paces; the quickest starts close behind the slowest and is soon held behind it by its sensor,
    // as cars wait in a queue.
    const DriverPlacement cars[] = {{"coupe", 0.0f, 0.8f, 2, 0.5f, 100, 11},
                                    {"suv", 0.58f, 0.3f, 10, 0.5f, 150, 12},
                                    {"hatch", 0.13f, 0.5f, 0, 0.2f, 170, 13}};
    engine::LineRenderer& route = BuildRouteLine(yard, ring);
    for (const DriverPlacement& car : cars) PlaceDriver(yard, car, group, surface.mesh(), route);
}

void BuildServiceRoad(const MapTheme& theme) {
    IsolateDriverLayer();
    engine::GameObject& yard = engine::GameObject::Create("ServiceRoad");
    LeftBehind& sleeper = yard.AddComponent<LeftBehind>();
    sleeper.southZ = kServiceSouth;
    sleeper.northZ = kServiceNorth;
    engine::NavMeshSurface& surface = yard.AddComponent<engine::NavMeshSurface>();
    // Its solid top, on the drivers' own layer.
    const float south = kServiceSouth - kTurnRadius - 4.0f, north = kServiceNorth + kTurnRadius + 4.0f;
    const float middleX = 0.5f * (kServiceWest + kServiceEast);
    Solid(yard, "service_road",
          glm::vec3(0.5f * (road::kServiceRoadX0 + road::kServiceRoadX1), road::kServiceRoadTop - 0.5f,
                    0.5f * (south + north)),
          glm::vec3(road::kServiceRoadX1 - road::kServiceRoadX0, 1.0f, north - south), "Walkable");
    surface.Build();

    // Up the east lane, round the north turn, down the west lane and round the south one: every turn a
    // left one, in legs of 45°.
    constexpr float kTop = road::kServiceRoadTop;
    std::vector<glm::vec3> loop;
    for (float z = kServiceSouth; z < kServiceNorth; z += 40.0f) loop.push_back({kServiceEast, kTop, z});
    for (int i = 0; i <= 4; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        loop.push_back(
            {middleX + kTurnRadius * std::cos(a), kTop, kServiceNorth + kTurnRadius * std::sin(a)});
    }
    for (float z = kServiceNorth - 40.0f; z > kServiceSouth; z -= 40.0f)
        loop.push_back({kServiceWest, kTop, z});
    for (int i = 4; i <= 7; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        loop.push_back(
            {middleX + kTurnRadius * std::cos(a), kTop, kServiceSouth + kTurnRadius * std::sin(a)});
    }

    DriverGroup group;
    group.layer = kSelfDriverLayer;
    group.tag = "ServiceCar";
    group.sensorLength = 6.0f;
    const float hue = theme.map * 0.23f;
    // Slow enough for the turns at their full pace (the drivers slow only for right turns).
    const DriverPlacement cars[] = {{"hatch", hue + 0.05f, 0.2f, 1, 0.5f, 120, 21},
                                    {"sedan", hue + 0.55f, 0.3f, 15, 0.5f, 110, 22}};
    engine::LineRenderer& route = BuildRouteLine(yard, loop);
    for (const DriverPlacement& car : cars) PlaceDriver(yard, car, group, surface.mesh(), route);
}

}  // namespace game
