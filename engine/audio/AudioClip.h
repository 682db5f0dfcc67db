#pragma once
/// A sound decoded into memory: interleaved stereo float samples at a sample rate.
///
///     auto click = AudioClip::Load(assetDir / "audio/click.ogg");   // decoded once, shared afterwards
///     source.PlayOneShot(click);
///
/// Files are decoded through SDL_mixer (OGG, WAV, FLAC) at the sound device's rate; a file that cannot be
/// read gives nullptr and one log line, and whatever would have played it stays silent. An Ogg Vorbis file
/// already at the device's rate is decoded in the background instead, from its start on, so loading does
/// not hold up the start of the game: the mixer waits for the frames it is about to play (decoding runs far
/// ahead of playback, so in practice it never waits), and samples() waits for the whole clip.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kChannels = 2;

    /// The clip of a file, decoded on the first request and shared by every later one; nullptr when the
    /// file is missing or unreadable (logged once per path).
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file);
    /// A clip from samples (interleaved stereo; an odd trailing sample is dropped).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> stereo,
                                                        int rate);
    /// Forgets the shared decodes (tests); clips still held stay valid.
    static void ClearCache();

    const std::string& name() const { return name_; }
    int rate() const { return rate_; }
    long frames() const { return frames_; }
    float length() const {
        return rate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(rate_) : 0.0f;
    }
    /// Every sample, interleaved stereo (waits for a background decode to finish).
    const float* samples() const {
        Await(frames() - 1);
        return data_;
    }
    /// Waits until frames [0, frame] are decoded; at once for a clip decoded whole.
    void Await(long frame) const {
        if (decoded_.load(std::memory_order_acquire) <= frame)
            WaitFor(frame);
    }
    /// The samples without waiting: only frames that Await has vouched for are final.
    const float* data() const { return data_; }

    AudioClip(std::string name, std::vector<float> stereo, int rate);
    /// A clip of `frames` still to be decoded: its memory is not filled until the decoder writes it.
    AudioClip(std::string name, long frames, int rate);

private:
    friend struct ClipDecoder;
    void WaitFor(long frame) const;

    std::string name_;
    std::vector<float> samples_;       // a clip decoded whole
    std::unique_ptr<float[]> stream_;  // a clip decoding in the background, at its full size from the start
    const float* data_ = nullptr;
    long frames_ = 0;
    int rate_ = 0;
    std::atomic<long> decoded_{0};  // frames final so far
};

}  // namespace engine
