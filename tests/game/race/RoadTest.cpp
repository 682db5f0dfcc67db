// The endless road: start-up placement, recycling with four and with more segments, and markers that answer
// only the player's car body.

#include <map>

#include "engine/physics/BoxCollider.h"
#include "game/race/AICar.h"
#include "game/race/EndRoadPoint.h"
#include "game/race/RoadHandler.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

// Checks a road of 150-unit segments in which four lie active in a row and the rest wait inactive.
// Raising endRoadPoint with a segment's index retires the oldest one and lays an inactive one
// beyond the front; the tests follow this through useRoadList, which runs from oldest to newest,
// and through the z positions. MakeRoad leaves Init to the test, IndexAt finds the index to raise,
// and ExpectContinuous checks the whole row. The last test leaves the road out and drives bodies
// through a single marker.
class RoadTest : public RaceTest {
protected:
    RoadHandler& MakeRoad(int segments) {
        RoadHandler& handler = engine::GameObject::Create("RoadHandler").AddComponent<RoadHandler>();
        // Emptied first so that a segment's place in the list is its creation number, which is
        // also the index a marker raises.
        handler.road.clear();
        for (int i = 0; i < segments; ++i) {
            engine::GameObject& s = engine::GameObject::Create("road_" + std::to_string(i));
            s.transform().SetPosition({5.0f, 2.0f, -1000.0f});  // authored anywhere: placing resets x and y
            s.SetActive(false);
            handler.road.push_back(&s);
        }
        return handler;
    }
    // Exact comparison works because every placed z is a multiple of 150, which a float holds
    // exactly at these sizes. Inactive segments are skipped whatever z they hold; -1 means no
    // active segment is there.
    static int IndexAt(const RoadHandler& h, float z) {
        for (size_t i = 0; i < h.road.size(); ++i)
            if (h.road[i]->activeSelf() && h.road[i]->transform().position().z == z)
                return static_cast<int>(i);
        return -1;
    }
    // Positions are sorted before the check, so this proves there are no gaps or overlaps but says
    // nothing about list order. A failed size assertion leaves only this helper, and the calling
    // test goes on.
    static void ExpectContinuous(const RoadHandler& h, float firstZ) {
        ASSERT_EQ(h.useRoadList.size(), 4u);
        std::vector<float> zs;
        for (auto* s : h.useRoadList) {
            EXPECT_TRUE(s->activeSelf());
            EXPECT_EQ(s->transform().position().x, 0.0f);
            EXPECT_EQ(s->transform().position().y, 0.0f);
            zs.push_back(s->transform().position().z);
        }
        std::sort(zs.begin(), zs.end());
        for (size_t i = 0; i < zs.size(); ++i) EXPECT_EQ(zs[i], firstZ + 150.0f * static_cast<float>(i));
        for (auto* s : h.noUseRoadList) EXPECT_FALSE(s->activeSelf());
    }
};

TEST_F(RoadTest, InitLaysFourSegmentsFromZeroAndPoolsTheRest) {
    RoadHandler& h = MakeRoad(6);
    h.Init();
    ExpectContinuous(h, 0.0f);
    EXPECT_EQ(h.noUseRoadList.size(), 2u);
    // Oldest placement first.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(h.useRoadList[i]->transform().position().z, 150.0f * i);
}

TEST_F(RoadTest, WithFourSegmentsEveryRecycleReusesTheOneJustRetired) {
    RoadHandler& h = MakeRoad(4);
    h.Init();
    // The z of the foremost segment: four segments from 0 put it at 3 x 150.
    float front = 450.0f;
    for (int step = 0; step < 20; ++step) {
        // Taken before the raise, which changes the list. With four segments the pool is empty, so
        // this one is the only candidate for the new front.
        engine::GameObject* oldest = h.useRoadList.front();
        const int marker = IndexAt(h, front - 300.0f);  // the marker of the second segment is crossed
        ASSERT_GE(marker, 0);
        GlobalEvent::endRoadPoint.Raise(marker);
        front += 150.0f;
        EXPECT_EQ(h.useRoadList.back(), oldest);
        EXPECT_EQ(oldest->transform().position().z, front);
        // After the first step the front is 600 and the row runs from 150 to 600.
        ExpectContinuous(h, front - 450.0f);
    }
}

TEST_F(RoadTest, WithMoreSegmentsTheFrontIsDrawnFromAllInactiveOnesIncludingTheRetired) {
    RoadHandler& h = MakeRoad(6);
    h.Init();
    std::map<bool, int> retiredReused;
    std::map<engine::GameObject*, int> drawn;
    float front = 450.0f;
    for (int step = 0; step < 900; ++step) {
        engine::GameObject* oldest = h.useRoadList.front();
        GlobalEvent::endRoadPoint.Raise(IndexAt(h, front - 300.0f));
        front += 150.0f;
        // True counts the draws in which the segment just retired went straight back to the front.
        ++retiredReused[h.useRoadList.back() == oldest];
        ++drawn[h.useRoadList.back()];
    }
    ExpectContinuous(h, front - 450.0f);
    // Three candidates each time (two pooled and the one just retired): about a third each.
    EXPECT_GT(retiredReused[true], 220);
    // One in three of 900 draws is about 300; the bounds leave 80 either way, and the fixture's
    // fixed seed makes the run repeatable.
    EXPECT_LT(retiredReused[true], 380);
    EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(RoadTest, TwoMarkersInQuickSuccessionPlaceEachSegmentAfterItsOwn) {
    RoadHandler& h = MakeRoad(6);
    h.Init();
    // Both indices are looked up before anything is raised, while the row still runs from 0 to
    // 450. The first raise must add 600 and the second 750, which leaves 300 to 750.
    const int second = IndexAt(h, 150.0f), third = IndexAt(h, 300.0f);
    GlobalEvent::endRoadPoint.Raise(second);
    GlobalEvent::endRoadPoint.Raise(third);
    EXPECT_EQ(h.road[static_cast<size_t>(IndexAt(h, 600.0f))], h.useRoadList[2]);
    EXPECT_EQ(h.road[static_cast<size_t>(IndexAt(h, 750.0f))], h.useRoadList[3]);
    ExpectContinuous(h, 300.0f);
}

TEST_F(RoadTest, AHandlerThatIsDisabledNoLongerRecycles) {
    RoadHandler& h = MakeRoad(5);
    h.Init();
    h.SetEnabled(false);
    // RaiseIfBound is used here because a disabled handler may leave the event with no listener.
    GlobalEvent::endRoadPoint.RaiseIfBound(IndexAt(h, 150.0f));
    ExpectContinuous(h, 0.0f);
    EXPECT_EQ(h.useRoadList.front()->transform().position().z, 0.0f);
}

// A marker across the road and three bodies driving through it: the player's car, a traffic car and a plain
// box.
TEST_F(RoadTest, MarkerRaisesOnlyForTheColliderOfThePlayersCarBody) {
    // Created before any body moves, so it hears every raise of the test.
    EventLog events;
    engine::GameObject& marker = engine::GameObject::Create("end_point");
    marker.AddComponent<EndRoadPoint>().n = 3;
    // The marker spans x from -10 to 10, wide enough for all three lanes, and is one unit thick
    // around z 40.
    marker.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 1.0f, 40.0f), glm::vec3(20.0f, 3.0f, 1.0f),
                                             true);

    // The box's underside is at y 0.3275, above the road's surface at 0. Freezing height and
    // rotation keeps it there, so the body glides without falling or turning.
    auto body = [](const std::string& name, float x, int layer) -> engine::GameObject& {
        engine::GameObject& o = engine::GameObject::Create(name);
        o.SetLayer(layer);
        o.transform().SetPosition({x, 0.3275f, 20.0f});
        o.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 0.7f, 0.0f), glm::vec3(1.8f, 1.4f, 4.0f));
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetConstraints(engine::FreezeRotationX | engine::FreezeRotationY | engine::FreezeRotationZ |
                          engine::FreezePositionY);
        return o;
    };
    engine::GameObject& traffic = body("traffic", -3.8f, 8);
    AICar& ai = traffic.AddComponent<AICar>();
    engine::GameObject& box = body("box", 3.8f, 0);
    Frames(1);
    ai.velocity = {0.0f, 0.0f, 20.0f};  // traffic is held at its velocity every step
    box.GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 20.0f});
    // Two seconds at 20 units a second carry them from z 20 to about 60.
    Frames(120);  // both are well past the marker
    EXPECT_TRUE(events.endRoad.empty());
    // Without these two checks an empty event list could just mean that the bodies never reached
    // the marker.
    ASSERT_GT(traffic.transform().position().z, 45.0f);
    ASSERT_GT(box.transform().position().z, 45.0f);

    engine::VehicleController& player = HeldPlayer({0.0f, 0.3275f, 20.0f});
    Frames(1);
    // 72 km/h is 20 units a second, the same pace as the other two.
    SetSpeed(player, 72.0f);
    Frames(120);
    ASSERT_GT(player.transform().position().z, 45.0f);
    // Exactly one entry is expected: the marker's own number, raised once for the whole crossing.
    EXPECT_EQ(events.endRoad, std::vector<int>{3});
}

}  // namespace
}  // namespace game::testing
