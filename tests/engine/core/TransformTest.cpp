/*
 * Checks the transform maths and the hierarchy: Euler angles in degrees, poses passed down through
 * parents, placing in world space and sibling order. World poses are kept between reads, so the
 * larger tests change or read a chain in many ways and look for a stale value. They compare with
 * Fresh, which works the pose out from the local values alone. That comparison is exact, so Fresh
 * has to do the same arithmetic as Transform, while expected values written by hand are compared
 * with a tolerance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "CoreFixture.h"

namespace engine::testing {
namespace {

// Compares axis by axis: each component must be within eps, which is not a limit on the distance
// between the points.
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
    // This tells the order apart: the x turn leaves +x alone and the y turn takes it to -z. With y
    // first it would reach -z and then be carried on to +y by the x turn.
    EXPECT_TRUE(Near(q * glm::vec3(1, 0, 0), {0, 0, -1}));
}

TEST(TransformMath, EulerRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 300}, {0, 0, 300}, {45, 270, 15}};
    for (const glm::vec3& e : cases) {
        const glm::vec3 back = Transform::QuatToEuler(Transform::EulerToQuat(e));
        // Compares what the two rotations do to a vector, not the angles, since different angles
        // can describe the same rotation, such as 350 and -10. The vector lies on none of the
        // axes, so a turn about x, y or z moves it.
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
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by 90 about y to (2, 0, 0) and added to
    // the parent's (10, 0, 100).
    EXPECT_TRUE(Near(child.transform().position(), {12, 0, 100}));
    child.transform().SetPosition({10, 4, 100});
    // The way back: the world offset from the parent is (0, 4, 0), the turn about y leaves it
    // alone, and dividing by the scale of 2 gives 2.
    EXPECT_TRUE(Near(child.transform().localPosition(), {0, 2, 0}));

    // Re-parenting keeps the world pose by default.
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(Near(child.transform().position(), {10, 4, 100}));
    EXPECT_EQ(parent.transform().childCount(), 0);
}

// The pose worked out down the whole chain, as a transform that keeps nothing would give it.
struct FreshPose {
    glm::mat4 matrix;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};
// Climbs to the topmost parent and builds the pose on the way back down. The local matrix scales
// first, then rotates, then moves, and the parent's matrix goes on the left. A transform without a
// parent returns its local values untouched, with no arithmetic that could change a bit.
FreshPose Fresh(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    if (!t.parent())
        return {local, t.localPosition(), t.localRotation(), t.localScale()};
    const FreshPose p = Fresh(*t.parent());
    // Rotation and scale are multiplied up on their own and not taken out of the matrix, which can
    // hold a skew they cannot express once a turned child sits under an uneven scale. The
    // comparisons are exact, so the way each value is formed counts.
    return {p.matrix * local, glm::vec3(p.matrix * glm::vec4(t.localPosition(), 1.0f)),
            p.rotation * t.localRotation(), p.scale * t.localScale()};
}

// Every change to a transform or to one above it shows at once in the kept world pose of the ones below,
// equal bit for bit to the pose worked out afresh.
TEST_F(CoreTest, KeptWorldPoseFollowsEveryChange) {
    GameObject& root = GameObject::Create("root");
    GameObject& other = GameObject::Create("other");
    other.transform().SetPosition({-5, 1, 40});
    other.transform().SetEulerAngles({0, 30, 0});
    GameObject& mid = GameObject::Create("mid", &root.transform());
    GameObject& leaf = GameObject::Create("leaf", &mid.transform());
    mid.transform().SetLocalPosition({1, 2, 3});
    leaf.transform().SetLocalPosition({0.5f, 0, 2});
    leaf.transform().SetLocalEulerAngles({0, 0, 15});

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on the same objects and build on each other: the one that keeps
    // the local pose, for example, finds mid under other and puts it back under root. Moving or
    // removing a case changes the starting point of those after it.
    const Case cases[] = {
        {"root local position",
         [&] {
             root.transform().SetLocalPosition({10, 0, 100});
         }},
        {"root rotation",
         [&] {
             root.transform().SetEulerAngles({5, 90, 0});
         }},
        {"root scale",
         [&] {
             root.transform().SetLocalScale({2, 1, 3});
         }},
        {"root turned",
         [&] {
             root.transform().Rotate({0, 15, 0});
         }},
        {"mid world position",
         [&] {
             mid.transform().SetPosition({3, 3, 3});
         }},
        {"mid local rotation",
         [&] {
             mid.transform().SetLocalRotation(Transform::EulerToQuat({0, 45, 10}));
         }},
        {"mid local euler",
         [&] {
             mid.transform().SetLocalEulerAngles({20, 0, 0});
         }},
        {"mid moved",
         [&] {
             mid.transform().Translate({0, 0, 7});
         }},
        {"mid world rotation",
         [&] {
             mid.transform().SetRotation(Transform::EulerToQuat({0, 10, 0}));
         }},
        {"mid to another parent", [&] { mid.transform().SetParent(&other.transform()); }},
        {"mid to another parent, local kept", [&] { mid.transform().SetParent(&root.transform(), false); }},
        {"mid to the root", [&] { mid.transform().SetParent(nullptr); }},
        {"leaf's own position",
         [&] {
             leaf.transform().SetLocalPosition({1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        (void)leaf.transform().position();  // kept before the change
        const unsigned kept = leaf.transform().worldVersion();
        // Reading the version must not advance it, or a reader that compares versions would see a
        // change every time.
        EXPECT_EQ(leaf.transform().worldVersion(), kept) << c.what << ": nothing changed yet";
        c.change();
        // The version has to move on even when mid is re-parented with its world pose kept,
        // although the leaf then stays about where it was.
        EXPECT_NE(leaf.transform().worldVersion(), kept) << c.what;
        const FreshPose want = Fresh(leaf.transform());
        EXPECT_EQ(leaf.transform().localToWorldMatrix(), want.matrix) << c.what;
        EXPECT_EQ(leaf.transform().position(), want.position) << c.what;
        EXPECT_EQ(leaf.transform().rotation(), want.rotation) << c.what;
        EXPECT_EQ(leaf.transform().lossyScale(), want.scale) << c.what;
    }
}

// The world matrix is worked out when read and the rest of the pose when that is read, so a chain read in any
// order, a part of it at a time, still gives every transform's whole pose bit for bit as afresh.
TEST_F(CoreTest, WorldPoseReadInAnyOrderIsFresh) {
    enum Read { kMatrix, kPose, kVersion };
    struct Case {
        const char* what;
        std::vector<std::pair<int, Read>> reads;  // transform (0 root, 1 mid, 2 leaf) and what of it
    } cases[] = {
        {"the leaf's matrix, then its pose", {{2, kMatrix}, {2, kPose}}},
        {"the leaf's pose first", {{2, kPose}, {2, kMatrix}}},
        {"the leaf's version only, then the middle's pose", {{2, kVersion}, {1, kPose}}},
        {"the middle's matrix, then the leaf's pose", {{1, kMatrix}, {2, kPose}}},
        {"the root's pose, then the leaf's matrix", {{0, kPose}, {2, kMatrix}}},
    };
    for (const Case& c : cases) {
        // Each case builds a new chain, so nothing kept by an earlier case can help or spoil it.
        GameObject& root = GameObject::Create("root");
        GameObject& mid = GameObject::Create("mid", &root.transform());
        GameObject& leaf = GameObject::Create("leaf", &mid.transform());
        root.transform().SetPosition({-3, 0.5f, 12});
        root.transform().SetEulerAngles({0, 30, 0});
        mid.transform().SetLocalPosition({1, -2, 3});
        // An uneven scale with a negative axis brings in mirroring and skew, which a chain of
        // plain scales would not test.
        mid.transform().SetLocalScale({1, -2, 0.5f});
        leaf.transform().SetLocalPosition({0.25f, 0, -7});
        leaf.transform().SetLocalEulerAngles({10, 0, 90});
        const Transform* chain[] = {&root.transform(), &mid.transform(), &leaf.transform()};
        (void)leaf.transform().position();
        // The leaf has just been read, so a pose is kept for it. Changing the two transforms above
        // it now makes that pose stale; without the earlier read there would be no old value to
        // catch.
        root.transform().SetEulerAngles({0, 200, 5});
        mid.transform().SetLocalPosition({2, 2, 2});
        for (const auto& [index, read] : c.reads) {
            const Transform& t = *chain[index];
            // Only one part is read at a time. rotation() stands for the pose, so the position and
            // scale are first asked for in the checks below.
            if (read == kMatrix)
                (void)t.localToWorldMatrix();
            else if (read == kPose)
                (void)t.rotation();
            else
                (void)t.worldVersion();
        }
        // Checks all three transforms and not just those the case read, so a partial read that
        // wrongly marks another part or another transform as up to date is found.
        for (const Transform* t : chain) {
            const FreshPose want = Fresh(*t);
            const glm::mat4 matrix = t->localToWorldMatrix();
            const glm::vec3 position = t->position(), scale = t->lossyScale();
            const glm::quat rotation = t->rotation();
            // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal; here even
            // the sign of a zero must match.
            EXPECT_EQ(std::memcmp(&matrix, &want.matrix, sizeof matrix), 0)
                << c.what << ", " << t->gameObject().name();
            EXPECT_EQ(std::memcmp(&position, &want.position, sizeof position), 0) << c.what;
            EXPECT_EQ(std::memcmp(&rotation, &want.rotation, sizeof rotation), 0) << c.what;
            EXPECT_EQ(std::memcmp(&scale, &want.scale, sizeof scale), 0) << c.what;
        }
    }
}

// A child placed in world space lands where it was put, with the local position the parent's inverse gives,
// however its parent moved since the last placing.
TEST_F(CoreTest, WorldPlacingFollowsTheParent) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    GameObject& sibling = GameObject::Create("sibling", &parent.transform());
    parent.transform().SetPosition({4, 0, -2});
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up from case to case. The first changes nothing, so there the inverse kept
    // from the sibling's placing is still the right one.
    const Case cases[] = {
        {"nothing", [] {}},
        {"the parent moves",
         [&] {
             parent.transform().SetPosition({-6, 1, 30});
         }},
        {"the parent turns",
         [&] {
             parent.transform().SetEulerAngles({0, 75, 10});
         }},
        {"the parent grows",
         [&] {
             parent.transform().SetLocalScale({2, 0.5f, 3});
         }},
        {"the parent gets a parent of its own",
         [&] {
             GameObject& grand = GameObject::Create("grand");
             grand.transform().SetPosition({0, 5, 0});
             grand.transform().SetEulerAngles({0, -40, 0});
             // Keeping the local pose makes the parent's world pose change with its new parent.
             // Keeping the world pose would leave the inverse about as it was and test little.
             parent.transform().SetParent(&grand.transform(), false);
         }},
    };
    const glm::vec3 target(1.5f, -2, 7);
    for (const Case& c : cases) {
        sibling.transform().SetPosition({9, 9, 9});  // the parent's inverse is kept from this placing
        c.change();
        // Needs the inverse of the parent's present matrix. With the one kept from the sibling's
        // placing, the child would land in the wrong place in the cases that change the parent.
        child.transform().SetPosition(target);
        const glm::vec3 want =
            glm::vec3(glm::inverse(parent.transform().localToWorldMatrix()) * glm::vec4(target, 1));
        const glm::vec3 local = child.transform().localPosition();
        EXPECT_EQ(std::memcmp(&local, &want, sizeof local), 0) << c.what;
        // The local position is compared exactly, but the world position goes through the inverse
        // and back through the matrix, which rounds, so it gets a tolerance.
        EXPECT_TRUE(Near(child.transform().position(), target, 1e-3f)) << c.what;
    }
}

TEST_F(CoreTest, SiblingOrderChangesOnlyOrder) {
    GameObject& p = GameObject::Create("p");
    GameObject& a = GameObject::Create("a", &p.transform());
    GameObject& b = GameObject::Create("b", &p.transform());
    GameObject& c = GameObject::Create("c", &p.transform());
    a.transform().SetAsLastSibling();
    // The order goes from a, b, c to b, c, a.
    EXPECT_EQ(p.transform().GetChild(0), &b.transform());
    EXPECT_EQ(p.transform().GetChild(2), &a.transform());
    c.transform().SetAsFirstSibling();
    // Now c, b, a. The count of 3 below shows that the children were moved within the list,
    // neither added twice nor dropped.
    EXPECT_EQ(c.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(p.transform().childCount(), 3);
}

}  // namespace
}  // namespace engine::testing
