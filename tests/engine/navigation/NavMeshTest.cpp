// The navigation mesh: what becomes walkable, nearest points within a distance and a mask, and the corners
// of paths around obstacles and across areas.

#include <gtest/gtest.h>

#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

// A flat quad from (x0, z0) to (x1, z1) at height y, facing up.
void AddQuad(NavMeshGeometry& g, float x0, float z0, float x1, float z1, float y, int area) {
    const glm::vec3 a(x0, y, z0), b(x0, y, z1), c(x1, y, z1), d(x1, y, z0);
    g.AddTriangle(a, b, c, area);
    g.AddTriangle(a, c, d, area);
}

// A solid box from `lo` to `hi`.
void AddBlock(NavMeshGeometry& g, const glm::vec3& lo, const glm::vec3& hi, int area) {
    g.AddBox(glm::translate(glm::mat4(1.0f), (lo + hi) * 0.5f), (hi - lo) * 0.5f, area);
}

float PathLength(const NavMeshPath& path) {
    float length = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i)
        length += glm::distance(path.corners[i - 1], path.corners[i]);
    return length;
}

TEST(NavMesh, NearestPointLiesOnTheSurfaceWithinTheDistance) {
    NavMeshGeometry ground;
    AddQuad(ground, -20, -20, 20, 20, 1.0f, 0);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(ground));
    EXPECT_GT(mesh.polygonCount(), 0);

    struct Case {
        glm::vec3 query;
        float distance;
        std::optional<glm::vec3> expected;
    };
    // The agent's radius (1) is eroded from the edges: the mesh spans about -19..19.
    const Case cases[] = {
        {{5, 4, -3}, 10, glm::vec3(5, 1, -3)},    // straight above
        {{5, 4, -3}, 2, std::nullopt},            // 3 above, only 2 allowed
        {{40, 1, 0}, 30, glm::vec3(19, 1, 0)},    // off the side: clamped to the eroded edge
        {{40, 1, 0}, 15, std::nullopt},           //
        {{30, 1, 30}, 12, std::nullopt},          // inside the search box's corner, outside its sphere
        {{30, 1, 30}, 17, glm::vec3(19, 1, 19)},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.query.x << "," << c.query.y << "," << c.query.z << " within " << c.distance);
        const auto found = mesh.SamplePosition(c.query, c.distance, NavMesh::allAreas);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_NEAR(found->x, c.expected->x, 0.6f);
            EXPECT_NEAR(found->y, c.expected->y, 0.3f);
            EXPECT_NEAR(found->z, c.expected->z, 0.6f);
        }
    }
}

TEST(NavMesh, PathBendsAroundAWallAndEveryCornerIsOnTheMesh) {
    NavMeshGeometry level;
    AddQuad(level, -30, -30, 30, 30, 0.0f, 0);
    AddBlock(level, {-2, 0, -30}, {2, 5, 15}, -1);  // a wall from the south edge to z = 15
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(level));

    const glm::vec3 start(-15, 0, -20), end(15, 0, -20);
    const NavMeshPath path = mesh.CalculatePath(start, end, NavMesh::allAreas);
    ASSERT_EQ(path.status, NavPathStatus::complete);
    ASSERT_GE(path.corners.size(), 4u);  // start, round the wall's end, end
    EXPECT_NEAR(glm::distance(path.corners.front(), start), 0.0f, 0.5f);
    EXPECT_NEAR(glm::distance(path.corners.back(), end), 0.0f, 0.5f);
    // It must go past the wall's end at z = 15 (plus the agent's radius), not through it.
    float furthestNorth = -100.0f;
    for (const glm::vec3& corner : path.corners) {
        furthestNorth = std::max(furthestNorth, corner.z);
        const auto onMesh = mesh.SamplePosition(corner, 0.5f, NavMesh::allAreas);
        EXPECT_TRUE(onMesh.has_value()) << corner.x << "," << corner.z;
    }
    EXPECT_GE(furthestNorth, 15.5f);
    EXPECT_GT(PathLength(path), 2 * 35.0f);

    // Under the wall there is no ground to drive: the nearest floor is past its side and the agent's radius.
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 2.5f, NavMesh::allAreas));
}

TEST(NavMesh, MasksKeepQueriesToTheirAreas) {
    // Two road pads joined only by a strip of grass.
    NavMeshSettings settings;
    settings.areaNames = {"Road", "Grass"};
    NavMeshGeometry level;
    AddQuad(level, -30, -10, -5, 10, 0.0f, 0);
    AddQuad(level, -5, -10, 5, 10, 0.0f, 1);
    AddQuad(level, 5, -10, 30, 10, 0.0f, 0);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(level, settings));

    EXPECT_EQ(mesh.GetAreaFromName("Road"), 0);
    EXPECT_EQ(mesh.GetAreaFromName("Grass"), 1);
    EXPECT_EQ(mesh.GetAreaFromName("Water"), -1);
    const int road = 1 << mesh.GetAreaFromName("Road");
    const int grass = 1 << mesh.GetAreaFromName("Grass");

    // Nearest point on the grass's middle: the grass itself, or the road's edge 5 m away for a road mask.
    const auto onGrass = mesh.SamplePosition({0, 0, 0}, 10, grass);
    ASSERT_TRUE(onGrass);
    EXPECT_NEAR(onGrass->x, 0.0f, 0.6f);
    const auto onRoad = mesh.SamplePosition({0, 0, 0}, 10, road);
    ASSERT_TRUE(onRoad);
    EXPECT_NEAR(std::abs(onRoad->x), 5.0f, 0.6f);
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 3, road));
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 10, 0));  // an empty mask finds nothing

    const glm::vec3 west(-20, 0, 0), east(20, 0, 0);
    const NavMeshPath across = mesh.CalculatePath(west, east, NavMesh::allAreas);
    EXPECT_EQ(across.status, NavPathStatus::complete);
    EXPECT_NEAR(glm::distance(across.corners.back(), east), 0.0f, 0.5f);
    EXPECT_EQ(mesh.CalculatePath(west, east, road | grass).status, NavPathStatus::complete);

    // Roads only: the far pad cannot be reached; the path stops at the near pad's edge.
    const NavMeshPath roadsOnly = mesh.CalculatePath(west, east, road);
    ASSERT_EQ(roadsOnly.status, NavPathStatus::partial);
    EXPECT_LT(roadsOnly.corners.back().x, -4.0f);
    // An end nowhere near the mesh, or a start on no area of the mask, gives no path.
    EXPECT_EQ(mesh.CalculatePath(west, {200, 0, 0}, NavMesh::allAreas).status, NavPathStatus::invalid);
    EXPECT_EQ(mesh.CalculatePath({0, 0, 0}, east, road).status, NavPathStatus::invalid);
}

TEST(NavMesh, UnbuildableGeometryLeavesNoMesh) {
    NavMeshGeometry empty;
    NavMeshGeometry wall;  // vertical only
    wall.AddTriangle({0, 0, 0}, {0, 5, 0}, {10, 0, 0}, 0);
    wall.AddTriangle({10, 0, 0}, {0, 5, 0}, {10, 5, 0}, 0);
    NavMeshGeometry narrow;  // narrower than the car: erosion leaves nothing
    AddQuad(narrow, 0, 0, 1, 40, 0.0f, 0);
    NavMeshGeometry unknownArea;
    AddQuad(unknownArea, 0, 0, 20, 20, 0.0f, 3);
    NavMeshGeometry badIndex;
    AddQuad(badIndex, 0, 0, 20, 20, 0.0f, 0);
    badIndex.indices[4] = 99;
    NavMeshGeometry obstaclesOnly;
    AddBlock(obstaclesOnly, {0, 0, 0}, {20, 1, 20}, -1);
    NavMeshGeometry huge;  // far beyond a single tile's grid
    AddQuad(huge, -5000, -5000, 5000, 5000, 0.0f, 0);

    NavMeshGeometry good;
    AddQuad(good, 0, 0, 20, 20, 0.0f, 0);
    for (const NavMeshGeometry* g :
         {&empty, &wall, &narrow, &unknownArea, &badIndex, &obstaclesOnly, &huge}) {
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(good));  // a failed build also drops the mesh held before
        EXPECT_FALSE(mesh.Build(*g));
        EXPECT_FALSE(mesh.valid());
        EXPECT_EQ(mesh.GetAreaFromName("Walkable"), -1);
        EXPECT_FALSE(mesh.SamplePosition({10, 0, 10}, 50, NavMesh::allAreas));
        EXPECT_EQ(mesh.CalculatePath({5, 0, 5}, {15, 0, 15}, NavMesh::allAreas).status,
                  NavPathStatus::invalid);
    }
}

TEST(NavMesh, SceneBuildTakesOnlyActiveSolidWalkableColliders) {
    Engine services;
    auto pad = [](const char* name, float x, bool walkable) -> GameObject& {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition({x, -0.5f, 0});
        o.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(20, 1, 20));
        if (walkable)
            o.AddComponent<NavWalkable>();
        return o;
    };
    Scene* scene = pad("road", 0, true).scene();
    ASSERT_NE(scene, nullptr);
    pad("lawn", 40, false);
    pad("hidden", 80, true).SetActive(false);
    pad("ghost", 120, true).GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject& turned = pad("turned", 160, true);  // rotated a quarter turn and stretched along x
    turned.transform().SetLocalScale({2, 1, 1});
    turned.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    pad("swamp", 240, true).GetComponent<NavWalkable>()->SetArea("Swamp");
    GameObject& barrier = GameObject::Create("barrier");  // a block standing on the road's middle
    barrier.transform().SetPosition({0, 1, 0});
    barrier.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(4, 2, 4));
    barrier.AddComponent<NavWalkable>(NavWalkable::notWalkable);

    NavMesh mesh;
    ASSERT_TRUE(BuildNavMesh(mesh, *scene));
    const auto near = [&](float x, float z) {
        return mesh.SamplePosition({x, 0.5f, z}, 0.6f, NavMesh::allAreas).has_value();
    };
    EXPECT_FALSE(near(0, 0));
    EXPECT_TRUE(near(0, 6));
    EXPECT_FALSE(near(40, 0));
    EXPECT_FALSE(near(80, 0));
    EXPECT_FALSE(near(120, 0));
    EXPECT_FALSE(near(240, 0));
    // The turned pad spans 20 along x and 40 along z.
    EXPECT_TRUE(near(160, 15));
    EXPECT_FALSE(near(160 + 15, 0));
    const auto top = mesh.SamplePosition({0, 3, 6}, 5, NavMesh::allAreas);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->y, 0.0f, 0.3f);
}

}  // namespace
}  // namespace engine
