#pragma once
/// The data panel's account of the advert settings applied at start-up: whether consent is given, the CCPA
/// status (sale of personal data) and the video loading mode chosen by memory. Read from the ad service each
/// time the panel opens and on every `newLanguage`.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class AdsSettingInfo : public engine::Component {
public:
    // ---- editor references: the value labels
    engine::Text* consent_t = nullptr;
    engine::Text* ccpa_t = nullptr;
    engine::Text* loadingMode_t = nullptr;

    AdsSettingInfo();  ///< Refresh listens to `newLanguage` while enabled
    void OnEnable() override;
    void Refresh();

    /// The localisation key naming loading mode `mode` (0 fastest requests … 5 manual); "Data_NotSet" for
    /// a mode never set or out of range.
    static std::string ModeKey(int mode);
};

}  // namespace game
