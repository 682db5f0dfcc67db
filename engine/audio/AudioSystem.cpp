#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioGenerator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

namespace engine {

namespace {

// The device's own buffer, and how far ahead of it the ring is kept full when a real device plays.
constexpr int kDeviceBufferFrames = 1024;
constexpr int kAheadFrames = 3072;  // 64 ms at 48 kHz: rides out a slow frame without a gap

bool OpenMixerDevice(int& rate, int& channels) {
    if (Mix_OpenAudioDevice(AudioSystem::kDefaultRate, AUDIO_F32SYS, AudioSystem::kChannels,
                            kDeviceBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0)
        return false;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS || channels < 1) {
        Mix_CloseAudio();
        return false;
    }
    return true;
}

bool InitAudio(const char* driver) {
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// Gains of a placed source seen from the listener: linear fall-off between the two distances, and a pan
// that keeps the near ear at full level.
void Placement(const AudioSource& source, float& left, float& right) {
    left = right = 1.0f;
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    const AudioListener* listener = AudioListener::active();
    if (blend <= 0.0f || !listener)
        return;
    const glm::vec3 offset = source.transform().position() - listener->transform().position();
    const float distance = glm::length(offset);
    const float near = std::max(source.minDistance, 0.01f);
    const float far = std::max(source.maxDistance, near + 0.01f);
    const float fall = distance <= near ? 1.0f
                                        : std::clamp((far - distance) / (far - near), 0.0f, 1.0f) *
                                              (near / std::max(distance, near));
    const float pan =
        distance > 1e-3f ? std::clamp(glm::dot(offset / distance, listener->transform().right()), -1.0f, 1.0f)
                         : 0.0f;
    const float placedL = fall * std::min(1.0f, 1.0f - 0.7f * pan);
    const float placedR = fall * std::min(1.0f, 1.0f + 0.7f * pan);
    left = 1.0f + (placedL - 1.0f) * blend;
    right = 1.0f + (placedR - 1.0f) * blend;
}

}  // namespace

void AudioGenerator::Skip(int frames, int rate) {
    float scratch[AudioSystem::kBlockFrames * AudioSystem::kChannels];
    while (frames > 0) {
        const int n = std::min(frames, AudioSystem::kBlockFrames);
        Generate(scratch, n, rate);
        frames -= n;
    }
}

AudioSystem::AudioSystem() : mixer_(AudioMixer::Main()), ring_(new float[kRingFrames * kChannels]()) {
    // No level seen yet: the first call works out every group's gain.
    groupDb_.fill(std::numeric_limits<float>::quiet_NaN());
}

AudioSystem::~AudioSystem() {
    Close();  // the device's thread reads the ring
}

AudioSystem& AudioSystem::Get() {
    RL_ASSERT(current_, "no engine::Engine is alive: the application and every test fixture make one");
    return *current_;
}

bool AudioSystem::Open(Device device) {
    if (opened_)
        return true;
    const bool dummy = device == Device::Dummy;
    bool ok = InitAudio(dummy ? "dummy" : nullptr) && OpenMixerDevice(rate_, deviceChannels_);
    std::string why = ok ? "" : SDL_GetError();
    if (!ok && !dummy) {
        // No sound device here: the dummy driver still lets clips decode and the mix run.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ok = InitAudio("dummy") && OpenMixerDevice(rate_, deviceChannels_);
    }
    if (!ok) {
        Log::InfoOnce("audio.none", "Audio: no sound output at all (" + std::string(SDL_GetError()) +
                                        "); sounds cannot be decoded and the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC);
    opened_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    audible_ = driver && std::strcmp(driver, "dummy") != 0;  // "disk" plays into a file: it counts as heard
    if (audible_) {
        Mix_HookMusic(&AudioSystem::DeviceCallback, this);
        Log::Info("Audio: " + std::string(driver) + " at " + std::to_string(rate_) + " Hz");
    } else {
        Log::InfoOnce("audio.silent", why.empty()
                                          ? "Audio: no sound device (dummy driver); the game runs silent"
                                          : "Audio: no sound device (" + why + "); the game runs silent");
    }
    return true;
}

void AudioSystem::Close() {
    if (!opened_)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened_ = audible_ = false;
}

AudioSystem::VoiceRef AudioSystem::StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip,
                                              AudioGenerator* generator, bool oneShot, float scale) {
    if (!clip && !generator)
        return {};
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.active)
            continue;
        v = Voice{};
        v.owner = &owner;
        v.clip = std::move(clip);
        v.generator = v.clip ? nullptr : generator;
        v.scale = std::clamp(std::isfinite(scale) ? scale : 0.0f, 0.0f, 1.0f);
        v.oneShot = oneShot;
        v.active = true;
        v.serial = nextSerial_++;
        voiceEnd_ = std::max(voiceEnd_, i + 1);
        return {static_cast<int>(i), v.serial};
    }
    Log::InfoOnce("audio.voices", "Audio: every voice is busy; a sound was dropped");
    return {};
}

bool AudioSystem::VoiceAlive(VoiceRef ref) const {
    return ref.index >= 0 && ref.index < kMaxVoices && voices_[static_cast<size_t>(ref.index)].active &&
           voices_[static_cast<size_t>(ref.index)].serial == ref.serial;
}

void AudioSystem::StopVoice(VoiceRef ref) {
    if (VoiceAlive(ref))
        voices_[static_cast<size_t>(ref.index)] = Voice{};
}

void AudioSystem::SetPaused(VoiceRef ref, bool paused) {
    if (VoiceAlive(ref))
        voices_[static_cast<size_t>(ref.index)].paused = paused;
}

bool AudioSystem::VoicePaused(VoiceRef ref) const {
    return VoiceAlive(ref) && voices_[static_cast<size_t>(ref.index)].paused;
}

double AudioSystem::VoicePosition(VoiceRef ref) const {
    return VoiceAlive(ref) ? voices_[static_cast<size_t>(ref.index)].position : 0.0;
}

void AudioSystem::StopOwned(const AudioSource& owner, bool oneShotsOnly) {
    for (Voice& v : voices_)
        if (v.active && v.owner == &owner && (v.oneShot || !oneShotsOnly))
            v = Voice{};
}

int AudioSystem::OneShotsOf(const AudioSource& owner, const AudioClip* clip) const {
    int n = 0;
    for (const Voice& v : voices_)
        n += v.active && v.oneShot && v.owner == &owner && (!clip || v.clip.get() == clip);
    return n;
}

int AudioSystem::playingVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.active && !v.paused;
    return n;
}

void AudioSystem::Mix(float* out, int frames) {
    const bool fast = shortcuts;
    plain_ = !fast;
    if (fast) {
        // Nothing changes the mixer while a call mixes: each group's gain holds for all its blocks, and a
        // level becomes a gain afresh only when it moved.
        const size_t groups = std::min(mixer_.groupCount(), static_cast<size_t>(kMaxGroups));
        for (size_t g = 0; g < groups; ++g) {
            const float db = mixer_.GroupVolumeDbAt(static_cast<int>(g));
            if (!(db == groupDb_[g])) {
                groupDb_[g] = db;
                groupGain_[g] = AudioMixer::GainOfDb(db);
            }
        }
    }
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        MixBlock(out, n, fast);
        if (recording_)
            for (int i = 0; i < n * kChannels; ++i)
                recorded_.push_back(
                    static_cast<std::int16_t>(std::lround(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f)));
        out += n * kChannels;
        frames -= n;
    }
}

namespace {

// Meters sum squares in eight float lanes per block (so the loops vectorise), added up in double.
constexpr int kLanes = 8;
double Total(const float (&lanes)[kLanes]) {
    double sum = 0.0;
    for (const float v : lanes) sum += static_cast<double>(v);
    return sum;
}

// out += in * gain, the gain moving in a straight line from `from` to `to` across the block (each frame's
// gain computed as from + (to - from) * (i + 1) / frames, so a steady gain is exactly `from`). Returns the
// sum of squares of what was added, for a meter.
template <bool kMeter>
double AddAtGain(float* out, const float* in, int frames, float from, float to) {
    float sum[kLanes] = {};
    const int samples = frames * AudioSystem::kChannels;
    if (from == to) {
        const float gain = from;
        int i = 0;
        for (; i + kLanes <= samples; i += kLanes)
            for (int k = 0; k < kLanes; ++k) {
                const float v = in[i + k] * gain;
                out[i + k] += v;
                if constexpr (kMeter)
                    sum[k] += v * v;
            }
        for (; i < samples; ++i) {
            const float v = in[i] * gain;
            out[i] += v;
            if constexpr (kMeter)
                sum[0] += v * v;
        }
    } else {
        const float step = to - from, n = static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            const float gain = from + step * static_cast<float>(i + 1) / n;
            const float l = in[2 * i] * gain, r = in[2 * i + 1] * gain;
            out[2 * i] += l;
            out[2 * i + 1] += r;
            if constexpr (kMeter) {
                sum[0] += l * l;
                sum[1] += r * r;
            }
        }
    }
    return kMeter ? Total(sum) : 0.0;
}

double SumOfSquares(const float* x, size_t samples) {
    float sum[kLanes] = {};
    size_t i = 0;
    for (; i + kLanes <= samples; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k) sum[k] += x[i + k] * x[i + k];
    for (; i < samples; ++i) sum[0] += x[i] * x[i];
    return Total(sum);
}

// A voice's samples into its bus: to[i] += in[i] * gain for `count` frames that start `first` frames into the
// block, each side's gain moving from `from` to `to` as from + (to - from) * t, t = (frame + 1) * inv. A
// steady gain is exactly `from`, so it is applied as one. kStore: to[i] = 0 + in[i] * gain, what adding into
// a cleared bus gives (0 + -0 is +0), without clearing it first. `lanes`: a ramp is worked in vector lanes
// (the plain mix works it frame by frame, the same arithmetic).
template <bool kStore>
void AddVoiceTo(float* __restrict to, const float* __restrict in, int count, int first, float inv,
                float fromL, float toL, float fromR, float toR, bool lanes) {
    const auto base = [to](int i) { return kStore ? 0.0f : to[i]; };
    if (fromL == toL && fromR == toR) {
        if (fromL == fromR) {
            const int samples = count * AudioSystem::kChannels;
            for (int i = 0; i < samples; ++i) to[i] = base(i) + in[i] * fromL;
        } else {
            for (int k = 0; k < count; ++k) {
                to[2 * k] = base(2 * k) + in[2 * k] * fromL;
                to[2 * k + 1] = base(2 * k + 1) + in[2 * k + 1] * fromR;
            }
        }
        return;
    }
    int k = 0;
#if defined(__SSE2__)
    if (lanes) {
        // Two frames to a vector, each side's gain from its own t, as below; the frame numbers count up as
        // integers, so each t is the same float.
        const __m128 from = _mm_setr_ps(fromL, fromR, fromL, fromR);
        const __m128 step = _mm_setr_ps(toL - fromL, toR - fromR, toL - fromL, toR - fromR);
        const __m128 scale = _mm_set1_ps(inv);
        const auto add = [&](int at, __m128i frame) {
            const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(frame), scale);
            const __m128 gain = _mm_add_ps(from, _mm_mul_ps(step, t));
            const __m128 was = kStore ? _mm_setzero_ps() : _mm_loadu_ps(to + 2 * at);
            _mm_storeu_ps(to + 2 * at, _mm_add_ps(was, _mm_mul_ps(_mm_loadu_ps(in + 2 * at), gain)));
        };
        __m128i frame = _mm_setr_epi32(first + 1, first + 1, first + 2, first + 2);
        const __m128i two = _mm_set1_epi32(2), four = _mm_set1_epi32(4);
        for (; k + 4 <= count; k += 4) {
            add(k, frame);
            add(k + 2, _mm_add_epi32(frame, two));
            frame = _mm_add_epi32(frame, four);
        }
        if (k + 2 <= count) {
            add(k, frame);
            k += 2;
        }
    }
#endif
    for (; k < count; ++k) {
        const float t = static_cast<float>(first + k + 1) * inv;
        to[2 * k] = base(2 * k) + in[2 * k] * (fromL + (toL - fromL) * t);
        to[2 * k + 1] = base(2 * k + 1) + in[2 * k + 1] * (fromR + (toR - fromR) * t);
    }
}

void AddVoice(float* to, const float* in, int count, int first, float inv, float fromL, float toL,
              float fromR, float toR, bool lanes, bool store = false) {
    if (store)
        AddVoiceTo<true>(to, in, count, first, inv, fromL, toL, fromR, toR, lanes);
    else
        AddVoiceTo<false>(to, in, count, first, inv, fromL, toL, fromR, toR, lanes);
}

// A low-pass's stages follow what they are fed: a sample that is no number or infinite would stay in them for
// good (the mix itself silences it), so they start again from silence after one.
void KeepFinite(std::array<float, 4>& z) {
    if (!std::isfinite(z[0]) || !std::isfinite(z[1]) || !std::isfinite(z[2]) || !std::isfinite(z[3]))
        z = {};
}

// Some sample beyond ±ceiling.
bool Beyond(const float* x, size_t samples, float ceiling) {
    int beyond = 0;
    for (size_t i = 0; i < samples; ++i) beyond |= (x[i] > ceiling) | (x[i] < -ceiling);
    return beyond != 0;
}

// What a pass over the mix measured: the sum of squares of what a group added (its meter) and, when the pass
// scanned the mix it left, the mix's own sum of squares (the master meter, in the lanes of SumOfSquares) and
// whether some sample of it is beyond ±ceiling (Beyond).
struct Pass {
    double added = 0.0;
    double mix = 0.0;
    bool scanned = false;
    bool beyond = false;
};

// The lanes' running sums and peak: |x| > ceiling is exactly x > ceiling or x < -ceiling, NaN neither; the
// peak keeps the largest |x| that is not NaN (MAXPS hands back its second operand when the first is NaN).
struct Lanes {
    float added[kLanes] = {};
    float mix[kLanes] = {};
    float peak = 0.0f;
};

// A steady-gain group bus into the mix: out = out + in * gain (kStore: 0 + in * gain, the first group into
// an uncleared mix), metering what it adds (kMeter) and scanning the mix it leaves (kScan). When the pass
// both stores and meters, the mix's samples are what was added (or +0 for -0), so their squares are too.
// kVoice: `in` is a lone voice's samples, and the bus it would have written, 0 + in * voiceGain, is worked
// out on the way instead of read.
template <bool kStore, bool kMeter, bool kScan, bool kVoice>
Pass AddSteady(float* __restrict out, const float* __restrict in, size_t samples, float gain, float voiceGain,
               float ceiling) {
    constexpr bool kMixIsAdded = kStore && kMeter;
    const auto bus = [in, voiceGain](size_t at) { return kVoice ? 0.0f + in[at] * voiceGain : in[at]; };
    Lanes lanes;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 g = _mm_set1_ps(gain), vg = _mm_set1_ps(voiceGain);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const auto busAt = [in, vg](size_t at) {
        const __m128 x = _mm_loadu_ps(in + at);
        return kVoice ? _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(x, vg)) : x;
    };
    __m128 added0 = _mm_setzero_ps(), added1 = _mm_setzero_ps(), mix0 = _mm_setzero_ps(),
           mix1 = _mm_setzero_ps(), peak = _mm_setzero_ps();
    for (; i + kLanes <= samples; i += kLanes) {
        const __m128 v0 = _mm_mul_ps(busAt(i), g);
        const __m128 v1 = _mm_mul_ps(busAt(i + 4), g);
        const __m128 o0 = _mm_add_ps(kStore ? _mm_setzero_ps() : _mm_loadu_ps(out + i), v0);
        const __m128 o1 = _mm_add_ps(kStore ? _mm_setzero_ps() : _mm_loadu_ps(out + i + 4), v1);
        _mm_storeu_ps(out + i, o0);
        _mm_storeu_ps(out + i + 4, o1);
        if constexpr (kMeter) {
            added0 = _mm_add_ps(added0, _mm_mul_ps(v0, v0));
            added1 = _mm_add_ps(added1, _mm_mul_ps(v1, v1));
        }
        if constexpr (kScan) {
            if constexpr (!kMixIsAdded) {
                mix0 = _mm_add_ps(mix0, _mm_mul_ps(o0, o0));
                mix1 = _mm_add_ps(mix1, _mm_mul_ps(o1, o1));
            }
            peak = _mm_max_ps(_mm_and_ps(o0, magnitude), peak);
            peak = _mm_max_ps(_mm_and_ps(o1, magnitude), peak);
        }
    }
    _mm_storeu_ps(lanes.added, added0);
    _mm_storeu_ps(lanes.added + 4, added1);
    _mm_storeu_ps(lanes.mix, mix0);
    _mm_storeu_ps(lanes.mix + 4, mix1);
    float peaks[4];
    _mm_storeu_ps(peaks, peak);
    for (const float p : peaks) lanes.peak = std::max(lanes.peak, p);
#else
    for (; i + kLanes <= samples; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k) {
            const float v = bus(i + k) * gain;
            const float o = (kStore ? 0.0f : out[i + k]) + v;
            out[i + k] = o;
            lanes.added[k] += v * v;
            lanes.mix[k] += o * o;
            if (std::abs(o) > lanes.peak)
                lanes.peak = std::abs(o);
        }
#endif
    bool beyond = lanes.peak > ceiling;
    for (; i < samples; ++i) {
        const float v = bus(i) * gain;
        const float o = (kStore ? 0.0f : out[i]) + v;
        out[i] = o;
        lanes.added[0] += v * v;
        lanes.mix[0] += o * o;
        beyond |= std::abs(o) > ceiling;
    }
    Pass pass;
    if constexpr (kMeter)
        pass.added = Total(lanes.added);
    if constexpr (kScan) {
        pass.scanned = true;
        pass.mix = kMixIsAdded ? pass.added : Total(lanes.mix);
        pass.beyond = beyond;
    }
    return pass;
}

using Steady = Pass (*)(float*, const float*, size_t, float, float, float);
template <bool kVoice>
constexpr Steady kSteady[8] = {AddSteady<false, false, false, kVoice>, AddSteady<false, false, true, kVoice>,
                               AddSteady<false, true, false, kVoice>,  AddSteady<false, true, true, kVoice>,
                               AddSteady<true, false, false, kVoice>,  AddSteady<true, false, true, kVoice>,
                               AddSteady<true, true, false, kVoice>,   AddSteady<true, true, true, kVoice>};
int SteadyKind(bool store, bool meter, bool scan) {
    return (store ? 4 : 0) + (meter ? 2 : 0) + (scan ? 1 : 0);
}

// A group's bus into the mix at its gain (ramped as in AddAtGain). `store`: the mix holds nothing yet this
// block (uncleared). A steady gain meters and scans in the same pass; a ramp only meters.
Pass AddBus(float* out, const float* in, int frames, float from, float to, bool store, bool meter, bool scan,
            float ceiling) {
    const size_t samples = static_cast<size_t>(frames) * AudioSystem::kChannels;
    if (from == to)
        return kSteady<false>[SteadyKind(store, meter, scan)](out, in, samples, from, 1.0f, ceiling);
    if (!store) {
        Pass pass;
        pass.added =
            meter ? AddAtGain<true>(out, in, frames, from, to) : AddAtGain<false>(out, in, frames, from, to);
        return pass;
    }
    float sum[kLanes] = {};
    const float step = to - from, n = static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const float gain = from + step * static_cast<float>(i + 1) / n;
        const float l = in[2 * i] * gain, r = in[2 * i + 1] * gain;
        out[2 * i] = 0.0f + l;
        out[2 * i + 1] = 0.0f + r;
        sum[0] += l * l;
        sum[1] += r * r;
    }
    Pass pass;
    if (meter)
        pass.added = Total(sum);
    return pass;
}

// The master meter's sum of squares (as SumOfSquares) and Beyond, in one pass.
bool ScanMix(const float* x, size_t samples, float ceiling, double& sumOfSquares) {
    float sum[kLanes] = {};
    float peak = 0.0f;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 sum0 = _mm_setzero_ps(), sum1 = _mm_setzero_ps(), top = _mm_setzero_ps();
    for (; i + kLanes <= samples; i += kLanes) {
        const __m128 x0 = _mm_loadu_ps(x + i), x1 = _mm_loadu_ps(x + i + 4);
        sum0 = _mm_add_ps(sum0, _mm_mul_ps(x0, x0));
        sum1 = _mm_add_ps(sum1, _mm_mul_ps(x1, x1));
        top = _mm_max_ps(_mm_and_ps(x0, magnitude), top);
        top = _mm_max_ps(_mm_and_ps(x1, magnitude), top);
    }
    _mm_storeu_ps(sum, sum0);
    _mm_storeu_ps(sum + 4, sum1);
    float tops[4];
    _mm_storeu_ps(tops, top);
    for (const float t : tops) peak = std::max(peak, t);
#endif
    bool beyond = peak > ceiling;
    for (; i + kLanes <= samples; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k) {
            sum[k] += x[i + k] * x[i + k];
            beyond |= std::abs(x[i + k]) > ceiling;
        }
    for (; i < samples; ++i) {
        sum[0] += x[i] * x[i];
        beyond |= std::abs(x[i]) > ceiling;
    }
    sumOfSquares = Total(sum);
    return beyond;
}

}  // namespace

void AudioSystem::MixBlock(float* out, int frames, bool fast) {
    const size_t groups = std::min(mixer_.groupCount(), static_cast<size_t>(kMaxGroups));
    const size_t samples = static_cast<size_t>(frames) * kChannels;
    // A group's bus is cleared only when a voice is about to play into it; a group nothing plays into this
    // block (and whose low-pass has no tail left) costs nothing further.
    std::array<bool, kMaxGroups> fed{};

    // First where each voice goes and at what gains. Generators that are made side by side are made here,
    // all of a kind at once; the voices are then added to their buses in their own order, as always.
    struct Plan {
        size_t voice;
        int group;
        float left, right;
        const float* made;
    };
    std::array<Plan, kMaxVoices> plans;  // the voices mixed this block, in their order: the first `planned`
    int planned = 0;
    std::array<int, kMaxGroups> voicesIn{};
    std::array<AudioGenerator*, kTogether> batch{};
    std::array<float*, kTogether> batchOut{};
    std::array<AudioGenerator::Together, kTogether> batchKind{};
    int batched = 0;
    if (fast)
        while (voiceEnd_ > 0 && !voices_[voiceEnd_ - 1].active) --voiceEnd_;
    const size_t end = fast ? voiceEnd_ : voices_.size();
    for (size_t i = 0; i < end; ++i) {
        Voice& v = voices_[i];
        if (!v.active || v.paused || !v.owner)
            continue;
        if (v.generator && v.generator->Resting()) {
            v.generator->Skip(frames, rate_);  // nothing to hear: no placement, no group, no samples
            continue;
        }
        const AudioSource& source = *v.owner;
        int group = mixer_.GroupIndex(source.outputAudioMixerGroup);
        if (group < 0 || group >= static_cast<int>(groups))
            group = 0;
        float left = 1.0f, right = 1.0f;
        Placement(source, left, right);
        const float level = source.volume() * v.scale;
        Plan& plan = plans[static_cast<size_t>(planned++)];
        plan = {i, group, level * left, level * right, nullptr};
        ++voicesIn[static_cast<size_t>(group)];
        if (!v.generator || batched == kTogether)
            continue;
        const AudioGenerator::Together kind = v.generator->together();
        const float fromL = v.started ? v.gainL : plan.left, fromR = v.started ? v.gainR : plan.right;
        const bool silent = fromL == 0.0f && fromR == 0.0f && plan.left == 0.0f && plan.right == 0.0f;
        if (!kind || silent || v.generator->Resting())
            continue;
        float* to = together_[static_cast<size_t>(batched)].data();
        batch[static_cast<size_t>(batched)] = v.generator;
        batchOut[static_cast<size_t>(batched)] = to;
        batchKind[static_cast<size_t>(batched)] = kind;
        plan.made = to;
        ++batched;
    }
    // Each kind's generators in one call, in voice order.
    std::array<bool, kTogether> done{};
    for (int first = 0; first < batched; ++first) {
        if (done[static_cast<size_t>(first)])
            continue;
        std::array<AudioGenerator*, kTogether> same{};
        std::array<float*, kTogether> sameOut{};
        int count = 0;
        for (int k = first; k < batched; ++k)
            if (batchKind[static_cast<size_t>(k)] == batchKind[static_cast<size_t>(first)]) {
                done[static_cast<size_t>(k)] = true;
                same[static_cast<size_t>(count)] = batch[static_cast<size_t>(k)];
                sameOut[static_cast<size_t>(count)] = batchOut[static_cast<size_t>(k)];
                ++count;
            }
        batchKind[static_cast<size_t>(first)](same.data(), sameOut.data(), count, frames, rate_);
    }

    // A voice alone in its group, at one steady gain through the block, with the group at a steady gain and
    // no low-pass, goes straight into the mix: its bus would only hold 0 + x * gain.
    struct Direct {
        const float* samples = nullptr;
        float gain = 0.0f;
    };
    std::array<Direct, kMaxGroups> direct{};
    for (int p = 0; p < planned; ++p) {
        const Plan& plan = plans[static_cast<size_t>(p)];
        const auto group = static_cast<size_t>(plan.group);
        float* bus = buses_[group].data();
        const bool fresh = !fed[group];
        fed[group] = true;
        if (fresh && !fast)
            std::fill_n(bus, samples, 0.0f);
        Voice& v = voices_[plan.voice];
        if (fast && voicesIn[group] == 1 && busGain_[group] == groupGain_[group] && !lowPassOn_[group] &&
            !LowPassOn(group)) {
            Direct& d = direct[group];
            d.samples = WholeBlock(v, frames, plan.left, plan.right, plan.made, d.gain);
            if (d.samples)
                continue;
        }
        MixVoice(v, bus, frames, plan.left, plan.right, plan.made, fresh && fast);
    }

    const auto meter = [&](size_t g, double sum) {
        Meter& m = meters_[g];
        m.blockSum[static_cast<size_t>(m.next)] = sum;
        m.blockFrames[static_cast<size_t>(m.next)] = frames;
        m.next = (m.next + 1) % static_cast<int>(m.blockSum.size());
    };
    // Each group's bus through its low-pass and at its gain (ramped from the last block's), summed into the
    // mix and metered.
    double mixSum = 0.0;  // the master meter's, once `scanned`
    bool scanned = false, beyond = false;
    if (!fast) {
        std::fill_n(out, samples, 0.0f);
        for (size_t g = 0; g < groups; ++g) {
            const float target = mixer_.GroupGainAt(g);
            const float from = busGain_[g];
            busGain_[g] = target;
            const bool sounding = LowPass(g, buses_[g].data(), frames, fed[g]);
            double sum = 0.0;
            if (sounding) {
                // Master's meter is set from the whole mix below, so its own bus needs no sum here.
                sum = g == 0 ? AddAtGain<false>(out, buses_[g].data(), frames, from, target)
                             : AddAtGain<true>(out, buses_[g].data(), frames, from, target);
            }
            meter(g, sum);
        }
        beyond = Beyond(out, samples, kCeiling);
    } else {
        // The groups' low-passes first (each works on its own bus), so the last group to sound is known:
        // its pass leaves the finished mix and measures it on the way.
        std::array<bool, kMaxGroups> sounding{};
        size_t last = groups;
        for (size_t g = 0; g < groups; ++g) {
            if (const float* x = direct[g].samples) {
                // What the open filter keeps of the bus: its last frame.
                const float l = 0.0f + x[2 * frames - 2] * direct[g].gain;
                const float r = 0.0f + x[2 * frames - 1] * direct[g].gain;
                lowPass_[g] = {l, r, l, r};
                KeepFinite(lowPass_[g]);
                sounding[g] = true;
            } else {
                sounding[g] = LowPass(g, buses_[g].data(), frames, fed[g]);
            }
            if (sounding[g])
                last = g;
        }
        bool first = true;
        for (size_t g = 0; g < groups; ++g) {
            const float target = groupGain_[g];
            const float from = busGain_[g];
            busGain_[g] = target;
            double sum = 0.0;
            if (sounding[g]) {
                // Master's meter is set from the whole mix below, so its own bus needs no sum here.
                const Pass pass = direct[g].samples
                                      ? kSteady<true>[SteadyKind(first, g != 0, g == last)](
                                            out, direct[g].samples, samples, target, direct[g].gain, kCeiling)
                                      : AddBus(out, buses_[g].data(), frames, from, target, first, g != 0,
                                               g == last, kCeiling);
                first = false;
                sum = pass.added;
                if (pass.scanned) {
                    mixSum = pass.mix;
                    beyond = pass.beyond;
                    scanned = true;
                }
            }
            meter(g, sum);
        }
        if (first) {
            std::fill_n(out, samples, 0.0f);  // nothing sounds
            scanned = true;
        } else if (!scanned) {
            beyond = ScanMix(out, samples, kCeiling, mixSum);
            scanned = true;
        }
    }
    // A sample that is no number or infinite (a generator gone wrong) is heard as silence: let through, it
    // would reach the device, and the limiter's envelope would keep an infinite peak and hold every later
    // sound at nothing. Any such sample shows in the mix's sum of squares, which the meter needs anyway.
    if (!scanned) {
        mixSum = SumOfSquares(out, samples);
        scanned = true;
    }
    if (!std::isfinite(mixSum)) {
        for (size_t i = 0; i < samples; ++i)
            if (!std::isfinite(out[i]))
                out[i] = 0.0f;
        beyond = Beyond(out, samples, kCeiling);
        mixSum = SumOfSquares(out, samples);
    }
    // A limiter on the whole mix: many loud sounds at once are held under full scale instead of clipping.
    // Below the ceiling it changes nothing; above, the gain drops at once and recovers over a fifth of a
    // second. While the envelope and every peak of the block stay under the ceiling, no sample is touched and
    // the envelope's exact value does not matter: the first peak over the ceiling sets it afresh.
    if (limiter_ > kCeiling || beyond) {
        scanned = false;  // the mix changes
        const float release = std::exp(-1.0f / (0.2f * static_cast<float>(rate_)));
        for (int i = 0; i < frames; ++i) {
            const float peak = std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1]));
            limiter_ = std::max(peak, limiter_ * release);
            if (limiter_ > kCeiling) {
                const float gain = kCeiling / limiter_;
                out[2 * i] *= gain;
                out[2 * i + 1] *= gain;
            }
        }
    }
    // Master's meter reads the whole mix (its own bus carries only sources sent to Master).
    Meter& master = meters_[0];
    const size_t last =
        static_cast<size_t>((master.next + master.blockSum.size() - 1) % master.blockSum.size());
    master.blockSum[last] = scanned ? mixSum : SumOfSquares(out, samples);
}

bool AudioSystem::LowPass(size_t group, float* bus, int frames, bool fed) {
    // Two one-pole stages (12 dB an octave). When the mix lets everything through, the stages only follow
    // the signal; the block where the filter comes in or goes out blends between the two, so neither jumps.
    std::array<float, 4>& z = lowPass_[group];
    const float hz = std::min(mixer_.GroupLowPassHz(group), AudioMixer::kOpenLowPassHz);
    const bool on = LowPassOn(group);
    const bool was = lowPassOn_[group];
    lowPassOn_[group] = on;
    if (frames <= 0)
        return false;
    if (!fed) {
        // Nothing played into the bus: silence in, and silence out once the stages have come to rest.
        if ((!on && !was) || z == std::array<float, 4>{}) {
            z = {};
            return false;
        }
        std::fill_n(bus, static_cast<size_t>(frames) * kChannels, 0.0f);
    }
    if (!on && !was) {
        z = {bus[2 * frames - 2], bus[2 * frames - 1], bus[2 * frames - 2], bus[2 * frames - 1]};
        KeepFinite(z);
        return true;
    }
    const size_t samples = static_cast<size_t>(frames) * kChannels;
    if (on != was)
        std::copy_n(bus, samples, scratch_.begin());
    const float a = 1.0f - std::exp(-6.2831853f * hz / static_cast<float>(rate_));
    for (int i = 0; i < frames; ++i)
        for (size_t c = 0; c < kChannels; ++c) {
            float& x = bus[2 * static_cast<size_t>(i) + c];
            z[c] += (x - z[c]) * a;
            z[c + 2] += (z[c] - z[c + 2]) * a;
            x = z[c + 2];
        }
    KeepFinite(z);
    if (on != was)
        for (int i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i + 1) / static_cast<float>(frames);
            const float wet = on ? t : 1.0f - t;
            for (size_t c = 0; c < kChannels; ++c) {
                const size_t at = 2 * static_cast<size_t>(i) + c;
                bus[at] = scratch_[at] + (bus[at] - scratch_[at]) * wet;
            }
        }
    return true;
}

bool AudioSystem::LowPassOn(size_t group) const {
    return std::min(mixer_.GroupLowPassHz(group), AudioMixer::kOpenLowPassHz) <
           AudioMixer::kOpenLowPassHz * 0.95f;
}

double AudioSystem::ClipStep(const Voice& v) const {
    return std::max(0.0, static_cast<double>(std::isfinite(v.owner->pitch) ? v.owner->pitch : 1.0f) *
                             v.clip->rate() / rate_);
}

const float* AudioSystem::WholeBlock(Voice& v, int frames, float targetL, float targetR, const float* made,
                                     float& gain) {
    // One gain on both sides through the whole block, and not silent (a silent voice adds nothing).
    const float fromL = v.started ? v.gainL : targetL, fromR = v.started ? v.gainR : targetR;
    if (!(fromL == targetL && fromR == targetR && fromL == fromR) || fromL == 0.0f)
        return nullptr;
    const float* samples = made;
    if (v.generator) {
        if (!made)
            return nullptr;
    } else {
        // A clip at its own rate that neither ends nor wraps inside the block.
        const AudioClip& clip = *v.clip;
        const long length = clip.frames();
        if (length <= 0 || ClipStep(v) != 1.0 || v.position != std::floor(v.position))
            return nullptr;
        const auto at = static_cast<long>(v.position);
        if (at >= length || length - at < frames)
            return nullptr;
        const long last = at + frames + 1;
        clip.Await(last >= length ? length - 1 : last);
        samples = clip.data() + 2 * at;
        v.position = static_cast<double>(at + frames);
    }
    v.started = true;
    v.gainL = targetL;
    v.gainR = targetR;
    gain = fromL;
    return samples;
}

void AudioSystem::MixVoice(Voice& v, float* bus, int frames, float targetL, float targetR, const float* made,
                           bool fresh) {
    if (!v.started) {
        v.started = true;
        v.gainL = targetL;
        v.gainR = targetR;
    }
    const float fromL = v.gainL, fromR = v.gainR;
    v.gainL = targetL;
    v.gainR = targetR;
    const bool silent = fromL == 0.0f && fromR == 0.0f && targetL == 0.0f && targetR == 0.0f;
    const float inv = 1.0f / static_cast<float>(frames);
    // A fresh bus is written whole where this voice's samples cover the block, and cleared where they may
    // not.
    const auto clear = [&] {
        if (fresh)
            std::fill_n(bus, static_cast<size_t>(frames) * kChannels, 0.0f);
        fresh = false;
    };

    if (v.generator) {
        if (made) {
            AddVoice(bus, made, frames, 0, inv, fromL, targetL, fromR, targetR, !plain_, fresh);
            return;
        }
        if (silent || v.generator->Resting()) {
            clear();
            v.generator->Skip(frames, rate_);
            return;
        }
        v.generator->Generate(scratch_.data(), frames, rate_);
        AddVoice(bus, scratch_.data(), frames, 0, inv, fromL, targetL, fromR, targetR, !plain_, fresh);
        return;
    }

    const AudioClip& clip = *v.clip;
    const long length = clip.frames();
    const double step = ClipStep(v);
    const bool loops = !v.oneShot && v.owner->loop;
    if (length <= 0 || step <= 0.0) {
        clear();
        if (length <= 0)
            v = Voice{};
        return;
    }
    // A clip still decoding in the background: wait for the frames this block reads (all of them when the
    // block runs into the end).
    const double last = v.position + step * static_cast<double>(frames) + 1.0;
    clip.Await(last >= static_cast<double>(length) ? length - 1 : static_cast<long>(last));
    const float* data = clip.data();
    if (step == 1.0 && v.position == std::floor(v.position)) {
        // At the clip's own rate (the music, most effects): a copy with the ramped gain, no interpolation.
        long at = static_cast<long>(v.position);
        if (fresh && !silent && at < length && length - at >= frames) {
            AddVoice(bus, data + 2 * at, frames, 0, inv, fromL, targetL, fromR, targetR, !plain_, true);
            v.position = static_cast<double>(at + frames);
            return;
        }
        clear();
        int i = 0;
        while (i < frames) {
            if (at >= length) {
                if (!loops) {
                    v = Voice{};
                    return;
                }
                at %= length;
            }
            const int run = static_cast<int>(std::min<long>(frames - i, length - at));
            if (!silent)
                AddVoice(bus + 2 * i, data + 2 * at, run, i, inv, fromL, targetL, fromR, targetR, !plain_);
            at += run;
            i += run;
        }
        v.position = static_cast<double>(at);
        return;
    }
    clear();
    for (int i = 0; i < frames; ++i) {
        if (v.position >= static_cast<double>(length)) {
            if (!loops) {
                v = Voice{};
                return;
            }
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
        const long at = static_cast<long>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(at));
        // The next frame wraps to the start on a looping clip, so the join is as smooth as the clip.
        const long next = at + 1 < length ? at + 1 : (loops ? 0 : at);
        const float l = data[2 * at] + (data[2 * next] - data[2 * at]) * frac;
        const float r = data[2 * at + 1] + (data[2 * next + 1] - data[2 * at + 1]) * frac;
        if (!silent) {
            const float t = static_cast<float>(i + 1) * inv;
            bus[2 * i] += l * (fromL + (targetL - fromL) * t);
            bus[2 * i + 1] += r * (fromR + (targetR - fromR) * t);
        }
        v.position += step;
    }
}

float AudioSystem::LevelDb(std::string_view group) const {
    const int index = mixer_.GroupIndex(group);
    if (index < 0 || index >= kMaxGroups)
        return kSilentLevelDb;
    const Meter& m = meters_[static_cast<size_t>(index)];
    double sum = 0.0;
    long frames = 0;
    for (size_t i = 0; i < m.blockSum.size(); ++i) {
        sum += m.blockSum[i];
        frames += m.blockFrames[i];
    }
    if (frames == 0 || sum <= 0.0)
        return kSilentLevelDb;
    const double meanSquare = sum / (static_cast<double>(frames) * kChannels);
    return std::max(kSilentLevelDb, static_cast<float>(10.0 * std::log10(meanSquare)));
}

void AudioSystem::EndFrame() {
    int frames = 0;
    if (audible_) {
        // A real device sets the pace: top the ring up to the same distance ahead of it every frame.
        const auto filled = static_cast<long>(written_.load(std::memory_order_acquire) -
                                              read_.load(std::memory_order_acquire));
        frames = static_cast<int>(std::max(0L, kAheadFrames - filled));
    } else {
        // Silent, the game's own clock sets the pace (steady in headless runs and tests).
        owed_ += static_cast<double>(Time::unscaledDeltaTime()) * rate_;
        frames = static_cast<int>(owed_);
        owed_ -= frames;
    }
    frames = std::min(frames, kRingFrames);
    if (frames <= 0)
        return;
    if (frame_.size() < static_cast<size_t>(kRingFrames) * kChannels)
        frame_.resize(static_cast<size_t>(kRingFrames) * kChannels);  // once, the first frame
    Mix(frame_.data(), frames);
    if (audible_)
        Push(frame_.data(), frames);
}

void AudioSystem::Push(const float* samples, int frames) {
    const std::uint64_t w = written_.load(std::memory_order_relaxed);
    const std::uint64_t r = read_.load(std::memory_order_acquire);
    frames = std::min<int>(frames, static_cast<int>(kRingFrames - (w - r)));
    for (int i = 0; i < frames; ++i) {
        const size_t at = static_cast<size_t>((w + static_cast<std::uint64_t>(i)) % kRingFrames) * kChannels;
        ring_[at] = samples[2 * i];
        ring_[at + 1] = samples[2 * i + 1];
    }
    written_.store(w + static_cast<std::uint64_t>(frames), std::memory_order_release);
}

void AudioSystem::DeviceCallback(void* userdata, std::uint8_t* stream, int bytes) {
    auto& self = *static_cast<AudioSystem*>(userdata);
    float* out = reinterpret_cast<float*>(stream);
    const int channels = self.deviceChannels_;
    const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    const std::uint64_t r = self.read_.load(std::memory_order_relaxed);
    const std::uint64_t w = self.written_.load(std::memory_order_acquire);
    const int available =
        static_cast<int>(std::min<std::uint64_t>(w - r, static_cast<std::uint64_t>(frames)));
    for (int i = 0; i < frames; ++i) {
        float l = 0.0f, rr = 0.0f;
        if (i < available) {
            const size_t at =
                static_cast<size_t>((r + static_cast<std::uint64_t>(i)) % kRingFrames) * kChannels;
            l = self.ring_[at];
            rr = self.ring_[at + 1];
        }
        float* frame = out + static_cast<ptrdiff_t>(i) * channels;
        if (channels == 1) {
            frame[0] = 0.5f * (l + rr);
        } else {
            frame[0] = l;
            frame[1] = rr;
            for (int c = 2; c < channels; ++c) frame[c] = 0.0f;
        }
    }
    self.read_.store(r + static_cast<std::uint64_t>(available), std::memory_order_release);
}

void AudioSystem::StartRecording() {
    recorded_.clear();
    recording_ = true;
}

bool AudioSystem::StopRecording(const std::filesystem::path& file) {
    recording_ = false;
    const auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto put16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(recorded_.size() * sizeof(std::int16_t));
    std::string wav = "RIFF";
    put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, kChannels);
    put32(wav, static_cast<std::uint32_t>(rate_));
    put32(wav, static_cast<std::uint32_t>(rate_ * kChannels * 2));
    put16(wav, kChannels * 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, dataBytes);
    for (const std::int16_t s : recorded_) put16(wav, static_cast<std::uint16_t>(s));
    recorded_.clear();
    recorded_.shrink_to_fit();
    return Storage::WriteTextAtomic(file, wav);
}

void AudioSystem::Reset() {
    for (Voice& v : voices_) v = Voice{};
    voiceEnd_ = 0;
    busGain_.fill(0.0f);
    lowPass_ = {};
    lowPassOn_ = {};
    meters_ = {};
    limiter_ = 0.0f;
    owed_ = 0.0;
    recording_ = false;
    recorded_.clear();
}

}  // namespace engine
