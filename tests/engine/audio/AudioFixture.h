#pragma once
// A clean world per test with the sound output silent (the dummy driver), nothing playing, the game's mixer
// at its layout, and helpers that mix a stretch of time and measure it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/platform/Log.h"

namespace engine::testing {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        services.emplace();
        ASSERT_TRUE(AudioSystem::Get().Open(AudioSystem::Device::Dummy));
        rate = AudioSystem::Get().rate();
    }
    void TearDown() override { services.reset(); }
    std::optional<Engine> services;

    /// A sine of `hz` for `seconds`, the same on both channels.
    std::shared_ptr<const AudioClip> Sine(float hz, float seconds, float amplitude = 0.5f) const {
        std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)) * 2);
        for (size_t i = 0; i < s.size() / 2; ++i)
            s[2 * i] = s[2 * i + 1] =
                amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
        return AudioClip::FromSamples("sine", std::move(s), rate);
    }

    /// Mixes `seconds` straight from the output (interleaved stereo).
    std::vector<float> Mix(float seconds) const {
        std::vector<float> out(static_cast<size_t>(seconds * static_cast<float>(rate)) * 2);
        AudioSystem::Get().Mix(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }

    static float Rms(const std::vector<float>& s) {
        double sum = 0.0;
        for (float v : s) sum += static_cast<double>(v) * v;
        return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
    }
    /// The largest step from one frame to the next on either channel: a click shows as a big one.
    static float LargestStep(const std::vector<float>& s) {
        float step = 0.0f;
        for (size_t i = 2; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 2]));
        return step;
    }

    AudioSource& MakeSource(const char* name = "source") {
        return GameObject::Create(name).AddComponent<AudioSource>();
    }

    int rate = AudioSystem::kDefaultRate;
};

}  // namespace engine::testing
