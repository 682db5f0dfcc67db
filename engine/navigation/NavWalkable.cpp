/*
 * Gathers the colliders of a scene's active, enabled NavWalkable objects into world-space geometry
 * and hands it to the mesh to build. An object's area name becomes an index into the list of
 * names, which has to be the same list the mesh is built with.
 */
#include "engine/navigation/NavWalkable.h"

#include <algorithm>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

void AddBox(const BoxCollider& box, int area, NavMeshGeometry& geometry) {
    // The centre is an offset in the object's own space, so it is applied before the object's
    // scale, rotation and position.
    const glm::mat4 world = glm::translate(box.gameObject().transform().localToWorldMatrix(), box.center());
    // The absolute value keeps the extents positive for a negative size, as the box test needs.
    geometry.AddBox(world, glm::abs(box.size()) * 0.5f, area);
}

void AddMesh(const MeshCollider& mesh, int area, NavMeshGeometry& geometry) {
    const glm::mat4 world = mesh.gameObject().transform().localToWorldMatrix();
    const auto& vertices = mesh.vertices();
    const auto& indices = mesh.indices();
    const int count = static_cast<int>(vertices.size());
    // One or two indices left over at the end are ignored: 7 indices make two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Skips just the broken triangle, which would otherwise read outside the vertices.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
            continue;
        geometry.AddTriangle(glm::vec3(world * glm::vec4(vertices[static_cast<size_t>(a)], 1.0f)),
                             glm::vec3(world * glm::vec4(vertices[static_cast<size_t>(b)], 1.0f)),
                             glm::vec3(world * glm::vec4(vertices[static_cast<size_t>(c)], 1.0f)), area);
    }
}

}  // namespace

void CollectWalkableGeometry(const Scene& scene, const std::vector<std::string>& areaNames,
                             NavMeshGeometry& geometry) {
    // The same fallback as in NavMesh::Build, so that indices agree when no names are given.
    const std::vector<std::string> names =
        areaNames.empty() ? std::vector<std::string>{"Walkable"} : areaNames;
    std::vector<GameObject*> objects;
    scene.GetObjects(objects);
    std::set<std::string> unknown;
    for (GameObject* object : objects) {
        if (!object->activeInHierarchy())
            continue;
        NavWalkable* walkable = object->GetComponent<NavWalkable>();
        if (!walkable || !walkable->enabled())
            continue;
        const auto it = std::find(names.begin(), names.end(), walkable->area());
        const bool obstacle = walkable->area() == NavWalkable::notWalkable;
        if (it == names.end() && !obstacle) {
            // Warns once per unknown name in a collection, however many objects use it.
            if (unknown.insert(walkable->area()).second)
                Log::Warning("Navigation area \"" + walkable->area() + "\" is not one of the mesh's areas");
            continue;
        }
        // The obstacle name wins even if the list has an area called the same.
        const int area = obstacle ? -1 : static_cast<int>(it - names.begin());
        std::vector<BoxCollider*> boxes;
        object->GetComponents(boxes);
        for (BoxCollider* box : boxes)
            if (box->enabled() && !box->isTrigger())
                AddBox(*box, area, geometry);
        std::vector<MeshCollider*> meshes;
        object->GetComponents(meshes);
        // Meshes of an obstacle are left out: Build accepts -1 for boxes only and would refuse the
        // whole geometry.
        for (MeshCollider* mesh : meshes)
            if (mesh->enabled() && !mesh->isTrigger() && !obstacle)
                AddMesh(*mesh, area, geometry);
    }
}

bool BuildNavMesh(NavMesh& mesh, const Scene& scene, const NavMeshSettings& settings) {
    NavMeshGeometry geometry;
    CollectWalkableGeometry(scene, settings.areaNames, geometry);
    return mesh.Build(geometry, settings);
}

}  // namespace engine
