#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMemory.h"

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

// A trigger on a body that jumps (the game sets its transform) meets what it lands on in that very step and
// leaves it in the step it jumps away, as a trigger of its own would: the step works out the carried
// trigger's place and bounds before it looks for pairs.
TEST_F(PhysicsTest, TriggerOnAChildMeetsWhatItJumpsOntoInThatStep) {
    GameObject& car = Body("car", {0, 5, -30}, {1, 1, 1});
    car.GetComponent<Rigidbody>()->SetConstraints(FreezePositionX | FreezePositionY | FreezePositionZ |
                                                  FreezeRotationX | FreezeRotationY | FreezeRotationZ);
    GameObject& sensor = GameObject::Create("sensor", &car.transform());
    sensor.transform().SetLocalPosition({0, 0, 3});
    sensor.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f), true);
    sensor.AddComponent<Recorder>(j);
    Solid("post", {0, 5, 3}, {1, 1, 1}, 9);
    Step(3);
    ASSERT_EQ(Count("sensor enter post L9"), 0);

    for (int jump = 0; jump < 3; ++jump) {
        car.transform().SetPosition({0, 5, 0});  // the sensor onto the post
        Step(1);
        EXPECT_EQ(Count("sensor enter post L9"), jump + 1) << "jump " << jump;
        Step(2);
        car.transform().SetPosition({0, 5, -30});
        Step(1);
        EXPECT_EQ(Count("sensor exit post L9"), jump + 1) << "jump " << jump;
    }
}

// A pair of single boxes that holds no contact and is plainly apart, or a trigger deep in a box, skips
// Bullet's narrowphase. Every report must be Bullet's own, in the same step: each case sweeps a box in and
// out of a trigger or a solid (or a carried trigger past a solid) twice, slowly enough to linger where Bullet
// decides touching, and compares the journals (trigger reports, or contacts with every step's stay) with the
// shortcuts on and off.
struct SweepCase {
    const char* name;
    glm::vec3 triggerSize;
    glm::quat triggerTurn;
    glm::vec3 boxSize;
    glm::vec3 from, to;     // the box's centre sweeps from -> to -> from, twice
    glm::vec3 spinDegrees;  // the box turns this much about each axis over a sweep
    bool hull = false;      // the box's body has its centre of mass off the box: Bullet makes it a hull
    bool carried = false;   // the trigger rides on the moving body and the box stands still
    bool solid = false;     // what stands still is a solid box, not a trigger: contacts instead of reports
};

class BoxSweep : public PhysicsTest {
protected:
    Journal Sweep(const SweepCase& c, bool skip, int& skipped) {
        TearDown();
        SetUp();
        j.clear();
        PhysicsSystem::Get().world().SetSkipSettledBoxPairs(skip);
        GameObject& mover = GameObject::Create("mover");
        mover.transform().SetPosition(c.from);
        // Simulated, so that it meets what stands still, but moved only by the sweep.
        auto& body = mover.AddComponent<Rigidbody>();
        body.SetConstraints(FreezePositionX | FreezePositionY | FreezePositionZ | FreezeRotationX |
                            FreezeRotationY | FreezeRotationZ);
        if (c.hull)
            body.SetCenterOfMass({0.0f, -0.4f * c.boxSize.y, 0.0f});
        mover.AddComponent<Recorder>(j);
        if (c.carried) {
            // The mover is a solid box carrying a trigger ahead of it; the trigger sweeps over a post.
            mover.AddComponent<BoxCollider>(glm::vec3(0.0f), c.boxSize);
            GameObject& sensor = GameObject::Create("sensor", &mover.transform());
            sensor.transform().SetLocalPosition({0.0f, 0.0f, 0.5f * (c.boxSize.z + c.triggerSize.z)});
            sensor.transform().SetLocalRotation(c.triggerTurn);
            sensor.AddComponent<BoxCollider>(glm::vec3(0.0f), c.triggerSize, true);
            sensor.AddComponent<Recorder>(j);
            Solid("post", glm::vec3(0.0f), c.boxSize);
        } else {
            mover.AddComponent<BoxCollider>(glm::vec3(0.0f), c.boxSize);
            GameObject& gate = c.solid ? Solid("gate", glm::vec3(0.0f), c.triggerSize)
                                       : Trigger("gate", glm::vec3(0.0f), c.triggerSize);
            gate.transform().SetRotation(c.triggerTurn);
        }
        constexpr int kSteps = 400;  // two sweeps there and back
        skipped = 0;
        Journal timed;
        for (int step = 0; step < kSteps; ++step) {
            const float phase = static_cast<float>(step) / 100.0f;  // 0..4: there, back, there, back
            const float along = 0.5f - 0.5f * std::cos(phase * 3.14159265f);
            mover.transform().SetPosition(glm::mix(c.from, c.to, along));
            mover.transform().SetRotation(Transform::EulerToQuat(c.spinDegrees * phase));
            const size_t before = j.size();
            Step(1);
            skipped += PhysicsSystem::Get().world().skippedPairs();
            for (size_t i = before; i < j.size(); ++i) timed.push_back(std::to_string(step) + ": " + j[i]);
        }
        return timed;
    }
};

TEST_F(BoxSweep, SkippingSettledPairsKeepsBulletsEnterAndExitSteps) {
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat turned = Transform::EulerToQuat({20.0f, 45.0f, 10.0f});
    const SweepCase cases[] = {
        // Face to face: a centimetre into the trigger, and back.
        {"touching", {2, 2, 2}, none, {1, 1, 1}, {3.0f, 0, 0}, {1.49f, 0, 0}, {0, 0, 0}},
        // Bullet's hull (a box off its body's centre of mass) counts as touching from within its margin and
        // the contact threshold: up to a centimetre and a half short of the trigger's face, and back.
        {"hull at a face", {2, 2, 2}, none, {1, 1, 1}, {3.0f, 0, 0}, {1.515f, 0, 0}, {0, 0, 0}, true},
        // Right through, the box turning as it goes, past a turned trigger.
        {"overlapping",
         {2, 2, 2},
         turned,
         {1, 0.6f, 1.4f},
         {-4.0f, 0.3f, -1.0f},
         {4.0f, -0.2f, 1.0f},
         {30, 90, 0}},
        // Through at some 10 m/s, leaving in one step from inside to well apart while the turned boxes'
        // bounds still meet.
        {"fast", {2, 2, 2}, turned, {1, 1, 1}, {-7.0f, 0, 0.2f}, {7.0f, 0, -0.2f}, {0, 60, 30}},
        // Edge to edge: the trigger turned 45° about the vertical, the box turning about two axes as it
        // comes, their edges crossing.
        {"rotated",
         {2, 2, 2},
         Transform::EulerToQuat({0, 45, 0}),
         {1, 1, 1},
         {4.0f, 0.2f, 0},
         {1.9f, 0.2f, 0},
         {20, 45, 0}},
        // Into a large trigger, wholly inside for a while, and out.
        {"nested", {6, 6, 6}, none, {1, 1, 1}, {6.0f, 0.5f, 0}, {0.0f, 0.5f, 0}, {0, 0, 15}},
        // Bullet's hull for a box off its centre of mass, corner first.
        {"hull", {2, 2, 2}, none, {1, 1, 1}, {2.8f, 2.4f, 0}, {1.2f, 1.1f, 0}, {0, 40, 30}, true},
        // A sensor carried ahead of a car, sweeping across a post and lingering at its face.
        {"carried",
         {1.8f, 1.0f, 4.0f},
         none,
         {1.8f, 1.2f, 4.2f},
         {0, 0, -12.0f},
         {0.6f, 0, -1.5f},
         {0, 20, 0},
         false,
         true},
        // A car's sensor held deep in the car ahead (Bullet's hull, its centre of mass low), turning a
        // little,
        // drawn out slowly along the car and pushed back in.
        {"held",
         {1.8f, 1.0f, 4.0f},
         none,
         {1.8f, 1.2f, 4.2f},
         {0.1f, 0, 0.5f},
         {0.4f, 0, 5.0f},
         {0, 8, 2},
         true},
        // A solid box, the hull lingering within the contact threshold of its face and then pressing in.
        {"solid, hull at a face",
         {2, 2, 2},
         none,
         {1, 1, 1},
         {3.0f, 0, 0},
         {1.45f, 0, 0},
         {0, 0, 10},
         true,
         false,
         true},
        // A solid box turned, the box turning about two axes, edges crossing.
        {"solid, rotated",
         {2, 2, 2},
         Transform::EulerToQuat({0, 45, 0}),
         {1, 1, 1},
         {4.0f, 0.2f, 0},
         {1.9f, 0.2f, 0},
         {20, 45, 0},
         false,
         false,
         true},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        int skippedWith = 0, skippedWithout = 0;
        const Journal with = Sweep(c, true, skippedWith);
        const Journal without = Sweep(c, false, skippedWithout);
        EXPECT_EQ(with, without);
        const auto count = [&](const char* kind) {
            return std::count_if(without.begin(), without.end(),
                                 [&](const std::string& line) { return line.find(kind) != line.npos; });
        };
        EXPECT_GE(count(c.solid ? " hit " : " enter "), 2) << "the sweep really meets it, twice";
        EXPECT_GE(count(c.solid ? " part " : " exit "), 2) << "and really leaves";
        EXPECT_GT(skippedWith, 0) << "the shortcut was taken on the way";
        EXPECT_EQ(skippedWithout, 0);
    }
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

// A level loaded again makes its world afresh. A busy road holds a few hundred pairs, so Bullet's pair list
// and its hash tables outgrow the small blocks; the new world must find the blocks the last one had instead
// of taking new ones from the heap in the middle of a run.
TEST_F(PhysicsTest, AWorldMadeAgainFindsTheBlocksItsPairsNeed) {
    const auto crowd = [this] {
        for (int i = 0; i < 24; ++i)
            Body("b" + std::to_string(i), {0, 0.1f * static_cast<float>(i), 0}, {1, 1, 1});
        Step();
    };
    crowd();
    services.reset();
    services.emplace();
    j.clear();
    const std::size_t before = PhysicsMemory::heapBlocks();
    crowd();
    EXPECT_FALSE(j.empty());  // the crowd really met
    EXPECT_EQ(PhysicsMemory::heapBlocks(), before);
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
