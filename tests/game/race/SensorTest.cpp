// The collision sensors: which layers end a run, the near-miss trigger, the contact-stay count, the dead
// zone and what it answers, and that one crash closes every sensor. The last case drives a car into traffic
// through the physics.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "game/race/AICar.h"
#include "game/race/CrashCollision.h"
#include "game/race/DangerCollision.h"
#include "game/race/DeadZone.h"
#include "game/race/StayCollision.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

// Checks which contacts the run's sensors turn into `crash` or `dangerCollision`. Most cases skip
// the physics and call the trigger and contact callbacks directly with colliders built by `Other`
// and `Touch`, counting the events with EventLog. The crash, near-miss and contact-stay sensors
// listen to `crash` themselves and set their own `crash` flag when it is raised, whoever raised
// it. That flag is the state the cases share: once it is set, those three raise nothing more until
// a test clears it.
class SensorTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        engine::GameObject& player = engine::GameObject::Create("player");
        crash = &player.AddComponent<CrashCollision>();
        danger = &player.AddComponent<DangerCollision>();
        stay = &player.AddComponent<StayCollision>();
        zone = &engine::GameObject::Create("dead_zone").AddComponent<DeadZone>();
    }
    /// A collider on an object of `layer`, optionally a traffic car.
    engine::Collider& Other(int layer, bool traffic = false) {
        engine::GameObject& o = engine::GameObject::Create("other_" + std::to_string(++count_));
        o.SetLayer(layer);
        if (traffic)
            o.AddComponent<AICar>();
        return o.AddComponent<engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f), false);
    }
    static engine::Collision Touch(engine::Collider& c) {
        // The collision holds pointers to the collider and its object, so both must outlive it.
        // The other members keep their defaults.
        engine::Collision hit;
        hit.collider = &c;
        hit.gameObject = &c.gameObject();
        return hit;
    }

    CrashCollision* crash = nullptr;
    DangerCollision* danger = nullptr;
    StayCollision* stay = nullptr;
    DeadZone* zone = nullptr;

private:
    int count_ = 0;
};

TEST_F(SensorTest, CrashTriggerAnswersLayersEightAndNineOnly) {
    const struct {
        int layer;
        int crashes;
    } cases[] = {{0, 0}, {7, 0}, {10, 0}, {8, 1}, {9, 1}};
    for (const auto& c : cases) {
        EventLog events;
        // A crash raised in one row closes all three sensors. Without clearing the flags, the
        // layer 8 row would make the layer 9 row report 0 instead of 1.
        crash->crash = danger->crash = stay->crash = false;
        crash->OnTriggerEnter(Other(c.layer));
        EXPECT_EQ(events.crash, c.crashes) << "layer " << c.layer;
    }
}

// Layer 8 alone is not enough, the object must carry an AICar. The sensor keeps no record of cars
// it has met, so the same car entering twice counts twice.
TEST_F(SensorTest, NearMissTriggerAnswersTrafficCarsOnEveryEntry) {
    EventLog events;
    engine::Collider& car = Other(8, true);
    danger->OnTriggerEnter(Other(8));  // layer 8 but no traffic car
    danger->OnTriggerEnter(Other(0));
    EXPECT_EQ(events.danger, 0);
    danger->OnTriggerEnter(car);
    danger->OnTriggerEnter(car);  // the same car again
    EXPECT_EQ(events.danger, 2);
    EXPECT_EQ(events.crash, 0);
}

TEST_F(SensorTest, ContactStayEndsTheRunOnThe151stReportAndAnyContactEndRestartsTheCount) {
    EventLog events;
    engine::Collider& wall = Other(9);
    engine::Collider& ground = Other(0);
    engine::Collision hitWall = Touch(wall), hitGround = Touch(ground);
    // 150 reports are still allowed and the next one raises the crash.
    for (int i = 0; i < 150; ++i) stay->OnCollisionStay(hitWall);
    // Reports from another layer neither add to the count nor reset it: it is still 150
    // afterwards.
    for (int i = 0; i < 50; ++i) stay->OnCollisionStay(hitGround);  // other layers do not count
    EXPECT_EQ(events.crash, 0);
    EXPECT_EQ(stay->timer, 150);
    // The end of the ground contact clears the wall's count too, although the wall never reported
    // an end. A full 150 reports are then allowed again.
    stay->OnCollisionExit(hitGround);  // an end from any layer starts again
    EXPECT_EQ(stay->timer, 0);
    for (int i = 0; i < 150; ++i) stay->OnCollisionStay(hitWall);
    EXPECT_EQ(events.crash, 0);
    stay->OnCollisionStay(hitWall);
    EXPECT_EQ(events.crash, 1);
}

TEST_F(SensorTest, AfterTheFirstCrashOnlyTheDeadZoneStillRaises) {
    EventLog events;
    // One event is enough to close the three sensors: the zone raises `crash`, and each sets its
    // flag on hearing it.
    zone->OnTriggerEnter(Other(0));  // any layer, no guard
    EXPECT_EQ(events.crash, 1);
    EXPECT_TRUE(crash->crash);
    EXPECT_TRUE(danger->crash);
    EXPECT_TRUE(stay->crash);

    crash->OnTriggerEnter(Other(8));
    danger->OnTriggerEnter(Other(8, true));
    engine::Collision hit = Touch(Other(8));
    // 200 reports are well past the 151 that would end the run if the sensor were still open.
    for (int i = 0; i < 200; ++i) stay->OnCollisionStay(hit);
    EXPECT_EQ(events.crash, 1);
    EXPECT_EQ(events.danger, 0);

    // The zone has no flag of its own, so listeners to `crash` must cope with hearing it more than
    // once in a run.
    zone->OnTriggerEnter(Other(3));
    EXPECT_EQ(events.crash, 2);
}

// The dead zone answers bodies and the car's crash trigger; any other trigger volume (the near-miss sensor)
// passes through it.
TEST_F(SensorTest, TheDeadZoneAnswersBodiesAndTheCrashTriggerOnly) {
    auto trigger = [](const char* name, bool crashSensor) -> engine::Collider& {
        engine::GameObject& o = engine::GameObject::Create(name);
        if (crashSensor)
            o.AddComponent<CrashCollision>();
        return o.AddComponent<engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(1.0f), true);
    };
    // The first two rows are triggers that differ only in the CrashCollision on their object, and
    // the third is a solid body. The zone raises every time it answers, so the rows need no reset
    // between them.
    const struct {
        engine::Collider& other;
        int crashes;
    } cases[] = {{trigger("near_miss_volume", false), 0}, {trigger("crash_volume", true), 1}, {Other(0), 1}};
    for (const auto& c : cases) {
        EventLog events;
        zone->OnTriggerEnter(c.other);
        EXPECT_EQ(events.crash, c.crashes) << c.other.gameObject().name();
    }
}

TEST_F(SensorTest, ASensorRaisesNothingWhenNobodyListens) {
    crash->SetEnabled(false);
    danger->SetEnabled(false);
    stay->SetEnabled(false);
    // Disabling the sensors removes their bindings. No EventLog is made here, because it would be
    // a listener itself and the case would no longer test an event without any.
    ASSERT_FALSE(GlobalEvent::crash.HasBindings());
    zone->OnTriggerEnter(Other(8));
    crash->OnTriggerEnter(Other(8));
    // The flag is set on hearing the event, not on touching the collider, so with no listener it
    // stays false.
    EXPECT_FALSE(crash->crash);
}

// Through the physics: a car with the two sensor triggers drives into a traffic car in its lane.
TEST_F(SensorTest, DrivingIntoATrafficCarIsANearMissAndThenACrash) {
    // The fixture's own sensors and zone are switched off so that only the car built below takes
    // part.
    crash->gameObject().SetActive(false);
    zone->gameObject().SetActive(false);
    std::vector<std::string> order;
    // Both events go into one list because their order matters here, which separate counters would
    // not show.
    struct Recorder {
        std::vector<std::string>* order;
        void Crash() { order->push_back("crash"); }
        void Danger() { order->push_back("danger"); }
    } recorder{&order};
    GlobalEvent::crash.Bind<&Recorder::Crash>(&recorder);
    GlobalEvent::dangerCollision.Bind<&Recorder::Danger>(&recorder);

    // The near-miss box is longest (8.2, against 4.4 for the crash box and 4.2 for the body), so
    // it reaches the traffic first. The crash box is slightly larger than the body, so it overlaps
    // before the solid boxes meet. The sensors are children of the car and move with it.
    auto model = []() -> engine::GameObject& {
        engine::GameObject& car = engine::GameObject::Create("player");
        car.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 0.9f, 0.0f), glm::vec3(1.8f, 1.0f, 4.2f));
        engine::GameObject& c = engine::GameObject::Create("crash_sensor", &car.transform());
        c.AddComponent<CrashCollision>();
        c.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 0.9f, 0.0f), glm::vec3(1.9f, 1.0f, 4.4f), true);
        engine::GameObject& d = engine::GameObject::Create("danger_sensor", &car.transform());
        d.AddComponent<DangerCollision>();
        d.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 0.8f, 0.0f), glm::vec3(5.0f, 1.6f, 8.2f), true);
        return car;
    };
    engine::VehicleController& player =
        *engine::VehicleManager::Spawn(model, {1.3f, 0.05f, 0.0f}, glm::quat(1, 0, 0, 0), true, true, true);
    engine::GameObject& traffic = engine::GameObject::Create("traffic");
    traffic.SetLayer(8);
    traffic.transform().SetPosition({1.3f, 0.3275f, 30.0f});
    traffic.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 0.7f, 0.0f), glm::vec3(1.8f, 1.4f, 4.4f));
    traffic.AddComponent<engine::Rigidbody>().SetConstraints(
        engine::FreezeRotationX | engine::FreezeRotationY | engine::FreezeRotationZ |
        engine::FreezePositionY);
    traffic.AddComponent<AICar>();
    Frames(1);
    // 90 km/h is 25 metres a second, so two seconds are ample for the 30 units between the cars.
    SetSpeed(player, 90.0f);
    Seconds(2.0f);
    // Exactly one of each is expected; a second crash or a near miss after the crash would
    // lengthen the list.
    EXPECT_EQ(order, (std::vector<std::string>{"danger", "crash"}));
    // The recorder is a local, so it must leave the global events before the test returns.
    GlobalEvent::crash.Unbind<&Recorder::Crash>(&recorder);
    GlobalEvent::dangerCollision.Unbind<&Recorder::Danger>(&recorder);
}

}  // namespace
}  // namespace game::testing
