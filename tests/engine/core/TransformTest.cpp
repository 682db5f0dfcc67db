#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "CoreFixture.h"

namespace engine::testing {
namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST(TransformMath, EulerOrderIsZThenXThenY) {
    // A positive turn about y takes +z towards +x.
    EXPECT_TRUE(Near(Transform::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
    // A positive turn about z takes +x towards +y (counter-clockwise on screen).
    EXPECT_TRUE(Near(Transform::EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0}));
    // z first, then x, then y: (90, 90, 0) sends +z down to -y, then y turns nothing of it.
    const glm::quat q = Transform::EulerToQuat({90, 90, 0});
    EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(Near(q * glm::vec3(1, 0, 0), {0, 0, -1}));
}

TEST(TransformMath, EulerRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 300}, {0, 0, 300}, {45, 270, 15}};
    for (const glm::vec3& e : cases) {
        const glm::vec3 back = Transform::QuatToEuler(Transform::EulerToQuat(e));
        EXPECT_TRUE(Near(Transform::EulerToQuat(back) * glm::vec3(0.3f, 0.5f, 0.8f),
                         Transform::EulerToQuat(e) * glm::vec3(0.3f, 0.5f, 0.8f)))
            << e.x << "," << e.y << "," << e.z;
    }
    // A needle turned to -60 degrees reads back as 300.
    EXPECT_NEAR(Transform::QuatToEuler(Transform::EulerToQuat({0, 0, -60})).z, 300.0f, 1e-3f);
}

TEST_F(CoreTest, WorldPoseThroughParents) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 100});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Near(child.transform().position(), {12, 0, 100}));
    child.transform().SetPosition({10, 4, 100});
    EXPECT_TRUE(Near(child.transform().localPosition(), {0, 2, 0}));

    // Re-parenting keeps the world pose by default.
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(Near(child.transform().position(), {10, 4, 100}));
    EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST_F(CoreTest, SiblingOrderChangesOnlyOrder) {
    GameObject& p = GameObject::Create("p");
    GameObject& a = GameObject::Create("a", &p.transform());
    GameObject& b = GameObject::Create("b", &p.transform());
    GameObject& c = GameObject::Create("c", &p.transform());
    a.transform().SetAsLastSibling();
    EXPECT_EQ(p.transform().GetChild(0), &b.transform());
    EXPECT_EQ(p.transform().GetChild(2), &a.transform());
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(c.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(p.transform().childCount(), 3);
}

}  // namespace
}  // namespace engine::testing
