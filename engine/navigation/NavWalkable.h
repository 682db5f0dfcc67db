#pragma once
/// Marks the solid colliders of its object (box and mesh colliders) as walkable for the navigation mesh, in a
/// named area. Triggers are never walkable; only upward surfaces within the agent's slope become mesh. A box
/// collider is solid through its volume; the area "Not Walkable" makes its boxes obstacles that carve the
/// mesh (barriers, buildings). Mesh colliders are surfaces, walkable where their triangles face up
/// (counter-clockwise seen from above).

#include <string>

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

class Scene;

class NavWalkable : public Component {
public:
    static constexpr const char* notWalkable = "Not Walkable";

    NavWalkable() = default;
    explicit NavWalkable(std::string area) : area_(std::move(area)) {}

    const std::string& area() const { return area_; }
    void SetArea(std::string area) { area_ = std::move(area); }

private:
    std::string area_ = "Walkable";
};

/// Appends the world-space triangles of every active walkable collider of `scene`; an area name missing
/// from `areaNames` (empty = the single "Walkable") is logged once and its colliders are left out.
void CollectWalkableGeometry(const Scene& scene, const std::vector<std::string>& areaNames,
                             NavMeshGeometry& geometry);

/// Builds `mesh` from the walkable colliders of `scene`; false when nothing walkable is found.
bool BuildNavMesh(NavMesh& mesh, const Scene& scene, const NavMeshSettings& settings = {});

}  // namespace engine
