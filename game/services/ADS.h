#pragma once
/// The adverts: `ADS` builds the ad manager at start-up, `ADS_Reward` runs the rewarded video that doubles a
/// run's coins, `ADS_Setting` applies the service's consent and loading settings, and `ADS_Banner` holds a
/// banner that no screen shows.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class AdService;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ADS : public engine::Component, public Initialization {
public:
    void Init() override;

protected:
    virtual void StartAds() {}
    engine::AdService* adsManager = nullptr;
};

class ADS_Reward : public ADS {
public:
    static constexpr float kWaitSeconds = 10.0f;

    // Editor references.
    engine::GameObject* loadPanel = nullptr;  ///< shown while waiting for a video to load
    /// The double-coins button and its label: once a wait has timed out the button says the video is
    /// unavailable instead of doing nothing.
    engine::Button* rewardX2_button = nullptr;
    engine::Text* rewardX2_button_t = nullptr;

    bool active = false;  ///< a video was requested and has not closed

    ADS_Reward();
    void CheckVideoReward();

private:
    void CheckIsReadyReward();
    void ShowReward();
    void LoadShowReward();
    void EndLoad();
    void EndLoadRewardedVideo();
    void RewardedVideoAdRewardedEvent();
    void RewardedVideoAdClosedEvent();
    void OnDestroy() override;

    bool waiting_ = false;  // the loaded report is subscribed
    bool showing_ = false;  // the completed and closed reports are subscribed
};

class ADS_Setting : public engine::Component, public Initialization {
public:
    /// The loading mode for a machine with `memoryMb` of memory.
    static int LoadingMode(int memoryMb);
    void Init() override;
};

/// A banner view of the service; the game never shows one.
class ADS_Banner : public engine::Component {
public:
    int size = 0;
    int position = 0;
    bool bannerView = false;
    void Start() override;
    void StartLoadBanner() { bannerView = adsManager != nullptr; }
    void Show_banner() {}
    void Hiden_banner() {}

private:
    engine::AdService* adsManager = nullptr;
};

}  // namespace game
