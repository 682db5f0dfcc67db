#pragma once
/// The game's sound, on the persistent object: two music sources that cross-fade when a track starts, one
/// effects source on which every effect is a one-shot, and the mixer's mix for the menu, a run and the pause.
/// It answers only bus events; the music it starts at launch plays on through every scene load. While an
/// advert is open the three sources are off and the vehicle package's group (the cars' sounds) is muted.

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/Initialization.h"
#include "game/core/TypeReward.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class GlobalAudioHandler : public engine::Component, public Initialization {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    static constexpr float kFadeStep = 0.02f;     ///< volume moved per fade step
    static constexpr float kFadeSeconds = 0.02f;  ///< game time between fade steps
    static constexpr float kBlendSeconds = 0.5f;  ///< snapshot blend of a scene change or a resume
    static constexpr float kRewardX2Delay = 1.0f;

    // ---- editor data: each source on an object of its own, apart from this one
    engine::AudioSource* music_0 = nullptr;
    engine::AudioSource* music_1 = nullptr;
    engine::AudioSource* sound = nullptr;
    Clip mainMenu, click, buyColor, buyCar, buyUpgrade, crash, reward, noCollision;
    engine::AudioMixerSnapshot pauseGame_snap, normalGame_snap, mainMenu_snap;

    // ---- state
    engine::AudioSource* audioSource_active = nullptr;  ///< the music source fading in
    engine::AudioSource* audioSource_old = nullptr;     ///< the one fading out
    int switchMusic_n = 0;                              ///< 0: the next clip goes to music_1; 1: to music_0

    GlobalAudioHandler();  ///< declares the bus handlers below
    void Init() override;  ///< puts the stored volumes on the mixer and starts `mainMenu`

    /// Starts `clip` from the beginning on the idle music source and cross-fades to it ("ISwitchMusic").
    void PlayMusic(const Clip& clip);
    /// One fade step: the active source up, the old one down; stops "ISwitchMusic" once the old is silent.
    void SwitchMusic();
    engine::Routine ISwitchMusic();
    engine::Routine IStopMusic();  ///< the active source fades out (nothing starts it)
    engine::Routine IPlayMusic();  ///< the active source fades in (nothing starts it)

    // ---- bus handlers
    void MainMenu();
    void Game();
    void PauseGame();
    void UnPauseGame();
    void Buy(int id);
    void BuyColor();
    void BuyUpgrade();
    void DangerCollision();
    void Crash();
    void Click();
    void AddReward(int coins);
    void AddReward(int day, int coins);
    void AddReward(bool pass, int level, TypeReward kind, int amount);
    void AddRewardX2();
    void OpenAds();
    void CloseAds();

private:
    void PlayEffect(const Clip& clip);
};

}  // namespace game
