// The run's records on the end panel and the speedometer, in both units.

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/race/RecordHandler.h"
#include "game/race/ShowSpeed.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

using Unit = engine::SpeedUnit;

// Puts the speedometer and the end-panel records beside a real car and reads the texts and needle
// angles they produce. The fixture builds each component with its own text and image objects and
// leaves Init to the test. The speedometer follows the player's car frame by frame, while the
// records gather events and speeds and write their texts when a crash is raised. Where exact
// readings matter, the time scale is zero, so a frame updates the display but the car keeps the
// speed it was given.
engine::Text* MakeText(const char* name) {
    return &engine::GameObject::Create(name).AddComponent<engine::Text>();
}

class RecordsTest : public RaceTest {
protected:
    RecordHandler& MakeRecords() {
        RecordHandler& r = engine::GameObject::Create("RecordHandler").AddComponent<RecordHandler>();
        r.dangerCollision_t = MakeText("dangerCollision_t");
        r.overtaking_t = MakeText("overtaking_t");
        r.distance_t = MakeText("distance_t");
        r.maxSpeed_t = MakeText("maxSpeed_t");
        return r;
    }
    ShowSpeed& MakeSpeedometer() {
        ShowSpeed& s = engine::GameObject::Create("ShowSpeed").AddComponent<ShowSpeed>();
        s.speed_t = MakeText("speed_t");
        engine::GameObject& dial = engine::GameObject::Create("dashboard");
        s.dashboard = &dial.AddComponent<engine::Image>();
        s.dashboardMax = "dial_max";
        // The dial is named by string, so a sprite of that name has to be registered before Init
        // looks for it.
        TestSprite("dial_max");
        s.speedArrow = &engine::GameObject::Create("speedArrow", &dial.transform()).transform();
        s.motorArrow = &engine::GameObject::Create("motorArrow", &dial.transform()).transform();
        return s;
    }
};

TEST_F(RecordsTest, SpeedometerShowsTheSpeedInTheUnitAndTurnsTheSpeedNeedleClockwise) {
    const struct {
        Unit unit;
        float kmh;
        const char* text;
        // Expected angle is the shown unit's speed divided by a ratio of 2, negative for
        // clockwise: 100 gives -50. The needle is not rounded as the text is, so 142.5 gives
        // -71.25 beside "143". For 100 km/h in miles it works from 62; 62.14 would give -31.07 and
        // miss the tolerance.
        float speedDegrees;
    } cases[] = {
        {Unit::KMH, 100.0f, "100<size=20> KMH</size>", -50.0f},
        {Unit::MPH, 100.0f, "62<size=20> MPH</size>", -31.0f},
        {Unit::KMH, 142.5f, "143<size=20> KMH</size>", -71.25f},  // pattern "0": halfway goes away from zero
        {Unit::KMH, 0.0f, "0<size=20> KMH</size>", 0.0f},
    };
    ShowSpeed& speed = MakeSpeedometer();
    speed.Init();
    EXPECT_EQ(speed.dashboard->sprite(), engine::SpriteLibrary::Get("dial_max"));
    EXPECT_EQ(speed.speedRatio, 2.0f);
    engine::VehicleController& player = HeldPlayer();
    Frames(1);
    engine::Time::timeScale = 0.0f;  // hold the car: only the display runs
    for (const auto& c : cases) {
        engine::VehicleManager::SetSpeedUnit(c.unit);
        SetSpeed(player, c.kmh);
        Frames(1);
        EXPECT_EQ(speed.speed_t->text(), c.text);
        // Signed folds an angle such as 310 to -50, so it can be compared with the table.
        EXPECT_NEAR(Signed(speed.speedArrow->localEulerAngles().z), c.speedDegrees, 1e-3f) << c.text;
    }
    // After the crash there is no player vehicle: the display keeps its last values.
    engine::VehicleManager::DeregisterPlayer();
    // The last case left the display at 0, so a speed of 200 would show at once if the car were
    // still being read.
    SetSpeed(player, 200.0f);
    Frames(1);
    EXPECT_EQ(speed.speed_t->text(), "0<size=20> KMH</size>");
}

// The engine speed comes from the vehicle package's gearbox, so the needle is checked against what it
// reports, at rest (idle) and under way.
TEST_F(RecordsTest, RevNeedleTurnsOneDegreeClockwisePerFiftyRpm) {
    ShowSpeed& speed = MakeSpeedometer();
    speed.Init();
    engine::VehicleController& player = HeldPlayer();
    // Half a second at rest lets the engine settle before the idle reading.
    Frames(30);
    std::vector<float> seen;
    for (int phase = 0; phase < 2; ++phase) {
        if (phase == 1) {
            player.SetInput(1.0f, 0.0f, 0.0f, false);
            Seconds(2.0f);
        }
        // Taken before the frame and used only in the failure message; the check compares the
        // needle with the reading after it.
        const float rpm = player.EngineRpm();
        Frames(1);
        // At 900 rpm this expects -18 degrees. Signed folds at half a turn, so the comparison
        // holds only below 9000 rpm.
        EXPECT_NEAR(Signed(speed.motorArrow->localEulerAngles().z), -player.EngineRpm() / 50.0f, 1e-3f)
            << rpm;
        seen.push_back(player.EngineRpm());
    }
    // Shows that the second phase really tested a different engine speed.
    EXPECT_GT(seen[1], seen[0]);
}

TEST_F(RecordsTest, EndPanelShowsCountsDistanceAndTopSpeedInTheUnit) {
    const struct {
        Unit unit;
        const char* top;
    } cases[] = {{Unit::KMH, "150 KMH"}, {Unit::MPH, "93 MPH"}};
    for (const auto& c : cases) {
        engine::VehicleManager::SetSpeedUnit(c.unit);
        RecordHandler& records = MakeRecords();
        // The fraction in z is deliberate: 1234.8 must be reported as 1234, cut and not rounded.
        engine::VehicleController& player = HeldPlayer({0.0f, 0.05f, 1234.8f});
        records.Init();
        engine::Time::timeScale = 0.0f;  // the car stays where it was put
        // A speed counts once a frame has sampled it. The slower 90 must not replace the peak, and
        // 150.9 is shown as 150, cut where the speedometer would round.
        SetSpeed(player, 150.9f);
        Frames(1);
        SetSpeed(player, 90.0f);
        Frames(1);
        GlobalEvent::overtaking.Raise();
        GlobalEvent::overtaking.Raise();
        GlobalEvent::dangerCollision.Raise();
        // The crash comes last because it writes the texts from what has been gathered so far.
        GlobalEvent::crash.Raise();
        EXPECT_EQ(records.distance, 1234);
        EXPECT_EQ(records.distance_t->text(), "1234 m");
        EXPECT_EQ(records.maxSpeed_t->text(), c.top);
        EXPECT_EQ(records.overtaking_t->text(), "2");
        EXPECT_EQ(records.dangerCollision_t->text(), "1");
        // Both objects go, and a frame runs, before the next unit, so the old records and car play
        // no part in the second pass.
        engine::GameObject::Destroy(records.gameObject());
        engine::GameObject::Destroy(player.gameObject());
        Frames(1);
    }
}

TEST_F(RecordsTest, ARunWithoutEventsShowsZerosAndALaterCrashRewritesNothing) {
    RecordHandler& records = MakeRecords();
    engine::VehicleController& player = HeldPlayer({0.0f, 0.05f, 20.0f});
    records.Init();
    // No frame has run since Init, so no speed was sampled, yet the distance is already the car's
    // z of 20.
    GlobalEvent::crash.Raise();
    EXPECT_EQ(records.dangerCollision_t->text(), "0");
    EXPECT_EQ(records.overtaking_t->text(), "0");
    EXPECT_EQ(records.distance_t->text(), "20 m");
    EXPECT_EQ(records.maxSpeed_t->text(), "0 KMH");

    // The car rolls on and a dead zone raises `crash` again: the record stays the first crash's.
    player.transform().SetPosition({0.0f, 0.05f, 80.0f});
    GlobalEvent::overtaking.Raise();
    GlobalEvent::crash.Raise();
    EXPECT_EQ(records.distance_t->text(), "20 m");
    EXPECT_EQ(records.overtaking_t->text(), "0");
}

}  // namespace
}  // namespace game::testing
