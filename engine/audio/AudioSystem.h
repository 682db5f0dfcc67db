#pragma once
/// The sound output: the voices of every playing AudioSource, mixed through the groups of the game's mixer
/// and handed to the sound device.
///
/// Mixing runs on the main thread once a frame (after drawing), for the frame's share of time; the device's
/// thread only copies finished samples out of a ring. With no sound device, the dummy driver or --headless
/// the game runs silent (said once in the log): everything mixes as usual and the meters below still read
/// the output, so tests and automation hear what a player would.
///
/// Nothing here allocates while the game runs: voices come from a fixed pool, mixing uses fixed buffers.

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Loop.h"

namespace engine {

class AudioClip;
class AudioGenerator;
class AudioMixer;
class AudioSource;

class AudioSystem : public Subsystem {
public:
    static constexpr int kChannels = 2;
    static constexpr int kDefaultRate = 48000;
    static constexpr int kMaxVoices = 64;
    static constexpr int kBlockFrames = 256;  // gains ramp across a block, so level changes never click
    static constexpr int kMaxGroups = 16;
    static constexpr float kSilentLevelDb = -120.0f;  // what the meters read for digital silence
    static constexpr float kCeiling = 0.98f;          // the mix's peaks are held under this

    /// The sound output of the living engine::Engine, mixing through AudioMixer::Main(); the engine closes
    /// the device when it ends.
    static AudioSystem& Get();
    ~AudioSystem() override;

    enum class Device { Default, Dummy };
    /// Opens the device through SDL_mixer, once; with no usable device it falls back to the dummy driver
    /// (silent). False only when not even that opens (then clips cannot be decoded either).
    bool Open(Device device = Device::Default);
    void Close();
    bool opened() const { return opened_; }
    /// A real device is playing what is mixed.
    bool audible() const { return audible_; }
    int rate() const { return rate_; }

    /// Mixes `frames` frames of every playing voice into `out` (interleaved stereo) and moves them on.
    void Mix(float* out, int frames);
    /// The frame's share of the mix: as much as the frame's real time asks (or the device has used).
    void EndFrame() override;

    // ---- meters of what was mixed, over about the last quarter second
    /// RMS level of a mixer group's output (after its gain) in dB full scale; kSilentLevelDb when silent
    /// or unknown. "Master" is the whole mix.
    float LevelDb(std::string_view group) const;
    /// Voices playing now (clips, generators and one-shots).
    int playingVoices() const;

    // ---- recording the mix (automation, listening checks)
    void StartRecording();
    bool recording() const { return recording_; }
    /// Writes what was mixed since StartRecording as a 16-bit stereo WAV file, replacing it whole.
    bool StopRecording(const std::filesystem::path& file);

    /// Every voice stopped, meters and recording cleared (tests).
    void Reset();

    /// The mix takes its shortcuts: only the voice slots in use are visited, group gains are worked out once
    /// a call, the first sound into a bus or the mix writes it instead of adding to a cleared one, a voice
    /// alone in a steady, unfiltered group goes straight into the mix, gain ramps are worked in vector lanes,
    /// and the master meter and the limiter's ceiling check ride on the last pass over the mix. Off (tests),
    /// every block is mixed the plain way; both give the same samples and meter readings bit for bit.
    static inline bool shortcuts = true;

    // ---- used by AudioSource
    struct VoiceRef {
        int index = -1;
        unsigned serial = 0;
    };
    VoiceRef StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip, AudioGenerator* generator,
                        bool oneShot, float scale);
    void StopVoice(VoiceRef voice);
    void SetPaused(VoiceRef voice, bool paused);
    bool VoiceAlive(VoiceRef voice) const;
    bool VoicePaused(VoiceRef voice) const;
    double VoicePosition(VoiceRef voice) const;  ///< in frames of its clip
    /// Stops the owner's one-shots, or every voice of it.
    void StopOwned(const AudioSource& owner, bool oneShotsOnly);
    /// The owner's one-shots sounding, of any clip or of `clip`.
    int OneShotsOf(const AudioSource& owner, const AudioClip* clip) const;

private:
    friend class Engine;  // the one owner
    AudioSystem();
    static inline AudioSystem* current_ = nullptr;
    struct Voice {
        AudioSource* owner = nullptr;
        std::shared_ptr<const AudioClip> clip;
        AudioGenerator* generator = nullptr;
        double position = 0.0;  // frames into the clip
        float scale = 1.0f;
        float gainL = 0.0f, gainR = 0.0f;  // where the last block's ramp ended
        unsigned serial = 0;
        bool active = false;
        bool oneShot = false;
        bool paused = false;
        bool started = false;  // has been mixed once: the first block starts at its level, not from 0
    };
    struct Meter {
        std::array<double, 64> blockSum{};  // sum of squares per block, both channels
        std::array<int, 64> blockFrames{};
        int next = 0;
    };

    void MixBlock(float* out, int frames, bool fast);
    /// `made`: the block this voice's generator already made side by side with others of its kind. `fresh`:
    /// nothing is in the bus yet this block (it holds an old block): the voice clears it or writes it whole.
    void MixVoice(Voice& voice, float* bus, int frames, float targetL, float targetR, const float* made,
                  bool fresh);
    /// Runs a group's bus through its low-pass; false when the bus is silent (nothing `fed` it, no tail).
    bool LowPass(size_t group, float* bus, int frames, bool fed);
    /// The mix puts a low-pass on the group now.
    bool LowPassOn(size_t group) const;
    /// Frames of its clip a voice moves on by per frame of the mix.
    double ClipStep(const Voice& voice) const;
    /// When the voice plays the whole block at one steady gain on both sides (not 0), from samples that are
    /// there for the block (its clip, or what its generator made side by side): moves the voice on by the
    /// block and gives them and the gain. Otherwise nullptr, and the voice is left as it was.
    const float* WholeBlock(Voice& voice, int frames, float targetL, float targetR, const float* made,
                            float& gain);
    void Push(const float* samples, int frames);
    static void DeviceCallback(void* self, std::uint8_t* stream, int bytes);

    AudioMixer& mixer_;
    std::array<Voice, kMaxVoices> voices_;
    size_t voiceEnd_ = 0;  // no voice at or after this slot is active
    bool plain_ = false;   // this call mixes without the shortcuts
    unsigned nextSerial_ = 1;
    std::array<std::array<float, kBlockFrames * kChannels>, kMaxGroups> buses_{};
    std::array<float, kBlockFrames * kChannels> scratch_{};
    static constexpr int kTogether = 8;  // generators made side by side in a block; more make their own
    std::array<std::array<float, kBlockFrames * kChannels>, kTogether> together_{};
    std::array<float, kMaxGroups> busGain_{};                 // where each group's last ramp ended
    std::array<float, kMaxGroups> groupDb_{}, groupGain_{};   // each group's level this call, and its gain
    std::array<std::array<float, 4>, kMaxGroups> lowPass_{};  // per group: two stages, left and right
    std::array<bool, kMaxGroups> lowPassOn_{};
    std::array<Meter, kMaxGroups> meters_{};
    std::vector<float> frame_;  // one frame's mix, sized once
    double owed_ = 0.0;         // frames of time not yet mixed
    float limiter_ = 0.0f;      // the limiter's peak envelope

    bool opened_ = false, audible_ = false;
    int rate_ = kDefaultRate;
    int deviceChannels_ = kChannels;

    // The ring between the main thread (writes) and the device thread (reads), in frames.
    static constexpr int kRingFrames = 16384;
    std::unique_ptr<float[]> ring_;
    std::atomic<std::uint64_t> written_{0}, read_{0};

    bool recording_ = false;
    std::vector<std::int16_t> recorded_;
};

}  // namespace engine
