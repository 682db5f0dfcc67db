/*
 * Links the pause panel's music and sound sliders to the stored levels and the mixer.
 * AttachAudioSettingGame finds the sliders, sets their range and subscribes to their changes; a
 * change then runs NewMusic or NewSound, which hand the slider, the stored level and the mixer
 * parameter to ApplyVolume. Attaching has to come before Init, because Init skips a slider that is
 * still null.
 */
#include "game/menu/AudioSettingGame.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Slider.h"
#include "game/core/Save.h"
#include "game/menu/VolumeRange.h"

namespace game {

void AudioSettingGame::Init() {
    if (sound_slider)
        sound_slider->SetValue(Save::save.sound);
    if (music_slider)
        music_slider->SetValue(Save::save.music);
}

void AudioSettingGame::NewMusic() {
    ApplyVolume(music_slider, Save::save.music, audioMixer, "volumeMusic");
}

void AudioSettingGame::NewSound() {
    ApplyVolume(sound_slider, Save::save.sound, audioMixer, "volumeSound");
}

namespace {

engine::Slider* FindSlider(engine::GameObject& root, const char* name) {
    engine::Transform* t = root.transform().Find(name);
    if (!t) {
        // Not a direct path: look through the whole panel.
        std::vector<engine::Transform*> open{&root.transform()};
        // Depth-first walk with an explicit stack, starting at the panel itself. The last child
        // pushed is taken first, so among siblings of the same name the later one is found.
        while (!open.empty() && !t) {
            engine::Transform* next = open.back();
            open.pop_back();
            if (next->gameObject().name() == name)
                t = next;
            for (engine::Transform* child : next->children()) open.push_back(child);
        }
    }
    // An object of the right name without a Slider counts as missing; the search does not go on to
    // another one. The result may be null, so callers have to test it.
    engine::Slider* slider = t ? t->gameObject().GetComponent<engine::Slider>() : nullptr;
    if (!slider)
        engine::Log::Info(std::string("AudioSettingGame: no slider ") + name + " under " + root.path());
    return slider;
}

}  // namespace

AudioSettingGame& AttachAudioSettingGame(engine::GameObject& pausePanel) {
    AudioSettingGame& audio = pausePanel.AddComponent<AudioSettingGame>();
    audio.audioMixer = &engine::AudioMixer::Main();
    audio.music_slider = FindSlider(pausePanel, "music_slider");
    audio.sound_slider = FindSlider(pausePanel, "sound_slider");
    if (audio.music_slider) {
        // The range is set before the listener is added, so a value change caused by the new range
        // cannot reach NewMusic and replace the stored level.
        SetVolumeRange(*audio.music_slider);
        // The listener holds the component by reference, so the component has to live for as long
        // as the slider can report changes.
        audio.music_slider->onValueChanged.AddListener([&audio](float) { audio.NewMusic(); });
    }
    if (audio.sound_slider) {
        SetVolumeRange(*audio.sound_slider);
        audio.sound_slider->onValueChanged.AddListener([&audio](float) { audio.NewSound(); });
    }
    return audio;
}

}  // namespace game
