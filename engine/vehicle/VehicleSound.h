#pragma once
/// The sound of a car, made while it drives: the engine as a few harmonics of its firing frequency with
/// pulsed exhaust noise, rising with the engine speed and growing harder and brighter with the throttle (a
/// gear change is heard as the quick drop of the revs), and tyre noise while the wheels slide.
///
/// On a car with a VehicleController it follows the controller's rpm, throttle and wheel slip; on any other
/// moving object (traffic) it makes up revs from its speed. It plays through an AudioSource on its own
/// object in the package's mixer group. `placed` cars are heard from the AudioListener, quieter with
/// distance, shifted in pitch as they pass. While game time stands still the engine falls silent.
///
/// Only the few loudest placed cars are voiced at once (kTrafficVoices): a car joining that set fades in, one
/// leaving it fades out, and a car outside it costs no synthesis. Placed cars are made at half the mix's
/// rate and interpolated up; the player's own engine is made at the full rate. The slow parts (the revs'
/// glide, load, level, slip, the fade) move every few samples; the tone and the noise sample by sample.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioGenerator.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource;
class VehicleController;

class VehicleSound : public Component, public AudioGenerator {
public:
    float volume = 0.55f;        ///< overall level 0..1
    bool placed = false;         ///< heard from the listener (traffic) instead of from inside the car
    int cylinders = 4;           ///< firings per two turns of the crank
    float idleRpm = 900.0f;      ///< revs of a car that is not driven by a controller, at rest
    float cruiseRpmPerKmh = 22;  ///< and their rise with its speed

    /// The state the sound is made from, refreshed every frame (readable for tests).
    struct State {
        float rpm = 0.0f;
        float throttle = 0.0f;  ///< 0..1, the engine's load
        float slip = 0.0f;      ///< 0..1, how hard the tyres slide
        float level = 0.0f;     ///< 0 while the engine is off or game time stands still
        float doppler = 1.0f;   ///< pitch factor of a placed car passing the listener
    };
    const State& state() const { return target_; }
    /// The frequency the engine is sounding at now (firings a second, after the glide and the Doppler shift).
    float firingHz() const { return static_cast<float>(hz_); }
    AudioSource* source() const { return source_; }

    /// Placed cars voiced at the same time; the others are silent and cost only their phase.
    static constexpr int kTrafficVoices = 4;
    /// Among the cars heard now (always, for one that is not placed).
    bool voiced();
    /// The voice's own fade, 0..1: it rises when the car joins the heard set and falls when it leaves.
    float voiceGain() const { return voiceGain_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Generate(float* out, int frames, int rate) override;
    void Skip(int frames, int rate) override;
    bool Resting() override;
    /// Placed cars are made four side by side, each lane doing exactly what Generate does alone.
    Together together() override;
    /// Off, every car is made on its own (to compare with; the mix sounds the same either way).
    static inline bool sideBySide = true;
    /// Blocks made with cars side by side so far (tests).
    static long blocksInLanes() { return blocksInLanes_; }

private:
    struct Rates;
    struct Synth;
    static void ChooseVoices();
    static void MakeTogether(AudioGenerator* const* generators, float* const* outs, int count, int frames,
                             int rate);
    /// Up to four placed cars made at half rate as one; `lanes` of them, each ready for it (InLanes).
    static void MakeLanes(VehicleSound* const* cars, float* const* outs, int lanes, int frames, int rate);
    bool InLanes(int rate);
    void BlockRates(int rate, Rates& r);
    Synth Load() const;
    void Store(const Synth& s);
    int BeginHalf(float* out);
    void EndHalf(const float* low, int count, int n, int i, float* out);
    void Unlist();

    static inline std::vector<VehicleSound*> placed_;  // placed cars switched on, for choosing the voices
    static inline bool choiceStale_ = true;
    static inline long blocksInLanes_ = 0;
    float loudness_ = 0.0f;  // how loud the listener would hear it, for choosing the voices
    bool voiced_ = false;
    bool listed_ = false;
    float voiceGain_ = 0.0f;
    float lastLow_ = 0.0f, pendingLow_ = 0.0f;  // half-rate samples being interpolated up
    bool pending_ = false;
    int controlDue_ = 0;  // made samples until the slow parts of the sound next move

    VehicleController* vehicle_ = nullptr;
    AudioSource* source_ = nullptr;
    State target_;
    glm::dvec3 lastPosition_{0.0};
    bool hasLast_ = false;
    float lastListenerDistance_ = -1.0f;

    // Synthesis state, moved on sample by sample.
    double phase_ = 0.0;  // 0..1 over two firings
    double hz_ = 0.0;     // firing frequency now
    float load_ = 0.0f, level_ = 0.0f, slip_ = 0.0f;
    float jitter_ = 1.0f, jitterTarget_ = 1.0f;
    float exhaust_ = 0.0f, tone_ = 0.0f;
    float tyreBand1_ = 0.0f, tyreBand2_ = 0.0f;
    double squealPhase_ = 0.0;  // 0..1
    std::uint32_t noise_ = 0x9e3779b9u;
};

}  // namespace engine
