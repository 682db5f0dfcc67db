#pragma once
/// A car that drives itself round a looped route: the route is the points of a line renderer; towards each
/// route point it asks the navigation mesh for a path, steers at the path's corners with its four wheel
/// colliders, holds a wheel speed with throttle, coast and brakes, and moves on to the next route point when
/// it gets close. A SensorManager on a trigger of the car holds it (`move`) while a tagged object is inside.
///
/// Nothing calls it but the scene that places it: that scene sets the wheels, the mesh and the route (Init).

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

namespace engine {
class GameObject;
class LineRenderer;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class CarAI : public engine::Component {
public:
    // ---- editor data
    engine::WheelCollider* frontLeft = nullptr;
    engine::WheelCollider* frontRight = nullptr;
    engine::WheelCollider* backLeft = nullptr;
    engine::WheelCollider* backRight = nullptr;
    engine::GameObject* wheelFL = nullptr;
    engine::GameObject* wheelFR = nullptr;
    engine::GameObject* wheelBL = nullptr;
    engine::GameObject* wheelBR = nullptr;
    engine::GameObject* carFront = nullptr;
    std::vector<std::string> NavMeshLayers;
    int MaxSteeringAngle = 45;
    int MaxRPM = 150;
    bool ShowGizmos = false;
    bool Debugger = false;

    // ---- state
    bool move = true;
    glm::vec3 PostionToFollow{0.0f};
    int currentWayPoint = 0;
    static constexpr float AIFOV = 60.0f;
    bool allowMovement = true;
    int NavMeshLayerBite = 0;
    std::vector<glm::vec3> waypoints;
    float LocalMaxSpeed = 0.0f;
    int Fails = 0;
    static constexpr float MovementTorque = 1.0f;
    int point = 0;
    /// The route: its points in driving order, a loop.
    engine::LineRenderer* pathLine = nullptr;

    /// The mesh the driver's paths are searched on (scene data: the level or backdrop that places the car).
    engine::NavMesh* navMesh = nullptr;

    CarAI();
    void Start() override;
    void FixedUpdate() override;
    /// With ShowGizmos: the waypoints (red ahead, blue the current one, green behind) and the field of view.
    void OnDrawGizmos() override;

    /// Takes the route and drives towards its point `new_point` (wrapped into the route).
    void Init(engine::LineRenderer* new_path, int new_point);
    void CustomPath(const glm::vec3& destination);
    void RandomPath();
    bool CheckForAngle(const glm::vec3& position, const glm::vec3& start, const glm::vec3& heading) const;
    /// The driver's own random stream (RandomPath's destinations), apart from the game's.
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

private:
    std::array<engine::WheelCollider*, 4> Wheels() const {
        return {frontLeft, frontRight, backLeft, backRight};
    }
    void UpdateWheels();
    void Steer();
    void WayPointManager();
    void Movement();
    void ApplyBrakes();
    void ListOptimizer();
    void RouteProgress();
    /// Start and heading of the next path: the end of the waypoints, or the car's nose.
    void PathStart(glm::vec3& start, glm::vec3& heading) const;
    /// Appends the corners when corner 1, or else corner 2, lies within the field of view.
    bool AcceptCorners(const std::vector<glm::vec3>& corners, const glm::vec3& start,
                       const glm::vec3& heading);
    void BuildLayerMask();
    glm::vec3 InsideUnitSphere();
    void debug(std::string_view text, bool IsCritical) const;

    bool maskBuilt_ = false;
    // The inputs of the search held in path_: asking again for the same path (which the waypoint manager
    // does every step near the end of the list) gives the same answer without searching.
    struct Search {
        bool held = false;
        bool found = false;
        const engine::NavMesh* mesh = nullptr;
        unsigned revision = 0;
        glm::vec3 start{0.0f}, destination{0.0f};
        int mask = 0;
    };
    Search search_;
    // Where the last destination fell on the mesh: a route point is asked for step after step.
    struct Sample {
        bool held = false;
        const engine::NavMesh* mesh = nullptr;
        unsigned revision = 0;
        glm::vec3 destination{0.0f};
        int mask = 0;
        std::optional<glm::vec3> end;
    };
    Sample sample_;
    std::optional<glm::vec3> SampleDestination(const glm::vec3& destination);
    engine::NavMeshPath path_;  // the last search, its storage reused
    std::mt19937 random_{0x5eedu};
};

}  // namespace game
