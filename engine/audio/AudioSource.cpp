/*
 * Connects a source to the shared pool of mixing voices. The clip's voice is remembered as an
 * index and serial, while one-shots are found only by their owner. Play, Stop and the enable hooks
 * act on that one voice, and wantsPlay_ carries a Play made while disabled over to OnEnable.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

namespace {

// A reused slot gets a new serial, so a stale pair matches no voice and calls with it do nothing.
AudioSystem::VoiceRef Ref(int index, unsigned serial) {
    return {index, serial};
}

}  // namespace

AudioSource::~AudioSource() {
    // Voices hold a raw pointer to their owner, which the mix reads.
    AudioSystem::Get().StopOwned(*this, false);
}

void AudioSource::SetVolume(float volume) {
    // NaN needs its own test because clamp would return it unchanged.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
    AudioSystem& system = AudioSystem::Get();
    system.StopVoice(Ref(voice_, voiceSerial_));
    voice_ = -1;
    if (!isActiveAndEnabled()) {
        wantsPlay_ = true;
        return;
    }
    wantsPlay_ = false;
    const AudioSystem::VoiceRef ref = system.StartVoice(*this, clip, generator, false, 1.0f);
    voice_ = ref.index;
    voiceSerial_ = ref.serial;
}

void AudioSource::Stop() {
    // Also cancels a Play still waiting for the source to be enabled.
    wantsPlay_ = false;
    AudioSystem::Get().StopVoice(Ref(voice_, voiceSerial_));
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    const AudioSystem& system = AudioSystem::Get();
    const AudioSystem::VoiceRef ref = Ref(voice_, voiceSerial_);
    return system.VoiceAlive(ref) && !system.VoicePaused(ref);
}

float AudioSource::time() const {
    const AudioSystem::VoiceRef ref = Ref(voice_, voiceSerial_);
    if (!clip || clip->rate() <= 0 || !AudioSystem::Get().VoiceAlive(ref))
        return 0.0f;
    // Position counts clip frames: 24000 at 48000 Hz gives 0.5 s.
    return static_cast<float>(AudioSystem::Get().VoicePosition(ref) / clip->rate());
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled())
        return;
    AudioSystem::Get().StartVoice(*this, oneShot, nullptr, true, volumeScale);
}

int AudioSource::playingOneShots() const {
    return AudioSystem::Get().OneShotsOf(*this, nullptr);
}

int AudioSource::playingOneShots(const AudioClip& oneShot) const {
    return AudioSystem::Get().OneShotsOf(*this, &oneShot);
}

void AudioSource::OnEnable() {
    AudioSystem& system = AudioSystem::Get();
    if (wantsPlay_)
        Play();
    else
        system.SetPaused(Ref(voice_, voiceSerial_), false);
}

void AudioSource::OnDisable() {
    AudioSystem& system = AudioSystem::Get();
    system.SetPaused(Ref(voice_, voiceSerial_), true);
    // True spares the clip's voice, paused above for OnEnable to resume.
    system.StopOwned(*this, true);
}

void AudioSource::OnDestroy() {
    AudioSystem::Get().StopOwned(*this, false);
    voice_ = -1;
}

}  // namespace engine
