#include "engine/vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"

namespace engine {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kTable = 2048;  // one table spans two firings, so half orders (the engine's unevenness) fit
constexpr float kSpeedOfSound = 343.0f;
constexpr float kMaxTrafficRpm = 4500.0f;
constexpr float kGlideSeconds = 0.015f;  // how fast the tone follows the revs
constexpr float kLetGoLevel = 0.3f;
constexpr float kVoiceFadeSeconds = 0.12f;  // a car joining or leaving the heard set
constexpr float kKeepVoice = 1.3f;  // a voiced car stays until another is this much louder (no flapping)

// Engine cycles: `soft` off the throttle (a round tone, few harmonics), `hard` under load (rich, rasping).
// Harmonic h of the table is h/2 of the firing frequency.
struct Tables {
    std::array<float, kTable + 1> soft{}, hard{};
    // Per index: soft, its step to the next entry, hard, its step, as the interpolation computes them;
    // read four at a time by cars made side by side.
    struct Row {
        float soft, softStep, hard, hardStep;
    };
    std::array<Row, kTable> rows{};
    Tables() {
        const float softAmp[] = {0.25f, 1.0f, 0.12f, 0.45f, 0.05f, 0.2f, 0.0f, 0.1f, 0.0f, 0.05f};
        std::uint32_t seed = 12345u;
        const auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 16777216.0;
        };
        for (int h = 1; h <= 28; ++h) {
            const double phase = random() * kTau;
            const float s = h <= 10 ? softAmp[h - 1] : 0.0f;
            // Under load the firing harmonics fall off slowly and the half orders stay strong.
            const float hardAmp = (h % 2 == 0 ? 1.0f : 0.45f) / std::pow(static_cast<float>(h) / 2.0f, 0.75f);
            for (int i = 0; i <= kTable; ++i) {
                const double w = std::sin(kTau * h * i / kTable + phase);
                soft[static_cast<size_t>(i)] += static_cast<float>(s * w);
                hard[static_cast<size_t>(i)] += static_cast<float>(hardAmp * w);
            }
        }
        for (auto* table : {&soft, &hard}) {
            float peak = 1e-6f;
            for (float v : *table) peak = std::max(peak, std::abs(v));
            for (float& v : *table) v /= peak;
        }
        for (size_t i = 0; i < kTable; ++i)
            rows[i] = {soft[i], soft[i + 1] - soft[i], hard[i], hard[i + 1] - hard[i]};
    }
};

// One turn of a sine, for the tyres' squeal (read with interpolation instead of calling sin per sample).
struct Sine {
    static constexpr int kSize = 1024;
    std::array<float, kSize + 1> wave{};
    Sine() {
        for (int i = 0; i <= kSize; ++i)
            wave[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTau * i / kSize));
    }
    float operator()(double phase) const {
        const double at = phase * kSize;
        const int index = std::min(static_cast<int>(at), kSize - 1);
        const float frac = static_cast<float>(at - index);
        return wave[static_cast<size_t>(index)] +
               (wave[static_cast<size_t>(index) + 1] - wave[static_cast<size_t>(index)]) * frac;
    }
};

const Sine& SineTable() {
    static const Sine sine;
    return sine;
}

const Tables& EngineTables() {
    static const Tables tables;
    return tables;
}

// One-pole smoothing coefficient for a time constant, per sample.
float Coefficient(float seconds, int rate) {
    return 1.0f - std::exp(-1.0f / (std::max(seconds, 1e-4f) * static_cast<float>(rate)));
}
float LowPassCoefficient(float hz, int rate) {
    return 1.0f - std::exp(-static_cast<float>(kTau) * hz / static_cast<float>(rate));
}

}  // namespace

void VehicleSound::Awake() {
    EngineTables();  // built once, before the first sample is asked for
    SineTable();
    if (placed_.capacity() == 0)
        placed_.reserve(64);  // cars switched on and off while driving never allocate
    vehicle_ = gameObject().GetComponent<VehicleController>();
    source_ = gameObject().GetComponent<AudioSource>();
    if (!source_)
        source_ = &gameObject().AddComponent<AudioSource>();
    source_->generator = this;
    source_->outputAudioMixerGroup = VehicleManager::mixerGroup();
    source_->spatialBlend = placed ? 1.0f : 0.0f;
    source_->minDistance = 6.0f;
    source_->maxDistance = 90.0f;
    source_->Play();
}

void VehicleSound::OnEnable() {
    if (!listed_) {
        placed_.push_back(this);
        listed_ = true;
        choiceStale_ = true;
    }
}

void VehicleSound::OnDisable() {
    Unlist();
}

void VehicleSound::OnDestroy() {
    Unlist();
}

void VehicleSound::Unlist() {
    if (!listed_)
        return;
    listed_ = false;
    voiced_ = false;
    voiceGain_ = 0.0f;
    pending_ = false;
    const auto at = std::find(placed_.begin(), placed_.end(), this);
    if (at != placed_.end()) {
        *at = placed_.back();
        placed_.pop_back();
    }
    choiceStale_ = true;
}

void VehicleSound::ChooseVoices() {
    // The loudest few, a voiced car counting a little louder so that two cars at about the same distance do
    // not trade places every frame.
    choiceStale_ = false;
    const auto score = [](const VehicleSound* s) { return s->loudness_ * (s->voiced_ ? kKeepVoice : 1.0f); };
    const size_t n = placed_.size();
    static std::array<bool, 256> chosen{};
    for (size_t i = 0; i < n && i < chosen.size(); ++i) {
        const VehicleSound* s = placed_[i];
        int louder = 0;
        const float mine = score(s);
        for (size_t j = 0; j < n; ++j)
            if (j != i) {
                const float other = score(placed_[j]);
                louder += other > mine || (other == mine && j < i);
            }
        chosen[i] = s->loudness_ > 0.0f && louder < kTrafficVoices;
    }
    for (size_t i = 0; i < n; ++i) placed_[i]->voiced_ = i < chosen.size() && chosen[i];
}

bool VehicleSound::voiced() {
    if (!placed)
        return true;
    if (choiceStale_)
        ChooseVoices();
    return listed_ && voiced_;
}

bool VehicleSound::Resting() {
    return placed && !voiced() && voiceGain_ <= 0.0f;
}

void VehicleSound::Update() {
    const float dt = Time::deltaTime();
    const glm::dvec3 position = vehicle_ ? vehicle_->PrecisePosition() : glm::dvec3(transform().position());
    if (source_ && source_->outputAudioMixerGroup != VehicleManager::mixerGroup())
        source_->outputAudioMixerGroup = VehicleManager::mixerGroup();
    if (source_)
        source_->spatialBlend = placed ? 1.0f : 0.0f;

    // The frame's velocity: the body's where there is one (a car placed ahead in one jump is not fast).
    glm::vec3 velocity(0.0f);
    if (auto* body = gameObject().GetComponent<Rigidbody>(); body && body->body())
        velocity = body->velocity();
    else if (hasLast_ && dt > 0.0f)
        velocity = glm::vec3((position - lastPosition_) / static_cast<double>(dt));
    lastPosition_ = position;
    hasLast_ = true;
    const float speed = std::min(glm::length(velocity), 120.0f);

    if (vehicle_) {
        target_.rpm = vehicle_->EngineRpm();
        target_.throttle = vehicle_->controllable ? std::clamp(vehicle_->throttleInput(), 0.0f, 1.0f) : 0.0f;
        float skid = 0.0f;
        for (const VehicleWheel& w : vehicle_->Wheels())
            if (w.grounded)
                skid = std::max(skid, w.slip);
        const float sideways = std::abs(glm::dot(velocity, transform().right()));
        const float sliding = std::max(std::clamp((skid - 0.25f) / 0.5f, 0.0f, 1.0f),
                                       std::clamp((sideways - 1.5f) / 4.0f, 0.0f, 1.0f));
        target_.slip = sliding * std::clamp(speed / 6.0f, 0.0f, 1.0f);
        // A car nobody drives any more (the player's after a crash) only murmurs at idle under what follows.
        target_.level = !vehicle_->engineRunning ? 0.0f : vehicle_->controllable ? 1.0f : kLetGoLevel;
    } else {
        target_.rpm = std::min(idleRpm + cruiseRpmPerKmh * speed * 3.6f, kMaxTrafficRpm);
        target_.throttle = 0.35f;
        target_.slip = 0.0f;
        target_.level = 1.0f;
    }

    // A car passing the listener: the pitch follows how fast the distance between them changes.
    target_.doppler = 1.0f;
    const AudioListener* listener = AudioListener::active();
    if (placed && listener) {
        const float distance = glm::length(transform().position() - listener->transform().position());
        if (lastListenerDistance_ >= 0.0f && dt > 0.0f) {
            const float closing = (distance - lastListenerDistance_) / dt;
            target_.doppler = std::clamp(kSpeedOfSound / (kSpeedOfSound + closing), 0.8f, 1.25f);
        } else {
            target_.doppler = dt > 0.0f ? target_.doppler : state().doppler;
        }
        if (dt > 0.0f)
            lastListenerDistance_ = distance;
    }
    if (Time::timeScale <= 0.0f) {
        target_.level = 0.0f;  // a frozen car makes no sound
        target_.slip = 0.0f;
    }

    // How loud the listener hears it (the output's own fall-off), for choosing the cars that are voiced.
    if (placed) {
        float heard = 0.0f;
        if (listener && source_) {
            const float distance = glm::length(transform().position() - listener->transform().position());
            const float near = std::max(source_->minDistance, 0.01f);
            const float far = std::max(source_->maxDistance, near + 0.01f);
            heard = distance <= near ? 1.0f
                                     : std::clamp((far - distance) / (far - near), 0.0f, 1.0f) *
                                           (near / std::max(distance, near));
        }
        loudness_ = heard * std::clamp(volume, 0.0f, 1.0f) * std::max(target_.level, level_);
        choiceStale_ = true;
    }
}

// The slow parts of the sound (the revs' glide, load, level, slip, the voice's fade, the cycle's unevenness)
// move every kControl made samples, each by the step its time constant gives over that span; the tone,
// the exhaust and the tyres are made sample by sample.
namespace {
constexpr int kControl = 8;
}  // namespace

// The coefficients of a block, at the rate the sound is made at.
struct VehicleSound::Rates {
    double targetHz = 0.0;
    double halfPeriod = 0.0;  // 1 / (2 rate): the phase spans two firings
    float period = 0.0f, gain = 0.0f;
    // per control step
    float glide = 0.0f, loadRate = 0.0f, levelRate = 0.0f, slipRate = 0.0f, jitterRate = 0.0f;
    float voiceStep = 0.0f, voiceTarget = 1.0f;
    float throttle = 0.0f, level = 0.0f, slip = 0.0f;  // where load, level and slip are going
    // per sample
    float exhaustCut = 0.0f, brightness = 0.0f;
};

// What the sound is made from, held in locals for a block (so the loop keeps it in registers).
struct VehicleSound::Synth {
    double phase, hz;
    float load, level, slip, voiceGain, jitter, jitterTarget, exhaust, tone, tyreBand1, tyreBand2;
    double squealPhase;
    std::uint32_t noise;

    float Noise() {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }

    void Control(const Rates& r) {
        hz += (r.targetHz - hz) * r.glide;
        load += (r.throttle - load) * r.loadRate;
        level += (r.level - level) * r.levelRate;
        if (r.level == 0.0f && level < 1e-3f)
            level = 0.0f;  // faded out: silent, not a whisper that never ends
        slip += (r.slip - slip) * r.slipRate;
        if (r.slip == 0.0f && slip < 1e-3f)
            slip = 0.0f;
        // Joining or leaving the heard set: a straight fade, so the set can change without a click.
        if (voiceGain != r.voiceTarget)
            voiceGain = r.voiceTarget > voiceGain ? std::min(voiceGain + r.voiceStep, r.voiceTarget)
                                                  : std::max(voiceGain - r.voiceStep, r.voiceTarget);
        jitter += (jitterTarget - jitter) * r.jitterRate;
    }

    // What stays the same from one control step to the next.
    struct Segment {
        double step;
        float drive, loud;
    };
    Segment Begin(const Rates& r) const {
        const float drive = 0.5f + 1.5f * load;  // how hard the exhaust pulses
        const float loud = (0.45f + 0.55f * load) * level * 0.6f * r.gain * voiceGain;
        return {hz * r.halfPeriod, drive, loud};
    }

    // `count` made samples into `out`, the slow parts held where Control left them.
    void Make(float* out, int count, const Rates& r, const Tables& tables) {
        const auto [step, drive, loud] = Begin(r);
        const bool tyres = slip > 1e-4f;
        for (int k = 0; k < count; ++k) {
            phase += step;
            if (phase >= 1.0) {
                phase -= std::floor(phase);
                jitterTarget = 1.0f + 0.1f * Noise();  // no two engine cycles quite alike
            }
            const double at = phase * kTable;
            const int index = std::min(static_cast<int>(at), kTable - 1);
            const float frac = static_cast<float>(at - static_cast<double>(index));
            const size_t i = static_cast<size_t>(index);
            const float soft = tables.soft[i] + (tables.soft[i + 1] - tables.soft[i]) * frac;
            const float hard = tables.hard[i] + (tables.hard[i + 1] - tables.hard[i]) * frac;
            const float wave = soft + (hard - soft) * load;
            // Exhaust: noise pulsed by the firings, stronger under load.
            exhaust += (Noise() - exhaust) * r.exhaustCut;
            const float raw = wave * jitter + exhaust * std::max(hard, 0.0f) * drive;
            tone += (raw - tone) * r.brightness;
            out[k] = tone * loud;
        }
        if (!tyres)
            return;
        const float squeal = 0.5f * r.gain * voiceGain * slip;
        for (int k = 0; k < count; ++k) {
            constexpr float kSquealHz = 1150.0f;
            const float n = Noise();
            tyreBand1 += (n - tyreBand1) * 0.25f;
            tyreBand2 += (n - tyreBand2) * 0.03f;
            squealPhase += kSquealHz * (1.0f + 0.02f * tyreBand2) * r.period;
            squealPhase -= std::floor(squealPhase);
            out[k] += ((tyreBand1 - tyreBand2) * 0.9f + 0.35f * SineTable()(squealPhase)) * squeal;
        }
    }

    // `count` made samples, a control step before each kControl of them; `phase` counts where the block
    // stands between steps, carried across blocks.
    void Run(float* out, int count, int& due, const Rates& r, const Tables& tables) {
        while (count > 0) {
            if (due == 0) {
                Control(r);
                due = kControl;
            }
            const int n = std::min(count, due);
            Make(out, n, r, tables);
            out += n;
            count -= n;
            due -= n;
        }
    }
};

void VehicleSound::BlockRates(int rate, Rates& r) {
    const bool half = placed && rate >= 16000;
    const int made = half ? rate / 2 : rate;
    const float control = static_cast<float>(made) / kControl;  // control steps a second
    r.halfPeriod = 0.5 / made;
    r.period = 1.0f / static_cast<float>(made);
    r.gain = std::clamp(volume, 0.0f, 1.0f);
    r.targetHz = std::max(target_.rpm, 0.0f) / 60.0 * std::max(cylinders, 1) / 2.0 *
                 static_cast<double>(target_.doppler);
    // The revs glide (a gear change drops them within a few hundredths of a second, never in one step); load
    // and level follow a little slower.
    const auto perStep = [control](float seconds) {
        return 1.0f - std::exp(-1.0f / (std::max(seconds, 1e-4f) * control));
    };
    // These depend on the rate alone: worked out once for each of the two rates sounds are made at.
    struct Steps {
        int made = 0;
        float glide, load, level, slip, jitter;
    };
    static std::array<Steps, 2> known{};
    Steps& steps = known[half ? 1 : 0];
    if (steps.made != made)
        steps = {made,           perStep(kGlideSeconds), perStep(0.08f),
                 perStep(0.04f), perStep(0.06f),         perStep(0.01f)};
    r.glide = steps.glide;
    r.loadRate = steps.load;
    r.levelRate = steps.level;
    r.slipRate = steps.slip;
    r.jitterRate = steps.jitter;
    r.exhaustCut = LowPassCoefficient(900.0f + 0.25f * target_.rpm, made);
    // Brightness opens with the throttle; the load moves slowly, so once a block is enough.
    r.brightness = LowPassCoefficient(1400.0f + 4200.0f * load_, made);
    r.voiceTarget = voiced() ? 1.0f : 0.0f;
    r.voiceStep = placed ? 1.0f / (kVoiceFadeSeconds * control) : 1.0f;
    r.throttle = target_.throttle;
    r.level = target_.level;
    r.slip = target_.slip;
    if (!placed)
        voiceGain_ = 1.0f;
}

VehicleSound::Synth VehicleSound::Load() const {
    return {phase_,        hz_,      load_, level_,     slip_,      voiceGain_,   jitter_,
            jitterTarget_, exhaust_, tone_, tyreBand1_, tyreBand2_, squealPhase_, noise_};
}

void VehicleSound::Store(const Synth& s) {
    phase_ = s.phase;
    hz_ = s.hz;
    load_ = s.load;
    level_ = s.level;
    slip_ = s.slip;
    voiceGain_ = s.voiceGain;
    jitter_ = s.jitter;
    jitterTarget_ = s.jitterTarget;
    exhaust_ = s.exhaust;
    tone_ = s.tone;
    tyreBand1_ = s.tyreBand1;
    tyreBand2_ = s.tyreBand2;
    squealPhase_ = s.squealPhase;
    noise_ = s.noise;
}

// Half rate up to the mix's: each made sample, with the midpoint from the one before (half a sample late).
// A made sample whose second half falls in the next block waits there.
int VehicleSound::BeginHalf(float* out) {
    if (!pending_)
        return 0;
    out[0] = out[1] = pendingLow_;
    pending_ = false;
    return 1;
}

void VehicleSound::EndHalf(const float* low, int count, int n, int i, float* out) {
    float last = lastLow_;
    int k = 0;
#if defined(__SSE2__)
    // Four made samples at a time, each with its midpoint, both to two channels. Every made sample but
    // perhaps the last has both its frames in this block.
    const int whole = (n - i) % 2 == 0 ? count : count - 1;
    __m128 before = _mm_set1_ps(last);
    const __m128 half = _mm_set1_ps(0.5f);
    for (; k + 4 <= whole; k += 4, i += 8) {
        const __m128 x = _mm_loadu_ps(low + k);
        const __m128 edge =
            _mm_shuffle_ps(before, x, _MM_SHUFFLE(0, 0, 3, 3));                // before[3], before[3], x0, x0
        const __m128 prev = _mm_shuffle_ps(edge, x, _MM_SHUFFLE(2, 1, 2, 0));  // before[3], x0, x1, x2
        const __m128 mid = _mm_mul_ps(half, _mm_add_ps(prev, x));
        const __m128 a = _mm_unpacklo_ps(mid, x), b = _mm_unpackhi_ps(mid, x);
        float* to = out + 2 * i;
        _mm_storeu_ps(to, _mm_unpacklo_ps(a, a));
        _mm_storeu_ps(to + 4, _mm_unpackhi_ps(a, a));
        _mm_storeu_ps(to + 8, _mm_unpacklo_ps(b, b));
        _mm_storeu_ps(to + 12, _mm_unpackhi_ps(b, b));
        before = x;
    }
    if (k > 0)
        last = low[k - 1];
#endif
    for (; k < count; ++k, i += 2) {
        const float x = low[k];
        out[2 * i] = out[2 * i + 1] = 0.5f * (last + x);
        if (i + 1 < n)
            out[2 * i + 2] = out[2 * i + 3] = x;
        else {
            pending_ = true;
            pendingLow_ = x;
        }
        last = x;
    }
    lastLow_ = last;
}

void VehicleSound::Generate(float* out, int frames, int rate) {
    // Traffic is made at half the rate: its tone and filters sit far below that Nyquist, and the few
    // voiced cars cost half as much.
    const bool half = placed && rate >= 16000;
    Rates r;
    BlockRates(rate, r);
    const Tables& tables = EngineTables();
    Synth s = Load();
    // Made samples first (a block is at most AudioSystem::kBlockFrames), then spread to both channels.
    float low[AudioSystem::kBlockFrames + 1];
    while (frames > 0) {
        const int n = std::min(frames, AudioSystem::kBlockFrames);
        if (!half) {
            s.Run(low, n, controlDue_, r, tables);
            for (int i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = low[i];
        } else {
            const int i = BeginHalf(out);
            const int count = (n - i + 1) / 2;
            s.Run(low, count, controlDue_, r, tables);
            EndHalf(low, count, n, i, out);
        }
        out += 2 * n;
        frames -= n;
    }
    Store(s);
}

// ---- Placed cars side by side: four lanes, each doing in the same order the arithmetic of Synth::Make
// (no fused or reordered operations), so every sample is the one a car made alone would give.

namespace {
constexpr int kLanes = 4;
}  // namespace

#if defined(__SSE2__)
namespace {

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));

U4 Xorshift(U4 n) {
    n ^= n << 13;
    n ^= n >> 17;
    n ^= n << 5;
    return n;
}

// Synth::Noise's float of a draw: the unsigned value rounded once to float (both halves are exact, so
// their sum rounds as the direct conversion does), over 2^31, less one.
F4 Unit(U4 n) {
    const F4 high = __builtin_convertvector(reinterpret_cast<I4>(n >> 16), F4) * 65536.0f;
    const F4 low = __builtin_convertvector(reinterpret_cast<I4>(n & 0xffffu), F4);
    return (high + low) / 2147483648.0f - 1.0f;
}

}  // namespace
#endif

VehicleSound::Together VehicleSound::together() {
#if defined(__SSE2__)
    return placed && sideBySide ? &VehicleSound::MakeTogether : nullptr;
#else
    return nullptr;  // made one by one
#endif
}

bool VehicleSound::InLanes(int rate) {
    // Half rate, no tyres this block (their noise draws interleave with the tone's segment by segment), and
    // a phase that wraps at most once a sample (the lanes take off one whole turn).
    if (!placed || rate < 16000 || slip_ > 1e-4f || target_.slip != 0.0f)
        return false;
    const double targetHz = std::max(target_.rpm, 0.0f) / 60.0 * std::max(cylinders, 1) / 2.0 *
                            static_cast<double>(target_.doppler);
    const double most = 0.25 * rate;  // the phase moves by less than a quarter turn a sample
    return phase_ >= 0.0 && phase_ < 1.0 && hz_ >= 0.0 && hz_ < most && targetHz >= 0.0 && targetHz < most;
}

void VehicleSound::MakeTogether(AudioGenerator* const* generators, float* const* outs, int count, int frames,
                                int rate) {
    std::array<VehicleSound*, kLanes> cars{};
    std::array<float*, kLanes> to{};
    int lanes = 0;
    const auto flush = [&] {
        if (lanes == 1)
            cars[0]->Generate(to[0], frames, rate);
        else if (lanes > 1)
            MakeLanes(cars.data(), to.data(), lanes, frames, rate);
        lanes = 0;
    };
    for (int i = 0; i < count; ++i) {
        auto* car = static_cast<VehicleSound*>(generators[i]);
        if (!car->InLanes(rate)) {
            car->Generate(outs[i], frames, rate);
            continue;
        }
        cars[static_cast<size_t>(lanes)] = car;
        to[static_cast<size_t>(lanes)] = outs[i];
        if (++lanes == kLanes)
            flush();
    }
    flush();
}

#if defined(__SSE2__)
void VehicleSound::MakeLanes(VehicleSound* const* cars, float* const* outs, int lanes, int frames, int rate) {
    ++blocksInLanes_;
    const Tables& tables = EngineTables();
    // Lanes left over carry a copy of the first car, made and thrown away.
    std::array<Rates, kLanes> r;
    std::array<Synth, kLanes> s;
    std::array<int, kLanes> due{};
    for (int l = 0; l < kLanes; ++l) {
        VehicleSound& car = *cars[l < lanes ? l : 0];
        car.BlockRates(rate, r[static_cast<size_t>(l)]);
        s[static_cast<size_t>(l)] = car.Load();
        due[static_cast<size_t>(l)] = car.controlDue_;
    }
    float low[kLanes][AudioSystem::kBlockFrames + 1];
    F4 side[AudioSystem::kBlockFrames / 2 + 1];  // the lanes' samples side by side
    float spare[2 * AudioSystem::kBlockFrames];
    std::array<float*, kLanes> out{};
    for (int l = 0; l < kLanes; ++l) out[static_cast<size_t>(l)] = l < lanes ? outs[l] : spare;
    while (frames > 0) {
        const int n = std::min(frames, AudioSystem::kBlockFrames);
        std::array<int, kLanes> first{}, count{};
        int common = n;
        for (int l = 0; l < kLanes; ++l) {
            first[static_cast<size_t>(l)] = l < lanes ? cars[l]->BeginHalf(out[static_cast<size_t>(l)]) : 0;
            count[static_cast<size_t>(l)] = (n - first[static_cast<size_t>(l)] + 1) / 2;
            common = std::min(common, count[static_cast<size_t>(l)]);
        }
        // Side by side up to where the shortest lane ends. The phase and the revs are pairs of doubles
        // (SSE2), the rest four floats; a lane's control step falls where its own count says.
        const auto pair = [&](int l, auto member) {
            return _mm_set_pd(member(static_cast<size_t>(l) + 1), member(static_cast<size_t>(l)));
        };
        __m128d phaseLo = pair(0, [&](size_t l) { return s[l].phase; });
        __m128d phaseHi = pair(2, [&](size_t l) { return s[l].phase; });
        __m128d hzLo = pair(0, [&](size_t l) { return s[l].hz; });
        __m128d hzHi = pair(2, [&](size_t l) { return s[l].hz; });
        const __m128d targetLo = pair(0, [&](size_t l) { return r[l].targetHz; });
        const __m128d targetHi = pair(2, [&](size_t l) { return r[l].targetHz; });
        const __m128d glideLo = pair(0, [&](size_t l) { return static_cast<double>(r[l].glide); });
        const __m128d glideHi = pair(2, [&](size_t l) { return static_cast<double>(r[l].glide); });
        const __m128d halfLo = pair(0, [&](size_t l) { return r[l].halfPeriod; });
        const __m128d halfHi = pair(2, [&](size_t l) { return r[l].halfPeriod; });
        const auto lanes4 = [&](auto member) {
            F4 v;
            for (size_t l = 0; l < kLanes; ++l) v[l] = member(l);
            return v;
        };
        F4 load = lanes4([&](size_t l) { return s[l].load; });
        F4 level = lanes4([&](size_t l) { return s[l].level; });
        F4 slip = lanes4([&](size_t l) { return s[l].slip; });
        F4 voiceGain = lanes4([&](size_t l) { return s[l].voiceGain; });
        F4 jitter = lanes4([&](size_t l) { return s[l].jitter; });
        F4 jitterTarget = lanes4([&](size_t l) { return s[l].jitterTarget; });
        F4 exhaust = lanes4([&](size_t l) { return s[l].exhaust; });
        F4 tone = lanes4([&](size_t l) { return s[l].tone; });
        U4 noise;
        for (size_t l = 0; l < kLanes; ++l) noise[l] = s[l].noise;
        const F4 throttle = lanes4([&](size_t l) { return r[l].throttle; });
        const F4 loadRate = lanes4([&](size_t l) { return r[l].loadRate; });
        const F4 levelTo = lanes4([&](size_t l) { return r[l].level; });
        const F4 levelRate = lanes4([&](size_t l) { return r[l].levelRate; });
        const F4 slipTo = lanes4([&](size_t l) { return r[l].slip; });
        const F4 slipRate = lanes4([&](size_t l) { return r[l].slipRate; });
        const F4 voiceTo = lanes4([&](size_t l) { return r[l].voiceTarget; });
        const F4 voiceStep = lanes4([&](size_t l) { return r[l].voiceStep; });
        const F4 jitterRate = lanes4([&](size_t l) { return r[l].jitterRate; });
        const F4 gain = lanes4([&](size_t l) { return r[l].gain; });
        const F4 cut = lanes4([&](size_t l) { return r[l].exhaustCut; });
        const F4 bright = lanes4([&](size_t l) { return r[l].brightness; });
        const F4 zero{}, quiet = zero + 1e-3f;
        const __m128d one = _mm_set1_pd(1.0), size = _mm_set1_pd(static_cast<double>(kTable));

        int done = 0;
        while (done < common) {
            // Synth::Control for the lanes whose step is due, then Synth::Begin for all.
            I4 control;
            int span = common - done;
            for (size_t l = 0; l < kLanes; ++l) {
                control[l] = due[l] == 0 ? -1 : 0;
                if (due[l] == 0)
                    due[l] = kControl;
                span = std::min(span, due[l]);
            }
            if (control[0] | control[1] | control[2] | control[3]) {
                const __m128i wide = reinterpret_cast<__m128i>(control);
                const __m128d maskLo = _mm_castsi128_pd(_mm_unpacklo_epi32(wide, wide));
                const __m128d maskHi = _mm_castsi128_pd(_mm_unpackhi_epi32(wide, wide));
                const __m128d gluedLo = _mm_add_pd(hzLo, _mm_mul_pd(_mm_sub_pd(targetLo, hzLo), glideLo));
                const __m128d gluedHi = _mm_add_pd(hzHi, _mm_mul_pd(_mm_sub_pd(targetHi, hzHi), glideHi));
                hzLo = _mm_or_pd(_mm_and_pd(maskLo, gluedLo), _mm_andnot_pd(maskLo, hzLo));
                hzHi = _mm_or_pd(_mm_and_pd(maskHi, gluedHi), _mm_andnot_pd(maskHi, hzHi));
                load = control ? load + (throttle - load) * loadRate : load;
                F4 next = level + (levelTo - level) * levelRate;
                next = ((levelTo == zero) & (next < quiet)) ? zero : next;
                level = control ? next : level;
                next = slip + (slipTo - slip) * slipRate;
                next = ((slipTo == zero) & (next < quiet)) ? zero : next;
                slip = control ? next : slip;
                const F4 up = voiceGain + voiceStep, down = voiceGain - voiceStep;
                next =
                    voiceTo > voiceGain ? (voiceTo < up ? voiceTo : up) : (down < voiceTo ? voiceTo : down);
                voiceGain = (control & (voiceGain != voiceTo)) ? next : voiceGain;
                jitter = control ? jitter + (jitterTarget - jitter) * jitterRate : jitter;
            }
            const __m128d stepLo = _mm_mul_pd(hzLo, halfLo), stepHi = _mm_mul_pd(hzHi, halfHi);
            const F4 drive = 0.5f + 1.5f * load;
            const F4 loud = (0.45f + 0.55f * load) * level * 0.6f * gain * voiceGain;

            for (int k = 0; k < span; ++k) {
                phaseLo = _mm_add_pd(phaseLo, stepLo);
                phaseHi = _mm_add_pd(phaseHi, stepHi);
                const __m128d wrapLo = _mm_cmpge_pd(phaseLo, one), wrapHi = _mm_cmpge_pd(phaseHi, one);
                const __m128 wraps =
                    _mm_shuffle_ps(_mm_castpd_ps(wrapLo), _mm_castpd_ps(wrapHi), _MM_SHUFFLE(2, 0, 2, 0));
                if (_mm_movemask_ps(wraps)) {
                    // A new engine cycle in some lane: off with its whole turn (phase < 2, so its floor is
                    // 1), and a new unevenness drawn there.
                    phaseLo = _mm_sub_pd(phaseLo, _mm_and_pd(wrapLo, one));
                    phaseHi = _mm_sub_pd(phaseHi, _mm_and_pd(wrapHi, one));
                    const I4 wrapped = reinterpret_cast<I4>(wraps);
                    const U4 drawn = Xorshift(noise);
                    noise = wrapped ? drawn : noise;
                    jitterTarget = wrapped ? 1.0f + 0.1f * Unit(drawn) : jitterTarget;
                }
                const __m128d atLo = _mm_mul_pd(phaseLo, size), atHi = _mm_mul_pd(phaseHi, size);
                const __m128i indexLo = _mm_cvttpd_epi32(atLo), indexHi = _mm_cvttpd_epi32(atHi);
                const __m128 fracLo = _mm_cvtpd_ps(_mm_sub_pd(atLo, _mm_cvtepi32_pd(indexLo)));
                const __m128 fracHi = _mm_cvtpd_ps(_mm_sub_pd(atHi, _mm_cvtepi32_pd(indexHi)));
                const F4 frac = reinterpret_cast<F4>(_mm_movelh_ps(fracLo, fracHi));
                // The phase is below 1, so each index is below the table's end.
                const auto row = [&](__m128i index, int shift) {
                    const int at = _mm_cvtsi128_si32(shift ? _mm_srli_si128(index, 4) : index);
                    return _mm_loadu_ps(&tables.rows[static_cast<size_t>(at)].soft);
                };
                const __m128 row0 = row(indexLo, 0), row1 = row(indexLo, 1), row2 = row(indexHi, 0),
                             row3 = row(indexHi, 1);
                // Four rows to four columns: soft, its step, hard, its step.
                const __m128 t0 = _mm_unpacklo_ps(row0, row1), t1 = _mm_unpackhi_ps(row0, row1);
                const __m128 t2 = _mm_unpacklo_ps(row2, row3), t3 = _mm_unpackhi_ps(row2, row3);
                const F4 soft = reinterpret_cast<F4>(_mm_movelh_ps(t0, t2)) +
                                reinterpret_cast<F4>(_mm_movehl_ps(t2, t0)) * frac;
                const F4 hard = reinterpret_cast<F4>(_mm_movelh_ps(t1, t3)) +
                                reinterpret_cast<F4>(_mm_movehl_ps(t3, t1)) * frac;
                const F4 wave = soft + (hard - soft) * load;
                noise = Xorshift(noise);
                exhaust += (Unit(noise) - exhaust) * cut;
                const F4 raw = wave * jitter + exhaust * (hard < zero ? zero : hard) * drive;
                tone += (raw - tone) * bright;
                side[done + k] = tone * loud;
            }
            for (size_t l = 0; l < kLanes; ++l) due[l] -= span;
            done += span;
        }
        double phase[kLanes], hz[kLanes];
        _mm_storeu_pd(phase, phaseLo);
        _mm_storeu_pd(phase + 2, phaseHi);
        _mm_storeu_pd(hz, hzLo);
        _mm_storeu_pd(hz + 2, hzHi);
        for (size_t l = 0; l < kLanes; ++l) {
            s[l].phase = phase[l];
            s[l].hz = hz[l];
            s[l].load = load[l];
            s[l].level = level[l];
            s[l].slip = slip[l];
            s[l].voiceGain = voiceGain[l];
            s[l].jitter = jitter[l];
            s[l].jitterTarget = jitterTarget[l];
            s[l].exhaust = exhaust[l];
            s[l].tone = tone[l];
            s[l].noise = noise[l];
        }
        // Back to a row of samples for each lane, four by four.
        int k = 0;
        for (; k + 4 <= done; k += 4) {
            __m128 c0 = side[k], c1 = side[k + 1], c2 = side[k + 2], c3 = side[k + 3];
            _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
            _mm_storeu_ps(low[0] + k, c0);
            _mm_storeu_ps(low[1] + k, c1);
            _mm_storeu_ps(low[2] + k, c2);
            _mm_storeu_ps(low[3] + k, c3);
        }
        for (; k < done; ++k)
            for (size_t l = 0; l < kLanes; ++l) low[l][k] = side[k][l];
        // The longer lanes' last sample on their own, then each lane to the mix's rate.
        for (size_t l = 0; l < static_cast<size_t>(lanes); ++l) {
            s[l].Run(low[l] + done, count[l] - done, due[l], r[l], tables);
            cars[l]->EndHalf(low[l], count[l], n, first[l], out[l]);
            out[l] += 2 * n;
        }
        frames -= n;
    }
    for (size_t l = 0; l < static_cast<size_t>(lanes); ++l) {
        cars[l]->Store(s[l]);
        cars[l]->controlDue_ = due[l];
    }
}

#else
void VehicleSound::MakeLanes(VehicleSound* const* cars, float* const* outs, int lanes, int frames, int rate) {
    for (int l = 0; l < lanes; ++l) cars[l]->Generate(outs[l], frames, rate);
}
#endif

void VehicleSound::Skip(int frames, int rate) {
    // Unheard: keep the revs' glide and the cycle's phase going, without making samples.
    const double targetHz = std::max(target_.rpm, 0.0f) / 60.0 * std::max(cylinders, 1) / 2.0 *
                            static_cast<double>(target_.doppler);
    if (placed && !voiced()) {
        // Outside the heard set it comes back only through a fade in, so it may simply be where it is
        // going: no glide to follow, nothing made.
        hz_ = targetHz;
        phase_ += hz_ * 0.5 / rate * frames;
        phase_ -= std::floor(phase_);
        load_ = target_.throttle;
        level_ = target_.level;
        slip_ = target_.slip;
        voiceGain_ = 0.0f;
        pending_ = false;
        lastLow_ = 0.0f;
        return;
    }
    const double settle = 1.0 - std::pow(1.0 - static_cast<double>(Coefficient(kGlideSeconds, rate)), frames);
    const double startHz = hz_;
    hz_ += (targetHz - hz_) * settle;
    phase_ += (startHz + hz_) * 0.5 / 2.0 / rate * frames;
    phase_ -= std::floor(phase_);
    const auto follow = [&](float& value, float target, float seconds) {
        value +=
            (target - value) * static_cast<float>(1.0 - std::pow(1.0 - Coefficient(seconds, rate), frames));
    };
    follow(load_, target_.throttle, 0.08f);
    follow(level_, target_.level, 0.04f);
    follow(slip_, target_.slip, 0.06f);
}

}  // namespace engine
