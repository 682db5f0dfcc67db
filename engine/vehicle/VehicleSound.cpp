#include "engine/vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The slow parts of the sound (the revs' glide, load, level, slip, the voice's fade, the cycle's unevenness)
// move every kControl made samples, each by the step its time constant gives over that span; the tone,
// the exhaust and the tyres are made sample by sample.
constexpr int kControl = 8;

// The coefficients of a block, at the rate the sound is made at.
struct Rates {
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
struct Synth {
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

    // `count` made samples into `out`, the slow parts held where Control left them.
    void Make(float* out, int count, const Rates& r, const Tables& tables) {
        const double step = hz * r.halfPeriod;
        const float drive = 0.5f + 1.5f * load;  // how hard the exhaust pulses
        const float loud = (0.45f + 0.55f * load) * level * 0.6f * r.gain * voiceGain;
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

}  // namespace

void VehicleSound::Generate(float* out, int frames, int rate) {
    // Traffic is made at half the rate: its tone and filters sit far below that Nyquist, and the few
    // voiced cars cost half as much.
    const bool half = placed && rate >= 16000;
    Rates r;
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
    r.glide = perStep(kGlideSeconds);
    r.loadRate = perStep(0.08f);
    r.levelRate = perStep(0.04f);
    r.slipRate = perStep(0.06f);
    r.jitterRate = perStep(0.01f);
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

    const Tables& tables = EngineTables();
    Synth s{phase_,        hz_,      load_, level_,     slip_,      voiceGain_,   jitter_,
            jitterTarget_, exhaust_, tone_, tyreBand1_, tyreBand2_, squealPhase_, noise_};
    // Made samples first (a block is at most AudioSystem::kBlockFrames), then spread to both channels.
    float low[AudioSystem::kBlockFrames + 1];
    while (frames > 0) {
        const int n = std::min(frames, AudioSystem::kBlockFrames);
        if (!half) {
            s.Run(low, n, controlDue_, r, tables);
            for (int i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = low[i];
        } else {
            // Up to the mix's rate: each made sample, with the midpoint from the one before (half a sample
            // late). A made sample whose second half falls in the next block waits there.
            int i = 0;
            if (pending_) {
                out[0] = out[1] = pendingLow_;
                pending_ = false;
                i = 1;
            }
            const int count = (n - i + 1) / 2;
            s.Run(low, count, controlDue_, r, tables);
            float last = lastLow_;
            for (int k = 0; k < count; ++k, i += 2) {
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
        out += 2 * n;
        frames -= n;
    }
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
