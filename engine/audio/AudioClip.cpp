#include "engine/audio/AudioClip.h"

#include <cstring>
#include <map>

#include <SDL_mixer.h>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> stereo, int rate)
    : name_(std::move(name)), samples_(std::move(stereo)), rate_(rate) {
    samples_.resize(samples_.size() / kChannels * kChannels);
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> stereo,
                                                        int rate) {
    if (rate <= 0)
        return nullptr;
    return std::make_shared<const AudioClip>(std::move(name), std::move(stereo), rate);
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    const std::string key = file.lexically_normal().string();
    auto& cache = Cache();
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;

    AudioSystem& system = AudioSystem::Get();
    std::shared_ptr<const AudioClip> clip;
    // Decoding needs the device's format, so the output opens first (silently, when there is no device).
    if (system.Open()) {
        if (Mix_Chunk* chunk = Mix_LoadWAV(key.c_str())) {
            int rate = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&rate, &format, &channels);
            const size_t count = chunk->alen / sizeof(float);
            std::vector<float> decoded(count);
            std::memcpy(decoded.data(), chunk->abuf, count * sizeof(float));
            Mix_FreeChunk(chunk);
            std::vector<float> stereo;
            if (channels == kChannels) {
                stereo = std::move(decoded);
            } else if (channels > 0) {
                const size_t frames = count / static_cast<size_t>(channels);
                stereo.resize(frames * kChannels);
                for (size_t i = 0; i < frames; ++i) {
                    const float* f = &decoded[i * static_cast<size_t>(channels)];
                    stereo[2 * i] = f[0];
                    stereo[2 * i + 1] = channels > 1 ? f[1] : f[0];
                }
            }
            clip = std::make_shared<const AudioClip>(file.stem().string(), std::move(stereo), rate);
        } else {
            Log::Info("Audio: cannot read " + key + " (" + Mix_GetError() + ")");
        }
    }
    cache.emplace(key, clip);  // a bad file is reported once, not on every request
    return clip;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

}  // namespace engine
