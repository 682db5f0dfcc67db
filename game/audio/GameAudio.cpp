/*
 * Builds the game's audio objects and connects them to the handler that plays them. The sound
 * folder lives in one function-local static, which the clip loader and the mixer loader both read
 * at the moment they run, so a different folder has to be set before the build. The handler gets
 * pointers to its three sources, the loaded clips, and snapshots that refer to the main mixer by
 * name.
 */
#include "game/audio/GameAudio.h"

#include <fstream>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/audio/GlobalAudioHandler.h"

namespace game {

namespace {

std::filesystem::path& Dir() {
    static std::filesystem::path dir = std::filesystem::path(RUSHLANE_ASSET_DIR) / "audio";
    return dir;
}

// Each source gets a child object of its own, so the handler can switch one off through its object
// without disabling itself.
engine::AudioSource& Source(engine::GameObject& parent, const char* name, const char* group, float volume,
                            bool loop) {
    engine::GameObject& object = engine::GameObject::Create(name, &parent.transform());
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    source.outputAudioMixerGroup = group;
    source.SetVolume(volume);
    source.loop = loop;
    return source;
}

void LoadMixes(engine::AudioMixer& mixer) {
    const std::filesystem::path file = Dir() / "mixer.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // A file that did not open stops the condition at `!in`, before the mixer is given any text.
    // Either failure is only logged and the build goes on.
    if (!in || !mixer.LoadText(text.str(), file.string()))
        engine::Log::Info("Audio: no mixes from " + file.string() + "; the mix stays as it is");
}

}  // namespace

void SetSoundAssetDir(const std::filesystem::path& dir) {
    Dir() = dir;
}

const std::filesystem::path& SoundAssetDir() {
    return Dir();
}

GlobalAudioHandler& BuildGlobalAudio(engine::GameObject& parent) {
    engine::GameObject& object = engine::GameObject::Create("GlobalAudioHandler", &parent.transform());
    GlobalAudioHandler& audio = object.AddComponent<GlobalAudioHandler>();
    // The first fade ends with the track at full level: music_0 starts full, music_1 silent.
    audio.music_0 = &Source(object, "music_0", "Music", 1.0f, true);
    // The first PlayMusic fades this source in and music_0 out, and the fade stops once the
    // outgoing one is silent. If music_0 began at 0 too, the fade could stop after one step, with
    // this one at only 0.02.
    audio.music_1 = &Source(object, "music_1", "Music", 0.0f, true);
    audio.sound = &Source(object, "sound", "Sound", 1.0f, false);

    const auto clip = [](const char* file) { return engine::AudioClip::Load(Dir() / file); };
    audio.mainMenu = clip("main_menu.ogg");
    audio.click = clip("click.ogg");
    audio.buyColor = clip("buy_color.ogg");
    audio.buyCar = clip("buy_car.ogg");
    audio.buyUpgrade = clip("buy_upgrade.ogg");
    audio.crash = clip("crash.ogg");
    audio.reward = clip("reward.ogg");
    audio.noCollision = clip("near_miss.ogg");

    engine::AudioMixer& mixer = engine::AudioMixer::Main();
    LoadMixes(mixer);
    // The names must match mixes in mixer.json. The handler also reaches the mixer through
    // mainMenu_snap, for volumes and muting.
    audio.pauseGame_snap = {&mixer, "pauseGame"};
    audio.normalGame_snap = {&mixer, "normalGame"};
    audio.mainMenu_snap = {&mixer, "mainMenu"};
    return audio;
}

}  // namespace game
