/*
 * Writes the ad service's consent, CCPA and loading-mode settings into three labels as localised
 * text. Nothing is cached: Refresh asks the service again on each enable and language change, and
 * passes over a label that is not set.
 */
#include "game/menu/AdsSettingInfo.h"

#include "engine/services/AdService.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"

namespace game {

using engine::AdService;
using engine::LocalizationTable;

AdsSettingInfo::AdsSettingInfo() {
    Listen<&GlobalEvent::newLanguage, &AdsSettingInfo::Refresh>();
}

void AdsSettingInfo::OnEnable() {
    Refresh();
}

std::string AdsSettingInfo::ModeKey(int mode) {
    static constexpr int kModes = 6;  // the service's modes: fastest requests (0) to manual (5)
    // Mode 5 gives "Data_Mode5", while -1 and 6 both give "Data_NotSet".
    if (mode < 0 || mode >= kModes)
        return "Data_NotSet";
    return "Data_Mode" + std::to_string(mode);
}

void AdsSettingInfo::Refresh() {
    if (consent_t)
        consent_t->SetText(LocalizationTable::Get(AdService::consent() ? "Data_Given" : "Data_NotGiven"));
    if (ccpa_t)
        ccpa_t->SetText(LocalizationTable::Get(AdService::ccpaOptIn() ? "Data_Allowed" : "Data_NotAllowed"));
    if (loadingMode_t)
        loadingMode_t->SetText(LocalizationTable::Get(ModeKey(AdService::loadingMode())));
}

}  // namespace game
