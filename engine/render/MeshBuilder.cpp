/*
 * Builds coloured triangle geometry from simple shapes, gathered in one vertex list and one index
 * list. Each shape is made in a local builder around its own origin, where Polygon can turn every
 * face away from a known point, and AddTransformed then copies it into this builder through the
 * caller's matrix. Flat faces do not share vertices, so each keeps its own normal and edges look
 * sharp. Build copies the lists into a Mesh, and the builder can go on growing afterwards.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;

// A point on a circle of radius r around the x axis.
glm::vec3 OnRing(float x, float r, float angle) {
    // Angle 0 lies on +y and a quarter turn on +z, so r = 2 at a quarter turn gives (x, 0, 2).
    return {x, r * std::cos(angle), r * std::sin(angle)};
}

}  // namespace

void MeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    return std::make_shared<Mesh>(vertices_, indices_);
}

MeshBuilder& MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                   const glm::vec4& color) {
    // The order of the points decides the front here, unlike in Polygon. The cross product's
    // length is twice the area, so the test below also guards the division by len.
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len <= 1e-12f)
        return *this;  // degenerate: nothing to see
    const glm::vec3 normal = n / len;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back({a, normal, color, {0.0f, 0.0f}});
    vertices_.push_back({b, normal, color, {1.0f, 0.0f}});
    vertices_.push_back({c, normal, color, {1.0f, 1.0f}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
    return *this;
}

MeshBuilder& MeshBuilder::Polygon(const glm::vec3* points, int count, const glm::vec3& inside,
                                  const glm::vec4& color) {
    if (count < 3)
        return *this;
    // Newell's normal copes with nearly collinear first points.
    glm::vec3 n(0.0f), centroid(0.0f);
    for (int i = 0; i < count; ++i) {
        const glm::vec3& p = points[i];
        const glm::vec3& q = points[(i + 1) % count];
        // Summed over the edges, this gives a vector along the normal whose length is twice the
        // area: a counter-clockwise unit square in the x-y plane gives (0, 0, 2).
        n += glm::vec3((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
        centroid += p;
    }
    centroid /= static_cast<float>(count);
    const float len = glm::length(n);
    if (len <= 1e-12f)
        return *this;
    glm::vec3 normal = n / len;
    // The points may run either way round: if the normal points towards inside, normal and winding
    // are both reversed. Reversing only one would make the lighting disagree with the visible
    // side.
    const bool flip = glm::dot(normal, centroid - inside) < 0.0f;
    if (flip)
        normal = -normal;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // The caller's order is kept even when flipped, so Plane and Quad can match texture
    // coordinates to corners by index.
    for (int i = 0; i < count; ++i) vertices_.push_back({points[i], normal, color, {0.0f, 0.0f}});
    // A fan from the first point, right only for convex outlines. A quad gives triangles 0 1 2 and
    // 0 2 3, or 0 2 1 and 0 3 2 when flipped.
    for (int i = 1; i + 1 < count; ++i) {
        if (flip)
            indices_.insert(indices_.end(), {base, base + i + 1, base + i});
        else
            indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    }
    return *this;
}

void MeshBuilder::AddTransformed(const std::vector<Vertex>& vertices,
                                 const std::vector<std::uint32_t>& indices, const glm::mat4& xf,
                                 const glm::vec4& tint) {
    const glm::mat3 linear(xf);
    // The inverse transpose keeps normals at right angles under uneven scaling. Doubling x turns
    // the slope (1, -1, 0) into (2, -1, 0) and its normal (1, 1, 0) into (0.5, 1, 0); their dot
    // product is still 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0.0f;
    // Taken before anything is added: source index 0 becomes base, and the indices already here
    // stay valid.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.reserve(vertices_.size() + vertices.size());
    for (const Vertex& v : vertices) {
        Vertex out = v;
        out.position = glm::vec3(xf * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        out.normal = len > 0.0f ? n / len : v.normal;
        out.color = v.color * tint;
        vertices_.push_back(out);
    }
    indices_.reserve(indices_.size() + indices.size());
    // Only whole triangles are copied: seven indices give two triangles and the seventh is
    // dropped.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A mirroring transform turns the triangles inside out; swap two corners to keep them facing out.
        if (mirrored)
            indices_.insert(indices_.end(),
                            {base + indices[i], base + indices[i + 2], base + indices[i + 1]});
        else
            indices_.insert(indices_.end(),
                            {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
    }
}

MeshBuilder& MeshBuilder::Append(const MeshBuilder& other, const glm::mat4& xf, const glm::vec4& tint) {
    if (&other == this) {
        // Appending a builder to itself needs a copy, because growing vertices_ while reading it
        // would leave the loop on freed memory.
        const MeshBuilder copy = other;
        AddTransformed(copy.vertices_, copy.indices_, xf, tint);
    } else {
        AddTransformed(other.vertices_, other.indices_, xf, tint);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Append(const Mesh& other, const glm::mat4& xf, const glm::vec4& tint) {
    AddTransformed(other.vertices(), other.indices(), xf, tint);
    return *this;
}

MeshBuilder& MeshBuilder::Box(const glm::vec3& size, const glm::vec4& color, const glm::mat4& xf) {
    return BevelBox(size, 0.0f, color, xf);
}

MeshBuilder& MeshBuilder::BevelBox(const glm::vec3& size, float bevel, const glm::vec4& color,
                                   const glm::mat4& xf) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // A negative bevel becomes 0, and the cap of 98 % of the smallest half-size keeps the main
    // faces from shrinking to nothing. A box of 2 x 2 x 0.2 allows at most 0.098.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.98f);
    MeshBuilder local;
    const glm::vec3 inner = h - glm::vec3(b);
    // Each corner of the box splits into three points, one pushed out along each axis.
    const auto point = [&](const glm::ivec3& s, int axis) {
        // For size 2 on each axis and bevel 0.1, corner (1, 1, 1) gives (1, 0.9, 0.9), (0.9, 1,
        // 0.9) and (0.9, 0.9, 1). Faces, chamfers and corner triangles all take their points from
        // here, so they meet without gaps.
        glm::vec3 p = glm::vec3(s) * inner;
        p[axis] = static_cast<float>(s[axis]) * h[axis];
        return p;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int sign : {-1, 1}) {
            // The main face of this side.
            glm::vec3 face[4];
            const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                glm::ivec3 s(0);
                s[axis] = sign;
                s[u] = corners[k][0];
                s[v] = corners[k][1];
                face[k] = point(s, axis);
            }
            local.Polygon(face, 4, glm::vec3(0.0f), color);
        }
    }
    // Without a bevel the three points of a corner coincide, and the chamfers and corner triangles
    // would have no area.
    if (b > 0.0f) {
        // A chamfer along each of the 12 edges, between the faces of axes a and c, running along the third.
        for (int a = 0; a < 3; ++a) {
            const int c = (a + 1) % 3, run = (a + 2) % 3;
            for (int sa : {-1, 1}) {
                for (int sc : {-1, 1}) {
                    glm::ivec3 s0(0), s1(0);
                    s0[a] = s1[a] = sa;
                    s0[c] = s1[c] = sc;
                    s0[run] = -1;
                    s1[run] = 1;
                    const glm::vec3 quad[4] = {point(s0, a), point(s0, c), point(s1, c), point(s1, a)};
                    local.Polygon(quad, 4, glm::vec3(0.0f), color);
                }
            }
        }
        // A small triangle at each of the 8 corners.
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                for (int sz : {-1, 1}) {
                    const glm::ivec3 s(sx, sy, sz);
                    const glm::vec3 tri[3] = {point(s, 0), point(s, 1), point(s, 2)};
                    local.Polygon(tri, 3, glm::vec3(0.0f), color);
                }
    }
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::TaperedBox(const glm::vec2& bottomXZ, const glm::vec2& topXZ, float height,
                                     float topOffsetZ, const glm::vec4& color, const glm::mat4& xf) {
    const glm::vec2 hb = glm::abs(bottomXZ) * 0.5f, ht = glm::abs(topXZ) * 0.5f;
    const float hy = std::abs(height) * 0.5f;
    const glm::vec3 bottom[4] = {
        {-hb.x, -hy, -hb.y}, {hb.x, -hy, -hb.y}, {hb.x, -hy, hb.y}, {-hb.x, -hy, hb.y}};
    const glm::vec3 top[4] = {{-ht.x, hy, -ht.y + topOffsetZ},
                              {ht.x, hy, -ht.y + topOffsetZ},
                              {ht.x, hy, ht.y + topOffsetZ},
                              {-ht.x, hy, ht.y + topOffsetZ}};
    // Halfway between the centres of bottom and top, so it lies in the body however far the top is
    // shifted; the origin could end up outside.
    const glm::vec3 inside(0.0f, 0.0f, topOffsetZ * 0.5f);
    MeshBuilder local;
    local.Polygon(bottom, 4, inside, color);
    // A top of size zero has no area and is dropped by Polygon; the four sides then meet in a
    // point.
    local.Polygon(top, 4, inside, color);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const glm::vec3 side[4] = {bottom[i], bottom[j], top[j], top[i]};
        local.Polygon(side, 4, inside, color);
    }
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::Wedge(const glm::vec3& size, const glm::vec4& color, const glm::mat4& xf) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    MeshBuilder local;
    // The mean of a side triangle's corners: heights -h.y, -h.y and h.y average to -h.y / 3, and z
    // likewise. The box centre lies on the slope itself and could not tell its two sides apart.
    const glm::vec3 inside(0.0f, -h.y / 3.0f, -h.z / 3.0f);
    glm::vec3 left[3], right[3];
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -h.x : h.x;
        glm::vec3* tri = side == 0 ? left : right;
        tri[0] = {x, -h.y, h.z};   // bottom front (the thin end)
        tri[1] = {x, -h.y, -h.z};  // bottom back
        tri[2] = {x, h.y, -h.z};   // top back
        local.Polygon(tri, 3, inside, color);
    }
    const glm::vec3 bottom[4] = {left[0], left[1], right[1], right[0]};
    const glm::vec3 back[4] = {left[1], left[2], right[2], right[1]};
    const glm::vec3 slope[4] = {left[2], left[0], right[0], right[2]};
    local.Polygon(bottom, 4, inside, color);
    local.Polygon(back, 4, inside, color);
    local.Polygon(slope, 4, inside, color);
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float length, int segments, const glm::vec4& color,
                                   const glm::mat4& xf, bool smooth) {
    segments = std::max(segments, 3);
    const float hx = std::abs(length) * 0.5f;
    MeshBuilder local;
    std::vector<glm::vec3> capLeft(segments), capRight(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        capLeft[i] = OnRing(-hx, radius, a0);
        capRight[i] = OnRing(hx, radius, a0);
        if (smooth) {
            const auto base = static_cast<std::uint32_t>(local.vertices_.size());
            // The normals point straight out from the axis. Neighbouring strips have their own
            // vertices but the same normals along the shared edge, so the light runs on without a
            // crease.
            const glm::vec3 n0 = OnRing(0.0f, 1.0f, a0), n1 = OnRing(0.0f, 1.0f, a1);
            // Ordered so that cross(b - a, c - a) points outward (see OnRing's orientation).
            local.vertices_.push_back({OnRing(-hx, radius, a0), n0, color, {0.0f, 0.0f}});
            local.vertices_.push_back({OnRing(-hx, radius, a1), n1, color, {1.0f, 0.0f}});
            local.vertices_.push_back({OnRing(hx, radius, a1), n1, color, {1.0f, 1.0f}});
            local.vertices_.push_back({OnRing(hx, radius, a0), n0, color, {0.0f, 1.0f}});
            local.indices_.insert(local.indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            const glm::vec3 quad[4] = {OnRing(-hx, radius, a0), OnRing(-hx, radius, a1),
                                       OnRing(hx, radius, a1), OnRing(hx, radius, a0)};
            local.Polygon(quad, 4, glm::vec3(0.0f), color);
        }
    }
    // The caps have their own vertices and flat normals, which keeps the rim sharp. Both lists run
    // the same way round, and Polygon flips the one that would face inwards.
    local.Polygon(capLeft.data(), segments, glm::vec3(0.0f), color);
    local.Polygon(capRight.data(), segments, glm::vec3(0.0f), color);
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::Wheel(float radius, float width, const glm::vec4& tyreColor,
                                const glm::vec4& rimColor, const glm::mat4& xf, int segments) {
    MeshBuilder local;
    const float w = std::abs(width);
    // Tyre with rounded shoulders: a slim tread cylinder between two slightly smaller side walls.
    local.Cylinder(radius, w * 0.8f, segments, tyreColor);
    local.Cylinder(radius * 0.94f, w, segments, tyreColor);
    // Recessed dark rim face, then the spokes and hub in the rim colour standing out of it.
    const glm::vec4 recess(glm::vec3(rimColor) * 0.35f, rimColor.a);
    // For a width of 1 this face ends at 0.51 from the middle, just past the tyre at 0.5; the
    // spokes reach 0.56 and the hub 0.57, so each part shows in front of the one before.
    local.Cylinder(radius * 0.64f, w * 1.02f, segments, recess);
    local.Cylinder(radius * 0.66f, w * 0.96f, segments, rimColor);
    const int spokes = 5;
    for (int side : {-1, 1}) {
        const float x = static_cast<float>(side) * w * 0.52f;
        for (int i = 0; i < spokes; ++i) {
            const float angle = kTau * static_cast<float>(i) / static_cast<float>(spokes);
            // These steps act on the spoke from last to first: pushed out along y, turned about
            // the axle, then moved to its side. Turning before pushing out would leave all five
            // centred on one point.
            glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f));
            m = glm::rotate(m, angle, glm::vec3(1.0f, 0.0f, 0.0f));
            m = glm::translate(m, glm::vec3(0.0f, radius * 0.33f, 0.0f));
            // A length of 0.6 around a centre at 0.33 runs from 0.03 to 0.63 of the radius, inside
            // the recess at 0.64.
            local.BevelBox(glm::vec3(w * 0.08f, radius * 0.6f, radius * 0.14f), radius * 0.02f, rimColor, m);
        }
    }
    local.Cylinder(radius * 0.2f, w * 1.14f, 10, rimColor, glm::mat4(1.0f), false);
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::Plane(const glm::vec2& sizeXZ, const glm::vec4& color, const glm::mat4& xf) {
    const glm::vec2 h = glm::abs(sizeXZ) * 0.5f;
    const glm::vec3 quad[4] = {{-h.x, 0.0f, -h.y}, {h.x, 0.0f, -h.y}, {h.x, 0.0f, h.y}, {-h.x, 0.0f, h.y}};
    MeshBuilder local;
    // These points wind towards -y; the reference point below makes Polygon flip them, so the
    // plane faces +y.
    local.Polygon(quad, 4, glm::vec3(0.0f, -1.0f, 0.0f), color);
    // Texture coordinates across the rectangle.
    const glm::vec2 uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) local.vertices_[i].uv = uv[i];
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::Quad(const glm::vec2& sizeXY, const glm::vec4& color, const glm::mat4& xf) {
    const glm::vec2 h = glm::abs(sizeXY) * 0.5f;
    const glm::vec3 quad[4] = {{-h.x, -h.y, 0.0f}, {h.x, -h.y, 0.0f}, {h.x, h.y, 0.0f}, {-h.x, h.y, 0.0f}};
    MeshBuilder local;
    // The reference point lies on +z, so the quad is flipped to face -z.
    local.Polygon(quad, 4, glm::vec3(0.0f, 0.0f, 1.0f), color);
    const glm::vec2 uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) local.vertices_[i].uv = uv[i];
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::Cone(float radius, float height, int segments, const glm::vec4& color,
                               const glm::mat4& xf) {
    segments = std::max(segments, 3);
    MeshBuilder local;
    std::vector<glm::vec3> base(segments);
    const glm::vec3 tip(0.0f, height, 0.0f);
    // A quarter of the way up the axis, inside the cone. With a negative height it moves below the
    // base together with the tip, so the faces still turn outwards.
    const glm::vec3 inside(0.0f, height * 0.25f, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        base[i] = {radius * std::cos(a), 0.0f, radius * std::sin(a)};
    }
    for (int i = 0; i < segments; ++i) {
        // The wrap to base[0] closes the ring on the very same point.
        const glm::vec3 tri[3] = {base[i], base[(i + 1) % segments], tip};
        local.Polygon(tri, 3, inside, color);
    }
    local.Polygon(base.data(), segments, inside, color);
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int rings, int segments, const glm::vec4& color,
                                 const glm::mat4& xf) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    MeshBuilder local;
    const auto at = [&](int ring, int seg) {
        // Ring 0 is the pole at +y and the last ring the pole at -y. With four rings, ring 2 has a
        // polar angle of half pi and is the equator.
        const float polar = 3.14159265359f * static_cast<float>(ring) / static_cast<float>(rings);
        const float azimuth = kTau * static_cast<float>(seg) / static_cast<float>(segments);
        return glm::vec3(radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                         radius * std::sin(polar) * std::sin(azimuth));
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            if (r == 0) {
                // The points of ring 0 coincide at the pole, so one triangle per segment is
                // enough. Four rings and 8 segments give 16 pole triangles and 16 quads, 48
                // triangles in all.
                const glm::vec3 tri[3] = {at(0, 0), at(1, s), at(1, s + 1)};
                local.Polygon(tri, 3, glm::vec3(0.0f), color);
            } else if (r == rings - 1) {
                const glm::vec3 tri[3] = {at(r, s), at(r, s + 1), at(rings, 0)};
                local.Polygon(tri, 3, glm::vec3(0.0f), color);
            } else {
                const glm::vec3 quad[4] = {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)};
                local.Polygon(quad, 4, glm::vec3(0.0f), color);
            }
        }
    }
    AddTransformed(local.vertices_, local.indices_, xf, glm::vec4(1.0f));
    return *this;
}

}  // namespace engine
