#include "game/core/GlobalSetting.h"

#include "engine/platform/SystemInfo.h"
#include "engine/services/LocalizationTable.h"
#include "game/core/Save.h"
#include "game/core/VehicleSettings.h"

namespace game {

void GlobalSetting::Init() {
    VehicleSettings::mobileControlType = MobileControlType::gyro;
    VehicleSettings::mobileControlsOn = true;

    engine::LocalizationTable::LoadResource("Localization");

    // The culture is "en-US" throughout: the platform's number and date texts never read the machine locale.

    Save_json& save = Save::save;
    if (!save.newGame) {
        save.language = engine::SystemInfo::SystemLanguage() == "Russian" ? 0 : 1;
        VehicleSettings::mobileControlType = MobileControlType::touchScreen;
        save.controlCar = static_cast<int>(MobileControlType::touchScreen);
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

    VehicleSettings::mixerGroup = soundMixer;
}

}  // namespace game
