/*
 * Builds triangles three vertices at a time into one shared list, with no index buffer, so the
 * list length stays a multiple of three and later passes can step through whole triangles. Shapes
 * reach it by three routes: hand-made solids go through Polygon, which turns each face away from
 * an inner point and calls Tri; boxes, cylinders and spheres are made by an engine builder and
 * unpacked by Take; Ring writes its vertices directly because its colour varies across a face.
 * MoveBeyondX and Append then work on finished triangles, and Min and Max measure whatever has
 * been added so far.
 */
#include "game/scenes/content/ModelGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/MeshBuilder.h"

namespace game {

namespace {

// Normal by the right-hand rule from the corner order, so swapping two corners reverses it. A
// triangle with almost no area has no direction to normalise and gets +y, which keeps NaN out of
// the vertices.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    return len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
}

// A unit vector perpendicular to `axis`, and the third one of the frame.
void Frame(const glm::vec3& axis, glm::vec3& u, glm::vec3& v) {
    // The reference must not be nearly parallel to the axis, or the cross product shrinks to zero
    // and cannot be normalised. An axis of (0, 1, 0) therefore uses x as its reference; one of (0,
    // 0, 1) uses y and gives u = x, v = y.
    const glm::vec3 ref = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(ref, axis));
    v = glm::cross(axis, u);
}

}  // namespace

// Stores the corners in the order given, with one normal for all three, which is what makes the
// face look flat. Nothing is reoriented or dropped here, so the caller answers for the winding.
void ModelGeometry::Tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color) {
    const glm::vec3 n = FaceNormal(a, b, c);
    vertices_.push_back({a, n, color});
    vertices_.push_back({b, n, color});
    vertices_.push_back({c, n, color});
}

void ModelGeometry::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                         const glm::vec4& color) {
    // Cut along the a-c diagonal, both halves keeping the quad's winding. If the corners are not
    // quite in one plane, each half gets its own normal and a crease shows along that diagonal.
    Tri(a, b, c, color);
    Tri(a, c, d, color);
}

// Emits a convex polygon wound so that its normal points away from `inside`.
static void Polygon(ModelGeometry& g, const glm::vec3* p, int n, const glm::vec3& inside,
                    const glm::vec4& color) {
    glm::vec3 centre(0.0f);
    for (int i = 0; i < n; ++i) centre += p[i];
    centre /= static_cast<float>(n);
    glm::vec3 normal(0.0f);
    // Summing the cross products round the centre gives a normal for the whole outline, so one
    // collapsed edge or a slight bend doesn't spoil it. Its length is twice the area, which is why
    // the test below catches collapsed faces.
    for (int i = 0; i < n; ++i) normal += glm::cross(p[i] - centre, p[(i + 1) % n] - centre);
    if (glm::length(normal) < 1e-10f)
        return;  // degenerate (a collapsed face)
    // The corners may come in either direction: if the normal points towards `inside`, each
    // triangle of the fan is emitted with its last two corners swapped. This lets callers list
    // faces without care for winding, as long as `inside` really lies behind the face.
    const bool flip = glm::dot(normal, centre - inside) < 0.0f;
    for (int i = 1; i + 1 < n; ++i) {
        // Two corners that coincide make one triangle of the fan empty while the rest of the face
        // is still good, so only that triangle is skipped.
        if (glm::length(glm::cross(p[i] - p[0], p[i + 1] - p[0])) < 1e-10f)
            continue;
        if (flip)
            g.Tri(p[0], p[i + 1], p[i], color);
        else
            g.Tri(p[0], p[i], p[i + 1], color);
    }
}

// The mean of the corners lies inside any convex solid, so it serves as the reference for all six
// faces. The face table only has to list each face's corners in order round its edge; Polygon
// settles the direction.
void ModelGeometry::Hexa(const std::array<glm::vec3, 8>& c, const glm::vec4& color) {
    glm::vec3 inside(0.0f);
    for (const glm::vec3& p : c) inside += p;
    inside /= 8.0f;
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : kFaces) {
        const glm::vec3 q[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        Polygon(*this, q, 4, inside, color);
    }
}

void ModelGeometry::Box(const glm::vec3& centre, const glm::vec3& half, const glm::vec4& color,
                        const glm::quat& rotation) {
    engine::MeshBuilder b;
    // The builder takes full sizes, hence the doubling. The rotation stands to the right of the
    // translation, so the box turns about its own centre before it is moved into place.
    b.Box(half * 2.0f, color, glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(rotation));
    Take(b);
}

void ModelGeometry::BevelBox(const glm::vec3& centre, const glm::vec3& half, float bevel,
                             const glm::vec4& color, const glm::quat& rotation) {
    engine::MeshBuilder b;
    b.BevelBox(half * 2.0f, bevel, color, glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(rotation));
    Take(b);
}

void ModelGeometry::Beam(const glm::vec3& p0, const glm::vec3& p1, float thickness, const glm::vec4& color) {
    const glm::vec3 d = p1 - p0;
    const float len = glm::length(d);
    // Points this close give no reliable direction to divide by, so nothing is drawn.
    if (len < 1e-5f)
        return;
    glm::vec3 u, v;
    Frame(d / len, u, v);
    const float h = thickness * 0.5f;
    std::array<glm::vec3, 8> c;
    // The corners run round the square in order, which Hexa's face table relies on: the ring at p0
    // fills slots 0 to 3, the one at p1 slots 4 to 7, and equal positions in the two rings are
    // joined by an edge.
    const glm::vec3 ring[4] = {(-u - v) * h, (u - v) * h, (u + v) * h, (-u + v) * h};
    for (int i = 0; i < 4; ++i) {
        c[static_cast<size_t>(i)] = p0 + ring[i];
        c[static_cast<size_t>(i + 4)] = p1 + ring[i];
    }
    Hexa(c, color);
}

void ModelGeometry::Cylinder(const glm::vec3& centre, const glm::vec3& axis, float radius, float length,
                             int sides, const glm::vec4& color, float rotationDegrees) {
    // The builder's cylinder lies along x: roll it about x, then turn x onto the axis.
    const glm::vec3 a = glm::normalize(axis);
    const glm::vec3 x(1, 0, 0);
    glm::quat turn(x, a);
    // When the axis points along -x, infinitely many half turns lead there and the shortest
    // rotation has no definite axis, so a half turn about y is chosen outright.
    if (glm::dot(x, a) < -0.9999f)
        turn = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    const glm::mat4 xf = glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(turn) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(rotationDegrees), x);
    engine::MeshBuilder b;
    // Many-sided ones (tyres, rims) are smooth; a few sides stay faceted.
    b.Cylinder(radius, length, sides, color, xf, sides >= 10);
    Take(b);
}

void ModelGeometry::Cone(const glm::vec3& base, float radius, float height, int sides, const glm::vec4& color,
                         float topRadius, bool closeEnds) {
    std::vector<glm::vec3> r0(static_cast<size_t>(sides)), r1(static_cast<size_t>(sides));
    const glm::vec3 apex = base + glm::vec3(0, height, 0);
    // A point on the axis at 0.3 of the height lies within both a cone and a frustum, so the
    // sides, base and top can all be oriented from it.
    const glm::vec3 inside = base + glm::vec3(0, height * 0.3f, 0);
    for (int i = 0; i < sides; ++i) {
        const float t = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        const glm::vec3 o(std::cos(t), 0.0f, std::sin(t));
        r0[static_cast<size_t>(i)] = base + o * radius;
        r1[static_cast<size_t>(i)] = apex + o * topRadius;
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        // With a zero top radius the upper ring shrinks to the apex, so each side is a triangle
        // rather than a quad with two equal corners. For the same reason the top cap below is
        // drawn just for a frustum.
        if (topRadius > 0.0f) {
            const glm::vec3 q[4] = {r0[static_cast<size_t>(i)], r0[static_cast<size_t>(j)],
                                    r1[static_cast<size_t>(j)], r1[static_cast<size_t>(i)]};
            Polygon(*this, q, 4, inside, color);
        } else {
            const glm::vec3 t[3] = {r0[static_cast<size_t>(i)], r0[static_cast<size_t>(j)], apex};
            Polygon(*this, t, 3, inside, color);
        }
    }
    if (closeEnds)
        Polygon(*this, r0.data(), sides, inside, color);
    if (closeEnds && topRadius > 0.0f)
        Polygon(*this, r1.data(), sides, inside, color);
}

void ModelGeometry::Panel(const glm::vec3& centre, const glm::vec3& normal, float halfWidth, float halfHeight,
                          const glm::vec4& color) {
    // Across: horizontal and perpendicular to the normal (or x for a panel facing up or down); up: the third
    // axis.
    const glm::vec3 across = std::abs(normal.y) > 0.5f
                                 ? glm::vec3(1, 0, 0)
                                 : glm::normalize(glm::cross(glm::vec3(0, 1, 0), normal));
    // For a normal of +z, across is x and up is y. For +y, across is x and up is -z, so halfHeight
    // then measures along z.
    const glm::vec3 up = glm::cross(normal, across);
    const glm::vec3 q[4] = {
        centre - across * halfWidth - up * halfHeight, centre + across * halfWidth - up * halfHeight,
        centre + across * halfWidth + up * halfHeight, centre - across * halfWidth + up * halfHeight};
    // A point one step behind the panel stands in for the inside of a solid, which makes the
    // single face look along `normal`.
    Polygon(*this, q, 4, centre - normal, color);
}

void ModelGeometry::Sphere(const glm::vec3& centre, float radius, const glm::vec4& color, int rings,
                           const glm::vec3& scale) {
    engine::MeshBuilder b;
    // The scale is applied before the move, so the sphere is squashed about its own centre and
    // `centre` stays where it was asked for.
    b.Sphere(radius, rings, rings * 2, color, glm::scale(glm::translate(glm::mat4(1.0f), centre), scale));
    Take(b);
}

void ModelGeometry::Take(const engine::MeshBuilder& b) {
    const auto& vs = b.vertices();
    const auto& is = b.indices();
    // Each index becomes a vertex of its own, so the space needed follows the index count, not the
    // vertex count. Positions, normals and winding are taken as the builder made them, so smooth
    // normals stay smooth.
    vertices_.reserve(vertices_.size() + is.size());
    for (std::uint32_t i : is) vertices_.push_back({vs[i].position, vs[i].normal, vs[i].color});
}

void ModelGeometry::Disc(const glm::vec3& centre, float radius, int sides, const glm::vec4& centreColor,
                         const glm::vec4& rimColor) {
    // With an inner radius of zero the ring's inner edge is a single point, so Ring emits one
    // triangle per side and the result is a fan.
    Ring(centre, 0.0f, radius, sides, centreColor, rimColor);
}

void ModelGeometry::Ring(const glm::vec3& centre, float innerRadius, float outerRadius, int sides,
                         const glm::vec4& inner, const glm::vec4& outer, float y0, float y1) {
    for (int i = 0; i < sides; ++i) {
        const float t0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        const float t1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 d0(std::cos(t0), 0, std::sin(t0)), d1(std::cos(t1), 0, std::sin(t1));
        // y0 lifts the inner edge and y1 the outer one, so unequal values turn the flat ring into
        // a sloping skirt.
        const glm::vec3 i0 = centre + d0 * innerRadius + glm::vec3(0, y0, 0);
        const glm::vec3 i1 = centre + d1 * innerRadius + glm::vec3(0, y0, 0);
        const glm::vec3 o0 = centre + d0 * outerRadius + glm::vec3(0, y1, 0);
        const glm::vec3 o1 = centre + d1 * outerRadius + glm::vec3(0, y1, 0);
        // Winding for an upward normal: cross(o1 - i0, o0 - i0) has +y for this order.
        auto push = [&](const glm::vec3& a, const glm::vec4& ca, const glm::vec3& b, const glm::vec4& cb,
                        const glm::vec3& c, const glm::vec4& cc) {
            glm::vec3 fn = glm::cross(b - a, c - a);
            if (glm::length(fn) < 1e-12f)
                return;
            fn = glm::normalize(fn);
            // At angle 0 with equal heights, o0 lies along +x and o1 turns towards +z, so the
            // cross product points to -y. Swapping b and c, each with its own colour, and negating
            // the normal makes the face look up without mixing up the fade.
            if (fn.y < 0.0f) {
                const glm::vec3 up = -fn;
                vertices_.push_back({a, up, ca});
                vertices_.push_back({c, up, cc});
                vertices_.push_back({b, up, cb});
            } else {
                vertices_.push_back({a, fn, ca});
                vertices_.push_back({b, fn, cb});
                vertices_.push_back({c, fn, cc});
            }
        };
        push(i0, inner, o0, outer, o1, outer);
        if (innerRadius > 0.0f)
            push(i0, inner, o1, outer, i1, inner);
    }
}

void ModelGeometry::Loft(const std::vector<LoftStation>& stations, const glm::vec4& color) {
    if (stations.size() < 2)
        return;
    // Eight points around a chamfered section, starting bottom-left, going over the top.
    auto Section = [](const LoftStation& s, std::array<glm::vec3, 8>& p) {
        // Limiting the chamfer to 0.45 of the height keeps the upper and lower bevels from
        // crossing. A section 0.1 high with a chamfer of 0.06 gets 0.045, leaving a flank 0.01
        // high. The 0.02 floors below likewise keep the top and underside from narrowing to
        // nothing or turning inside out.
        const float w = s.halfWidth, c = std::min(s.chamfer, (s.top - s.bottom) * 0.45f);
        const float wt = std::max(0.02f, w - s.topInset), wb = std::max(0.02f, w - c);
        p = {glm::vec3(-wb, s.bottom, s.z),   glm::vec3(-w, s.bottom + c, s.z), glm::vec3(-w, s.top - c, s.z),
             glm::vec3(-wt, s.top, s.z),      glm::vec3(wt, s.top, s.z),        glm::vec3(w, s.top - c, s.z),
             glm::vec3(w, s.bottom + c, s.z), glm::vec3(wb, s.bottom, s.z)};
    };
    std::array<glm::vec3, 8> a, b;
    for (size_t k = 0; k + 1 < stations.size(); ++k) {
        Section(stations[k], a);
        Section(stations[k + 1], b);
        const LoftStation& s0 = stations[k];
        const LoftStation& s1 = stations[k + 1];
        // The midpoint between the two sections, on the plane x = 0, about which every section is
        // symmetric. Polygon turns each side strip away from it.
        const glm::vec3 inside(0.0f, (s0.bottom + s0.top + s1.bottom + s1.top) * 0.25f, (s0.z + s1.z) * 0.5f);
        for (int i = 0; i < 8; ++i) {
            const int j = (i + 1) % 8;
            const glm::vec3 q[4] = {a[static_cast<size_t>(i)], a[static_cast<size_t>(j)],
                                    b[static_cast<size_t>(j)], b[static_cast<size_t>(i)]};
            Polygon(*this, q, 4, inside, color);
        }
    }
    Section(stations.front(), a);
    // The end section is flat in z, so only the one-unit step in z decides which way the cap
    // faces: the first looks to -z, the last to +z. Stations listed front to rear would therefore
    // get caps facing inwards.
    Polygon(*this, a.data(), 8, a[0] + glm::vec3(0, 0, 1) + (a[3] - a[0]) * 0.5f, color);
    Section(stations.back(), b);
    Polygon(*this, b.data(), 8, b[0] - glm::vec3(0, 0, 1) + (b[3] - b[0]) * 0.5f, color);
}

void ModelGeometry::MoveBeyondX(float x, const glm::vec3& offset) {
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
        const float centre =
            (vertices_[i].position.x + vertices_[i + 1].position.x + vertices_[i + 2].position.x) / 3.0f;
        // Triangles move whole, so none is stretched and the normals stay valid. One with corners
        // at x = 0, 0 and 3 has its centre at 1 and moves for a limit of 0.5, although two corners
        // lie below it.
        if (centre > x)
            for (size_t k = 0; k < 3; ++k) vertices_[i + k].position += offset;
    }
}

void ModelGeometry::Append(const ModelGeometry& other, const glm::mat4& m) {
    // The inverse transpose keeps normals perpendicular to their faces when `m` scales unevenly.
    // It needs an invertible matrix, so a scale of zero along an axis won't do.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    vertices_.reserve(vertices_.size() + other.vertices_.size());
    for (size_t i = 0; i < other.vertices_.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            // A mirroring matrix reverses the winding; swap two corners to keep faces outward.
            const size_t src = i + (mirrored && k > 0 ? 3 - k : k);
            const Vertex& v = other.vertices_[src];
            vertices_.push_back(
                {glm::vec3(m * glm::vec4(v.position, 1.0f)), glm::normalize(nm * v.normal), v.color});
        }
}

glm::vec3 ModelGeometry::Min() const {
    if (vertices_.empty())
        return glm::vec3(0.0f);
    // Starts from a real vertex rather than zero, or a model standing between y = 2 and y = 3
    // would report a minimum of 0.
    glm::vec3 r(vertices_[0].position);
    for (const Vertex& v : vertices_) r = glm::min(r, v.position);
    return r;
}

glm::vec3 ModelGeometry::Max() const {
    if (vertices_.empty())
        return glm::vec3(0.0f);
    glm::vec3 r(vertices_[0].position);
    for (const Vertex& v : vertices_) r = glm::max(r, v.position);
    return r;
}

}  // namespace game
