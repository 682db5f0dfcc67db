#pragma once
/// Procedural low-poly geometry with vertex colours, for cars, roads, houses, trees and lamps.
/// Every shape is centred on its local origin unless said otherwise and placed by an optional transform; flat
/// faces get their own vertices and face normals (crisp low-poly shading), round sides get smooth normals.
/// Wheels and cylinders lie along the x axis (an axle), cones stand on y = 0 pointing up.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
public:
    MeshBuilder& Box(const glm::vec3& size, const glm::vec4& color, const glm::mat4& xf = glm::mat4(1.0f));
    /// A box with chamfered edges and corners of width `bevel`.
    MeshBuilder& BevelBox(const glm::vec3& size, float bevel, const glm::vec4& color,
                          const glm::mat4& xf = glm::mat4(1.0f));
    /// A box whose top face (size topXZ) is smaller than its bottom (bottomXZ), e.g. a car cabin;
    /// `topOffsetZ` slides the top forward (+) or back (-).
    MeshBuilder& TaperedBox(const glm::vec2& bottomXZ, const glm::vec2& topXZ, float height, float topOffsetZ,
                            const glm::vec4& color, const glm::mat4& xf = glm::mat4(1.0f));
    /// A ramp-shaped prism: full height at -z, falling to nothing at +z, extruded along x.
    MeshBuilder& Wedge(const glm::vec3& size, const glm::vec4& color, const glm::mat4& xf = glm::mat4(1.0f));
    /// A closed cylinder along x; `smooth` rounds the side.
    MeshBuilder& Cylinder(float radius, float length, int segments, const glm::vec4& color,
                          const glm::mat4& xf = glm::mat4(1.0f), bool smooth = true);
    /// A wheel along x: tyre, rim with spokes on both faces and a hub.
    MeshBuilder& Wheel(float radius, float width, const glm::vec4& tyreColor, const glm::vec4& rimColor,
                       const glm::mat4& xf = glm::mat4(1.0f), int segments = 20);
    /// A flat rectangle in the xz plane facing +y.
    MeshBuilder& Plane(const glm::vec2& sizeXZ, const glm::vec4& color,
                       const glm::mat4& xf = glm::mat4(1.0f));
    /// A flat rectangle in the xy plane facing -z (towards a camera looking down +z).
    MeshBuilder& Quad(const glm::vec2& sizeXY, const glm::vec4& color, const glm::mat4& xf = glm::mat4(1.0f));
    /// A cone on y = 0 with its tip at y = height.
    MeshBuilder& Cone(float radius, float height, int segments, const glm::vec4& color,
                      const glm::mat4& xf = glm::mat4(1.0f));
    /// A faceted sphere.
    MeshBuilder& Sphere(float radius, int rings, int segments, const glm::vec4& color,
                        const glm::mat4& xf = glm::mat4(1.0f));
    /// Merges another builder's geometry, transformed, its colours multiplied by `tint`.
    MeshBuilder& Append(const MeshBuilder& other, const glm::mat4& xf = glm::mat4(1.0f),
                        const glm::vec4& tint = glm::vec4(1.0f));
    MeshBuilder& Append(const Mesh& other, const glm::mat4& xf = glm::mat4(1.0f),
                        const glm::vec4& tint = glm::vec4(1.0f));

    /// One triangle / a convex polygon (points in order around it); the winding is set so the face looks away
    /// from `inside`.
    MeshBuilder& Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color);
    MeshBuilder& Polygon(const glm::vec3* points, int count, const glm::vec3& inside, const glm::vec4& color);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }
    void Clear();

    std::shared_ptr<Mesh> Build() const;

private:
    // Adds raw vertices/indices through a transform, fixing winding for mirroring transforms.
    void AddTransformed(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
                        const glm::mat4& xf, const glm::vec4& tint);

    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
