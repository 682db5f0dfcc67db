/*
 * Feeds a table of shapes through one parameterized test, then checks the flat pieces, appending
 * and the wheel by themselves. Each table row fills a fresh MeshBuilder, and the mesh it builds is
 * walked triangle by triangle against a point inside the shape before its bounds and radius are
 * compared with the row. A new shape needs only a new row, provided it is convex or names a
 * suitable inside point.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "engine/render/MeshBuilder.h"

namespace engine {
namespace {

struct Shape {
    std::string name;
    std::function<void(MeshBuilder&)> build;
    glm::vec3 min, max;                              // expected bounds
    std::optional<glm::vec3> inside = std::nullopt;  // a point every face looks away from; else the centre
};
void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

class MeshBuilderShapes : public ::testing::TestWithParam<Shape> {};

// Every triangle must face out of the (convex) shape: its winding normal, its vertex normals and the
// direction from the shape's centre agree.
TEST_P(MeshBuilderShapes, TrianglesFaceOutwardWithMatchingNormalsAndBounds) {
    const Shape& shape = GetParam();
    MeshBuilder b;
    shape.build(b);
    const auto mesh = b.Build();
    // An empty mesh would pass the loop below without a single check, so it stops the test here.
    ASSERT_FALSE(mesh->indices().empty());
    // The loop reads indices i + 1 and i + 2, so a partial last triangle would run past the end.
    ASSERT_EQ(mesh->indices().size() % 3, 0u);
    const glm::vec3 center = shape.inside.value_or((shape.min + shape.max) * 0.5f);
    const auto& v = mesh->vertices();
    for (size_t i = 0; i < mesh->indices().size(); i += 3) {
        const Vertex& a = v[mesh->indices()[i]];
        const Vertex& bb = v[mesh->indices()[i + 1]];
        const Vertex& c = v[mesh->indices()[i + 2]];
        // A triangle with no area has a zero cross product, which normalizes to NaN; every
        // comparison with NaN is false, so it fails the checks below too.
        const glm::vec3 face = glm::normalize(glm::cross(bb.position - a.position, c.position - a.position));
        const glm::vec3 mid = (a.position + bb.position + c.position) / 3.0f;
        EXPECT_GT(glm::dot(face, mid - center), 0.0f)
            << shape.name << " triangle " << i / 3 << " faces inward";
        for (const Vertex* p : {&a, &bb, &c}) {
            EXPECT_NEAR(glm::length(p->normal), 1.0f, 1e-4f);
            // Smooth normals lean away from the flat face on round shapes, so 0.3 allows about 72
            // degrees between them.
            EXPECT_GT(glm::dot(face, p->normal), 0.3f) << shape.name << " normal disagrees with winding";
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh->bounds().min[k], shape.min[k], 1e-4f) << shape.name;
        EXPECT_NEAR(mesh->bounds().max[k], shape.max[k], 1e-4f) << shape.name;
    }
    // The tolerance is wide because round shapes don't reach the corners of their bounds: for the
    // unit sphere the half diagonal is 1.73 and the margin 1.04, so a radius of 1 passes.
    EXPECT_NEAR(mesh->boundingRadius(), glm::length(shape.max - shape.min) * 0.5f,
                glm::length(shape.max - shape.min) * 0.3f);
}

const glm::vec4 kWhite(1.0f);

INSTANTIATE_TEST_SUITE_P(
    All, MeshBuilderShapes,
    ::testing::Values(
        Shape{"box",
              [](MeshBuilder& b) {
                  b.Box({2, 1, 4}, kWhite);
              },
              {-1, -0.5f, -2},
              {1, 0.5f, 2}},
        Shape{"bevel",
              [](MeshBuilder& b) {
                  b.BevelBox({2, 1, 4}, 0.2f, kWhite);
              },
              {-1, -0.5f, -2},
              {1, 0.5f, 2}},
        Shape{"bevel wider than the box",
              [](MeshBuilder& b) {
                  // A bevel of 5 can't fit a unit cube; the expected bounds require it to be
                  // limited rather than push corners outside or turn faces over.
                  b.BevelBox({1, 1, 1}, 5.0f, kWhite);
              },
              {-0.5f, -0.5f, -0.5f},
              {0.5f, 0.5f, 0.5f}},
        Shape{"tapered",
              [](MeshBuilder& b) {
                  b.TaperedBox({2, 4}, {1, 2}, 1, 0, kWhite);
              },
              {-1, -0.5f, -2},
              {1, 0.5f, 2}},
        Shape{"wedge",
              [](MeshBuilder& b) {
                  // The sloping face passes through the middle of the bounds, where the outward
                  // test would give 0 and fail. The centroid of the triangular side, a third of
                  // the way in from the two square faces, is used instead.
                  b.Wedge({2, 1, 3}, kWhite);
              },
              {-1, -0.5f, -1.5f},
              {1, 0.5f, 1.5f},
              glm::vec3(0, -1.0f / 6.0f, -0.5f)},
        Shape{"cylinder", [](MeshBuilder& b) { b.Cylinder(1, 2, 16, kWhite); }, {-1, -1, -1}, {1, 1, 1}},
        Shape{"flat cylinder",
              [](MeshBuilder& b) { b.Cylinder(1, 2, 6, kWhite, glm::mat4(1.0f), false); },
              {-1, -1, -0.866025f},
              {1, 1, 0.866025f}},
        Shape{"cone", [](MeshBuilder& b) { b.Cone(1, 3, 8, kWhite); }, {-1, 0, -1}, {1, 3, 1}},
        Shape{"sphere", [](MeshBuilder& b) { b.Sphere(1, 6, 8, kWhite); }, {-1, -1, -1}, {1, 1, 1}},
        Shape{"mirrored box",
              [](MeshBuilder& b) {
                  MeshBuilder part;
                  part.BevelBox({2, 1, 4}, 0.1f, kWhite);
                  // Mirroring reverses the winding, so Append has to turn the triangles back. The
                  // bounds are symmetric and can't show a mistake here; the facing checks do.
                  b.Append(part, glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
              },
              {-1, -0.5f, -2},
              {1, 0.5f, 2}},
        Shape{"rotated, moved box",
              [](MeshBuilder& b) {
                  // The rotation applies first, about the box's own centre, then the move. The
                  // other way round the box would end up at z = -5 instead of x = 5.
                  b.Box({2, 2, 2}, kWhite,
                        glm::rotate(glm::translate(glm::mat4(1.0f), {5, 0, 0}), glm::radians(90.0f),
                                    {0, 1, 0}));
              },
              {4, -1, -1},
              {6, 1, 1}}),
    [](const ::testing::TestParamInfo<Shape>& shape) {
        // Test names may hold only letters, digits and underscores, and must differ: "rotated,
        // moved box" becomes "rotated__moved_box".
        std::string n = shape.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(MeshBuilder, FlatPiecesFaceTheirSideAndAppendTints) {
    MeshBuilder plane;
    plane.Plane({2, 2}, {0.5f, 0.5f, 0.5f, 1.0f});
    for (const Vertex& v : plane.vertices()) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    MeshBuilder quad;
    quad.Quad({2, 2}, kWhite);
    for (const Vertex& v : quad.vertices()) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));

    MeshBuilder merged;
    merged.Append(plane, glm::translate(glm::mat4(1.0f), {0, 3, 0}), {1, 0, 0, 1});
    // Source and target are the same vectors here, so growing the target must not spoil what is
    // still being read.
    merged.Append(merged);  // appending itself doubles it
    ASSERT_EQ(merged.vertices().size(), 2 * plane.vertices().size());
    EXPECT_EQ(merged.vertices()[0].color, glm::vec4(0.5f, 0, 0, 1));
    EXPECT_FLOAT_EQ(merged.Build()->bounds().min.y, 3.0f);
}

TEST(MeshBuilder, WheelLiesAlongTheAxleWithinItsRadius) {
    MeshBuilder b;
    // The tyre is 0.25 wide, so its side lies at x = 0.125; the hub must reach beyond that.
    b.Wheel(0.35f, 0.25f, {0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.8f, 0.8f, 1});
    const Bounds bounds = b.Build()->bounds();
    EXPECT_NEAR(bounds.max.y, 0.35f, 1e-3f);
    EXPECT_NEAR(bounds.max.z, 0.35f, 1e-3f);
    EXPECT_LT(bounds.max.x, 0.25f);  // hub stands a little out of the tyre, not far
    EXPECT_GT(bounds.max.x, 0.125f);
}

}  // namespace
}  // namespace engine
