/*
 * Starts the ad service, applies its settings and runs one rewarded video at a time. A click event
 * sets `active`, then the video is shown at once if ready, or after a wait that ends with the
 * service's loaded report or a timeout. While it shows, the completed report raises the doubling
 * event and the closed report clears the state for the next request. `waiting_` and `showing_`
 * record which service events are subscribed, so they must change together with the subscriptions.
 */
#include "game/services/ADS.h"

#include "engine/core/GameObject.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/AdService.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvent.h"

namespace game {

using engine::AdService;

// The manager is set before StartAds, so an override can use it.
void ADS::Init() {
    adsManager = AdService::Initialize();
    StartAds();
}

ADS_Reward::ADS_Reward() {
    Listen<&GlobalEvent::clickAddRawardX2, &ADS_Reward::CheckVideoReward>();
}

// Further clicks are ignored until the current video has closed.
void ADS_Reward::CheckVideoReward() {
    if (active)
        return;
    active = true;
    CheckIsReadyReward();
}

void ADS_Reward::CheckIsReadyReward() {
    if (AdService::IsReady())
        ShowReward();
    else
        LoadShowReward();
}

void ADS_Reward::LoadShowReward() {
    if (loadPanel)
        loadPanel->SetActive(true);
    if (!waiting_) {
        AdService::loaded.Subscribe<&ADS_Reward::EndLoadRewardedVideo>(this);
        waiting_ = true;
    }
    Invoke("EndLoad", kWaitSeconds, [this] {
        EndLoad();
        // Timed out: this component asks for no more videos, so the button says so rather than doing nothing.
        if (active && !showing_) {
            if (rewardX2_button)
                rewardX2_button->SetInteractable(false);
            if (rewardX2_button_t)
                rewardX2_button_t->SetText(engine::LocalizationTable::Get("Ads_Unavailable"));
        }
    });
}

// Undoes whatever part of a wait is in place, so it can also be called when nothing is waiting, as
// OnDestroy may do.
void ADS_Reward::EndLoad() {
    CancelInvoke("EndLoad");
    if (loadPanel)
        loadPanel->SetActive(false);
    if (waiting_) {
        AdService::loaded.Unsubscribe<&ADS_Reward::EndLoadRewardedVideo>(this);
        waiting_ = false;
    }
}

void ADS_Reward::EndLoadRewardedVideo() {
    // Ends the wait first, so its timeout cannot fire during the video.
    EndLoad();
    if (active)
        ShowReward();
}

void ADS_Reward::ShowReward() {
    GlobalData::showAds = true;
    GlobalEvent::openAds.RaiseIfBound();
    if (!showing_) {
        // Subscribed before Show, so that a report raised during that call is heard.
        AdService::completed.Subscribe<&ADS_Reward::RewardedVideoAdRewardedEvent>(this);
        AdService::closed.Subscribe<&ADS_Reward::RewardedVideoAdClosedEvent>(this);
        showing_ = true;
    }
    AdService::Show();
}

void ADS_Reward::RewardedVideoAdRewardedEvent() {
    // Dropped on the first report, so one showing doubles the coins once.
    AdService::completed.Unsubscribe<&ADS_Reward::RewardedVideoAdRewardedEvent>(this);
    GlobalEvent::addRawardX2.RaiseIfBound();
}

void ADS_Reward::RewardedVideoAdClosedEvent() {
    active = false;
    AdService::closed.Unsubscribe<&ADS_Reward::RewardedVideoAdClosedEvent>(this);
    // Needed when the video closes before its reward: the handler would otherwise stay subscribed.
    AdService::completed.Unsubscribe<&ADS_Reward::RewardedVideoAdRewardedEvent>(this);
    showing_ = false;
    GlobalData::showAds = false;
    GlobalEvent::closeAds.RaiseIfBound();
}

void ADS_Reward::OnDestroy() {
    // The service outlives the scene: leave none of this component's handlers behind.
    EndLoad();
    if (showing_) {
        AdService::closed.Unsubscribe<&ADS_Reward::RewardedVideoAdClosedEvent>(this);
        AdService::completed.Unsubscribe<&ADS_Reward::RewardedVideoAdRewardedEvent>(this);
        showing_ = false;
    }
}

// The limits are exclusive and tested from the top: 4001 gives 0, 4000 gives 2 and 2000 gives 3.
int ADS_Setting::LoadingMode(int memoryMb) {
    if (memoryMb > 4000)
        return 0;
    if (memoryMb > 2000)
        return 2;
    return 3;
}

void ADS_Setting::Init() {
    AdService::SetConsent(true);
    AdService::SetCcpaOptIn(true);
    AdService::SetMainThreadEvents(true);
    AdService::SetLoadingMode(LoadingMode(engine::SystemInfo::SystemMemorySizeMb()));
}

void ADS_Banner::Start() {
    adsManager = AdService::Initialize();
}

}  // namespace game
