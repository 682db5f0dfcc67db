#include "game/scenes/levels/LevelScene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Texture.h"
#include "engine/services/VirtualCamera.h"
#include "engine/vehicle/PlayerCamera.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleSound.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/controls/PlayerInput.h"
#include "game/core/Car.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/StartScene.h"
#include "game/menu/AudioSettingGame.h"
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
#include "game/race/GraphicsHandler.h"
#include "game/race/GraphicsSetting.h"
#include "game/race/RecordHandler.h"
#include "game/race/ReflectionCamLimiter.h"
#include "game/race/RoadHandler.h"
#include "game/race/ShowHand.h"
#include "game/race/ShowSpeed.h"
#include "game/race/StayCollision.h"
#include "game/race/UICarControl.h"
#include "game/scenes/content/Content.h"
#include "game/scenes/content/ContentMaterials.h"
#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/PostProfiles.h"
#include "game/scenes/content/RoadGeometry.h"
#include "game/scenes/content/TrafficKind.h"
#include "game/scenes/levels/DrivingDisplay.h"
#include "game/scenes/levels/LevelLook.h"
#include "game/scenes/levels/WheelBlur.h"
#include "game/scenes/menu/Drivers.h"
#include "game/services/ADS.h"

namespace game {

namespace {

using engine::BoxCollider;
using engine::GameObject;

constexpr int kSegmentCount = 6;
constexpr int kTrafficCount = 12;
constexpr int kTrafficLayer = CrashCollision::kTrafficLayer;
constexpr int kObstacleLayer = CrashCollision::kObstacleLayer;
constexpr float kMarkerZ = 8.0f;  // where the player enters a segment
constexpr glm::vec3 kSpawn{1.3f, 0.05f,
                           20.0f};  // second lane from the right, past the first segment's marker
constexpr float kTrafficY =
    CarSpawn::kTrafficY;  // traffic rides at this height; its models sit on the ground
constexpr std::uint8_t kUpright = engine::FreezeRotationX | engine::FreezeRotationY |
                                  engine::FreezeRotationZ |
                                  engine::FreezePositionY;  // traffic is held level in its lane

GameObject& Child(const std::string& name, GameObject& parent) {
    return GameObject::Create(name, &parent.transform());
}

void Trigger(GameObject& object, const glm::vec3& center, const glm::vec3& size) {
    object.AddComponent<BoxCollider>(center, size, true);
}

// One 150-unit segment: the map's road and roadside, a ground slab for the wheels, the marker where the
// player enters, a barrier on each edge (solid, layer 9, with a thin dead strip on its inner face so touching
// it ends the run) and dead zones beyond the barriers.
GameObject& BuildSegment(GameObject& roadRoot, int index, int map) {
    GameObject& segment = Child("road_" + std::to_string(index), roadRoot);
    const auto seed = static_cast<std::uint32_t>(map * 131 + index * 17 + 1);
    const RoadSegment look = BuildRoadSegment(segment, map, seed);
    const float half = road::kSegmentLength * 0.5f;

    GameObject& ground = Child("ground", segment);
    ground.AddComponent<BoxCollider>(glm::vec3(0.0f, -0.5f, half),
                                     glm::vec3(2.0f * road::kBarrierX + 2.0f, 1.0f, road::kSegmentLength));

    GameObject& marker = Child("end_point", segment);
    marker.AddComponent<EndRoadPoint>().n = index;
    Trigger(marker, {0.0f, 1.5f, kMarkerZ}, {2.0f * road::kBarrierX, 3.0f, 1.0f});

    for (int side = -1; side <= 1; side += 2) {
        const char* name = side < 0 ? "left" : "right";
        GameObject* barrier = side < 0 ? look.barrierLeft : look.barrierRight;
        if (!barrier) {  // a segment drawn without barriers still gets their colliders
            barrier = &Child(std::string("barrier_") + name, segment);
            barrier->transform().SetLocalPosition({road::kBarrierX * static_cast<float>(side), 0.0f, half});
        }
        barrier->SetLayer(kObstacleLayer);
        barrier->AddComponent<BoxCollider>(glm::vec3(0.0f), 2.0f * look.barrierHalfExtents);

        GameObject& strip = Child(std::string("barrier_zone_") + name, segment);
        strip.AddComponent<DeadZone>();
        const float inner = road::kBarrierX - look.barrierHalfExtents.x;
        Trigger(strip, {(inner - 0.05f) * static_cast<float>(side), 1.0f, half},
                {0.1f, 2.0f, road::kSegmentLength});

        GameObject& zone = Child(std::string("dead_zone_") + name, segment);
        zone.AddComponent<DeadZone>();
        Trigger(zone, {(road::kBarrierX + 4.0f) * static_cast<float>(side), 1.0f, half},
                {6.0f, 6.0f, road::kSegmentLength});
    }
    segment.SetActive(false);  // the road handler places the segments
    return segment;
}

const char* TrafficName(TrafficKind kind) {
    switch (kind) {
        case TrafficKind::FamilyCar:
            return "car";
        case TrafficKind::Van:
            return "van";
        case TrafficKind::Pickup:
            return "pickup";
        case TrafficKind::BoxTruck:
            return "truck";
        case TrafficKind::Bus:
            return "bus";
    }
    return "car";
}

float TrafficMass(TrafficKind kind) {
    switch (kind) {
        case TrafficKind::BoxTruck:
            return 6000.0f;
        case TrafficKind::Bus:
            return 11000.0f;
        case TrafficKind::Van:
        case TrafficKind::Pickup:
            return 2100.0f;
        case TrafficKind::FamilyCar:
            break;
    }
    return 1300.0f;
}

// A mesh of a box's eight corners and one degenerate triangle: bounds for the cameras' view, nothing to draw.
std::shared_ptr<engine::Mesh> BoundsProbe(const glm::vec3& center, const glm::vec3& half) {
    std::vector<engine::Vertex> corners;
    for (int i = 0; i < 8; ++i) {
        engine::Vertex v;
        v.position =
            center + half * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        corners.push_back(v);
    }
    return std::make_shared<engine::Mesh>(std::move(corners), std::vector<std::uint32_t>{0, 0, 0});
}

AICar& BuildTrafficCar(GameObject& root, int index) {
    // Mostly family cars, then vans and pickups, the odd truck or bus.
    static constexpr std::array<TrafficKind, kTrafficCount> kMix{
        TrafficKind::FamilyCar, TrafficKind::Van,       TrafficKind::FamilyCar, TrafficKind::Pickup,
        TrafficKind::FamilyCar, TrafficKind::BoxTruck,  TrafficKind::FamilyCar, TrafficKind::Van,
        TrafficKind::Bus,       TrafficKind::FamilyCar, TrafficKind::Pickup,    TrafficKind::FamilyCar};
    const TrafficKind kind = kMix[static_cast<size_t>(index)];
    GameObject& car = Child(std::string("traffic_") + TrafficName(kind) + "_" + std::to_string(index), root);
    car.SetLayer(kTrafficLayer);
    GameObject& model = Child("model", car);
    model.transform().SetLocalPosition({0.0f, -kTrafficY, 0.0f});
    const TrafficModel built = BuildTrafficCar(model, kind, index);
    // The car's own renderer draws nothing: its bounds tell the cameras' view, which shows or hides the
    // model.
    car.AddComponent<engine::MeshRenderer>(
        BoundsProbe(built.bodyCenter - glm::vec3(0.0f, kTrafficY, 0.0f), built.bodyHalfExtents),
        SharedMaterial(ContentMaterial::Trim));
    car.AddComponent<CarVisible>().carMesh = &model;

    // The box around the body, lifted off the ground by the wheels' height so it never drags on the road.
    const float lift = built.wheelRadius;
    const glm::vec3 center = built.bodyCenter + glm::vec3(0.0f, lift * 0.5f - kTrafficY, 0.0f);
    const glm::vec3 size = 2.0f * built.bodyHalfExtents - glm::vec3(0.0f, lift, 0.0f);
    car.AddComponent<BoxCollider>(center, size);
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.SetMass(TrafficMass(kind));
    body.SetConstraints(kUpright);
    AICar& ai = car.AddComponent<AICar>();
    for (size_t w = 0; w < ai.wheel.size(); ++w) ai.wheel[w] = built.wheels[w];
    // Heard from the camera as it passes, quieter than the player's own engine; bigger vehicles rev lower.
    engine::VehicleSound& sound = car.AddComponent<engine::VehicleSound>();
    sound.placed = true;
    sound.volume = 0.4f;
    sound.cylinders = kind == TrafficKind::BoxTruck || kind == TrafficKind::Bus ? 6 : 4;
    sound.idleRpm = kind == TrafficKind::BoxTruck || kind == TrafficKind::Bus ? 700.0f : 900.0f;
    sound.cruiseRpmPerKmh = kind == TrafficKind::BoxTruck || kind == TrafficKind::Bus ? 14.0f : 22.0f;
    car.SetActive(false);  // until the traffic is placed
    return ai;
}

}  // namespace

// The player's car for the vehicle package: the catalogue model in the owned car's paint, its body box, the
// wheels where the model has them, the handling curve, the contact timer, and the two sensor triggers.
GameObject& BuildPlayerCar(const Car& owned) {
    const CarInfo& info = GlobalCarHandler::ShowCarInfo(owned.id);
    GameObject& car = GameObject::Create("PlayerCar");
    // The catalogue's shared body material carries the paint the garage set; a launch straight into a level
    // (tests, automation) makes it here in the owned car's hue.
    std::shared_ptr<engine::Material> body = info.material;
    if (!body) {
        body = MakeBodyMaterial(owned.colorH, owned.metallic);
        if (owned.id >= 0 && owned.id < GlobalCarHandler::CarCount())
            GlobalCarHandler::carList[static_cast<size_t>(owned.id)].material = body;
    }
    const CarModel built = BuildCarModel(car, info.model, body);
    AddWheelBlur(built);

    const float lift = built.wheelRadius;
    const glm::vec3 center = built.bodyCenter + glm::vec3(0.0f, lift * 0.5f, 0.0f);
    const glm::vec3 size = 2.0f * built.bodyHalfExtents - glm::vec3(0.0f, lift, 0.0f);
    car.AddComponent<BoxCollider>(center, size);
    engine::VehicleController& vehicle = car.AddComponent<engine::VehicleController>();
    // Every player car shares one handling curve; its stats set the multipliers and the top-speed rating.
    vehicle.acceleration = kPlayerAcceleration;
    vehicle.brakeDeceleration = kPlayerBrakeDeceleration;
    vehicle.topSpeedBase = kTopSpeedBaseKmh;
    vehicle.topSpeedShare = kTopSpeedShare;
    for (size_t w = 0; w < 4 && w < vehicle.Wheels().size(); ++w) {
        if (!built.wheels[w])
            continue;
        engine::VehicleWheel& wheel = vehicle.Wheels()[w];
        wheel.localPosition =
            built.wheels[w]->transform().localPosition() + glm::vec3(0.0f, wheel.suspensionRestLength, 0.0f);
        if (built.wheelRadius > 0.0f)
            wheel.radius = built.wheelRadius;
        wheel.visual = &built.wheels[w]->transform();
    }
    car.AddComponent<StayCollision>();

    GameObject& crash = Child("crash_sensor", car);
    crash.AddComponent<CrashCollision>();
    Trigger(crash, center, size + glm::vec3(0.1f, 0.0f, 0.2f));

    // Wide enough to catch a car passing close in the next lane, and longer than the car so a car about to be
    // hit is a near miss first.
    GameObject& danger = Child("danger_sensor", car);
    danger.AddComponent<DangerCollision>();
    // The barriers' strips and the dead zones let it pass: only the body and the crash trigger end a run
    // there.
    Trigger(danger, {center.x, 0.8f, center.z}, {size.x + 1.9f, 1.6f, size.z + 3.0f});
    return car;
}

void BuildLevel(engine::Scene&, int map) {
    if (map < 0 || map >= MapTheme::kMapCount)
        map = 0;
    GameObject& level = GameObject::Create("Level");
    LevelLook& look = level.AddComponent<LevelLook>();
    look.map = map;
    look.theme = GetMapTheme(map);
    BuildSun(map);  // the map's sun or moon, sky and fog
    BuildServiceRoad(look.theme);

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
    spawnPoint.transform().SetPosition(kSpawn);
    carSpawn.carTransform = &spawnPoint.transform();
    carSpawn.carModel = BuildPlayerCar;

    // Cameras: the vehicle package's driving camera (with the driver's hand) and the virtual camera.
    GameObject& mainCamera = GameObject::Create("Main Camera");
    mainCamera.SetTag("MainCamera");
    engine::Camera& eye = mainCamera.AddComponent<engine::Camera>();
    eye.farClipPlane = GraphicsSetting::FarClip(2);  // the graphics level sets its own when the level starts
    mainCamera.AddComponent<engine::AudioListener>();
    mainCamera.AddComponent<engine::PlayerCamera>();

    // The graphics level: the car shaders and multisampling, then the post-processing, view distance and the
    // speed's colour fringe.
    GraphicsHandler& carShaders = GameObject::Create("GraphicsHandler").AddComponent<GraphicsHandler>();
    GraphicsSetting& graphics = GameObject::Create("GraphicsSetting").AddComponent<GraphicsSetting>();
    graphics.postProcessLayer = &mainCamera.AddComponent<engine::PostProcessLayer>();
    graphics.postProcessVolume = &GameObject::Create("PostProcess").AddComponent<engine::PostProcessVolume>();
    graphics.medium = MediumProfile(map);
    graphics.ultra = UltraProfile(map);
    graphics.texture = MapReflection(map);
    graphics.cam = &eye;
    // The high level's live reflection: the road around the camera, five times a second.
    GameObject& reflection = Child("reflection_camera", mainCamera);
    engine::Camera& probe = reflection.AddComponent<engine::Camera>();
    probe.targetCube = engine::Texture::RenderCube(64);
    probe.farClipPlane = 150.0f;
    probe.depth = -1.0f;
    reflection.AddComponent<ReflectionCamLimiter>();
    graphics.reflectionCamera = &probe;
    GameObject& hand = Child("hand", mainCamera);
    hand.transform().SetLocalPosition({0.25f, -0.35f, 0.6f});
    ShowHand& showHand = GameObject::Create("ShowHand").AddComponent<ShowHand>();
    showHand.hand = &hand;
    GameObject& virtualCamera = GameObject::Create("camera_0");
    engine::VirtualCamera& camera0 = virtualCamera.AddComponent<engine::VirtualCamera>();
    CarCamera& carCamera = GameObject::Create("CarCamera").AddComponent<CarCamera>();
    carCamera.camera_0 = &camera0;
    GameObject::Create("CrashShake").AddComponent<CrashShake>();
    GameObject::Create("PlayerInput").AddComponent<engine::PlayerInput>();

    // The display and the run's components on it.
    DrivingDisplayParts parts;
    GameObject& flow = GameObject::Create("GameStateHandler");
    parts.gameState = &flow.AddComponent<GameStateHandler>();
    parts.coins = &GameObject::Create("AddCointHandler").AddComponent<AddCointHandler>();
    parts.records = &GameObject::Create("RecordHandler").AddComponent<RecordHandler>();
    parts.speed = &GameObject::Create("ShowSpeed").AddComponent<ShowSpeed>();
    parts.controls = &GameObject::Create("UICarControl").AddComponent<UICarControl>();
    parts.ads = &GameObject::Create("ADS_Reward").AddComponent<ADS_Reward>();
    BuildDrivingDisplay(parts);
    // The pause panel's volume sliders move the mixer and the record, as the settings screen's do.
    AudioSettingGame& audio = AttachAudioSettingGame(*parts.gameState->pause_panel);

    // The start-up list: the car first (the records, the speedometer and the cameras read it), then the road;
    // the controls after the driving camera exists; the countdown last.
    GameObject& start = GameObject::Create("StartScene");
    start.AddComponent<StartScene>().list_init = {
        &carSpawn.gameObject(),
        &roadHandler.gameObject(),
        &parts.records->gameObject(),
        &parts.speed->gameObject(),
        &parts.controls->gameObject(),
        &carCamera.gameObject(),
        &carShaders.gameObject(),
        &graphics.gameObject(),
        &audio.gameObject(),
        &parts.ads->gameObject(),
        &flow,
    };
}

}  // namespace game
