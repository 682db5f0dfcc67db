#pragma once
/// The two volume sliders of a level's pause panel: the stored levels when the level starts, and each change
/// stored and set on the mixer in decibels, as on the settings panel.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class AudioMixer;
class GameObject;
class Slider;
}  // namespace engine

namespace game {

class AudioSettingGame : public engine::Component, public Initialization {
public:
    engine::Slider* sound_slider = nullptr;
    engine::Slider* music_slider = nullptr;
    engine::AudioMixer* audioMixer = nullptr;

    /// Puts the stored levels on the sliders.
    void Init() override;
    void NewMusic();
    void NewSound();
};

/// Adds an AudioSettingGame to `pausePanel`, takes the sliders of its descendants named "music_slider" and
/// "sound_slider" (set to -80..0 dB), wires their changes and gives it the game's mixer. Put the panel's
/// object in the level's start-up list so that Init runs. A missing slider is logged and left out.
AudioSettingGame& AttachAudioSettingGame(engine::GameObject& pausePanel);

}  // namespace game
