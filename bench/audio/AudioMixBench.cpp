// The cost of mixing one frame of sound (1/60 s) on the main thread: the main menu's (its music alone), the
// menu music with three effects sounding over it and the player's engine, then the same with a level's twelve
// traffic cars passing; and the heap allocations a mixed frame makes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/platform/Log.h"
#include "engine/vehicle/VehicleSound.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<const AudioClip> Clip(const char* name) {
    return AudioClip::Load(std::string(RUSHLANE_ASSET_DIR) + "/audio/" + name);
}

struct Mix {
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
    std::vector<std::shared_ptr<const AudioClip>> shots;
};

// Music looping, three effects overlapping on the effects source, the player's engine at 4000 rpm; or the
// music alone (traffic < 0).
Mix SetUp(int traffic) {
    engine::Log::SetQuiet(true);
    AudioSystem::Get().Open(AudioSystem::Device::Dummy);
    Mix mix;
    mix.music = &engine::GameObject::Create("music").AddComponent<AudioSource>();
    mix.music->outputAudioMixerGroup = "Music";
    mix.music->clip = Clip("main_menu.ogg");
    mix.music->loop = true;
    mix.music->Play();
    engine::GameObject::Create("listener").AddComponent<engine::AudioListener>();
    if (traffic < 0) {
        engine::Loop::Run(2, kFrame);
        return mix;
    }
    mix.effects = &engine::GameObject::Create("sound").AddComponent<AudioSource>();
    mix.effects->outputAudioMixerGroup = "Sound";
    mix.shots = {Clip("crash.ogg"), Clip("buy_car.ogg"), Clip("reward.ogg")};
    engine::GameObject& player = engine::GameObject::Create("player");
    engine::VehicleSound& engineSound = player.AddComponent<engine::VehicleSound>();
    engineSound.idleRpm = 4000.0f;
    for (int i = 0; i < traffic; ++i) {
        engine::GameObject& car = engine::GameObject::Create("traffic");
        car.transform().SetPosition({i % 2 ? 3.8f : -1.3f, 0.0f, 10.0f + 12.0f * static_cast<float>(i)});
        engine::VehicleSound& sound = car.AddComponent<engine::VehicleSound>();
        sound.placed = true;
        sound.volume = 0.35f;
    }
    engine::Loop::Run(2, kFrame);
    return mix;
}

void KeepEffectsSounding(Mix& mix) {
    if (mix.effects && mix.effects->playingOneShots() < 3)
        for (const auto& shot : mix.shots)
            if (mix.effects->playingOneShots(*shot) == 0)
                mix.effects->PlayOneShot(shot);
}

void Run(benchmark::State& state, int traffic) {
    engine::Engine services;
    Mix mix = SetUp(traffic);
    const int frames = AudioSystem::Get().rate() / 60;
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    KeepEffectsSounding(mix);
    long long allocations = 0;
    long iterations = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        KeepEffectsSounding(mix);  // an effect that ended starts again, so three always sound
        AudioSystem::Get().Mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        allocations += bench::Allocations() - before;
        ++iterations;
    }
    state.counters["voices"] = AudioSystem::Get().playingVoices();
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(iterations);
}

void BM_MixFrame_MenuMusic(benchmark::State& state) {
    Run(state, -1);
}
void BM_MixFrame_MusicEffectsEngine(benchmark::State& state) {
    Run(state, 0);
}
void BM_MixFrame_WithTraffic(benchmark::State& state) {
    Run(state, 12);
}

}  // namespace

BENCHMARK(BM_MixFrame_MenuMusic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixFrame_MusicEffectsEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixFrame_WithTraffic)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
