#include "game/core/GlobalSetting.h"

#include "engine/platform/SystemInfo.h"
#include "engine/services/LocalizationTable.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/Save.h"

namespace game {

void GlobalSetting::Init() {
    using engine::MobileControlType;
    using engine::VehicleManager;
    // Gyro until a level applies the stored mode.
    VehicleManager::SetMobileControlType(MobileControlType::Tilt);
    VehicleManager::SetMobileControls(true);

    engine::LocalizationTable::LoadResource("Localization");

    // The culture is "en-US" throughout: the platform's number and date texts never read the machine locale.

    Save_json& save = Save::save;
    if (!save.newGame) {
        save.language = engine::SystemInfo::SystemLanguage() == "Russian" ? 0 : 1;
        VehicleManager::SetMobileControlType(MobileControlType::Buttons);
        save.controlCar = static_cast<int>(MobileControlType::Buttons);
        save.camera = 1;
        const int memoryMb = engine::SystemInfo::SystemMemorySizeMb();
        if (memoryMb >= kHighGraphicsMb)
            save.graphics = 2;
        else if (memoryMb >= kMediumGraphicsMb)
            save.graphics = 1;
    }

    if (save.language == 1)
        engine::LocalizationTable::SetLanguage("English");
    else if (save.language == 0)
        engine::LocalizationTable::SetLanguage("Russian");

    VehicleManager::SetMixerGroup(soundMixer);
}

}  // namespace game
