// Building the navigation mesh of a level: a 600 m stretch of four-lane road with its shoulders, a service
// road looping beyond the barrier, side roads and a scatter of kerbs and blocks, built from the walkable
// colliders of a real scene as a level's load does. The goal is under 50 ms.

#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/physics/BoxCollider.h"

namespace {

engine::Scene* Box(const glm::vec3& center, const glm::vec3& size, const char* area) {
    engine::GameObject& o = engine::GameObject::Create("piece");
    o.transform().SetPosition(center);
    o.AddComponent<engine::BoxCollider>(glm::vec3(0.0f), size);
    if (area)
        o.AddComponent<engine::NavWalkable>(area);
    return o.scene();
}

engine::Scene* BuildLevel() {
    constexpr float length = 600.0f;
    // The main road in 30 m segments, as the recycled road lays them.
    for (float z = 0; z < length; z += 30.0f) Box({0, -0.5f, z + 15.0f}, {16, 1, 30}, "Road");
    // Barriers on both sides: solid, not walkable.
    for (float side : {-9.0f, 9.0f}) Box({side, 0.5f, length * 0.5f}, {0.5f, 1, length}, nullptr);
    // The service road: two long sides beyond the barriers, joined at both ends, on a grass verge.
    for (float side : {-18.0f, 18.0f}) {
        Box({side, -0.5f, length * 0.5f}, {8, 1, length}, "Road");
        Box({side * 1.6f, -0.55f, length * 0.5f}, {14, 1, length}, "Grass");
    }
    for (float z : {4.0f, length - 4.0f}) Box({0, -0.45f, z}, {44, 1, 8}, "Road");
    // Side roads every 100 m and kerbs, lamp bases and parked blocks along the verges.
    for (float z = 50; z < length; z += 100.0f)
        for (float side : {-1.0f, 1.0f}) Box({side * 40.0f, -0.5f, z}, {20, 1, 8}, "Road");
    for (float z = 10; z < length; z += 12.0f)
        for (float side : {-1.0f, 1.0f})
            Box({side * (24.0f + static_cast<float>(static_cast<int>(z) % 5)), 0.4f, z}, {1.5f, 1.5f, 1.5f},
                nullptr);
    return Box({0, -0.5f, -10.0f}, {16, 1, 20}, "Road");
}

void BM_BuildLevelNavMesh(benchmark::State& state) {
    engine::Engine services;
    engine::Scene* scene = BuildLevel();
    engine::NavMeshSettings settings;
    settings.areaNames = {"Road", "Grass"};
    int polygons = 0;
    for (auto _ : state) {
        engine::NavMesh mesh;
        if (!engine::BuildNavMesh(mesh, *scene, settings)) {
            state.SkipWithError("the level built no mesh");
            return;
        }
        polygons = mesh.polygonCount();
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildLevelNavMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
