#pragma once
// Flat-shaded, vertex-coloured triangle soup that the content's shapes are drawn into before it becomes a
// mesh. Every face is wound so that cross(b - a, c - a) points out of the solid.

#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class MeshBuilder;
}

namespace game {

/// One station of a lofted hull: a chamfered cross-section at `z`.
struct LoftStation {
    float z = 0.0f;
    float bottom = 0.0f;     ///< underside height
    float top = 1.0f;        ///< top surface height
    float halfWidth = 0.9f;  ///< half width at the widest (the flanks)
    float topInset = 0.08f;  ///< how much narrower the top surface is than the flanks (the shoulder)
    float chamfer = 0.06f;   ///< bevel of the top and bottom edges
};

class ModelGeometry {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec4 color;
    };

    void Tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color);
    /// A planar (or nearly) quad a-b-c-d, counter-clockwise seen from outside.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec4& color);
    /// A convex solid of 8 corners: 0..3 the bottom ring, 4..7 the top ring above them; both rings run
    /// rear-left, rear-right, front-right, front-left (x right, z forward).
    void Hexa(const std::array<glm::vec3, 8>& c, const glm::vec4& color);
    /// An axis-aligned box turned by `rotation` about its centre.
    void Box(const glm::vec3& centre, const glm::vec3& half, const glm::vec4& color,
             const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    /// A box with chamfered edges (bevel in metres).
    void BevelBox(const glm::vec3& centre, const glm::vec3& half, float bevel, const glm::vec4& color,
                  const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    /// A beam of square section `thickness` from p0 to p1.
    void Beam(const glm::vec3& p0, const glm::vec3& p1, float thickness, const glm::vec4& color);
    /// A closed cylinder along `axis` (unit) centred at `centre`; `sides` around.
    void Cylinder(const glm::vec3& centre, const glm::vec3& axis, float radius, float length, int sides,
                  const glm::vec4& color, float rotationDegrees = 0.0f);
    /// A cone (or frustum when topRadius > 0) standing on `base` pointing up +y; open ends when !closeEnds.
    void Cone(const glm::vec3& base, float radius, float height, int sides, const glm::vec4& color,
              float topRadius = 0.0f, bool closeEnds = true);
    /// A flat rectangle centred at `centre` facing along `normal` (unit, one of the axes), half sizes across.
    void Panel(const glm::vec3& centre, const glm::vec3& normal, float halfWidth, float halfHeight,
               const glm::vec4& color);
    /// A low sphere (flat faces), squashed by `scale`.
    void Sphere(const glm::vec3& centre, float radius, const glm::vec4& color, int rings = 4,
                const glm::vec3& scale = glm::vec3(1.0f));
    /// A flat disc facing +y (a fan), colours from centre to rim so it can fade.
    void Disc(const glm::vec3& centre, float radius, int sides, const glm::vec4& centreColor,
              const glm::vec4& rimColor);
    /// A flat ring facing +y between two radii, colours inner and outer.
    void Ring(const glm::vec3& centre, float innerRadius, float outerRadius, int sides,
              const glm::vec4& inner, const glm::vec4& outer, float y0 = 0.0f, float y1 = 0.0f);
    /// A hull lofted through chamfered cross-sections, stations ordered by z (rear to front), capped at both
    /// ends.
    void Loft(const std::vector<LoftStation>& stations, const glm::vec4& color);

    /// Appends `other` moved by `m`.
    void Append(const ModelGeometry& other, const glm::mat4& m);
    /// Moves by `offset` every triangle whose centre lies beyond `x` (x greater than it).
    void MoveBeyondX(float x, const glm::vec3& offset);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    bool empty() const { return vertices_.empty(); }
    int triangleCount() const { return static_cast<int>(vertices_.size() / 3); }
    /// Bounds of everything drawn; zero when empty.
    glm::vec3 Min() const;
    glm::vec3 Max() const;

private:
    void Take(const engine::MeshBuilder& builder);  // appends a builder's triangles

    std::vector<Vertex> vertices_;
};

}  // namespace game
