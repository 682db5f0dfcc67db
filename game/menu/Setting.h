#pragma once
/// The settings panel: language (Russian or English), speed unit (km/h or mph), graphics level (three) and
/// the music and effect volumes in decibels. Choices go to the record at once and are applied at once: the
/// language to the localisation table, the unit to the vehicle package, the volumes to the mixer, the level
/// through `newGraphics`. Only the language choice writes the record; the rest reaches storage with the next
/// write.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class AudioMixer;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class Setting : public engine::Component, public Initialization {
public:
    // ---- editor references
    engine::Text* language_t = nullptr;  ///< "RU" or "ENG"
    engine::Text* ru_t = nullptr;
    engine::Text* eng_t = nullptr;
    engine::Image* ru_img = nullptr;
    engine::Image* eng_img = nullptr;
    std::string active_sprite;    ///< background of the chosen option (a sprite name)
    std::string noActive_sprite;  ///< background of the other option
    engine::Text* speedKmH_t = nullptr;
    engine::Text* speedMpH_t = nullptr;
    engine::GameObject* speedKmH = nullptr;  ///< marker of the chosen unit
    engine::GameObject* speedMpH = nullptr;
    std::array<engine::Text*, 3> graphics_t{};
    std::array<engine::GameObject*, 3> graphicsActive{};
    engine::Slider* sound_slider = nullptr;    ///< dB
    engine::Slider* music_slider = nullptr;    ///< dB
    engine::AudioMixer* audioMixer = nullptr;  ///< with "volumeMusic" and "volumeSound" exposed

    /// Puts the stored volumes on the mixer and the stored speed unit on the vehicle package.
    void Init() override;
    Setting();  ///< listens to its events while enabled

    /// 0 Russian, 1 English: stores it, shows it, raises `newLanguage`.
    void ChoseLanguage(int n);
    /// Toggles km/h and mph and hands the unit to the vehicle package.
    void SwitchSpeed();
    /// Level 0..2: stores it, shows it, raises `newGraphics`.
    void SwitchGraphics(int n);
    /// The sliders' change: the value is the level in dB, stored and set on the mixer unchanged.
    void NewMusic();
    void NewSound();

private:
    void OpenSetting();
    void ShowLanguage();
    void ShowSpeed();
    void ShowGraphics();
};

}  // namespace game
