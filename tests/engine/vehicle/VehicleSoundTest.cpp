#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/vehicle/VehicleSound.h"
#include "tests/engine/vehicle/VehicleFixture.h"

namespace engine {
namespace {

// The car's sound mixed on its own: nothing else plays, the mixer at its layout.
class VehicleSoundTest : public testing::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        rate = AudioSystem::Get().rate();
    }
    void TearDown() override {
        Time::timeScale = 1.0f;
        VehicleTest::TearDown();
    }

    std::vector<float> Mix(float seconds) const {
        std::vector<float> out(static_cast<size_t>(seconds * static_cast<float>(rate)) * 2);
        AudioSystem::Get().Mix(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }
    /// The strongest frequency of the left channel between `low` and `high` Hz, in 1 Hz steps (Goertzel).
    float Strongest(const std::vector<float>& s, int low, int high) const {
        float best = 0.0f, power = -1.0f;
        for (int hz = low; hz <= high; ++hz) {
            const double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
            double s1 = 0.0, s2 = 0.0;
            for (size_t i = 0; i < s.size(); i += 2) {
                const double s0 = s[i] + k * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double p = s1 * s1 + s2 * s2 - k * s1 * s2;
            if (p > power) {
                power = static_cast<float>(p);
                best = static_cast<float>(hz);
            }
        }
        return best;
    }
    static float Rms(const std::vector<float>& s) {
        double sum = 0.0;
        for (float v : s) sum += static_cast<double>(v) * v;
        return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(s.size(), 1))));
    }
    static float LargestStep(const std::vector<float>& s, size_t from, size_t to) {
        float step = 0.0f;
        for (size_t i = std::max<size_t>(from, 2); i < std::min(to, s.size()); i += 2)
            step = std::max(step, std::abs(s[i] - s[i - 2]));
        return step;
    }

    int rate = AudioSystem::kDefaultRate;
};

TEST_F(VehicleSoundTest, TheEngineSoundsAtItsFiringFrequencyWhichRisesWithTheRevs) {
    // A car without a controller revs at its idle; a four-cylinder fires twice a turn.
    GameObject& car = GameObject::Create("car");
    VehicleSound& sound = car.AddComponent<VehicleSound>();
    float last = 0.0f;
    for (const float rpm : {1200.0f, 3000.0f, 4500.0f}) {
        sound.idleRpm = rpm;
        Step(15);  // the revs glide to the new speed
        const float heard = Strongest(Mix(0.25f), 20, 400);
        EXPECT_NEAR(heard, rpm / 30.0f, 2.0f) << rpm;
        EXPECT_GT(heard, last);
        last = heard;
    }
    // Six cylinders fire three times a turn.
    sound.cylinders = 6;
    Step(15);
    EXPECT_NEAR(Strongest(Mix(0.25f), 20, 400), 4500.0f / 20.0f, 2.0f);
}

TEST_F(VehicleSoundTest, FullThrottleRisesThroughTheGearsAndTheShiftsDoNotClick) {
    VehicleController& car = SpawnAt(0.0);
    VehicleSound* sound = car.gameObject().GetComponent<VehicleSound>();
    ASSERT_NE(sound, nullptr);  // the package gives the player's car its sound
    EXPECT_EQ(sound->source()->outputAudioMixerGroup, VehicleManager::mixerGroup());
    car.maxSpeed = 150.0f;
    Drive(25);
    car.SetInput(1.0f, 0.0f, false);

    AudioSystem::Get().StartRecording();
    std::vector<int> shiftSteps;
    std::vector<float> rpm, hz;
    for (int s = 0; s < 600; ++s) {  // 12 s
        const int gear = car.Gear();
        Drive(1);
        rpm.push_back(sound->state().rpm);
        hz.push_back(sound->firingHz());
        if (car.Gear() > gear)
            shiftSteps.push_back(s);
    }
    const std::string file = ::testing::TempDir() + "rushlane_shifts.wav";
    ASSERT_TRUE(AudioSystem::Get().StopRecording(file));
    ASSERT_GE(shiftSteps.size(), 3u);

    // The tone follows the revs: within 5% once it has glided there (a tenth of a second after a shift).
    for (size_t s = 5; s < rpm.size(); ++s) {
        const bool settling = std::any_of(shiftSteps.begin(), shiftSteps.end(), [&](int shift) {
            return s >= static_cast<size_t>(shift) && s < static_cast<size_t>(shift) + 5;
        });
        if (!settling) {
            EXPECT_NEAR(hz[s], rpm[s] / 30.0f, rpm[s] / 30.0f * 0.05f) << "step " << s;
        }
    }
    // Each shift drops the revs, and the tone with them, over a few hundredths of a second, not at once.
    for (int shift : shiftSteps) {
        const size_t at = static_cast<size_t>(shift);
        EXPECT_LT(rpm[at], rpm[at - 1] - 500.0f);
        EXPECT_GT(hz[at], rpm[at] / 30.0f * 1.02f);
        EXPECT_LT(hz[at + 6], hz[at - 1] * 0.95f);
    }

    // No click: around each shift the samples step no further than anywhere else under full throttle.
    std::vector<float> recorded;
    {
        std::ifstream in(file, std::ios::binary);
        in.seekg(44);
        std::vector<std::int16_t> pcm((std::filesystem::file_size(file) - 44) / 2);
        in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
        for (std::int16_t v : pcm) recorded.push_back(static_cast<float>(v) / 32768.0f);
    }
    std::filesystem::remove(file);
    const size_t perStep = static_cast<size_t>(rate) / 50 * 2;
    float aroundShifts = 0.0f;
    for (int shift : shiftSteps)
        aroundShifts =
            std::max(aroundShifts, LargestStep(recorded, (static_cast<size_t>(shift) - 2) * perStep,
                                               (static_cast<size_t>(shift) + 3) * perStep));
    const float anywhere = LargestStep(recorded, 50 * perStep, recorded.size());
    EXPECT_LE(aroundShifts, anywhere * 1.2f);
    EXPECT_GT(Rms(recorded), 0.05f);
}

TEST_F(VehicleSoundTest, OffTheThrottleQuieterLetGoAMurmurAndSilentWhileTimeStandsStill) {
    VehicleController& car = SpawnAt(0.0);
    car.maxSpeed = 150.0f;
    Drive(25);
    car.SetInput(1.0f, 0.0f, false);
    Drive(100);
    const float onThrottle = Rms(Mix(0.2f));
    car.SetInput(0.0f, 0.0f, false);
    Drive(10);
    const float coasting = Rms(Mix(0.2f));
    EXPECT_LT(coasting, onThrottle * 0.8f);
    EXPECT_GT(coasting, 0.0f);

    // Let go (as after a crash), the engine only murmurs.
    VehicleManager::DeregisterPlayer();
    Drive(10);
    const float letGo = Rms(Mix(0.2f));
    EXPECT_LT(letGo, coasting * 0.5f);
    EXPECT_GT(letGo, 0.0f);

    // Paused, it fades out within a few tenths of a second, and comes back with the game.
    Time::timeScale = 0.0f;
    Step(20);
    EXPECT_EQ(Rms(Mix(0.1f)), 0.0f);
    Time::timeScale = 1.0f;
    Step(10);
    EXPECT_GT(Rms(Mix(0.1f)), letGo * 0.5f);
}

TEST_F(VehicleSoundTest, TyresAreHeardOnlyWhileTheCarSlides) {
    VehicleController& car = SpawnAt(0.0);
    VehicleSound& sound = *car.gameObject().GetComponent<VehicleSound>();
    Launch(110.0f);
    Drive(10);
    EXPECT_LT(sound.state().slip, 0.05f);  // straight at speed: the tyres grip

    car.tractionAssist = 0.0f;
    car.maxLateralAcceleration = 40.0f;  // more lock than the tyres can hold
    car.SetInput(0.0f, 1.0f, true);
    float most = 0.0f;
    for (int s = 0; s < 50; ++s) {
        Drive(1);
        most = std::max(most, sound.state().slip);
    }
    EXPECT_GT(most, 0.3f);
}

TEST_F(VehicleSoundTest, APassingCarIsHeardHigherComingAndLowerGoing) {
    GameObject& ears = GameObject::Create("listener");
    ears.AddComponent<AudioListener>();
    GameObject& car = GameObject::Create("traffic");
    VehicleSound& sound = car.AddComponent<VehicleSound>();
    sound.placed = true;
    car.transform().SetPosition({3.0f, 0.0f, -60.0f});
    const auto passBy = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            car.transform().Translate({0.0f, 0.0f, 30.0f * Time::fixedDeltaTime});
            Step(1);
        }
    };
    passBy(20);  // closing in from behind at 30 m/s
    EXPECT_GT(sound.state().doppler, 1.05f);
    EXPECT_EQ(sound.source()->spatialBlend, 1.0f);
    passBy(150);  // well past
    EXPECT_LT(sound.state().doppler, 0.95f);
}

TEST_F(VehicleSoundTest, OnlyTheLoudestTrafficIsVoicedAndACarLeavingTheSetFadesOut) {
    GameObject& ears = GameObject::Create("listener");
    ears.AddComponent<AudioListener>();
    // Six cars ahead within hearing, one beyond it; the nearest kTrafficVoices are voiced.
    const float ahead[] = {10.0f, 25.0f, 40.0f, 55.0f, 70.0f, 80.0f, 120.0f};
    std::vector<VehicleSound*> cars;
    for (float z : ahead) {
        GameObject& car = GameObject::Create("traffic");
        car.transform().SetPosition({0.0f, 0.0f, z});
        VehicleSound& sound = car.AddComponent<VehicleSound>();
        sound.placed = true;
        sound.volume = 0.4f;
        cars.push_back(&sound);
    }
    const auto voicedNow = [&] {
        std::vector<bool> on;
        for (VehicleSound* c : cars) on.push_back(c->voiced());
        return on;
    };
    Step(2);
    Mix(0.3f);
    ASSERT_EQ(VehicleSound::kTrafficVoices, 4);
    EXPECT_EQ(voicedNow(), (std::vector<bool>{true, true, true, true, false, false, false}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cars[static_cast<size_t>(i)]->voiceGain(), 1.0f) << i;
    const std::vector<float> steady = Mix(0.2f);

    // The nearest drives off to 85 m: still within hearing, but the quietest now. The fifth takes its
    // place, and it fades out over about a tenth of a second instead of stopping.
    cars[0]->transform().SetPosition({0.0f, 0.0f, 85.0f});
    Step(1);
    EXPECT_EQ(voicedNow(), (std::vector<bool>{false, true, true, true, true, false, false}));
    const std::vector<float> change = Mix(0.04f);
    EXPECT_GT(cars[0]->voiceGain(), 0.2f);
    EXPECT_LT(cars[0]->voiceGain(), 0.9f);
    EXPECT_GT(cars[4]->voiceGain(), 0.1f);
    const std::vector<float> after = Mix(0.3f);
    EXPECT_EQ(cars[0]->voiceGain(), 0.0f);
    EXPECT_EQ(cars[4]->voiceGain(), 1.0f);
    EXPECT_GT(Rms(after), 0.0f);
    // No click while the set changes: no larger step between samples than in the steady sound.
    EXPECT_LE(LargestStep(change, 0, change.size()), LargestStep(steady, 0, steady.size()) * 1.5f);

    // Cars switched off leave the set; a car beyond hearing is never voiced, even with a place free.
    for (size_t i : {1u, 2u, 3u}) cars[i]->gameObject().SetActive(false);
    Step(1);
    EXPECT_EQ(voicedNow(), (std::vector<bool>{true, false, false, false, true, true, false}));
}

TEST_F(VehicleSoundTest, CarsMadeSideBySideSoundExactlyAsEachMadeAlone) {
    // Traffic of different engines passing at different speeds, cars joining and leaving the heard set and
    // switched off and on, a placed car that slides (its tyres keep it out of the lanes), a pause, and blocks
    // of odd lengths (a made sample waits for the next block, control steps fall anywhere in a block).
    const auto drive = [&] {
        VehicleController& car = SpawnAt(0.0);
        VehicleSound& own = *car.gameObject().GetComponent<VehicleSound>();
        own.placed = true;
        GameObject& ears = GameObject::Create("listener");
        ears.AddComponent<AudioListener>();
        std::vector<GameObject*> traffic;
        for (int i = 0; i < 8; ++i) {
            GameObject& t = GameObject::Create("traffic");
            t.transform().SetPosition({i % 2 ? 3.8f : -1.3f, 0.0f, -40.0f + 17.0f * static_cast<float>(i)});
            VehicleSound& sound = t.AddComponent<VehicleSound>();
            sound.placed = true;
            sound.volume = 0.3f + 0.05f * static_cast<float>(i);
            sound.cylinders = 4 + (i % 3) * 2;
            traffic.push_back(&t);
        }
        const int blocks[] = {800, 801, 799, 256, 37, 512, 1, 800, 300, 2};
        std::vector<float> mixed;
        std::vector<float> out(2 * 1024);
        float slid = 0.0f;
        for (int f = 0; f < 700; ++f) {
            if (f == 20)
                car.SetInput(1.0f, 0.0f);
            if (f == 150) {
                body().SetVelocity({0.0f, 0.0f, 110.0f / 3.6f});
                car.tractionAssist = 0.0f;
                car.maxLateralAcceleration = 40.0f;  // more lock than the tyres can hold
                car.SetInput(0.0f, 1.0f, true);
            }
            if (f == 220)
                car.SetInput(0.5f, 0.0f);
            slid = std::max(slid, own.state().slip);
            traffic[3]->SetActive(f < 400 || f > 430);
            Time::timeScale = f >= 500 && f < 540 ? 0.0f : 1.0f;
            ears.transform().SetPosition(car.Position() + glm::vec3(0.0f, 1.5f, -4.0f));
            for (size_t i = 0; i < traffic.size(); ++i)
                traffic[i]->transform().Translate(
                    {0.0f, 0.0f, (8.0f + 4.0f * static_cast<float>(i)) * Time::fixedDeltaTime});
            Drive(1);
            const int n = blocks[f % 10];
            AudioSystem::Get().Mix(out.data(), n);
            mixed.insert(mixed.end(), out.begin(), out.begin() + 2 * n);
        }
        Time::timeScale = 1.0f;
        EXPECT_GT(slid, 0.3f);
        return mixed;
    };
    VehicleSound::sideBySide = false;
    const long before = VehicleSound::blocksInLanes();
    const std::vector<float> alone = drive();
    EXPECT_EQ(VehicleSound::blocksInLanes(), before);
    TearDown();
    SetUp();
    VehicleSound::sideBySide = true;
    const std::vector<float> together = drive();
    EXPECT_GT(VehicleSound::blocksInLanes(), before + 1000);

    ASSERT_EQ(alone.size(), together.size());
    EXPECT_GT(Rms(alone), 0.01f);
    size_t first = 0;
    while (first < alone.size() &&
           std::bit_cast<std::uint32_t>(alone[first]) == std::bit_cast<std::uint32_t>(together[first]))
        ++first;
    EXPECT_EQ(first, alone.size()) << "first different sample: " << first;
}

}  // namespace
}  // namespace engine
