#pragma once
/// A navigation mesh for cars, built with Recast from walkable triangles and queried with Detour. Every
/// triangle carries an area index (a position in the mesh's list of area names); queries take an area mask
/// (bit i = area i, -1 = every area) and only touch polygons of the areas in it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// What a mesh is built from: triangles in world space, each with an area index, and solid boxes. Triangles
/// are surfaces only (a hollow shape can be driven under); a box fills its whole volume, and its upward
/// faces are walkable when it has an area (-1 makes it a pure obstacle).
struct NavMeshGeometry {
    struct Box {
        glm::mat4 world{1.0f};  // places the box's centre and axes
        glm::vec3 halfExtents{0.5f};
        int area = -1;
    };
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<int> areas;    // one per triangle
    std::vector<Box> boxes;

    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area);
    void AddBox(const glm::mat4& world, const glm::vec3& halfExtents, int area);
    size_t triangleCount() const { return areas.size(); }
};

/// The agent the mesh is built for and the voxel size of the build. Defaults suit a car.
struct NavMeshSettings {
    float cellSize = 0.5f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 1.0f;
    float agentClimb = 0.4f;
    float agentMaxSlope = 30.0f;  // degrees
    /// Area names by index; an empty list means the single area "Walkable".
    std::vector<std::string> areaNames;
};

/// The outcome of a path query: complete reaches the end point, partial stops at the polygon nearest to it.
enum class NavPathStatus { invalid, partial, complete };

struct NavMeshPath {
    NavPathStatus status = NavPathStatus::invalid;
    std::vector<glm::vec3> corners;  // start first, end last
};

class NavMesh {
public:
    /// The mask of every area.
    static constexpr int allAreas = -1;
    /// Areas a mesh can tell apart (the polygon flags are 16 bits).
    static constexpr int maxAreas = 16;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh, replacing the one held. Returns false (and holds no mesh) when the geometry has no
    /// walkable surface, an area index is outside the area names, or the mesh would be too large for one
    /// tile.
    bool Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings = {});
    void Clear();
    bool valid() const;
    /// Changes whenever the mesh is built or cleared: a search's answer holds while it stays the same.
    unsigned revision() const { return revision_; }
    int polygonCount() const;

    /// The index of an area name, or -1 when the mesh has no such area.
    int GetAreaFromName(const std::string& name) const;
    const std::vector<std::string>& areaNames() const { return areaNames_; }

    /// The point of the mesh nearest to `position` among the areas in `areaMask`, if one lies within
    /// `maxDistance`.
    std::optional<glm::vec3> SamplePosition(const glm::vec3& position, float maxDistance, int areaMask) const;

    /// A path over the areas in `areaMask` from the mesh point nearest `start` to the one nearest `end`. The
    /// status is invalid when either end is off the mesh (farther than a few metres from it) or the search
    /// fails.
    NavMeshPath CalculatePath(const glm::vec3& start, const glm::vec3& end, int areaMask) const;
    /// The same into `path`, reusing its storage: a search allocates nothing once the corners fit.
    void CalculatePath(const glm::vec3& start, const glm::vec3& end, int areaMask, NavMeshPath& path) const;

private:
    struct Detail;
    std::unique_ptr<Detail> detail_;
    std::vector<std::string> areaNames_;
    unsigned revision_ = 0;
};

}  // namespace engine
