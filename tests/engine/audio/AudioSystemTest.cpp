#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/AudioGenerator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/OggInfo.h"
#include "tests/engine/audio/AudioFixture.h"

namespace engine {
namespace {

using testing::AudioTest;

TEST_F(AudioTest, FilesDecodeOnceAtTheOutputRateAndBadFilesGiveNothing) {
    const auto click = AudioClip::Load(std::string(RUSHLANE_ASSET_DIR) + "/audio/click.ogg");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->rate(), rate);
    EXPECT_GT(click->frames(), rate / 100);
    EXPECT_EQ(AudioClip::Load(std::string(RUSHLANE_ASSET_DIR) + "/audio/click.ogg"), click);  // shared
    EXPECT_EQ(AudioClip::Load(std::string(RUSHLANE_ASSET_DIR) + "/audio/none.ogg"), nullptr);
    EXPECT_EQ(AudioClip::Load(std::string(RUSHLANE_ASSET_DIR) + "/cars.json"), nullptr);

    // A FIFO or a device where a clip should be gives nothing at once instead of blocking or never ending.
    const std::filesystem::path fifo =
        std::filesystem::temp_directory_path() / ("rushlane-clip-" + std::to_string(::getpid()) + ".ogg");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(AudioClip::Load(fifo), nullptr);
    std::filesystem::remove(fifo);
    EXPECT_EQ(AudioClip::Load("/dev/zero"), nullptr);

    // A source with no clip plays nothing and says nothing is playing.
    AudioSource& source = MakeSource();
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.playingOneShots(), 0);
}

// Loading reads an Ogg file's format and length from its pages alone (the decoder sets itself up on its own
// thread): for every clip of the game they are what the decoder reports, and a file that is not a whole Ogg
// Vorbis stream is refused.
TEST_F(AudioTest, OggFormatAndLengthFromThePagesAreTheDecodersOwn) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(RUSHLANE_ASSET_DIR) + "/audio")) {
        if (entry.path().extension() != ".ogg")
            continue;
        ++files;
        OggInfo info;
        ASSERT_TRUE(ReadOggInfo(entry.path(), info)) << entry.path();
        int error = 0;
        stb_vorbis* v = stb_vorbis_open_filename(entry.path().c_str(), &error, nullptr);
        ASSERT_NE(v, nullptr) << entry.path();
        const stb_vorbis_info own = stb_vorbis_get_info(v);
        EXPECT_EQ(info.channels, own.channels) << entry.path();
        EXPECT_EQ(info.rate, static_cast<long>(own.sample_rate)) << entry.path();
        EXPECT_EQ(info.frames, stb_vorbis_stream_length_in_samples(v)) << entry.path();
        stb_vorbis_close(v);
    }
    EXPECT_GE(files, 8);

    // Damaged copies of a clip: cut short before its last page, a flipped byte in its first page, not Ogg.
    const std::string clip = std::string(RUSHLANE_ASSET_DIR) + "/audio/click.ogg";
    std::ifstream in(clip, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path bad =
        std::filesystem::temp_directory_path() / ("rushlane-bad-" + std::to_string(::getpid()) + ".ogg");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", bytes.substr(0, 200)},
        {"first page damaged", std::string(bytes).replace(40, 1, 1, static_cast<char>(bytes[40] ^ 0x20))},
        {"not Ogg", "{\"cars\": []}"},
    };
    for (const auto& c : cases) {
        std::ofstream(bad, std::ios::binary) << c.bytes;
        OggInfo info;
        EXPECT_FALSE(ReadOggInfo(bad, info)) << c.name;
        EXPECT_EQ(AudioClip::Load(bad), nullptr) << c.name;
        AudioClip::ClearCache();
    }
    std::filesystem::remove(bad);
}

// A long Ogg file plays from the moment it is loaded, while the rest of it is still being decoded: what is
// heard is the same as when the whole file was decoded first, from its first block to its end.
TEST_F(AudioTest, AClipPlayedWhileStillDecodingSoundsAsDecodedWhole) {
    const std::string file = std::string(RUSHLANE_ASSET_DIR) + "/audio/main_menu.ogg";
    auto listen = [&](bool waitFirst) {
        AudioClip::ClearCache();
        const auto track = AudioClip::Load(file);
        EXPECT_NE(track, nullptr);
        if (!track)
            return std::vector<float>{};
        if (waitFirst)
            (void)track->samples();  // waits for the whole decode
        AudioSource& source = MakeSource(waitFirst ? "decoded" : "decoding");
        source.clip = track;
        source.Play();
        std::vector<float> heard = Mix(track->length() + 0.1f);
        GameObject::Destroy(source.gameObject());
        AudioSystem::Get().Reset();
        return heard;
    };
    const std::vector<float> early = listen(false);
    const std::vector<float> late = listen(true);
    ASSERT_EQ(early.size(), late.size());
    EXPECT_TRUE(early == late);
    EXPECT_GT(*std::max_element(late.begin(), late.end()), 0.05f) << "the track is heard";
}

TEST_F(AudioTest, VolumeIsHeldWithinZeroAndOne) {
    AudioSource& source = MakeSource();
    const struct {
        float set, read;
    } cases[] = {{0.5f, 0.5f},      {-0.01f, 0.0f},
                 {1.02f, 1.0f},     {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {-INFINITY, 0.0f}, {INFINITY, 1.0f}};
    for (const auto& c : cases) {
        source.SetVolume(c.set);
        EXPECT_EQ(source.volume(), c.read) << c.set;
    }
    // A fade that steps past either end stops exactly there.
    source.SetVolume(0.01f);
    source.SetVolume(source.volume() - 0.02f);
    EXPECT_EQ(source.volume(), 0.0f);
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndNeverCutTheClip) {
    AudioSource& source = MakeSource();
    source.clip = Sine(220.0f, 2.0f);
    source.Play();
    const auto blip = Sine(880.0f, 0.1f);
    source.PlayOneShot(blip);
    Mix(0.05f);
    source.PlayOneShot(blip);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.playingOneShots(*blip), 2);
    EXPECT_EQ(AudioSystem::Get().playingVoices(), 3);

    Mix(0.07f);  // the first has ended, the second plays on
    EXPECT_EQ(source.playingOneShots(), 1);
    Mix(0.1f);
    EXPECT_EQ(source.playingOneShots(), 0);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.22f, 0.01f);

    // Play starts the clip again from the beginning; a clip that is not looping ends by itself.
    source.Play();
    EXPECT_NEAR(source.time(), 0.0f, 1e-6f);
    Mix(2.01f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, ASwitchedOffSourceIsSilentLosesItsOneShotsAndPlaysOnWhenBack) {
    AudioSource& source = MakeSource();
    source.clip = Sine(220.0f, 1.0f);
    source.loop = true;
    source.Play();
    source.PlayOneShot(Sine(880.0f, 0.5f));
    Mix(0.3f);
    const float at = source.time();

    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.playingOneShots(), 0);  // cut when the object went off
    source.PlayOneShot(Sine(880.0f, 0.5f));  // lost
    EXPECT_EQ(Rms(Mix(0.2f)), 0.0f);
    EXPECT_FLOAT_EQ(source.time(), at);  // paused where it was

    source.gameObject().SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.playingOneShots(), 0);
    EXPECT_GT(Rms(Mix(0.1f)), 0.3f);
    EXPECT_NEAR(source.time(), at + 0.1f, 0.01f);

    // Play while switched off starts the clip once the object is back.
    source.gameObject().SetActive(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.gameObject().SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.0f, 1e-6f);
}

TEST_F(AudioTest, TheVolumeParametersSetTheLevelOfWhatIsHeard) {
    AudioSource& music = MakeSource("music");
    music.outputAudioMixerGroup = "Music";
    music.clip = Sine(440.0f, 2.0f);
    music.loop = true;
    music.Play();
    AudioMixer& mixer = AudioMixer::Main();

    const auto level = [&](float db) {
        mixer.SetFloat("volumeMusic", db);
        Mix(0.05f);  // past the ramp to the new gain
        return Rms(Mix(0.2f));
    };
    const float full = level(0.0f);
    const float quieter = level(-20.0f);
    EXPECT_NEAR(full, 0.5f / std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(quieter / full, 0.1f, 0.002f);
    EXPECT_EQ(level(-80.0f), 0.0f);
    // The Sound group's parameter leaves the music alone; the meters read the same levels.
    mixer.SetFloat("volumeMusic", 0.0f);
    mixer.SetFloat("volumeSound", -80.0f);
    Mix(0.4f);  // the meters' whole window
    EXPECT_NEAR(AudioSystem::Get().LevelDb("Music"), 20.0f * std::log10(full), 0.2f);
    EXPECT_NEAR(AudioSystem::Get().LevelDb("Master"), 20.0f * std::log10(full), 0.2f);
    EXPECT_EQ(AudioSystem::Get().LevelDb("Sound"), AudioSystem::kSilentLevelDb);
}

TEST_F(AudioTest, AMixWithALowPassMufflesItsGroupsHighsAndKeepsItsLows) {
    AudioMixer& mixer = AudioMixer::Main();
    ASSERT_TRUE(mixer.LoadText(R"({ "snapshots": { "open": {}, "muffled": { "Music": -3 } },
                                    "lowPass": { "muffled": { "Music": 800 } } })",
                               "test"));
    AudioSource& music = MakeSource("music");
    music.outputAudioMixerGroup = "Music";
    music.loop = true;
    const auto level = [&](float hz, const char* mix) {
        music.clip = Sine(hz, 1.0f);
        music.Play();
        mixer.TransitionToSnapshot(mix, 0.0f);
        Mix(0.05f);
        return 20.0f * std::log10(Rms(Mix(0.2f)));
    };
    const float highOpen = level(6000.0f, "open"), highMuffled = level(6000.0f, "muffled");
    const float lowOpen = level(100.0f, "open"), lowMuffled = level(100.0f, "muffled");
    EXPECT_LT(highMuffled, highOpen - 25.0f);
    EXPECT_NEAR(lowMuffled, lowOpen - 3.0f, 0.5f);
    // Sounds of other groups pass untouched.
    music.outputAudioMixerGroup = "Sound";
    EXPECT_NEAR(level(6000.0f, "muffled"), highOpen, 0.2f);

    // Closing and opening the filter over a blend does not click.
    music.outputAudioMixerGroup = "Music";
    music.clip = Sine(480.0f, 0.1f);
    music.Play();
    mixer.TransitionToSnapshot("open", 0.0f);
    std::vector<float> out = Mix(0.05f);
    for (const char* mix : {"muffled", "open"}) {
        mixer.TransitionToSnapshot(mix, 0.5f);
        for (int i = 0; i < 40; ++i) {
            mixer.Update(1.0f / 60.0f);
            const std::vector<float> part = Mix(1.0f / 60.0f);
            out.insert(out.end(), part.begin(), part.end());
        }
    }
    EXPECT_LE(LargestStep(out),
              2.0f * static_cast<float>(M_PI) * 480.0f / static_cast<float>(rate) * 0.5f * 1.05f);
    EXPECT_FALSE(mixer.LoadText(R"({ "lowPass": { "muffled": { "Music": -5 } } })", "test"));
    EXPECT_FALSE(mixer.LoadText(R"({ "lowPass": { "nowhere": { "Music": 500 } } })", "test"));
}

TEST_F(AudioTest, LevelChangesAndLoopJoinsDoNotClick) {
    // A looping sine of a whole number of periods: its join is as smooth as the rest.
    AudioSource& source = MakeSource();
    source.clip = Sine(480.0f, 0.1f);
    source.loop = true;
    source.SetVolume(0.0f);
    source.Play();
    const float smooth = 2.0f * static_cast<float>(M_PI) * 480.0f / static_cast<float>(rate) * 0.5f;

    Mix(0.01f);
    source.SetVolume(1.0f);  // a jump in level is spread over a block
    std::vector<float> out = Mix(0.3f);
    EXPECT_LE(LargestStep(out), smooth * 1.05f);
    EXPECT_GT(Rms(out), 0.3f);

    // Switching the group off and on again ramps too.
    AudioMixer::Main().SetFloat("volumeSound", -80.0f);
    source.outputAudioMixerGroup = "Sound";
    out = Mix(0.1f);
    AudioMixer::Main().SetFloat("volumeSound", 0.0f);
    const std::vector<float> back = Mix(0.1f);
    out.insert(out.end(), back.begin(), back.end());
    EXPECT_LE(LargestStep(out), smooth * 1.05f);
}

TEST_F(AudioTest, ManyLoudSoundsAtOnceAreHeldUnderFullScale) {
    AudioSource& source = MakeSource();
    const auto loud = Sine(200.0f, 0.5f, 0.9f);
    for (int i = 0; i < 6; ++i) source.PlayOneShot(loud);
    const std::vector<float> out = Mix(0.6f);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, AudioSystem::kCeiling + 1e-6f);
    EXPECT_GT(peak, 0.9f);
    // Quiet again, the gain recovers: a lone soft sine passes untouched.
    source.PlayOneShot(Sine(200.0f, 0.5f, 0.5f));
    Mix(0.3f);
    EXPECT_NEAR(Rms(Mix(0.1f)), 0.5f / std::sqrt(2.0f), 0.01f);
}

// A generator gone wrong: a tone with one sample that is no number, or infinite, at the given frame.
class Glitch : public AudioGenerator {
public:
    Glitch(float bad, long at) : bad_(bad), at_(at) {}
    void Generate(float* out, int frames, int) override {
        for (int i = 0; i < frames; ++i, ++made_)
            out[2 * i] = out[2 * i + 1] = made_ == at_ ? bad_ : ((made_ / 40) % 2 ? 0.3f : -0.3f);
    }

private:
    float bad_;
    long at_;
    long made_ = 0;
};

// One such sample is heard as a moment's silence: nothing that is not a number reaches the device, and the
// sound goes on after it, also through a group whose low-pass is on.
TEST_F(AudioTest, ASampleThatIsNoNumberIsHeardAsSilenceAndTheSoundGoesOn) {
    AudioMixer& mixer = AudioMixer::Main();
    ASSERT_TRUE(mixer.LoadText(R"({ "snapshots": { "open": {}, "muffled": {} },
                                    "lowPass": { "muffled": { "Sound": 2000 } } })",
                               "test"));
    for (const char* mix : {"open", "muffled"})
        for (const float bad :
             {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(std::string(mix) + " " + std::to_string(bad));
            mixer.TransitionToSnapshot(mix, 0.0f);
            Glitch glitch(bad, 3000);
            AudioSource& source = MakeSource();
            source.outputAudioMixerGroup = "Sound";
            source.generator = &glitch;
            source.Play();
            const std::vector<float> out = Mix(0.5f);
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
            const std::vector<float> after(out.begin() + 2 * 6000, out.end());
            EXPECT_GT(Rms(after), 0.2f) << "still heard after it";
            EXPECT_GT(AudioSystem::Get().LevelDb("Master"), -20.0f);
            source.Stop();
            GameObject::Destroy(source.gameObject());
            Mix(0.2f);
        }
}

TEST_F(AudioTest, PlacedSourcesFallOffWithDistanceAndPanToTheirSide) {
    GameObject& ears = GameObject::Create("listener");
    ears.AddComponent<AudioListener>();
    AudioSource& source = MakeSource();
    source.clip = Sine(300.0f, 1.0f);
    source.loop = true;
    source.spatialBlend = 1.0f;
    source.minDistance = 5.0f;
    source.maxDistance = 100.0f;
    source.Play();

    const auto sides = [&](glm::vec3 at) {
        source.transform().SetPosition(at);
        Mix(0.02f);
        const std::vector<float> out = Mix(0.1f);
        double l = 0, r = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            l += out[i] * out[i];
            r += out[i + 1] * out[i + 1];
        }
        return std::pair{std::sqrt(l), std::sqrt(r)};
    };
    const auto [nearL, nearR] = sides({0.0f, 0.0f, 3.0f});
    const auto [farL, farR] = sides({0.0f, 0.0f, 40.0f});
    const auto [rightL, rightR] = sides({20.0f, 0.0f, 0.0f});
    const auto [goneL, goneR] = sides({0.0f, 0.0f, 120.0f});
    EXPECT_NEAR(nearL, nearR, nearL * 0.01);
    EXPECT_LT(farL, nearL * 0.2);
    EXPECT_GT(rightR, rightL * 2.0);
    EXPECT_EQ(goneL + goneR, 0.0);
}

// A generator: a square wave that counts what it was asked for.
class Square : public AudioGenerator {
public:
    void Generate(float* out, int frames, int) override {
        for (int i = 0; i < frames; ++i, ++made)
            out[2 * i] = out[2 * i + 1] = (made / 50) % 2 ? 0.25f : -0.25f;
    }
    long made = 0;
};

TEST_F(AudioTest, AGeneratorPlaysUntilStoppedAndTheFrameLoopMixesTheFramesShare) {
    Square square;
    AudioSource& source = MakeSource();
    source.generator = &square;
    source.Play();
    Loop::Run(60, 1.0f / 60.0f);  // one second of frames mixes one second of sound
    EXPECT_NEAR(static_cast<double>(square.made), rate, 1.0);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(AudioSystem::Get().LevelDb("Master"), 20.0f * std::log10(0.25f), 0.1f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    Loop::Run(30, 1.0f / 60.0f);
    EXPECT_EQ(AudioSystem::Get().LevelDb("Master"), AudioSystem::kSilentLevelDb);
}

// A square wave made side by side with others of its kind: each lane exactly its own Generate.
class SquareTogether : public Square {
public:
    Together together() override { return &MakeAll; }
    static void MakeAll(AudioGenerator* const* generators, float* const* outs, int count, int frames,
                        int rate) {
        for (int i = 0; i < count; ++i) generators[i]->Generate(outs[i], frames, rate);
    }
};

// A generator that rests (is moved on unheard) for stretches of its time.
class Napping : public Square {
public:
    bool Resting() override { return (made / 4000) % 2 == 1; }
    void Skip(int frames, int) override { made += frames; }
};

TEST_F(AudioTest, TheMixSoundsAndMetersTheSameWithAndWithoutItsShortcuts) {
    // Each case sets up its sources on frame 0 and changes them on later frames; each frame mixes a stretch
    // of odd length (blocks end anywhere), then the meters are read. Both ways must give every sample bit for
    // bit and every meter reading.
    struct Scene {
        std::vector<AudioSource*> sources;
        SquareTogether together[3];
        Square square;
        Napping napping;
    };
    const auto clipOf = [&](std::vector<float> stereo) {
        return AudioClip::FromSamples("samples", std::move(stereo), rate);
    };
    const auto source = [&](Scene& scene, const char* group, std::shared_ptr<const AudioClip> clip,
                            bool loop = true) -> AudioSource& {
        AudioSource& s = MakeSource(group);
        s.outputAudioMixerGroup = group;
        s.clip = std::move(clip);
        s.loop = loop;
        scene.sources.push_back(&s);
        return s;
    };
    using Script = std::function<void(int frame, Scene&)>;
    const std::vector<std::pair<const char*, Script>> cases = {
        {"music alone, steady, then muted for a while (a negative sample at gain 0 is -0)",
         [&](int f, Scene& s) {
             if (f == 0)
                 source(s, "Music", Sine(220.0f, 0.5f)).Play();
             AudioMixer::Main().SetMuted("Music", f >= 40 && f < 50);
         }},
        {"voices of one group, the first silent, one a short loop that wraps inside a block",
         [&](int f, Scene& s) {
             if (f != 0)
                 return;
             AudioSource& quiet = source(s, "Sound", Sine(300.0f, 0.3f));
             quiet.SetVolume(0.0f);
             quiet.Play();
             source(s, "Sound", Sine(480.0f, 100.0f / static_cast<float>(rate), 0.3f)).Play();
             source(s, "Sound", Sine(700.0f, 0.4f, 0.2f)).Play();
         }},
        {"every group, volumes moving and a group muted",
         [&](int f, Scene& s) {
             if (f == 0) {
                 source(s, "Master", Sine(150.0f, 0.3f, 0.2f)).Play();
                 source(s, "Music", Sine(250.0f, 0.3f, 0.3f)).Play();
                 source(s, "Sound", Sine(350.0f, 0.3f, 0.3f)).Play();
             }
             AudioMixer::Main().SetFloat("volumeMusic", f % 20 < 10 ? -6.0f : -6.0f + 0.5f * (f % 10));
             AudioMixer::Main().SetMuted("Sound", f >= 30 && f < 45);
             if (f == 50)
                 AudioMixer::Main().SetFloat("volumeSound", -80.0f);
             s.sources[0]->SetVolume(f % 7 == 3 ? 0.5f : 1.0f);
         }},
        {"a placed source moving past, and a pitched one",
         [&](int f, Scene& s) {
             if (f == 0) {
                 GameObject::Create("listener").AddComponent<AudioListener>();
                 AudioSource& placed = source(s, "Sound", Sine(400.0f, 0.5f));
                 placed.spatialBlend = 1.0f;
                 placed.Play();
                 AudioSource& pitched = source(s, "Music", Sine(300.0f, 0.2f));
                 pitched.pitch = 1.37f;
                 pitched.Play();
             }
             s.sources[0]->transform().SetPosition({-30.0f + static_cast<float>(f), 0.0f, 2.0f});
             if (f == 60)
                 s.sources[1]->pitch = 1.0f;  // back to its own rate, now between two frames
         }},
        {"a low-pass coming in and going out while its music stops",
         [&](int f, Scene& s) {
             AudioMixer& mixer = AudioMixer::Main();
             if (f == 0) {
                 ASSERT_TRUE(mixer.LoadText(R"({ "snapshots": { "open": {}, "muffled": { "Music": -3 } },
                                                "lowPass": { "muffled": { "Music": 700 } } })",
                                            "test"));
                 std::vector<float> sides(2 * static_cast<size_t>(rate / 2));  // a tone of its own each side
                 for (size_t i = 0; i < sides.size(); i += 2) {
                     sides[i] = 0.4f * std::sin(0.4f * static_cast<float>(i));
                     sides[i + 1] = 0.3f * std::cos(0.25f * static_cast<float>(i));
                 }
                 source(s, "Music", clipOf(sides)).Play();
                 source(s, "Sound", Sine(200.0f, 0.5f, 0.2f)).Play();
             }
             if (f == 10)
                 mixer.TransitionToSnapshot("muffled", 0.3f);
             if (f == 40)
                 mixer.TransitionToSnapshot("open", 0.0f);
             if (f == 55)
                 mixer.TransitionToSnapshot("muffled", 0.0f);
             if (f == 60)
                 s.sources[0]->Stop();  // the filter's tail rings out with nothing fed
             mixer.Update(1.0f / 60.0f);
         }},
        {"loud one-shots held by the limiter",
         [&](int f, Scene& s) {
             if (f == 0)
                 source(s, "Sound", nullptr);
             if (f % 15 == 0)
                 for (int i = 0; i < 4; ++i) s.sources[0]->PlayOneShot(Sine(200.0f + 30.0f * i, 0.2f, 0.9f));
         }},
        {"samples that are not plain numbers",
         [&](int f, Scene& s) {
             AudioMixer::Main().SetFloat("volumeMusic", f % 4 == 0 ? -3.0f : 0.0f);  // ramps now and then
             if (f != 0)
                 return;
             std::vector<float> odd(2 * 3000, 0.25f);
             for (size_t i = 0; i < odd.size(); i += 2) odd[i] = -0.0f;
             odd[2 * 1000] = std::numeric_limits<float>::quiet_NaN();
             odd[2 * 1500 + 1] = 1e30f;
             for (size_t at : {1800u, 2000u, 2200u}) {  // a peak, then NaN in its lane
                 odd[2 * at] = 2.0f;
                 odd[2 * at + 8] = std::numeric_limits<float>::quiet_NaN();
             }
             odd[2 * 2500] = std::numeric_limits<float>::infinity();
             source(s, "Music", clipOf(odd)).Play();
             std::vector<float> zeros(2 * 700, -0.0f);
             source(s, "Sound", clipOf(zeros)).Play();
         }},
        {"voices ending inside a block, stopped, paused and started in freed slots",
         [&](int f, Scene& s) {
             if (f == 0) {
                 source(s, "Sound", Sine(500.0f, 0.1234f), false).Play();
                 source(s, "Music", Sine(260.0f, 0.3f)).Play();
                 source(s, "Sound", Sine(330.0f, 0.3f)).Play();
                 source(s, "Sound", Sine(660.0f, 0.05f, 0.2f), false).Play();
             }
             if (f == 20)
                 s.sources[1]->Stop();
             if (f == 25)
                 s.sources[2]->gameObject().SetActive(false);
             if (f == 35)
                 s.sources[2]->gameObject().SetActive(true);
             if (f == 40)
                 s.sources[3]->Play();  // into a slot below the highest in use
             if (f == 70)
                 for (AudioSource* each : s.sources) each->Stop();
             if (f == 80)
                 s.sources[1]->Play();
         }},
        {"generators made alone, side by side and resting",
         [&](int f, Scene& s) {
             if (f == 0) {
                 for (Square& g : s.together) {  // the last alone in its group
                     AudioSource& made = source(s, &g == &s.together[2] ? "Master" : "Sound", nullptr);
                     made.generator = &g;
                     made.Play();
                 }
                 source(s, "Music", nullptr).generator = &s.square;
                 s.sources.back()->Play();
                 source(s, "Music", nullptr).generator = &s.napping;
                 s.sources.back()->Play();
             }
             s.sources[0]->SetVolume(f % 9 < 4 ? 0.0f : 0.7f);  // silent, then ramping in and out
             s.sources[3]->SetVolume(f % 13 < 6 ? 1.0f : 0.4f);
         }},
    };
    const int lengths[] = {800, 801, 799, 256, 37, 512, 1, 800, 300, 2};
    struct Heard {
        std::vector<float> samples;
        std::vector<float> levels;  // Master, Music, Sound after every frame
    };
    const auto hear = [&](const Script& script, bool shortcuts) {
        TearDown();
        SetUp();
        AudioSystem::shortcuts = shortcuts;
        Heard heard;
        {
            Scene scene;
            for (int f = 0; f < 100; ++f) {
                script(f, scene);
                std::vector<float> part(2 * static_cast<size_t>(lengths[f % 10]));
                AudioSystem::Get().Mix(part.data(), lengths[f % 10]);
                heard.samples.insert(heard.samples.end(), part.begin(), part.end());
                for (const char* group : {"Master", "Music", "Sound"})
                    heard.levels.push_back(AudioSystem::Get().LevelDb(group));
            }
            TearDown();  // the sources go before their generators
        }
        AudioSystem::shortcuts = true;
        return heard;
    };
    const auto firstDifference = [](const std::vector<float>& a, const std::vector<float>& b) {
        size_t i = 0;
        while (i < a.size() && i < b.size() &&
               std::bit_cast<std::uint32_t>(a[i]) == std::bit_cast<std::uint32_t>(b[i]))
            ++i;
        return i;
    };
    for (const auto& [name, script] : cases) {
        SCOPED_TRACE(name);
        const Heard plain = hear(script, false), fast = hear(script, true);
        ASSERT_EQ(plain.samples.size(), fast.samples.size());
        EXPECT_TRUE(std::any_of(plain.samples.begin(), plain.samples.end(),
                                [](float v) { return std::isfinite(v) && std::abs(v) > 0.01f; }));
        EXPECT_EQ(firstDifference(plain.samples, fast.samples), plain.samples.size());
        EXPECT_EQ(firstDifference(plain.levels, fast.levels), plain.levels.size());
    }
}

TEST_F(AudioTest, RecordingWritesWhatWasMixed) {
    AudioSource& source = MakeSource();
    source.clip = Sine(440.0f, 1.0f);
    source.Play();
    AudioSystem::Get().StartRecording();
    Mix(0.5f);
    const std::string file = ::testing::TempDir() + "rushlane_record.wav";
    ASSERT_TRUE(AudioSystem::Get().StopRecording(file));
    EXPECT_EQ(std::filesystem::file_size(file), 44u + static_cast<size_t>(rate / 2) * 4u);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine
