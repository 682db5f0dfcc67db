/*
 * Sets up the camera, the post-processing and the chosen car's reflections from the saved graphics
 * level, then leaves a routine running that adjusts the chromatic aberration. Init picks the
 * profile, and Step later writes into that profile's aberration settings. The crash and pause
 * events touch only the stop flag, which Step reads on its next pass.
 */
#include "game/race/GraphicsSetting.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Texture.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

GraphicsSetting::GraphicsSetting() {
    Listen<&GlobalEvent::crash, &GraphicsSetting::Pause>();
    Listen<&GlobalEvent::openPauseMenu, &GraphicsSetting::Pause>();
    Listen<&GlobalEvent::closePauseMenu, &GraphicsSetting::Unpause>();
}

void GraphicsSetting::Awake() {
    if (!cam)
        cam = engine::Camera::main();
}

float GraphicsSetting::FarClip(int graphics) {
    return graphics == 0 ? 100.0f : graphics == 2 ? 200.0f : 150.0f;
}

void GraphicsSetting::Init() {
    const int graphics = Save::save.graphics;
    if (!cam)
        cam = engine::Camera::main();
    // The live cube needs level 2, a reflection camera and a cube for it to draw into. If one is
    // missing, the camera's object is switched off and the fixed cube map goes on the car.
    const bool live = graphics == 2 && reflectionCamera && reflectionCamera->targetCube;
    if (reflectionCamera)
        reflectionCamera->gameObject().SetActive(live);
    const std::shared_ptr<engine::Texture>& cube = live ? reflectionCamera->targetCube : texture;
    const CarInfo& car = GlobalCarHandler::ShowCarInfo(Save::save.choseCar);
    if (car.material && cube)
        car.material->SetTexture("_Cube", cube);

    const bool on = graphics != 0;
    if (cam)
        cam->farClipPlane = FarClip(graphics);
    if (postProcessLayer)
        postProcessLayer->SetEnabled(on);
    if (postProcessVolume)
        postProcessVolume->SetEnabled(on);
    // Level 0 ends here, so it looks up no aberration and starts no routine.
    if (!on)
        return;
    const std::shared_ptr<engine::PostProfile>& profile = graphics == 2 ? ultra : medium;
    if (postProcessVolume)
        postProcessVolume->profile = profile;
    chromatic = profile ? profile->TryGetSettings<engine::ChromaticAberration>() : nullptr;
    if (chromatic)
        StartCoroutine("IChromatic", IChromatic());
}

engine::Routine GraphicsSetting::IChromatic() {
    for (;;) {
        co_await engine::WaitForSeconds{kStepSeconds};
        Step();
    }
}

void GraphicsSetting::Step() {
    if (!chromatic)
        return;
    engine::VehicleController* car = engine::VehicleManager::ActivePlayerVehicle();
    // 100 km/h gives an intensity of 1 and 150 gives 1.5, as nothing caps it here. Otherwise each
    // step keeps four fifths (1, 0.8, 0.64), so the effect fades instead of cutting out.
    if (Save::save.graphics > 0 && Save::save.camera != 0 && car && !stop)
        chromatic->intensity = car->SpeedKmh() / 100.0f;
    else if (chromatic->intensity > 0.0f)
        chromatic->intensity *= kFade;
}

void GraphicsSetting::Pause() {
    stop = true;
}

void GraphicsSetting::Unpause() {
    stop = false;
}

}  // namespace game
