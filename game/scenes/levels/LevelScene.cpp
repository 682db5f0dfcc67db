#include "game/scenes/levels/LevelScene.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/controls/PlayerCamera.h"
#include "game/core/Save.h"
#include "game/core/StartScene.h"
#include "game/race/AICar.h"
#include "game/race/AddCointHandler.h"
#include "game/race/CarCamera.h"
#include "game/race/CarSpawn.h"
#include "game/race/CarVisible.h"
#include "game/race/CrashCollision.h"
#include "game/race/CrashShake.h"
#include "game/race/DangerCollision.h"
#include "game/race/DeadZone.h"
#include "game/race/EndRoadPoint.h"
#include "game/race/GameStateHandler.h"
#include "game/race/RecordHandler.h"
#include "game/race/RoadHandler.h"
#include "game/race/ShowHand.h"
#include "game/race/ShowSpeed.h"
#include "game/race/StayCollision.h"
#include "game/race/UICarControl.h"
#include "game/race/standin/VehicleManager.h"
#include "game/race/standin/VirtualCamera.h"
#include "game/scenes/content/CarStyle.h"
#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/RoadGeometry.h"
#include "game/scenes/content/TrafficKind.h"
#include "game/scenes/levels/DrivingDisplay.h"
#include "game/scenes/levels/LevelLook.h"
#include "game/scenes/levels/SegmentLook.h"

namespace game {

namespace {

using engine::BoxCollider;
using engine::GameObject;

constexpr int kSegmentCount = 6;
constexpr int kTrafficCount = 12;
constexpr int kTrafficLayer = CrashCollision::kTrafficLayer;
constexpr int kObstacleLayer = CrashCollision::kObstacleLayer;
constexpr float kMarkerZ = 8.0f;      // where the player enters a segment
constexpr float kSpawnZ = 20.0f;      // the player starts on the first segment, past its marker
constexpr float kSpawnX = 1.3f;       // in the second lane from the right
constexpr float kRideY = CarSpawn::kTrafficY;  // the height every car body sits at
constexpr std::uint8_t kFlat = engine::FreezeRotationX | engine::FreezeRotationY | engine::FreezeRotationZ |
                               engine::FreezePositionY;  // cars stay upright on the flat road

GameObject& Child(const std::string& name, GameObject& parent) {
    return GameObject::Create(name, &parent.transform());
}

void Trigger(GameObject& object, const glm::vec3& center, const glm::vec3& size) {
    object.AddComponent<BoxCollider>(center, size, true);
}

// One 150-unit segment: the marker where the player enters, a barrier on each edge (solid, layer 9, with a thin
// dead strip on its inner face so touching it ends the run), and dead zones beyond the barriers.
GameObject& BuildSegment(GameObject& roadRoot, int index, int map) {
    GameObject& segment = Child("road_" + std::to_string(index), roadRoot);
    auto& look = segment.AddComponent<SegmentLook>();
    look.map = map;
    look.seed = static_cast<std::uint32_t>(map * 131 + index * 17 + 1);
    const float half = road::kSegmentLength * 0.5f;

    GameObject& marker = Child("end_point", segment);
    marker.AddComponent<EndRoadPoint>().n = index;
    Trigger(marker, {0.0f, 1.5f, kMarkerZ}, {2.0f * road::kBarrierX, 3.0f, 1.0f});

    for (int side = -1; side <= 1; side += 2) {
        const char* name = side < 0 ? "left" : "right";
        const float x = road::kBarrierX * static_cast<float>(side);
        GameObject& barrier = Child(std::string("barrier_") + name, segment);
        barrier.SetLayer(kObstacleLayer);
        barrier.transform().SetLocalPosition({x, road::kBarrierHalfExtents.y, half});
        barrier.AddComponent<BoxCollider>(glm::vec3(0.0f), 2.0f * road::kBarrierHalfExtents);

        GameObject& strip = Child(std::string("barrier_zone_") + name, segment);
        strip.AddComponent<DeadZone>();
        const float inner = road::kBarrierX - road::kBarrierHalfExtents.x;
        Trigger(strip, {(inner - 0.05f) * static_cast<float>(side), 1.0f, half}, {0.1f, 2.0f, road::kSegmentLength});

        GameObject& zone = Child(std::string("dead_zone_") + name, segment);
        zone.AddComponent<DeadZone>();
        Trigger(zone, {(road::kBarrierX + 4.0f) * static_cast<float>(side), 1.0f, half},
                {6.0f, 6.0f, road::kSegmentLength});
    }
    segment.SetActive(false);  // the road handler places the segments
    return segment;
}

struct TrafficShape {
    TrafficKind kind;
    glm::vec3 size;  // width, height, length
    float mass;
};
constexpr std::array<TrafficShape, kTrafficKindCount> kTrafficShapes{{
    {TrafficKind::FamilyCar, {1.8f, 1.5f, 4.5f}, 1300.0f},
    {TrafficKind::Van, {2.0f, 2.2f, 5.2f}, 2200.0f},
    {TrafficKind::Pickup, {1.95f, 1.85f, 5.4f}, 2100.0f},
    {TrafficKind::BoxTruck, {2.4f, 3.2f, 7.5f}, 6000.0f},
    {TrafficKind::Bus, {2.5f, 3.2f, 11.0f}, 11000.0f},
}};

const char* TrafficName(TrafficKind kind) {
    switch (kind) {
        case TrafficKind::FamilyCar: return "car";
        case TrafficKind::Van: return "van";
        case TrafficKind::Pickup: return "pickup";
        case TrafficKind::BoxTruck: return "truck";
        case TrafficKind::Bus: return "bus";
    }
    return "car";
}

AICar& BuildTrafficCar(GameObject& root, int index) {
    // Mostly family cars, then vans and pickups, the odd truck or bus.
    static constexpr std::array<int, kTrafficCount> kMix{0, 1, 0, 2, 0, 3, 0, 1, 4, 0, 2, 0};
    const TrafficShape& shape = kTrafficShapes[static_cast<size_t>(kMix[static_cast<size_t>(index)])];
    GameObject& car = Child(std::string("traffic_") + TrafficName(shape.kind) + "_" + std::to_string(index), root);
    car.SetLayer(kTrafficLayer);
    car.AddComponent<BoxCollider>(glm::vec3(0.0f, shape.size.y * 0.5f - kRideY + 0.1f, 0.0f), shape.size);
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.SetMass(shape.mass);
    body.SetConstraints(kFlat);
    AICar& ai = car.AddComponent<AICar>();

    GameObject& model = Child("model", car);
    car.AddComponent<CarVisible>().carMesh = &model;
    const float axleX = shape.size.x * 0.5f - 0.2f, axleZ = shape.size.z * 0.5f - 0.9f;
    const std::array<glm::vec3, 4> wheels{{{-axleX, 0.0f, axleZ}, {axleX, 0.0f, axleZ}, {-axleX, 0.0f, -axleZ},
                                           {axleX, 0.0f, -axleZ}}};
    for (size_t w = 0; w < wheels.size(); ++w) {
        GameObject& wheel = Child("wheel_" + std::to_string(w), model);
        wheel.transform().SetLocalPosition(wheels[w]);
        ai.wheel[w] = &wheel;
    }
    car.SetActive(false);  // until the traffic is placed
    return ai;
}

// The player car's body and sensors, for the vehicle package to build on the spawned object.
void BuildPlayerCar(GameObject& car, const std::string& modelName) {
    const CarStyle* style = FindCarStyle(modelName);
    const float length = style ? style->length : 4.5f;
    const float width = style ? style->width : 1.85f;
    const float height = style ? style->roofHeight : 1.4f;
    car.AddComponent<BoxCollider>(glm::vec3(0.0f, height * 0.5f - kRideY + 0.1f, 0.0f),
                                  glm::vec3(width, height, length));
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.SetMass(1300.0f);
    body.SetConstraints(kFlat);
    car.AddComponent<StayCollision>();

    GameObject& crash = Child("crash_sensor", car);
    crash.AddComponent<CrashCollision>();
    Trigger(crash, {0.0f, height * 0.5f - kRideY + 0.1f, 0.0f}, {width + 0.1f, height, length + 0.2f});

    // Wide enough to catch a car passing in the next lane.
    GameObject& danger = Child("danger_sensor", car);
    danger.AddComponent<DangerCollision>();
    Trigger(danger, {0.0f, 0.8f, 0.0f}, {width + 3.2f, 1.6f, length + 3.0f});

    Child("model", car);
}

}  // namespace

void BuildLevel(engine::Scene&, int map) {
    if (map < 0 || map >= MapTheme::kMapCount) map = 0;
    standin::VehicleManager::prefab = BuildPlayerCar;
    standin::VehicleManager::speedUnit =
        Save::save.speedMpH ? standin::VehicleManager::SpeedUnit::MPH : standin::VehicleManager::SpeedUnit::KMH;

    GameObject& level = GameObject::Create("Level");
    LevelLook& look = level.AddComponent<LevelLook>();
    look.map = map;
    look.theme = GetMapTheme(map);

    // The road pool.
    GameObject& roadRoot = GameObject::Create("Road");
    RoadHandler& roadHandler = GameObject::Create("RoadHandler").AddComponent<RoadHandler>();
    roadHandler.road.clear();
    for (int i = 0; i < kSegmentCount; ++i) roadHandler.road.push_back(&BuildSegment(roadRoot, i, map));

    // Traffic and the player's spawn point.
    GameObject& trafficRoot = GameObject::Create("Traffic");
    CarSpawn& carSpawn = GameObject::Create("CarSpawn").AddComponent<CarSpawn>();
    for (int i = 0; i < kTrafficCount; ++i) carSpawn.carAI.push_back(&BuildTrafficCar(trafficRoot, i));
    GameObject& spawnPoint = GameObject::Create("carTransform");
    spawnPoint.transform().SetPosition({kSpawnX, kRideY, kSpawnZ});
    carSpawn.carTransform = &spawnPoint.transform();

    // Cameras: the vehicle package's driving camera (with the driver's hand) and the virtual camera.
    GameObject& mainCamera = GameObject::Create("Main Camera");
    mainCamera.AddComponent<engine::PlayerCamera>();
    GameObject& hand = Child("hand", mainCamera);
    hand.transform().SetLocalPosition({0.25f, -0.35f, 0.6f});
    ShowHand& showHand = GameObject::Create("ShowHand").AddComponent<ShowHand>();
    showHand.hand = &hand;
    GameObject& virtualCamera = GameObject::Create("camera_0");
    standin::VirtualCamera& camera0 = virtualCamera.AddComponent<standin::VirtualCamera>();
    CarCamera& carCamera = GameObject::Create("CarCamera").AddComponent<CarCamera>();
    carCamera.camera_0 = &camera0;
    GameObject::Create("CrashShake").AddComponent<CrashShake>();

    // The display and the run's components on it.
    DrivingDisplayParts parts;
    GameObject& flow = GameObject::Create("GameStateHandler");
    parts.gameState = &flow.AddComponent<GameStateHandler>();
    parts.coins = &GameObject::Create("AddCointHandler").AddComponent<AddCointHandler>();
    parts.records = &GameObject::Create("RecordHandler").AddComponent<RecordHandler>();
    parts.speed = &GameObject::Create("ShowSpeed").AddComponent<ShowSpeed>();
    parts.controls = &GameObject::Create("UICarControl").AddComponent<UICarControl>();
    BuildDrivingDisplay(parts);

    // The start-up list: the car first (the records, the speedometer and the cameras read it), then the road; the
    // controls after the driving camera exists; the countdown last.
    GameObject& start = GameObject::Create("StartScene");
    start.AddComponent<StartScene>().list_init = {
        &carSpawn.gameObject(),      &roadHandler.gameObject(),      &parts.records->gameObject(),
        &parts.speed->gameObject(),  &parts.controls->gameObject(),  &carCamera.gameObject(),
        &flow,
    };
}

}  // namespace game
