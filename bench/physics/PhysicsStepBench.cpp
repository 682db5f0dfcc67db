// One fixed physics step of a run: the player's car on five recycled road segments among 20 traffic cars held
// at their lane speeds, with a near-miss trigger on the car and a marker trigger on every segment. Also
// counts the heap allocations a step makes once the run is going (the goal is none).

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"

namespace {

long long g_allocations = 0;

// Bullet allocates through its own hook, not operator new; count both.
void* CountedBulletAlloc(size_t size) {
    ++g_allocations;
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

}  // namespace

// The replaced global operators below pair malloc with free; GCC cannot see that and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr float kSegment = 150.0f;
// The car holds the middle of the road; traffic passes in the two outer lanes, through the car's near-miss
// volume.
constexpr float kLanes[2] = {3.8f, -3.8f};
constexpr float kLaneSpeed[2] = {18.0f, 15.0f};

struct Run {
    Engine services;
    VehicleController* car = nullptr;
    std::vector<GameObject*> segments;
    std::vector<Rigidbody*> traffic;
    std::vector<int> lane;

    Run() {
        for (int i = 0; i < 5; ++i) {
            GameObject& seg = GameObject::Create("segment" + std::to_string(i));
            seg.transform().SetPosition({0, 0, (i - 1) * kSegment});
            seg.AddComponent<BoxCollider>(glm::vec3(0, -0.5f, kSegment / 2), glm::vec3(12, 1, kSegment));
            GameObject& marker = GameObject::Create("marker", &seg.transform());
            marker.transform().SetLocalPosition({0, 1, 10});
            marker.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(12, 2, 1), true);
            segments.push_back(&seg);
        }
        car = VehicleManager::Spawn(nullptr, {0, 0.05f, 0}, glm::quat(1, 0, 0, 0), true, true, true);
        GameObject& sensor = GameObject::Create("danger", &car->transform());
        sensor.AddComponent<BoxCollider>(glm::vec3(0, 0.7f, 0), glm::vec3(7.5f, 1.4f, 5), true);
        car->maxSpeed = 200.0f;
        car->SetInput(1.0f, 0.0f);
        for (int i = 0; i < 20; ++i) {
            GameObject& t = GameObject::Create("traffic" + std::to_string(i));
            t.SetLayer(8);
            t.transform().SetPosition({kLanes[i % 2], 0.3275f, 30.0f + 15.0f * i});
            t.AddComponent<BoxCollider>(glm::vec3(0, 0.5f, 0), glm::vec3(1.8f, 1.2f, 4.2f));
            auto& rb = t.AddComponent<Rigidbody>();
            rb.SetMass(1000.0f);
            rb.SetConstraints(FreezeRotationX | FreezeRotationY | FreezeRotationZ);
            traffic.push_back(&rb);
            lane.push_back(i % 2);
        }
    }
    ~Run() { VehicleManager::DeregisterPlayer(); }

    // What a fixed step of a run does: the car's controller, the traffic's held velocities, the physics step,
    // then the game moving what fell behind to the front.
    void Step() {
        car->FixedUpdate();
        for (size_t i = 0; i < traffic.size(); ++i) {
            Rigidbody& rb = *traffic[i];
            rb.SetVelocity({0, rb.velocity().y, kLaneSpeed[lane[i]]});
        }
        PhysicsSystem::Get().FixedStep(0.02f);
        const float z = car->Position().z;
        float lead = z;
        for (Rigidbody* rb : traffic) lead = std::max(lead, rb->transform().position().z);
        for (size_t i = 0; i < traffic.size(); ++i) {
            Transform& t = traffic[i]->transform();
            if (t.position().z < z - 30.0f) {
                lane[i] = (lane[i] + 1) % 2;
                lead += 15.0f;
                t.SetPosition({kLanes[lane[i]], 0.3275f, lead});
            }
        }
        for (GameObject* seg : segments) {
            Transform& t = seg->transform();
            if (t.position().z + 2 * kSegment < z)
                t.SetPosition(t.position() + glm::vec3(0, 0, 5 * kSegment));
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    Run run;
    for (int i = 0; i < 200; ++i) run.Step();  // under way: containers have grown to their working size
    long long allocations = 0, steps = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        run.Step();
        allocations += g_allocations - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["speed_kmh"] = run.car->SpeedKmh();
}
BENCHMARK(BM_PhysicsStep);

}  // namespace

BENCHMARK_MAIN();
