#pragma once
/// A sound player on an object: its own clip (music, a loop) started from the beginning with Play, and any
/// number of one-shots on top that overlap each other and never cut the clip.
///
///     AudioSource& music = object.AddComponent<AudioSource>();
///     music.outputAudioMixerGroup = "Music";
///     music.clip = AudioClip::Load(file);
///     music.loop = true;
///     music.Play();                 // from the start
///     music.SetVolume(0.5f);        // held within 0..1
///     sound.PlayOneShot(click);     // overlaps whatever plays
///
/// While its object is switched off (or the source disabled) a source is silent: its clip pauses where it
/// is and plays on when the source is enabled again; one-shots end, and one asked for then is lost.

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioGenerator;

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;  ///< what Play starts
    AudioGenerator* generator = nullptr;    ///< a sound made while it plays, in place of the clip (not owned)
    bool loop = false;
    float pitch = 1.0f;                 ///< playback speed of the clip; 1 as recorded
    std::string outputAudioMixerGroup;  ///< the mixer group it plays through; "" or unknown: Master
    float spatialBlend = 0.0f;          ///< 0: heard alike everywhere; 1: placed at its object in the world
    float minDistance = 5.0f;           ///< placed sources are at full level up to this distance, m
    float maxDistance = 150.0f;         ///< and silent beyond this one

    ~AudioSource() override;

    float volume() const { return volume_; }
    /// Held within 0..1 (a value outside is clamped, NaN gives 0).
    void SetVolume(float volume);

    /// Starts the clip (or the generator) from the beginning, replacing what it played. A disabled source
    /// starts it once it is enabled.
    void Play();
    /// Stops the clip; one-shots play on.
    void Stop();
    /// The clip is playing and heard (false while the source is disabled).
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;

    /// Plays `oneShot` once over whatever this source plays; nothing when the source is disabled or the
    /// clip is empty.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    /// One-shots still sounding, all of them or those of one clip.
    int playingOneShots() const;
    int playingOneShots(const AudioClip& oneShot) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    float volume_ = 1.0f;
    int voice_ = -1;  // the clip's voice in the mixing pool
    unsigned voiceSerial_ = 0;
    bool wantsPlay_ = false;  // Play was asked while disabled
};

}  // namespace engine
