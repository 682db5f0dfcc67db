#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

// A body flying level along +z at 10 m/s (gravity held off by freezing its height).
GameObject& Flyer(GameObject& o) {
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetConstraints(FreezePositionY | FreezeRotationX | FreezeRotationY | FreezeRotationZ);
    rb->SetVelocity({0.0f, 0.0f, 10.0f});
    return o;
}

TEST_F(PhysicsTest, TriggerReportsEnterOnceAndExitOnceWithTheOtherLayer) {
    Trigger("gate", {0, 5, 10}, {4, 4, 1});
    Flyer(Body("car", {0, 5, 0}, {1, 1, 1}, 8));
    Step(150);  // passes the gate after about a second

    EXPECT_EQ(Count("gate enter car L8"), 1);
    EXPECT_EQ(Count("gate exit car L8"), 1);
    EXPECT_EQ(Count("car enter gate L0"), 1) << "the other side hears of it too";
    EXPECT_EQ(Count("car exit gate L0"), 1);
    const auto enter = std::find(j.begin(), j.end(), "gate enter car L8");
    const auto exit = std::find(j.begin(), j.end(), "gate exit car L8");
    EXPECT_LT(enter, exit);
    EXPECT_EQ(
        std::count_if(j.begin(), j.end(), [](const std::string& s) { return s.find("stay") != s.npos; }), 0)
        << "a trigger never reports contact";
}

TEST_F(PhysicsTest, TriggerOnAChildMovesWithTheBodyAndSensesStaticColliders) {
    GameObject& car = Flyer(Body("car", {0, 5, 0}, {1, 1, 1}));
    GameObject& sensor = GameObject::Create("sensor", &car.transform());
    sensor.transform().SetLocalPosition({3, 0, 0});
    sensor.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f), true);
    sensor.AddComponent<Recorder>(j);
    Solid("post", {3, 5, 20}, {1, 1, 1}, 9);  // beside the car's path, in the sensor's

    Step(150);
    EXPECT_NEAR(sensor.transform().position().z, car.transform().position().z, 1e-4f);
    EXPECT_NEAR(sensor.transform().position().x, 3.0f, 1e-4f);
    EXPECT_EQ(Count("sensor enter post L9"), 1);
    EXPECT_EQ(Count("sensor exit post L9"), 1);
    EXPECT_EQ(Count("car enter post L9"), 1) << "the carrying body's object hears its trigger";
    EXPECT_EQ(Count("post enter sensor L0"), 1);
    for (const std::string& line : j)
        EXPECT_EQ(line.find("enter car"), line.npos) << "never senses its own body";
}

TEST_F(PhysicsTest, ContactStayComesOncePerStepPerPairAndExitAfterSeparation) {
    Solid("road", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& a = Body("a", {-2, 0.5f, 0}, {1, 1, 1});
    Body("b", {2, 0.5f, 0}, {1, 1, 1});
    Step(25);
    EXPECT_EQ(Count("road hit a L0"), 1);
    j.clear();

    Step(10);
    EXPECT_EQ(Count("road stay a L0"), 10);
    EXPECT_EQ(Count("road stay b L0"), 10);
    EXPECT_EQ(Count("a stay road L0"), 10);
    EXPECT_EQ(j.size(), 40u) << "stays only, one per step per pair and side";

    j.clear();
    a.transform().SetPosition({-2, 5, 0});  // lifted by the game: a teleport
    Step(5);
    EXPECT_EQ(Count("road part a L0"), 1);
    EXPECT_EQ(Count("a part road L0"), 1);
    EXPECT_EQ(Count("road stay a L0"), 0);
    EXPECT_EQ(Count("road stay b L0"), 5);
    EXPECT_GT(a.transform().position().y, 4.0f);
}

TEST_F(PhysicsTest, DeactivationEndsContactsAtOnceAndReactivationStartsThemAgain) {
    Solid("road", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& box = Body("box", {0, 0.5f, 0}, {1, 1, 1});
    Step(25);
    j.clear();

    box.SetActive(false);
    EXPECT_EQ(j, (Journal{"road part box L0"})) << "the inactive side hears nothing";
    Step(5);
    EXPECT_EQ(j.size(), 1u);

    j.clear();
    box.SetActive(true);
    Step(1);
    EXPECT_EQ(Count("road hit box L0"), 1);
    EXPECT_EQ(Count("box hit road L0"), 1);
}

TEST_F(PhysicsTest, DestroyedObjectEndsItsContacts) {
    Solid("road", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& box = Body("box", {0, 0.5f, 0}, {1, 1, 1});
    Step(25);
    j.clear();
    GameObject::Destroy(box);
    Step(3);
    EXPECT_EQ(j, (Journal{"road part box L0"}));
}

// Deactivates an object when something enters its trigger, as the road does with the segment left behind.
class Retire : public Component {
public:
    explicit Retire(GameObject& victim) : victim_(victim) {}
    void OnTriggerEnter(Collider&) override { victim_.SetActive(false); }

private:
    GameObject& victim_;
};

TEST_F(PhysicsTest, HandlerMayDeactivateObjectsWhileReportsAreDelivered) {
    GameObject& back = Solid("back", {0, -0.5f, -5}, {10, 1, 10});
    Solid("front", {0, -0.5f, 5}, {10, 1, 10});
    GameObject& gate = Trigger("gate", {0, 0.5f, 0}, {10, 1, 0.5f});
    GameObject& box = Body("box", {0, 0.5f, -2}, {1, 1, 1});
    box.GetComponent<Rigidbody>()->SetConstraints(FreezeRotationX | FreezeRotationY | FreezeRotationZ);
    Step(10);
    gate.AddComponent<Retire>(back);
    j.clear();

    box.GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
    Step(30);  // slides over the join and through the gate, which takes the back ground away
    EXPECT_FALSE(back.activeSelf());
    EXPECT_EQ(Count("gate enter box L0"), 1);
    EXPECT_EQ(Count("box part back L0"), 1);
    EXPECT_GE(Count("front stay box L0"), 1);
    const auto parted = std::find(j.begin(), j.end(), "box part back L0");
    for (auto line = parted + 1; line < j.end(); ++line)
        EXPECT_EQ(line->find("back"), std::string::npos) << "no report after it left: " << *line;
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatMeets) {
    struct Case {
        int offA, offB;  // the pair switched off (-1: none)
        bool rests;
    } cases[] = {{-1, -1, true}, {8, 3, false}, {3, 8, false}, {8, 4, true}, {8, 8, true}};
    for (const Case& c : cases) {
        Loop::Reset();
        PhysicsSystem::Get().Reset();
        if (c.offA >= 0)
            PhysicsSystem::Get().SetLayerCollision(c.offA, c.offB, false);
        Solid("road", {0, -0.5f, 0}, {20, 1, 20}, 3);
        GameObject& box = Body("box", {0, 1, 0}, {1, 1, 1}, 8);
        Step(60);
        EXPECT_EQ(box.transform().position().y > 0.0f, c.rests) << c.offA << "/" << c.offB;
    }
}

TEST_F(PhysicsTest, CompoundReportsTheChildColliderThatTouches) {
    Solid("road", {0, -0.5f, 0}, {20, 1, 20});
    Solid("wall", {2.9f, 1, 0}, {1, 2, 4});  // overlaps the right box only
    GameObject& car = GameObject::Create("car");
    car.transform().SetPosition({1, 1, 0});
    for (auto [name, x] : {std::pair{"left", -1.0f}, std::pair{"right", 1.0f}}) {
        GameObject& part = GameObject::Create(name, &car.transform());
        part.transform().SetLocalPosition({x, 0, 0});
        part.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f));
    }
    auto& rb = car.AddComponent<Rigidbody>();
    rb.SetMass(10.0f);
    EXPECT_NEAR(glm::length(rb.centerOfMass()), 0.0f, 1e-6f) << "centre of the two equal boxes";
    Step(40);
    EXPECT_GE(Count("road stay left L0"), 1);
    EXPECT_GE(Count("road stay right L0"), 1);
    EXPECT_GE(Count("wall hit right L0"), 1);
    EXPECT_EQ(Count("wall hit left L0"), 0);
}

TEST_F(PhysicsTest, RigidBodyHonoursTeleportsCentreOfMassAndFrozenAxes) {
    GameObject& o = Body("box", {0, 5, 0}, {2, 1, 1});
    auto& rb = *o.GetComponent<Rigidbody>();
    rb.SetConstraints(FreezePositionY | FreezeRotationX | FreezeRotationZ);
    rb.SetVelocity({0, 0, 5});
    rb.SetAngularVelocity({1, 1, 1});
    Step(10);
    EXPECT_NEAR(o.transform().position().z, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rb.angularVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(rb.angularVelocity().z, 0.0f);
    EXPECT_NEAR(rb.angularVelocity().y, 1.0f, 1e-4f);

    o.transform().SetPosition({0, 5, 100});
    Step(1);
    EXPECT_NEAR(o.transform().position().z, 100.1f, 1e-3f) << "teleported, velocity kept";
    EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-4f);

    const glm::vec3 before = o.transform().position();
    rb.SetCenterOfMass({0.5f, 0, 0});
    EXPECT_EQ(rb.centerOfMass(), glm::vec3(0.5f, 0, 0));
    EXPECT_NEAR(glm::length(glm::vec3(rb.position()) - before), 0.0f, 1e-4f)
        << "moving the centre keeps the pose";
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Solid("road", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& plough = Body("plough", {0, 0.6f, -3}, {3, 1, 1});
    plough.GetComponent<Rigidbody>()->SetKinematic(true);
    GameObject& box = Body("box", {0, 0.5f, 0}, {1, 1, 1});
    for (int s = 0; s < 100; ++s) {
        plough.transform().SetPosition({0, 0.6f, -3.0f + 0.05f * s});  // 2.5 m/s for 2 s
        Step(1);
    }
    EXPECT_NEAR(plough.transform().position().z, 1.95f, 1e-4f) << "a kinematic body goes where it is put";
    EXPECT_GT(box.transform().position().z, 2.4f) << "and pushes what is in the way";
    EXPECT_GE(Count("box hit plough L0"), 1);
}

TEST_F(PhysicsTest, BoxRestsOnAMeshCollider) {
    GameObject& ground = GameObject::Create("ground");
    ground.AddComponent<MeshCollider>().SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                {0, 1, 2, 0, 2, 3, 0, 7, 1});  // the last names no vertex
    ground.AddComponent<Recorder>(j);
    GameObject& box = Body("box", {0, 2, 0}, {1, 1, 1});
    Step(100);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(Count("ground hit box L0"), 1);
}

}  // namespace
}  // namespace engine::testing
