/*
 * Turns game events into sound: scene and pause events move the mixer between snapshots, while
 * purchases, crashes, clicks and rewards play one-shots on the effects source. Music alternates
 * between two sources, and a named coroutine shifts volume from the old one to the new in small
 * timed steps. The sources, clips and snapshots have to be assigned before Init, which applies the
 * saved volumes and starts the menu track.
 */
#include "game/audio/GlobalAudioHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

GlobalAudioHandler::GlobalAudioHandler() {
    Listen<&GlobalEvent::openPauseMenu, &GlobalAudioHandler::PauseGame>();
    Listen<&GlobalEvent::closePauseMenu, &GlobalAudioHandler::UnPauseGame>();
    Listen<&GlobalEvent::openMainScene, &GlobalAudioHandler::MainMenu>();
    Listen<&GlobalEvent::openGameScene, &GlobalAudioHandler::Game>();
    Listen<&GlobalEvent::buyCar, &GlobalAudioHandler::Buy>();
    Listen<&GlobalEvent::buyMap, &GlobalAudioHandler::Buy>();
    Listen<&GlobalEvent::buyColor, &GlobalAudioHandler::BuyColor>();
    Listen<&GlobalEvent::buyUpgrade, &GlobalAudioHandler::BuyUpgrade>();
    Listen<&GlobalEvent::dangerCollision, &GlobalAudioHandler::DangerCollision>();
    Listen<&GlobalEvent::crash, &GlobalAudioHandler::Crash>();
    Listen<&GlobalEvent::buttonClick, &GlobalAudioHandler::Click>();
    // AddReward has three overloads, one for each reward event's argument list, so its name alone
    // is ambiguous; these three calls also name the class.
    Listen<&GlobalEvent::addDailyReward, GlobalAudioHandler, &GlobalAudioHandler::AddReward>();
    Listen<&GlobalEvent::addTaskReward, GlobalAudioHandler, &GlobalAudioHandler::AddReward>();
    Listen<&GlobalEvent::addPassReward, GlobalAudioHandler, &GlobalAudioHandler::AddReward>();
    Listen<&GlobalEvent::addRawardX2, &GlobalAudioHandler::AddRewardX2>();
    Listen<&GlobalEvent::openAds, &GlobalAudioHandler::OpenAds>();
    Listen<&GlobalEvent::closeAds, &GlobalAudioHandler::CloseAds>();
}

void GlobalAudioHandler::Init() {
    // The player's stored volumes hold from the first note, not only once the menu's settings have started.
    if (engine::AudioMixer* mixer = mainMenu_snap.mixer) {
        mixer->SetFloat("volumeMusic", Save::save.music);
        mixer->SetFloat("volumeSound", Save::save.sound);
    }
    PlayMusic(mainMenu);
}

void GlobalAudioHandler::PlayMusic(const Clip& clip) {
    // The sources swap roles on each call. From the initial 0 the first track goes to music_1 and
    // sets this to 1, so the second goes to music_0 and sets it back.
    if (switchMusic_n != 0) {
        switchMusic_n = 0;
        audioSource_active = music_0;
        audioSource_old = music_1;
    } else {
        switchMusic_n = 1;
        audioSource_active = music_1;
        audioSource_old = music_0;
    }
    if (audioSource_active) {
        audioSource_active->clip = clip;
        audioSource_active->Play();
    }
    // SwitchMusic ends the fade by this same name, so the two strings must stay equal.
    StartCoroutine("ISwitchMusic", ISwitchMusic());
}

void GlobalAudioHandler::SwitchMusic() {
    // At 0.02 per step, a full fade from 0 to 1 takes about 50 steps, roughly one second of game
    // time.
    if (audioSource_active)
        audioSource_active->SetVolume(audioSource_active->volume() + kFadeStep);
    if (audioSource_old)
        audioSource_old->SetVolume(audioSource_old->volume() - kFadeStep);
    // A missing old source counts as silent, so the fade still ends.
    if (!audioSource_old || audioSource_old->volume() == 0.0f)
        StopCoroutine("ISwitchMusic");
}

// The loop has no exit of its own; it runs until SwitchMusic stops it by name. The wait comes
// first, so volumes start moving one interval after the track starts.
engine::Routine GlobalAudioHandler::ISwitchMusic() {
    for (;;) {
        co_await engine::WaitForSeconds{kFadeSeconds};
        SwitchMusic();
    }
}

engine::Routine GlobalAudioHandler::IStopMusic() {
    // Ends by itself if there is no active source, otherwise by stopping its own name at silence,
    // so it has to be started as "IStopMusic".
    for (;;) {
        co_await engine::WaitForSeconds{kFadeSeconds};
        if (!audioSource_active)
            co_return;
        audioSource_active->SetVolume(audioSource_active->volume() - kFadeStep);
        if (audioSource_active->volume() == 0.0f)
            StopCoroutine("IStopMusic");
    }
}

engine::Routine GlobalAudioHandler::IPlayMusic() {
    for (;;) {
        co_await engine::WaitForSeconds{kFadeSeconds};
        if (!audioSource_active)
            co_return;
        audioSource_active->SetVolume(audioSource_active->volume() + kFadeStep);
        // The test is for exact equality, so the fade ends only on a step that leaves the volume
        // at precisely 1.
        if (audioSource_active->volume() == 1.0f)
            StopCoroutine("IPlayMusic");
    }
}

void GlobalAudioHandler::MainMenu() {
    mainMenu_snap.TransitionTo(kBlendSeconds);
}
void GlobalAudioHandler::Game() {
    normalGame_snap.TransitionTo(kBlendSeconds);
}
void GlobalAudioHandler::PauseGame() {
    // A zero blend time applies the pause mix at once, while resuming blends back over
    // kBlendSeconds.
    pauseGame_snap.TransitionTo(0.0f);
}
void GlobalAudioHandler::UnPauseGame() {
    normalGame_snap.TransitionTo(kBlendSeconds);
}

void GlobalAudioHandler::PlayEffect(const Clip& clip) {
    if (sound)
        sound->PlayOneShot(clip);
}

// Serves both car and map purchases; the id is not needed, as they share one sound.
void GlobalAudioHandler::Buy(int) {
    PlayEffect(buyCar);
}
void GlobalAudioHandler::BuyColor() {
    PlayEffect(buyColor);
}
void GlobalAudioHandler::BuyUpgrade() {
    PlayEffect(buyUpgrade);
}
void GlobalAudioHandler::DangerCollision() {
    PlayEffect(noCollision);
}
void GlobalAudioHandler::Crash() {
    PlayEffect(crash);
}
void GlobalAudioHandler::Click() {
    PlayEffect(click);
}
void GlobalAudioHandler::AddReward(int) {
    PlayEffect(reward);
}
void GlobalAudioHandler::AddReward(int, int) {
    PlayEffect(reward);
}
void GlobalAudioHandler::AddReward(bool, int, TypeReward, int) {
    PlayEffect(reward);
}

void GlobalAudioHandler::AddRewardX2() {
    // The lambda reads `reward` when the delay runs out, not when the event arrives.
    Invoke("InvokeAddRewardX2", kRewardX2Delay, [this] { PlayEffect(reward); });
}

void GlobalAudioHandler::OpenAds() {
    // Only the sources' own objects are switched off, so this component stays active and can still
    // handle closeAds.
    for (engine::AudioSource* source : {music_0, music_1, sound})
        if (source)
            source->gameObject().SetActive(false);
    // The cars' engines and tyres play through the vehicle package's group, not through the three sources:
    // muted too, so the whole game falls silent under the video.
    if (engine::AudioMixer* mixer = mainMenu_snap.mixer)
        mixer->SetMuted(engine::VehicleManager::mixerGroup(), true);
}

// Mirrors OpenAds: whatever is switched off or muted there must be restored here, or it stays
// silent after the advert.
void GlobalAudioHandler::CloseAds() {
    for (engine::AudioSource* source : {music_0, music_1, sound})
        if (source)
            source->gameObject().SetActive(true);
    if (engine::AudioMixer* mixer = mainMenu_snap.mixer)
        mixer->SetMuted(engine::VehicleManager::mixerGroup(), false);
}

}  // namespace game
