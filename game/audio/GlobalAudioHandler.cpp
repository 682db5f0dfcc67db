#include "game/audio/GlobalAudioHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/GlobalEvent.h"

namespace game {

void GlobalAudioHandler::Init() {
    PlayMusic(mainMenu);
}

void GlobalAudioHandler::OnEnable() {
    GlobalEvent::openPauseMenu.Bind<&GlobalAudioHandler::PauseGame>(this);
    GlobalEvent::closePauseMenu.Bind<&GlobalAudioHandler::UnPauseGame>(this);
    GlobalEvent::openMainScene.Bind<&GlobalAudioHandler::MainMenu>(this);
    GlobalEvent::openGameScene.Bind<&GlobalAudioHandler::Game>(this);
    GlobalEvent::buyCar.Bind<&GlobalAudioHandler::Buy>(this);
    GlobalEvent::buyMap.Bind<&GlobalAudioHandler::Buy>(this);
    GlobalEvent::buyColor.Bind<&GlobalAudioHandler::BuyColor>(this);
    GlobalEvent::buyUpgrade.Bind<&GlobalAudioHandler::BuyUpgrade>(this);
    GlobalEvent::dangerCollision.Bind<&GlobalAudioHandler::DangerCollision>(this);
    GlobalEvent::crash.Bind<&GlobalAudioHandler::Crash>(this);
    GlobalEvent::buttonClick.Bind<&GlobalAudioHandler::Click>(this);
    GlobalEvent::addDailyReward.Bind<GlobalAudioHandler, &GlobalAudioHandler::AddReward>(this);
    GlobalEvent::addTaskReward.Bind<GlobalAudioHandler, &GlobalAudioHandler::AddReward>(this);
    GlobalEvent::addPassReward.Bind<GlobalAudioHandler, &GlobalAudioHandler::AddReward>(this);
    GlobalEvent::addRawardX2.Bind<&GlobalAudioHandler::AddRewardX2>(this);
    GlobalEvent::openAds.Bind<&GlobalAudioHandler::OpenAds>(this);
    GlobalEvent::closeAds.Bind<&GlobalAudioHandler::CloseAds>(this);
}

void GlobalAudioHandler::OnDisable() {
    GlobalEvent::openPauseMenu.Unbind<&GlobalAudioHandler::PauseGame>(this);
    GlobalEvent::closePauseMenu.Unbind<&GlobalAudioHandler::UnPauseGame>(this);
    GlobalEvent::openMainScene.Unbind<&GlobalAudioHandler::MainMenu>(this);
    GlobalEvent::openGameScene.Unbind<&GlobalAudioHandler::Game>(this);
    GlobalEvent::buyCar.Unbind<&GlobalAudioHandler::Buy>(this);
    GlobalEvent::buyMap.Unbind<&GlobalAudioHandler::Buy>(this);
    GlobalEvent::buyColor.Unbind<&GlobalAudioHandler::BuyColor>(this);
    GlobalEvent::buyUpgrade.Unbind<&GlobalAudioHandler::BuyUpgrade>(this);
    GlobalEvent::dangerCollision.Unbind<&GlobalAudioHandler::DangerCollision>(this);
    GlobalEvent::crash.Unbind<&GlobalAudioHandler::Crash>(this);
    GlobalEvent::buttonClick.Unbind<&GlobalAudioHandler::Click>(this);
    GlobalEvent::addDailyReward.Unbind<GlobalAudioHandler, &GlobalAudioHandler::AddReward>(this);
    GlobalEvent::addTaskReward.Unbind<GlobalAudioHandler, &GlobalAudioHandler::AddReward>(this);
    GlobalEvent::addPassReward.Unbind<GlobalAudioHandler, &GlobalAudioHandler::AddReward>(this);
    GlobalEvent::addRawardX2.Unbind<&GlobalAudioHandler::AddRewardX2>(this);
    GlobalEvent::openAds.Unbind<&GlobalAudioHandler::OpenAds>(this);
    GlobalEvent::closeAds.Unbind<&GlobalAudioHandler::CloseAds>(this);
}

void GlobalAudioHandler::PlayMusic(const Clip& clip) {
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
    StartCoroutine("ISwitchMusic", ISwitchMusic());
}

void GlobalAudioHandler::SwitchMusic() {
    if (audioSource_active)
        audioSource_active->SetVolume(audioSource_active->volume() + kFadeStep);
    if (audioSource_old)
        audioSource_old->SetVolume(audioSource_old->volume() - kFadeStep);
    // A missing old source counts as silent, so the fade still ends.
    if (!audioSource_old || audioSource_old->volume() == 0.0f)
        StopCoroutine("ISwitchMusic");
}

engine::Routine GlobalAudioHandler::ISwitchMusic() {
    for (;;) {
        co_await engine::WaitForSeconds{kFadeSeconds};
        SwitchMusic();
    }
}

engine::Routine GlobalAudioHandler::IStopMusic() {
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
    pauseGame_snap.TransitionTo(0.0f);
}
void GlobalAudioHandler::UnPauseGame() {
    normalGame_snap.TransitionTo(kBlendSeconds);
}

void GlobalAudioHandler::PlayEffect(const Clip& clip) {
    if (sound)
        sound->PlayOneShot(clip);
}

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
    Invoke("InvokeAddRewardX2", kRewardX2Delay, [this] { PlayEffect(reward); });
}

void GlobalAudioHandler::OpenAds() {
    for (engine::AudioSource* source : {music_0, music_1, sound})
        if (source)
            source->gameObject().SetActive(false);
}

void GlobalAudioHandler::CloseAds() {
    for (engine::AudioSource* source : {music_0, music_1, sound})
        if (source)
            source->gameObject().SetActive(true);
}

}  // namespace game
