/*
 * Runs the game's sound handler against a silent output device. Each test raises global events or
 * calls the handler directly, steps the engine loop in fixed frames, then reads back source
 * volumes, mixer snapshots and the levels the audio system reports for the mixer groups. The
 * fixture builds the handler on an object that outlives scene loads, and tests that need music
 * call Init before stepping time. The mixer, the clock, the scheduler and the saved volumes are
 * global state, so a test sets them up before the step that reads them and measures changes
 * against a reading it took earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/vehicle/VehicleManager.h"
#include "engine/vehicle/VehicleSound.h"
#include "game/audio/GameAudio.h"
#include "game/audio/GlobalAudioHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/Save.h"
#include "game/core/SliderImage.h"
#include "tests/game/core/GameCoreFixture.h"

namespace game {
namespace {

// A frame of 0.0167 s is shorter than the 0.02 s fade step, so a step can fall due on every second
// frame at the earliest.
constexpr float kFrame = 1.0f / 60.0f;

// The persistent object's sound as the start scene builds it, with the shipped clips and mixes, and the
// output silent (the dummy driver).
class GlobalAudioTest : public testing::GameCoreTest {
protected:
    // The base fixture comes first, and the asset folder is set before the build so that the clips
    // are looked up there. A fatal failure here makes the test framework skip the test body.
    void SetUp() override {
        GameCoreTest::SetUp();
        ASSERT_TRUE(engine::AudioSystem::Get().Open(engine::AudioSystem::Device::Dummy));
        SetSoundAssetDir(std::filesystem::path(RUSHLANE_ASSET_DIR) / "audio");
        global = &engine::GameObject::Create("Global");
        engine::GameObject::DontDestroyOnLoad(*global);
        audio = &BuildGlobalAudio(*global);
        // Later tests dereference these clips, so a missing asset has to stop the test here.
        ASSERT_NE(audio->mainMenu, nullptr);
        ASSERT_NE(audio->buyCar, nullptr);
    }

    // What a group is really putting out, in decibels. The mixer's GroupVolumeDb, used in the
    // pause test, gives the mix's setting instead.
    static float Level(const char* group) { return engine::AudioSystem::Get().LevelDb(group); }
    // Steps whole frames until the game clock reaches the target, so it may run over by up to one
    // frame. The 1e-6 of slack keeps rounding from adding a frame: 0.5 s stays 30 frames. The wait
    // is on game time, so a test with the time scale at zero counts frames itself.
    static void RunSeconds(double seconds) {
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until - 1e-6) engine::Loop::Run(1, kFrame);
    }

    // Both pointers are borrowed from the engine, which creates the objects; SetUp fills them for
    // each test.
    engine::GameObject* global = nullptr;
    GlobalAudioHandler* audio = nullptr;
};

TEST_F(GlobalAudioTest, TheFirstFadeTakesFiftyOneStepsAndEndsWithTheTrackAtFullLevel) {
    audio->Init();
    // The counter picks the source: the first switch brings it to 1, which makes music_1 the
    // incoming source and music_0 the outgoing one.
    EXPECT_EQ(audio->switchMusic_n, 1);
    EXPECT_EQ(audio->audioSource_active, audio->music_1);
    EXPECT_EQ(audio->audioSource_old, audio->music_0);
    EXPECT_EQ(audio->music_1->clip, audio->mainMenu);
    EXPECT_TRUE(audio->music_1->isPlaying());
    EXPECT_FALSE(audio->music_0->isPlaying());
    EXPECT_TRUE(audio->IsRunning("ISwitchMusic"));

    // Each step lands 0.02 s of game time after the one before, never sooner; count them.
    // The fiftieth leaves both a hair short of their ends; the fifty-first reaches them through the clamp.
    float last = audio->music_1->volume();
    std::vector<double> stepTimes;
    std::vector<float> rises;
    // The ten second limit ends the loop if the fade never does, so the test fails on its count
    // and does not hang. A step is noticed by the volume it changes.
    while (audio->IsRunning("ISwitchMusic") && engine::Time::timeAsDouble() < 10.0) {
        engine::Loop::Run(1, kFrame);
        if (audio->music_1->volume() != last) {
            stepTimes.push_back(engine::Time::timeAsDouble());
            rises.push_back(audio->music_1->volume() - last);
            last = audio->music_1->volume();
        }
    }
    // Fatal on purpose, since the checks below read the first and last entries.
    ASSERT_EQ(rises.size(), 51u);
    for (size_t i = 0; i + 1 < rises.size(); ++i) EXPECT_NEAR(rises[i], 0.02f, 1e-5f) << "step " << i + 1;
    // Adding 0.02 fifty times in floating point stops just under 1, and the last step only makes
    // up that rounding remainder.
    EXPECT_LT(rises.back(), 1e-5f);
    EXPECT_GE(stepTimes.front(), 0.02 - 1e-6);
    // With 1/60 s frames this spacing means two frames or more per step, so the whole fade needs
    // at least 102 frames, or 1.7 s. The longer waits in the other tests rely on that.
    for (size_t i = 1; i < stepTimes.size(); ++i) EXPECT_GE(stepTimes[i] - stepTimes[i - 1], 0.02 - 1e-6);
    EXPECT_EQ(audio->music_1->volume(), 1.0f);
    EXPECT_EQ(audio->music_0->volume(), 0.0f);
    EXPECT_FALSE(audio->IsRunning("ISwitchMusic"));
    // Runs on past the end to show that nothing moves the volume once the routine is gone.
    RunSeconds(0.5);
    EXPECT_EQ(audio->music_1->volume(), 1.0f);
    EXPECT_GT(Level("Music"), -30.0f);
}

TEST_F(GlobalAudioTest, TheStoredVolumesHoldFromTheFirstNote) {
    // The saved values must be in place before Init for the very first note to be heard at them.
    Save::save.music = -80.0f;
    Save::save.sound = -20.0f;
    audio->Init();
    RunSeconds(2.0);
    EXPECT_TRUE(audio->music_1->isPlaying());
    // The source plays on, yet at -80 dB its group reads as fully silent.
    EXPECT_EQ(Level("Music"), engine::AudioSystem::kSilentLevelDb);
    float db = 0.0f;
    // No effect is playing, so there is no level to measure; the mixer parameter is read instead.
    ASSERT_TRUE(engine::AudioMixer::Main().GetFloat("volumeSound", db));
    EXPECT_EQ(db, -20.0f);
}

TEST_F(GlobalAudioTest, UntilTheFirstStepTheVolumesStandAsTheyWere) {
    audio->Init();
    engine::Loop::Run(1, kFrame);  // 0.0167 s: not yet due
    // The new track starts from silence, and the old source still stands at full volume although
    // it is not playing.
    EXPECT_EQ(audio->music_1->volume(), 0.0f);
    EXPECT_EQ(audio->music_0->volume(), 1.0f);
    engine::Loop::Run(1, kFrame);  // 0.033 s: the first step
    EXPECT_FLOAT_EQ(audio->music_1->volume(), 0.02f);
    EXPECT_FLOAT_EQ(audio->music_0->volume(), 0.98f);
}

TEST_F(GlobalAudioTest, StoppingTheFadeByNameEndsEveryInstance) {
    audio->Init();
    // Twelve frames give six steps, so the incoming track has only reached about 0.12 when the
    // second switch comes.
    RunSeconds(0.2);
    // A second track while the first still fades: both fades run, each stepping both sources.
    audio->PlayMusic(audio->mainMenu);
    // The second switch swaps the roles back, and the source that was fading out becomes the one
    // to bring up.
    EXPECT_EQ(audio->audioSource_active, audio->music_0);
    EXPECT_EQ(engine::Scheduler::Get().runningRoutines(), 2u);
    RunSeconds(3.0);
    EXPECT_FALSE(audio->IsRunning("ISwitchMusic"));
    // Both routines are gone, not just the one that reached its end first; a survivor would leave
    // the count at one.
    EXPECT_EQ(engine::Scheduler::Get().runningRoutines(), 0u);
    EXPECT_EQ(audio->music_1->volume(), 0.0f);
    EXPECT_EQ(audio->music_0->volume(), 1.0f);
    // The faded-out source keeps its clip and plays on, silent.
    EXPECT_TRUE(audio->music_1->isPlaying());
}

TEST_F(GlobalAudioTest, ThePauseMixComesAtOnceAndTheResumedOneBlendsOverHalfASecond) {
    engine::AudioMixer& mixer = engine::AudioMixer::Main();
    EXPECT_EQ(mixer.snapshot(), "");  // no mix chosen before the loader reports a scene
    GlobalEvent::openGameScene.Raise();
    // Longer than the half second blend, so the driving level read next is a settled one.
    RunSeconds(0.6);
    const float driving = mixer.GroupVolumeDb("Music");
    ASSERT_EQ(mixer.snapshot(), "normalGame");

    const size_t music = static_cast<size_t>(mixer.GroupIndex("Music"));
    EXPECT_EQ(mixer.GroupLowPassHz(music), engine::AudioMixer::kOpenLowPassHz);
    GlobalEvent::openPauseMenu.Raise();
    // No frame is run between the event and these checks, which is what proves that the pause mix
    // needs no blend.
    EXPECT_EQ(mixer.snapshot(), "pauseGame");
    const float paused = mixer.GroupVolumeDb("Music");
    EXPECT_NE(paused, driving);
    EXPECT_LT(mixer.GroupLowPassHz(music), 2000.0f);  // the paused music is muffled
    EXPECT_FALSE(mixer.transitioning());

    // Resumed, the mix blends back in real time, whatever the game's time scale.
    engine::Time::timeScale = 0.0f;
    GlobalEvent::closePauseMenu.Raise();
    EXPECT_EQ(mixer.snapshot(), "normalGame");
    // Fifteen frames are 0.25 s, half of the blend, so the level should be midway between the two
    // mixes.
    engine::Loop::Run(15, kFrame);  // a quarter second
    EXPECT_NEAR(mixer.GroupVolumeDb("Music"), (paused + driving) / 2.0f, 0.2f);
    // Fifteen more frames complete the half second, and the level must land on the driving value
    // itself.
    engine::Loop::Run(15, kFrame);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb("Music"), driving);
    EXPECT_EQ(mixer.GroupLowPassHz(music), engine::AudioMixer::kOpenLowPassHz);
    engine::Time::timeScale = 1.0f;

    GlobalEvent::openMainScene.Raise();
    EXPECT_EQ(mixer.snapshot(), "mainMenu");
    // The snapshot's name changes at once while its values are still on their way.
    EXPECT_TRUE(mixer.transitioning());
}

TEST_F(GlobalAudioTest, EveryEffectIsAOneShotOnTheEffectsSource) {
    // Ten events share seven clips: a bought map sounds like a bought car, and the three rewards
    // use one sound. The clip is held as a pointer to member and is looked up in the handler only
    // when the case runs.
    const struct {
        const char* what;
        std::function<void()> raise;
        GlobalAudioHandler::Clip GlobalAudioHandler::*clip;
    } cases[] = {
        {"buyCar", [] { GlobalEvent::buyCar.Raise(3); }, &GlobalAudioHandler::buyCar},
        {"buyMap", [] { GlobalEvent::buyMap.Raise(2); }, &GlobalAudioHandler::buyCar},
        {"buyColor", [] { GlobalEvent::buyColor.Raise(); }, &GlobalAudioHandler::buyColor},
        {"buyUpgrade", [] { GlobalEvent::buyUpgrade.Raise(); }, &GlobalAudioHandler::buyUpgrade},
        {"dangerCollision", [] { GlobalEvent::dangerCollision.Raise(); }, &GlobalAudioHandler::noCollision},
        {"crash", [] { GlobalEvent::crash.Raise(); }, &GlobalAudioHandler::crash},
        {"buttonClick", [] { GlobalEvent::buttonClick.Raise(); }, &GlobalAudioHandler::click},
        {"addDailyReward", [] { GlobalEvent::addDailyReward.Raise(2, 300); }, &GlobalAudioHandler::reward},
        {"addTaskReward", [] { GlobalEvent::addTaskReward.Raise(500); }, &GlobalAudioHandler::reward},
        {"addPassReward", [] { GlobalEvent::addPassReward.Raise(true, 4, TypeReward::coint, 100); },
         &GlobalAudioHandler::reward},
    };
    audio->Init();
    RunSeconds(0.1);
    for (const auto& c : cases) {
        // Clears the one-shots of the case before, so the counts start at zero. The music is
        // started again afterwards, as the check that an effect leaves it running needs it
        // playing.
        engine::AudioSystem::Get().Reset();
        audio->music_1->Play();
        c.raise();
        const engine::AudioClip& clip = *(audio->*c.clip);
        EXPECT_EQ(audio->sound->playingOneShots(clip), 1) << c.what;
        // The total matches the count for this clip, which rules out a second sound from the same
        // event.
        EXPECT_EQ(audio->sound->playingOneShots(), 1) << c.what;
        EXPECT_TRUE(audio->music_1->isPlaying()) << c.what;  // never cuts the music
        c.raise();
        EXPECT_EQ(audio->sound->playingOneShots(clip), 2) << c.what;  // nor itself
        // A sixth of a second gives the output time to show a level for the group.
        engine::Loop::Run(10, kFrame);
        EXPECT_GT(Level("Sound"), -50.0f) << c.what;
    }
    // All seven effects are distinct sounds, each a few seconds at most.
    std::vector<const engine::AudioClip*> seen;
    for (const auto& c : cases) {
        const engine::AudioClip* clip = (audio->*c.clip).get();
        EXPECT_LT(clip->length(), 2.0f);
        if (std::find(seen.begin(), seen.end(), clip) == seen.end())
            seen.push_back(clip);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(GlobalAudioTest, TheAdvertSilencesTheWholeGameAndTheMusicAndCarsPlayOnAfter) {
    // A car idling beside the player's view: its engine plays through the vehicle package's group, the
    // effects group as the launch settings give it.
    const std::string packageGroup = engine::VehicleManager::mixerGroup();
    // The group is a package-wide setting, so the old value is kept and put back at the end of the
    // test.
    engine::VehicleManager::SetMixerGroup("Sound");
    engine::VehicleSound& car = engine::GameObject::Create("car").AddComponent<engine::VehicleSound>();
    audio->Init();
    RunSeconds(2.0);
    ASSERT_GT(Level("Music"), -40.0f);
    const std::string carGroup = engine::VehicleManager::mixerGroup();
    ASSERT_GT(Level(carGroup.c_str()), -60.0f);
    const float at = audio->music_1->time();

    GlobalEvent::openAds.Raise();
    for (engine::AudioSource* s : {audio->music_0, audio->music_1, audio->sound})
        EXPECT_FALSE(s->gameObject().activeSelf()) << s->gameObject().name();
    // The sources sit on objects of their own, so switching them off leaves the handler able to
    // hear the advert close.
    EXPECT_TRUE(audio->isActiveAndEnabled());  // the handler itself stays on
    GlobalEvent::buttonClick.Raise();          // lost: the effects source is off
    RunSeconds(0.5);
    EXPECT_EQ(Level("Master"), engine::AudioSystem::kSilentLevelDb);
    EXPECT_TRUE(car.source()->isPlaying());  // silenced by the mix, not stopped

    GlobalEvent::closeAds.Raise();
    for (engine::AudioSource* s : {audio->music_0, audio->music_1, audio->sound})
        EXPECT_TRUE(s->gameObject().activeSelf()) << s->gameObject().name();
    EXPECT_TRUE(audio->music_1->isPlaying());
    // The click raised during the advert was dropped, not held back until the source returned.
    EXPECT_EQ(audio->sound->playingOneShots(), 0);
    RunSeconds(0.5);
    EXPECT_GT(Level("Music"), -40.0f);
    EXPECT_GT(Level(carGroup.c_str()), -60.0f);
    // With about 2.0 s played before the advert, this expects about 2.5. A restarted track would
    // read 0.5, and one that had run on under the advert 3.0.
    EXPECT_NEAR(audio->music_1->time(), at + 0.5f, 0.05f);  // it plays on from where it was
    engine::VehicleManager::SetMixerGroup(packageGroup);
}

TEST_F(GlobalAudioTest, TheDoubledRewardSoundsOneSecondLaterAndIsLostWhileTheSourcesAreOff) {
    GlobalEvent::addRawardX2.Raise();
    // This stops after 59 frames, at 0.983 s. The next wait ends at 1.017 s, so the two checks
    // stand on either side of the one second delay.
    RunSeconds(0.98);
    EXPECT_EQ(audio->sound->playingOneShots(), 0);
    RunSeconds(0.03);
    EXPECT_EQ(audio->sound->playingOneShots(*audio->reward), 1);

    // Reported while the advert is still open: heard when the advert has closed by then ...
    engine::AudioSystem::Get().Reset();
    GlobalEvent::openAds.Raise();
    GlobalEvent::addRawardX2.Raise();
    RunSeconds(0.5);
    GlobalEvent::closeAds.Raise();
    // The advert closes half a second in, and the sound falls due half a second later with its
    // source back on.
    RunSeconds(0.52);
    EXPECT_EQ(audio->sound->playingOneShots(*audio->reward), 1);

    // ... and lost when it is still open.
    engine::AudioSystem::Get().Reset();
    GlobalEvent::openAds.Raise();
    GlobalEvent::addRawardX2.Raise();
    RunSeconds(1.1);
    GlobalEvent::closeAds.Raise();
    EXPECT_EQ(audio->sound->playingOneShots(), 0);
    // The delayed call fired during the advert and is spent, so closing the advert brings no late
    // sound.
    EXPECT_FALSE(audio->IsInvoking("InvokeAddRewardX2"));
}

TEST_F(GlobalAudioTest, ASceneLoadNeverRestartsTheTrack) {
    for (const char* name : {"load", "mainMenu", "lv_0"})
        engine::SceneManager::Register(name, [](engine::Scene&) {});
    // The loader hangs under the persistent object, so it lives through the scene changes it makes
    // itself.
    auto& loader = engine::GameObject::Create("LoadSceneHandler", &global->transform());
    LoadSceneHandler& handler = loader.AddComponent<LoadSceneHandler>();
    handler.loadPanel = &engine::GameObject::Create("loadPanel", &global->transform());
    handler.anim = &engine::GameObject::Create("anim", &global->transform());
    handler.slider = &engine::GameObject::Create("slider", &global->transform()).AddComponent<SliderImage>();

    audio->Init();
    RunSeconds(1.0);
    for (Scene scene : {Scene::lv_0, Scene::mainMenu}) {
        const float before = audio->music_1->time();
        GlobalEvent::loadScene.Raise(scene);
        RunSeconds(1.0);
        // Confirms that one second was enough for the load to finish, or the playback checks would
        // prove nothing.
        ASSERT_EQ(engine::SceneManager::ActiveScene()->name(), SceneName(scene));
        EXPECT_TRUE(audio->music_1->isPlaying());
        EXPECT_EQ(audio->music_1->clip, audio->mainMenu);
        // Exactly the waited second has been added, so the track was neither restarted nor held.
        // Three seconds in all stay well inside its length, so it cannot have looped.
        EXPECT_NEAR(audio->music_1->time(), before + 1.0f, 0.05f);
    }
    EXPECT_EQ(engine::AudioMixer::Main().snapshot(), "mainMenu");
}

TEST_F(GlobalAudioTest, TheMenuMusicLoopsWithoutAClick) {
    // The track's end runs into its start as smoothly as any two neighbouring frames inside it.
    const engine::AudioClip& track = *audio->mainMenu;
    ASSERT_GT(track.length(), 20.0f);
    const float* s = track.samples();
    const long n = track.frames();
    std::vector<float> steps;
    // Samples are interleaved in stereo, so index 2i is the left channel of frame i. The steps
    // between neighbouring frames are measured on that channel alone.
    for (long i = 1; i < n; ++i) steps.push_back(std::abs(s[2 * i] - s[2 * i - 2]));
    std::sort(steps.begin(), steps.end());
    // This is the 99th percentile of the steps, not the middle one: of 1000 sorted steps it takes
    // the one at index 990. The jump from the last frame to the first must stay below it on both
    // channels.
    const float typical = steps[steps.size() * 99 / 100];
    for (int c = 0; c < 2; ++c) EXPECT_LT(std::abs(s[c] - s[2 * (n - 1) + c]), typical) << "channel " << c;
}

}  // namespace
}  // namespace game
