/*
 * Checks the mixer's volume arithmetic in decibels, where a group's level adds up its exposed
 * volume, the offset of the current snapshot and the levels of its parents. Most cases build a
 * private mixer from GameMixer and advance blends by calling Update themselves, so they need no
 * frame loop. The two cases on AudioMixer::Main create an Engine first, and one of them lets
 * Loop::Run carry the blend. Levels are read back as decibels or as linear gain.
 */
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// The game's layout plus the three mixes the game moves between.
AudioMixer GameMixer() {
    // Music names no parent yet still hangs under Master, which the test that mutes Master relies
    // on. A group a snapshot leaves out gets 0 dB from it, so normalGame lifts every offset.
    AudioMixer mixer;
    EXPECT_TRUE(mixer.LoadText(R"({
        "groups": [ { "name": "Music" }, { "name": "Sound", "parent": "Master" } ],
        "exposed": { "volumeMusic": "Music", "volumeSound": "Sound" },
        "snapshots": { "mainMenu": { "Sound": -6 }, "normalGame": {}, "pauseGame": { "Music": -20, "Sound": -80 } }
    })",
                               "test"));
    return mixer;
}

TEST(AudioMixer, MainHasTheGameGroupsAndVolumeParameters) {
    Engine services;
    AudioMixer& mixer = AudioMixer::Main();
    EXPECT_TRUE(mixer.HasGroup("Music"));
    EXPECT_TRUE(mixer.HasGroup("Sound"));
    ASSERT_TRUE(mixer.SetFloat("volumeMusic", -10.0f));
    ASSERT_TRUE(mixer.SetFloat("volumeSound", -80.0f));
    float db = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("volumeMusic", db));
    EXPECT_FLOAT_EQ(db, -10.0f);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), -10.0f);
    EXPECT_FLOAT_EQ(mixer.GroupGain("Sound"), 0.0f);  // -80 dB is silence
    // Gain is 10^(dB/20), so -10 dB gives 10^-0.5 = 0.316228.
    EXPECT_NEAR(mixer.GroupGain("Music"), 0.316228f, 1e-5f);
    mixer.ResetMain();
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), 0.0f) << "back to the game's layout at 0 dB";
    EXPECT_TRUE(mixer.HasGroup("Sound"));
}

TEST(AudioMixer, UnknownNamesAreRefusedAndChangeNothing) {
    AudioMixer mixer = GameMixer();
    float db = 3.0f;
    EXPECT_FALSE(mixer.SetFloat("volumeMaster", -5.0f));
    EXPECT_FALSE(mixer.GetFloat("volumeMaster", db));
    // A refused read leaves the caller's variable as it was.
    EXPECT_FLOAT_EQ(db, 3.0f);
    EXPECT_FALSE(mixer.TransitionToSnapshot("credits", 0.0f));
    EXPECT_EQ(mixer.snapshot(), "");
    EXPECT_FALSE(mixer.AddGroup("Music"));             // taken
    EXPECT_FALSE(mixer.AddGroup("Voice", "Nowhere"));  // no parent
    // Sound exists, so the refusal comes from the parameter name, already bound to Music.
    EXPECT_FALSE(mixer.ExposeVolume("volumeMusic", "Sound"));
    EXPECT_FALSE(mixer.AddSnapshot("x", {{"Nowhere", -3.0f}}));
}

TEST(AudioMixer, BadDescriptionChangesNothing) {
    AudioMixer mixer = GameMixer();
    // Several texts open with a valid Voice group and fail only later, so a loader that applied
    // groups as it read them would leave Voice behind. The last level is a valid JSON number but
    // too large for a float.
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({ "groups": [ { "name": "Voice" } ], "snapshots": { "loud": { "Voice": "high" } } })",
        R"({ "groups": [ { "name": "Voice", "parent": "Nowhere" } ] })",
        R"({ "exposed": { "volumeVoice": "Voice" } })",
        R"({ "groups": [ { "name": "Voice", "parent": 5 } ] })",
        R"({ "groups": [ { "name": "Voice", "parent": null } ] })",
        R"({ "groups": [ { "name": "Voice" } ], "snapshots": { "loud": { "Voice": 1e300 } } })",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(mixer.LoadText(text, "bad"));
        EXPECT_FALSE(mixer.HasGroup("Voice"));
        EXPECT_FALSE(mixer.HasSnapshot("loud"));
    }
    EXPECT_TRUE(mixer.HasSnapshot("pauseGame"));
}

TEST(AudioMixer, SnapshotAtOnceAndBlendedOverItsTransitionTime) {
    AudioMixer mixer = GameMixer();
    ASSERT_TRUE(mixer.TransitionToSnapshot("pauseGame", 0.0f));
    EXPECT_EQ(mixer.snapshot(), "pauseGame");
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), -20.0f);
    EXPECT_FALSE(mixer.transitioning());

    ASSERT_TRUE(mixer.TransitionToSnapshot("normalGame", 0.5f));
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), -20.0f);  // nothing moves before time passes
    // Half of the 0.5 s has passed, so Music is midway between -20 and 0 dB.
    mixer.Update(0.25f);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), -10.0f);
    EXPECT_TRUE(mixer.transitioning());
    mixer.Update(0.3f);  // past the end: exactly the target
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), 0.0f);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Sound"), 0.0f);
    EXPECT_FALSE(mixer.transitioning());
}

TEST(AudioMixer, SnapshotsLeaveThePlayersVolumesAlone) {
    AudioMixer mixer = GameMixer();
    mixer.SetFloat("volumeSound", -4.0f);
    mixer.TransitionToSnapshot("mainMenu", 0.0f);
    // The player's -4 and the snapshot's -6 are kept apart and summed to -10, so leaving the
    // snapshot gives back exactly -4.
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Sound"), -10.0f);
    mixer.TransitionToSnapshot("normalGame", 0.0f);
    float db = 0.0f;
    mixer.GetFloat("volumeSound", db);
    EXPECT_FLOAT_EQ(db, -4.0f);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Sound"), -4.0f);
}

TEST(AudioMixer, ANewTransitionStartsFromWhereTheBlendIs) {
    AudioMixer mixer = GameMixer();
    mixer.TransitionToSnapshot("pauseGame", 1.0f);
    mixer.Update(0.5f);  // Music half way: -10
    mixer.TransitionToSnapshot("normalGame", 1.0f);
    mixer.Update(0.5f);
    // Half way from -10 to 0. A blend restarted from pauseGame's full -20 would read -10 here.
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), -5.0f);
}

TEST(AudioMixer, MuteParentSilencesChildrenWhateverTheyAdd) {
    AudioMixer mixer = GameMixer();
    ASSERT_TRUE(mixer.AddSnapshot("ads", {{"Master", -80.0f}}));
    // A plain sum would be 20 - 80 = -60 dB, faint but not silent. A parent at the silent level
    // has to override the sum.
    mixer.SetFloat("volumeMusic", 20.0f);
    mixer.TransitionToSnapshot("ads", 0.0f);
    EXPECT_FLOAT_EQ(mixer.GroupGain("Music"), 0.0f);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), AudioMixer::kSilentDb);
}

TEST(AudioMixer, AMutedGroupIsSilentUnderEveryMixAndGetsItsLevelsBack) {
    AudioMixer mixer = GameMixer();
    ASSERT_TRUE(mixer.AddGroup("Engines", "Sound"));
    mixer.SetFloat("volumeSound", -4.0f);
    mixer.TransitionToSnapshot("mainMenu", 0.0f);
    ASSERT_TRUE(mixer.SetMuted("Sound", true));
    EXPECT_TRUE(mixer.IsMuted("Sound"));
    EXPECT_FLOAT_EQ(mixer.GroupGain("Sound"), 0.0f);
    EXPECT_FLOAT_EQ(mixer.GroupGain("Engines"), 0.0f);  // and what plays under it
    EXPECT_GT(mixer.GroupGain("Music"), 0.0f);
    mixer.TransitionToSnapshot("normalGame", 0.0f);  // a change of mix meanwhile does not unmute it
    EXPECT_FLOAT_EQ(mixer.GroupGain("Sound"), 0.0f);
    ASSERT_TRUE(mixer.SetMuted("Sound", false));
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Sound"), -4.0f);  // the player's volume under the new mix
    EXPECT_FALSE(mixer.SetMuted("Nowhere", true));
    EXPECT_FALSE(mixer.IsMuted("Nowhere"));
}

TEST(AudioMixer, MainBlendsInUnscaledTimeWhileTheGameIsPaused) {
    Engine services;
    AudioMixer& mixer = AudioMixer::Main();
    ASSERT_TRUE(mixer.AddSnapshot("pauseGame", {{"Music", -20.0f}}));
    ASSERT_TRUE(mixer.AddSnapshot("normalGame", {}));
    // Jumping to -20 first gives the blend a distance to cover; from 0 dB the final check would
    // pass even if nothing moved.
    mixer.TransitionToSnapshot("pauseGame", 0.0f);
    mixer.TransitionToSnapshot("normalGame", 0.5f);
    // The time scale is global, so it is put back for the tests that follow.
    const float scale = Time::timeScale;
    Time::timeScale = 0.0f;
    Loop::Run(30, 1.0f / 60.0f);  // half a second of frames, game time stopped
    Time::timeScale = scale;
    // Thirty float steps of 1/60 s may not add up to exactly 0.5, hence the tolerance.
    EXPECT_NEAR(mixer.GroupVolumeDb("Music"), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
