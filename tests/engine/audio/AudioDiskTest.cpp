// The output through a device as a player would hear it: SDL's disk driver plays into a file in real time, so
// what the device thread took from the mix can be read back. Run by ctest with SDL_AUDIODRIVER=disk.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

TEST(AudioDisk, TheDeviceReceivesTheMixInTimeAndInTune) {
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    ASSERT_NE(file, nullptr);
    std::filesystem::remove(file);
    Log::SetQuiet(true);
    Engine services;
    AudioSystem& audio = AudioSystem::Get();
    ASSERT_TRUE(audio.Open());
    ASSERT_TRUE(audio.audible());
    const int rate = audio.rate();

    std::vector<float> sine(static_cast<size_t>(rate) * 2);
    for (size_t i = 0; i < sine.size() / 2; ++i)
        sine[2 * i] = sine[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / rate));
    AudioSource& source = GameObject::Create("source").AddComponent<AudioSource>();
    source.clip = AudioClip::FromSamples("sine", std::move(sine), rate);
    source.loop = true;
    source.Play();

    // Real frames of the game's loop for a little under a second.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto end = last + std::chrono::milliseconds(800);
    while (clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        const auto now = clock::now();
        Loop::Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    audio.Close();
    Loop::Reset();

    std::ifstream in(file, std::ios::binary);
    std::vector<float> played(std::filesystem::file_size(file) / sizeof(float));
    in.read(reinterpret_cast<char*>(played.data()),
            static_cast<std::streamsize>(played.size() * sizeof(float)));
    std::filesystem::remove(file);
    ASSERT_GT(played.size(), static_cast<size_t>(rate / 2) * 2);  // half a second or more reached the device

    // Its loudest stretch is the sine, at its level and pitch.
    const size_t window = static_cast<size_t>(rate / 10) * 2;
    size_t best = 0;
    double bestSum = -1.0;
    for (size_t at = 0; at + window <= played.size(); at += window / 2) {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i) sum += played[i] * played[i];
        if (sum > bestSum) {
            bestSum = sum;
            best = at;
        }
    }
    EXPECT_NEAR(std::sqrt(bestSum / static_cast<double>(window)), 0.5 / std::sqrt(2.0), 0.02);
    int crossings = 0;
    for (size_t i = best + 2; i < best + window; i += 2)
        crossings += (played[i - 2] < 0.0f) != (played[i] < 0.0f);
    EXPECT_NEAR(crossings, 2 * 100, 4);  // 1 kHz over a tenth of a second
}

}  // namespace
}  // namespace engine
