#pragma once
/// The renderer's batch of flat, camera-facing ribbons (lines, routes, debug shapes) and filled spheres:
/// built on the CPU each frame in camera-relative coordinates, uploaded in one buffer and drawn in one call.
/// The buffers keep their size between frames, so a steady frame allocates nothing.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class RibbonBatch {
public:
    struct Vertex {
        glm::vec3 position;  ///< world minus the camera's position
        glm::vec4 color;
    };

    RibbonBatch() = default;
    ~RibbonBatch();
    RibbonBatch(const RibbonBatch&) = delete;
    RibbonBatch& operator=(const RibbonBatch&) = delete;

    /// Starts a new frame's geometry for a camera at `origin` looking along `forward` (unit length).
    void Begin(const glm::dvec3& origin, const glm::vec3& forward);
    /// A ribbon through world points, `startWidth` world units wide at the first point and `endWidth` at the
    /// last, its colour running from `startColor` to `endColor` along its length. Repeated points are
    /// skipped; fewer than two distinct points draw nothing.
    void AddLine(std::span<const glm::vec3> points, bool loop, float startWidth, float endWidth,
                 const glm::vec4& startColor, const glm::vec4& endColor);
    /// The same at a constant width on screen: `pixels` wide where one pixel spans `pixelAtUnitDepth` world
    /// units at depth 1.
    void AddScreenLine(std::span<const glm::vec3> points, bool loop, float pixels, float pixelAtUnitDepth,
                       const glm::vec4& color);
    /// A filled sphere.
    void AddSphere(const glm::vec3& center, float radius, const glm::vec4& color);

    bool empty() const { return indices_.empty(); }
    size_t vertexCount() const { return vertices_.size(); }
    /// Uploads (once per Begin) and draws the triangles with whatever program is bound (position at 0,
    /// colour at 1).
    void Draw();

private:
    template <class Width, class Color>
    void AddRibbon(std::span<const glm::vec3> points, bool loop, Width width, Color color);

    glm::dvec3 origin_{0.0};
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    std::vector<glm::vec3> scratch_;  // one line's distinct points, camera-relative
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t vboBytes_ = 0, iboBytes_ = 0;
    unsigned generation_ = 0;
    bool uploaded_ = false;  // the buffers hold this frame's geometry (drawn twice, sent once)
};

}  // namespace engine
