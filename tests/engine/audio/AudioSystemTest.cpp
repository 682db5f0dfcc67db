#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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
