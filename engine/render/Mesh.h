#pragma once
/// Triangle geometry with per-vertex normals, colours and uv. The data stays on the CPU (headless runs and
/// bounds need it) and goes to the GPU once, on first draw, and again only after SetData.

#include <atomic>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
};

/// Axis-aligned box in the mesh's own space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

class Mesh {
public:
    Mesh() = default;
    /// Triangles are counter-clockwise seen from their front in a right-handed reading of the coordinates,
    /// i.e. cross(b - a, c - a) points out of the surface (MeshBuilder keeps to this).
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const Bounds& bounds() const { return bounds_; }
    /// Radius of the sphere around bounds().center() that holds every vertex.
    float boundingRadius() const { return radius_; }
    /// Changes with every SetData and differs between any two meshes ever made: whatever was worked out
    /// from a mesh's data is current while the mesh and its revision stay the same.
    std::uint64_t revision() const { return revision_; }

    /// Uploads if needed and draws the triangles (a GL context must be current).
    void Draw() const;

private:
    void Upload() const;
    void ReleaseGpu() const;

    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    float radius_ = 0.0f;
    std::uint64_t revision_ = ++revisions_;
    mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    mutable unsigned uploadedGeneration_ = 0;  // 0: not on the GPU
    mutable bool dirty_ = true;
    // Counts for every mesh, whichever thread makes it.
    static inline std::atomic<std::uint64_t> revisions_{0};
};

}  // namespace engine
