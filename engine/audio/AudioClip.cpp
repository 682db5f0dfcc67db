#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <SDL_mixer.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggInfo.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}

constexpr int kChunkFrames = 4096;

}  // namespace

// One thread decodes the streamed clips, one after another in the order they were loaded, publishing each
// chunk as it lands. It ends with the process.
struct ClipDecoder {
    struct Job {
        std::shared_ptr<AudioClip> clip;
        std::string path;
        stb_vorbis* file = nullptr;  // opened by the decoder
    };

    static ClipDecoder& Get() {
        static ClipDecoder decoder;
        return decoder;
    }

    // An Ogg Vorbis file in the device's format: the clip at its full length, decoding from now on. Null
    // when the file is something else (it is then decoded whole, or refused). Only the file's pages are
    // read here; the decoder's own set-up happens on its thread.
    static std::shared_ptr<AudioClip> Stream(const std::string& key, const std::filesystem::path& file,
                                             int rate, Uint16 format, int channels) {
        if (format != AUDIO_F32SYS || channels != AudioClip::kChannels)
            return nullptr;
        OggInfo info;
        if (!ReadOggInfo(key, info) || info.channels != AudioClip::kChannels || info.rate != rate)
            return nullptr;
        auto clip = std::make_shared<AudioClip>(file.stem().string(), static_cast<long>(info.frames), rate);
        Get().Add({clip, key});
        return clip;
    }

private:
    void Add(Job job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
            if (!worker.joinable())
                worker = std::thread([this] { Run(); });
        }
        wake.notify_one();
    }

    ~ClipDecoder() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (worker.joinable())
            worker.join();
        for (Job& job : jobs) Finish(job);
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Decode(job);
        }
    }

    void Decode(Job& job) {
        int error = 0;
        job.file = stb_vorbis_open_filename(job.path.c_str(), &error, nullptr);
        if (!job.file) {
            Finish(job);  // its pages were whole but its codec set-up is not: the clip stays silent
            return;
        }
        AudioClip& clip = *job.clip;
        const long total = clip.frames();
        long done = 0;
        while (done < total && !stopping) {
            const long want = std::min<long>(kChunkFrames, total - done);
            const int got = stb_vorbis_get_samples_float_interleaved(
                job.file, AudioClip::kChannels, clip.stream_.get() + done * AudioClip::kChannels,
                static_cast<int>(want * AudioClip::kChannels));
            if (got <= 0)
                break;  // a short or damaged stream: the rest stays silent
            done += got;
            clip.decoded_.store(done, std::memory_order_release);
            clip.decoded_.notify_all();
        }
        Finish(job);
    }

    // Whatever was not decoded stays silent; nobody waits for it any longer.
    static void Finish(Job& job) {
        if (job.file)
            stb_vorbis_close(job.file);
        job.file = nullptr;
        AudioClip& clip = *job.clip;
        const long done = clip.decoded_.load(std::memory_order_acquire);
        std::fill(clip.stream_.get() + done * AudioClip::kChannels,
                  clip.stream_.get() + clip.frames() * AudioClip::kChannels, 0.0f);
        job.clip->decoded_.store(job.clip->frames(), std::memory_order_release);
        job.clip->decoded_.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::thread worker;
    std::atomic<bool> stopping{false};
};

AudioClip::AudioClip(std::string name, std::vector<float> stereo, int rate)
    : name_(std::move(name)), samples_(std::move(stereo)), rate_(rate) {
    samples_.resize(samples_.size() / kChannels * kChannels);
    data_ = samples_.data();
    frames_ = static_cast<long>(samples_.size() / kChannels);
    decoded_.store(frames_, std::memory_order_relaxed);
}

AudioClip::AudioClip(std::string name, long frames, int rate)
    : name_(std::move(name)),
      // Not zeroed: the decoder writes every frame, or zeroes what it could not decode, before it says so.
      stream_(new float[static_cast<size_t>(std::max(frames, 0L)) * kChannels]),
      data_(stream_.get()),
      frames_(std::max(frames, 0L)),
      rate_(rate) {
    decoded_.store(0, std::memory_order_relaxed);
}

void AudioClip::WaitFor(long frame) const {
    for (long seen = decoded_.load(std::memory_order_acquire); seen <= frame && seen < frames();
         seen = decoded_.load(std::memory_order_acquire))
        decoded_.wait(seen, std::memory_order_acquire);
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

    // A FIFO or a device in a clip's place would block the decoder's open, or never end: only regular files
    // are sound.
    std::error_code typeError;
    if (!std::filesystem::is_regular_file(file, typeError)) {
        Log::Info("Audio: cannot read " + key + " (not a regular file)");
        cache.emplace(key, nullptr);
        return nullptr;
    }

    AudioSystem& system = AudioSystem::Get();
    std::shared_ptr<const AudioClip> clip;
    // Decoding needs the device's format, so the output opens first (silently, when there is no device).
    if (system.Open()) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        if (std::shared_ptr<AudioClip> streamed = ClipDecoder::Stream(key, file, rate, format, channels)) {
            clip = std::move(streamed);
        } else if (Mix_Chunk* chunk = Mix_LoadWAV(key.c_str())) {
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
