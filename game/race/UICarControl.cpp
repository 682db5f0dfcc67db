/*
 * Turns two saved numbers, the control mode and the camera view, into button highlights, a vehicle
 * input type and camera settings. A player's change is written to the save record first and then
 * applied by the same method that start-up uses, so both paths give the same result. The
 * chosen-control and chosen-camera events are raised last, once the change is in force.
 */
#include "game/race/UICarControl.h"

#include "engine/ui/Image.h"
#include "engine/vehicle/PlayerCamera.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

void UICarControl::Init() {
    ShowCarControl();
    CameraActive();
}

void UICarControl::ShowCarControl() {
    // Every button goes back to the inactive look first, so no earlier choice stays lit beside the
    // new one.
    for (size_t i = 0; i < contol_button.size(); ++i) {
        if (contol_button[i])
            contol_button[i]->SetSprite(noActive_sprite);
        if (contol_icon[i])
            contol_icon[i]->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    }
    const int mode = Save::save.controlCar;
    // A mode outside 0 to 3 would index past the four-element arrays; it leaves all buttons
    // inactive and the vehicle input type as it was.
    if (mode < 0 || mode > 3)
        return;
    const auto m = static_cast<size_t>(mode);
    if (contol_button[m])
        contol_button[m]->SetSprite(active_sprite);
    if (contol_icon[m])
        contol_icon[m]->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    engine::VehicleManager::SetMobileControlType(static_cast<engine::MobileControlType>(mode));
}

void UICarControl::ChoseControl(int mode) {
    Save::save.controlCar = mode;
    ShowCarControl();
    GlobalEvent::choseControl.RaiseIfBound(mode);
}

void UICarControl::CameraActive() {
    if (engine::PlayerCamera* camera = engine::VehicleManager::ActivePlayerCamera()) {
        switch (Save::save.camera) {
            case 0:
                camera->mode = engine::CameraMode::FirstPerson;
                break;
            case 1:
                camera->mode = engine::CameraMode::ThirdPerson;
                camera->distance = 5.5f;
                camera->offset.y = 0.0f;
                break;
            case 2:
                camera->mode = engine::CameraMode::ThirdPerson;
                camera->distance = 7.0f;
                camera->offset.y = 0.5f;
                break;
            // An unknown view number keeps the camera's current mode and distance.
            default:
                break;
        }
        camera->Snap();
    }
    // Raised even when there is no active camera to adjust.
    GlobalEvent::switchCamera.RaiseIfBound();
}

void UICarControl::Camera() {
    Save::save.camera += 1;
    if (Save::save.camera > 2)
        Save::save.camera = 0;
    CameraActive();
    GlobalEvent::choseCamera.RaiseIfBound();
}

}  // namespace game
