/*
 * Drives a car along waypoints laid by navigation-mesh searches towards successive points of a
 * line. Each physics step poses the wheels, steers, advances the waypoint index, applies torque or
 * brakes, trims old waypoints and checks whether the line's current point is reached. A search
 * starts from the last waypoint, so accepted corners extend the list the car is already following.
 * Init supplies the line and may run before Start; whichever comes first builds the area mask that
 * the searches need.
 */
#include "game/race/CarAI.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Gizmos.h"
#include "engine/render/LineRenderer.h"

namespace game {

namespace {
constexpr float kSearchDistance = 150.0f;
constexpr float kRandomReach = 100.0f;
// Waypoints are judged by their distance from `carFront`, points of the line by their distance
// from the car's own origin.
constexpr float kWaypointReach = 2.0f;
constexpr float kRoutePointReach = 5.0f;
constexpr float kDriveTorque = 400.0f;
constexpr float kBrakeTorque = 5000.0f;
constexpr size_t kMaxWaypoints = 30;

// Pose of `from` (its origin and turn) in the unscaled frame of its ancestor `car`, from the local poses;
// false when `car` is not an ancestor or a scale on the way (or the car's own) is not 1.
bool PoseInCar(const engine::Transform& from, const engine::Transform& car, glm::vec3& position,
               glm::quat& rotation) {
    position = glm::vec3(0.0f);
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const engine::Transform* t = &from;
    for (; t && t != &car; t = t->parent()) {
        // Only turns and shifts are composed here; a scale would also stretch the offsets, so the
        // caller must then go through world space.
        if (t->localScale() != glm::vec3(1.0f))
            return false;
        position = t->localPosition() + t->localRotation() * position;
        rotation = t->localRotation() * rotation;
    }
    // The loop stops at the car or runs past the root to null; null means `car` is no ancestor.
    return t == &car && car.lossyScale() == glm::vec3(1.0f);
}
}  // namespace

CarAI::CarAI() {
    // Room for the trimmed list and a long path on top, so that a driver on its loop allocates nothing.
    waypoints.reserve(2 * kMaxWaypoints + 4);
    path_.corners.reserve(kMaxWaypoints);
}

void CarAI::Start() {
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>())
        body->SetCenterOfMass(glm::vec3(0.0f));
    BuildLayerMask();
}

void CarAI::BuildLayerMask() {
    maskBuilt_ = true;
    NavMeshLayerBite = 0;
    // "AllAreas" counts only as the first name; an empty list means the same.
    if (NavMeshLayers.empty() || NavMeshLayers.front() == "AllAreas") {
        NavMeshLayerBite = engine::NavMesh::allAreas;
        return;
    }
    for (const std::string& name : NavMeshLayers) {
        // A name the mesh does not know adds no area.
        const int area = navMesh ? navMesh->GetAreaFromName(name) : -1;
        // Each area is one bit, so areas 0 and 3 give 1 + 8 = 9. The bits are added, which
        // requires every name in the list to stand for a different area.
        if (area >= 0)
            NavMeshLayerBite += 1 << area;
    }
}

// The order matters: Steer sets the speed limit and WayPointManager the permission to move, and
// Movement reads both. Steer itself uses the position WayPointManager chose in the step before.
void CarAI::FixedUpdate() {
    UpdateWheels();
    Steer();
    WayPointManager();
    Movement();
    ListOptimizer();
    RouteProgress();
}

void CarAI::UpdateWheels() {
    const std::array<engine::GameObject*, 4> visible{wheelFL, wheelFR, wheelBL, wheelBR};
    const auto wheels = Wheels();
    // The drawn wheels hang in the car's model and mostly share one parent, which holds still in the car:
    // each wheel's pose is carried from the car's frame into that parent's, rather than through world space
    // and back. Otherwise (a parent elsewhere, a scale on the way) through world space, the parent's inverse
    // worked out once.
    const engine::Transform* parent = nullptr;
    bool inCar = false;
    glm::vec3 parentAt(0.0f);
    glm::quat parentBack(1.0f, 0.0f, 0.0f, 0.0f);  // inverse of the parent's turn in the car
    bool worldReady = false;
    glm::quat parentRotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < 4; ++i) {
        if (!wheels[i])
            continue;
        wheels[i]->ConfigureVehicleSubsteps(5.0f, 12, 15);
        if (!visible[i])
            continue;
        engine::Transform& drawn = visible[i]->transform();
        // Wheels with the same parent as the one before reuse its values. A first wheel without a
        // parent matches the initial null and goes straight to the world-space branch.
        if (drawn.parent() != parent) {
            parent = drawn.parent();
            glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
            inCar = parent && PoseInCar(*parent, transform(), parentAt, turn);
            parentBack = glm::inverse(turn);
            // The kept world inverse belonged to the previous parent.
            worldReady = false;
        }
        glm::vec3 position;
        glm::quat rotation;
        if (inCar && wheels[i]->GetBodyPose(position, rotation)) {
            // Undoes the parent's pose in the car: its origin is subtracted first, then its turn
            // reversed.
            drawn.SetLocalPosition(parentBack * (position - parentAt));
            drawn.SetLocalRotation(parentBack * rotation);
            continue;
        }
        wheels[i]->GetWorldPose(position, rotation);
        drawn.SetPosition(position);  // through the parent's kept inverse
        // Without a parent, world and local rotation are the same, so no inverse is needed.
        if (!parent) {
            drawn.SetRotation(rotation);
            continue;
        }
        if (!worldReady) {
            parentRotation = glm::inverse(parent->rotation());
            worldReady = true;
        }
        drawn.SetLocalRotation(parentRotation * rotation);
    }
}

void CarAI::Steer() {
    // The target as seen from the car, with x to its side and z ahead.
    const glm::vec3 local = glm::inverse(transform().rotation()) * (PostionToFollow - transform().position());
    const float distance = glm::length(local);
    // The sideways share of the direction scales the maximum angle: with a maximum of 45, a target
    // at local (3, 0, 4) is 5 away and gives 3 / 5 * 45 = 27 degrees. A target at the car's own
    // position gives 0 instead of dividing by zero.
    const float steer = distance > 0.0f ? local.x / distance * static_cast<float>(MaxSteeringAngle) : 0.0f;
    // The limit is in wheel revolutions per minute: Movement compares it with the wheels' mean
    // rpm.
    LocalMaxSpeed = steer > 15.0f ? 100.0f : static_cast<float>(MaxRPM);
    if (frontLeft)
        frontLeft->steerAngle = steer;
    if (frontRight)
        frontRight->steerAngle = steer;
}

void CarAI::WayPointManager() {
    // An index equal to the list's size means every waypoint has been reached; the car then brakes
    // until a search adds more.
    if (currentWayPoint >= 0 && currentWayPoint < static_cast<int>(waypoints.size())) {
        PostionToFollow = waypoints[static_cast<size_t>(currentWayPoint)];
        allowMovement = true;
        if (carFront && glm::distance(carFront->transform().position(), PostionToFollow) < kWaypointReach)
            ++currentWayPoint;
    } else {
        allowMovement = false;
    }
    // Asks for more path before the list runs out: with 10 waypoints, from index 7 on. The size is
    // made signed before the subtraction, so a short or empty list gives a negative bound and also
    // asks. The request repeats each step until corners are accepted, which CustomPath keeps cheap
    // by remembering its last search.
    if (currentWayPoint >= static_cast<int>(waypoints.size()) - 3 && pathLine &&
        pathLine->positionCount() > 0)
        CustomPath(pathLine->GetPosition(point));
}

void CarAI::Movement() {
    const auto wheels = Wheels();
    if (move && allowMovement) {
        float sum = 0.0f;
        for (engine::WheelCollider* w : wheels) {
            if (!w)
                continue;
            // ApplyBrakes leaves its torque on the wheels, so it has to be released before driving
            // on.
            w->brakeTorque = 0.0f;
            sum += w->rpm();
        }
        // The divisor stays 4 even when a wheel is not set, so a missing wheel counts as standing
        // still.
        const int speed = static_cast<int>(sum / 4.0f);
        // Three bands: with a limit of 100, the car drives below 100, coasts from 100 to 124 and
        // brakes from 125.
        if (static_cast<float>(speed) < LocalMaxSpeed) {
            for (engine::WheelCollider* w : wheels)
                if (w)
                    w->motorTorque = kDriveTorque * MovementTorque;
        } else if (static_cast<float>(speed) < LocalMaxSpeed * 1.25f) {
            for (engine::WheelCollider* w : wheels)
                if (w)
                    w->motorTorque = 0.0f;
        } else {
            ApplyBrakes();
        }
    } else {
        allowMovement = false;
        ApplyBrakes();
    }
}

void CarAI::ApplyBrakes() {
    for (engine::WheelCollider* w : Wheels())
        if (w)
            w->brakeTorque = kBrakeTorque;
}

void CarAI::ListOptimizer() {
    // Removes at most one waypoint per step, and only one already passed. The index moves down
    // with the list to keep naming the same waypoint: 5 of 31 becomes 4 of 30.
    if (currentWayPoint >= 2 && waypoints.size() > kMaxWaypoints) {
        waypoints.erase(waypoints.begin());
        --currentWayPoint;
    }
}

void CarAI::RouteProgress() {
    if (!pathLine || pathLine->positionCount() == 0)
        return;
    if (glm::distance(transform().position(), pathLine->GetPosition(point)) < kRoutePointReach) {
        // After the last point comes the first again, so the line is driven as a closed loop.
        ++point;
        if (point >= pathLine->positionCount())
            point = 0;
        CustomPath(pathLine->GetPosition(point));
    }
}

// Waypoints already in the list are kept, and the first search on the new line continues from the
// last of them.
void CarAI::Init(engine::LineRenderer* new_path, int new_point) {
    pathLine = new_path;
    if (!pathLine || pathLine->positionCount() == 0) {
        point = 0;
        return;
    }
    const int count = pathLine->positionCount();
    // Wraps any index into the line, negative ones included: with 5 points, 7 becomes 2, and -2
    // becomes -2 + 5 = 3.
    point = ((new_point % count) + count) % count;
    // Placed before the scene starts: the mask the search needs is made now.
    if (!maskBuilt_)
        BuildLayerMask();
    CustomPath(pathLine->GetPosition(point));
}

void CarAI::OnDrawGizmos() {
    if (!ShowGizmos)
        return;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        const int index = static_cast<int>(i);
        // Red waypoints lie ahead, green ones are passed, and the blue one is current.
        engine::Gizmos::SetColor(index > currentWayPoint   ? glm::vec4(1, 0, 0, 1)
                                 : index < currentWayPoint ? glm::vec4(0, 1, 0, 1)
                                                           : glm::vec4(0, 0, 1, 1));
        engine::Gizmos::DrawWireSphere(waypoints[i], 2.0f);
    }
    if (!carFront)
        return;
    engine::Gizmos::SetColor(glm::vec4(1.0f));
    const glm::vec3 up = transform().up(), forward = transform().forward();
    // One ray to each side, because AIFOV is measured from the heading: a value of 60 spans 120
    // degrees in all.
    for (const float side : {-1.0f, 1.0f})
        engine::Gizmos::DrawRay(carFront->transform().position(),
                                glm::angleAxis(glm::radians(side * AIFOV), up) * forward * 10.0f);
}

// Gives the point the next search starts from and the direction new corners are compared with. The
// heading stays zero when there is a single waypoint or the last two coincide; CheckForAngle then
// measures 90 degrees for any position.
void CarAI::PathStart(glm::vec3& start, glm::vec3& heading) const {
    if (!waypoints.empty()) {
        start = waypoints.back();
        heading = glm::vec3(0.0f);
        if (waypoints.size() >= 2) {
            const glm::vec3 d = waypoints.back() - waypoints[waypoints.size() - 2];
            if (glm::length(d) >= 0.00001f)
                heading = glm::normalize(d);
        }
    } else {
        start = carFront ? carFront->transform().position() : transform().position();
        heading = carFront ? carFront->transform().forward() : transform().forward();
    }
}

bool CarAI::CheckForAngle(const glm::vec3& position, const glm::vec3& start, const glm::vec3& heading) const {
    const glm::vec3 d = position - start;
    const glm::vec3 direction = glm::length(d) < 0.00001f ? glm::vec3(0.0f) : glm::normalize(d);
    // Rounding can push the dot product of unit vectors just past 1, where `acos` has no result,
    // hence the clamp. The limit itself is excluded: with AIFOV 60, 45 degrees passes and 60 does
    // not.
    const float angle = std::acos(glm::clamp(glm::dot(heading, direction), -1.0f, 1.0f)) * 57.29578f;
    return angle < AIFOV;
}

bool CarAI::AcceptCorners(const std::vector<glm::vec3>& corners, const glm::vec3& start,
                          const glm::vec3& heading) {
    // One of the second and third corners within the angle is enough, and then the whole path is
    // appended, its first corner included. A rejected path leaves the list untouched.
    const bool accepted = (corners.size() >= 2 && CheckForAngle(corners[1], start, heading)) ||
                          (corners.size() >= 3 && CheckForAngle(corners[2], start, heading));
    if (accepted)
        waypoints.insert(waypoints.end(), corners.begin(), corners.end());
    return accepted;
}

void CarAI::CustomPath(const glm::vec3& destination) {
    glm::vec3 start, heading;
    PathStart(start, heading);
    engine::NavMeshPath& path = path_;
    // Everything the search depends on is compared, the mesh's revision included, so a changed
    // mesh is searched again. The heading is left out because AcceptCorners is run afresh on each
    // call.
    const bool same = search_.held && navMesh && search_.mesh == navMesh &&
                      search_.revision == navMesh->revision() && search_.start == start &&
                      search_.destination == destination && search_.mask == NavMeshLayerBite;
    if (!same) {
        path.status = engine::NavPathStatus::invalid;
        const std::optional<glm::vec3> end = SampleDestination(destination);
        // An end point exists only when there is a mesh, so `navMesh` needs no check of its own
        // here.
        if (end)
            navMesh->CalculatePath(start, *end, NavMeshLayerBite, path);
        // A failed search is remembered as well, with `found` false, so it is not repeated while
        // its inputs stay the same. Without a mesh nothing is held.
        search_ = {navMesh != nullptr,
                   end && path.status != engine::NavPathStatus::invalid,
                   navMesh,
                   navMesh ? navMesh->revision() : 0u,
                   start,
                   destination,
                   NavMeshLayerBite};
    }
    if (!search_.found) {
        debug("Failed to generate a Custom path. Invalid Path. Generating a new one", false);
        ++Fails;
        return;
    }
    if (AcceptCorners(path.corners, start, heading)) {
        debug("Custom Path generated successfully", false);
    } else {
        debug("Failed to generate a Custom path. Waypoints are outside the AIFOV. Generating a new one",
              false);
        ++Fails;
    }
}

std::optional<glm::vec3> CarAI::SampleDestination(const glm::vec3& destination) {
    if (!navMesh)
        return std::nullopt;
    // Remembered apart from the path search because the start plays no part here: when the list
    // grows but the target stays, only the path is worked out again. An empty result is kept too.
    if (!sample_.held || sample_.mesh != navMesh || sample_.revision != navMesh->revision() ||
        sample_.destination != destination || sample_.mask != NavMeshLayerBite)
        sample_ = {true,
                   navMesh,
                   navMesh->revision(),
                   destination,
                   NavMeshLayerBite,
                   navMesh->SamplePosition(destination, kSearchDistance, NavMeshLayerBite)};
    return sample_.end;
}

void CarAI::RandomPath() {
    glm::vec3 start, heading, destination;
    PathStart(start, heading);
    if (waypoints.empty())
        destination = transform().position() + InsideUnitSphere() * kRandomReach;
    else
        destination = start + InsideUnitSphere() * kRandomReach;
    int firstArea = -1;
    // The end point is looked for in the first named area alone, while the path to it may cross
    // every area of the mask.
    if (navMesh && !NavMeshLayers.empty())
        firstArea = navMesh->GetAreaFromName(NavMeshLayers.front());
    engine::NavMeshPath& path = path_;
    search_.held = false;  // path_ now holds another search
    path.status = engine::NavPathStatus::invalid;
    const auto end = navMesh && firstArea >= 0
                         ? navMesh->SamplePosition(destination, kSearchDistance, 1 << firstArea)
                         : std::optional<glm::vec3>{};
    if (end)
        navMesh->CalculatePath(start, *end, NavMeshLayerBite, path);
    // At least three corners are required here, so a straight path of two counts as a failure,
    // unlike in CustomPath.
    if (!end || path.status == engine::NavPathStatus::invalid || path.corners.size() < 3) {
        debug("Failed to generate a random path. Invalid Path. Generating a new one", false);
        ++Fails;
        return;
    }
    if (AcceptCorners(path.corners, start, heading)) {
        debug("Random Path generated successfully", false);
    } else {
        debug("Failed to generate a random path. Waypoints are outside the AIFOV. Generating a new one",
              false);
        ++Fails;
    }
}

glm::vec3 CarAI::InsideUnitSphere() {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (;;) {
        const glm::vec3 p(unit(random_), unit(random_), unit(random_));
        // Points of the cube outside the sphere are drawn again, which keeps the spread even:
        // (0.9, 0.9, 0) has a squared length of 1.62 and is dropped. About half of the draws pass.
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

void CarAI::debug(std::string_view text, bool IsCritical) const {
    // The switch silences critical messages as well as plain ones.
    if (!Debugger)
        return;
    if (IsCritical)
        engine::Log::Error(text);
    else
        engine::Log::Info(text);
}

}  // namespace game
