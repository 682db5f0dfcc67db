/*
 * Maps one speed value each frame to two shader numbers and to whether the sharp wheel is shown; a
 * second component on the same object can push that value up. Both look up their partner once in
 * Start, and Update skips whatever was not found.
 */
#include "game/race/WheelBlurringController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

float WheelBlurringController::Transparency(float speed) {
    // Speed 10 gives 0.5; from 20 upwards the result stays at 1.
    return speed < 0.0f ? 0.0f : std::min(speed, 20.0f) * 0.05f;
}

float WheelBlurringController::BlurLevel(float speed) {
    // Smearing starts only where Transparency has reached 1: speed 70 gives 0.5, and 120 or more
    // gives 1.
    return speed >= 20.0f ? (std::min(speed, 120.0f) - 20.0f) * 0.01f : 0.0f;
}

void WheelBlurringController::Start() {
    blurredRenderer_ = blurredWheel ? blurredWheel->GetComponent<engine::MeshRenderer>() : nullptr;
    if (blurredRenderer_ && !blurredRenderer_->sharedMaterials.empty() &&
        blurredRenderer_->sharedMaterials[0])
        blurredRenderer_->sharedMaterials[0]->SetFloat("_Transparency", 0.0f);
}

void WheelBlurringController::Update() {
    if (blurredRenderer_ && blurredRenderer_->sharedMaterials.size() >= 2 &&
        blurredRenderer_->sharedMaterials[1]) {
        engine::Material& blur = *blurredRenderer_->sharedMaterials[1];
        blur.SetFloat("_Transparency", Transparency(currentSpeed));
        blur.SetFloat("_BlurLevel", BlurLevel(currentSpeed));
    }
    if (regularWheel) {
        // Exactly 20 still counts as sharp, and the object is switched only when its state
        // differs.
        const bool sharp = currentSpeed <= 20.0f;
        if (regularWheel->activeSelf() != sharp)
            regularWheel->SetActive(sharp);
    }
}

void IncreaseSpeedValue::Start() {
    controller_ = gameObject().GetComponent<WheelBlurringController>();
}

void IncreaseSpeedValue::Update() {
    if (controller_)
        controller_->currentSpeed =
            std::clamp(controller_->currentSpeed + 4.0f * engine::Time::deltaTime(), 0.0f, 250.0f);
}

}  // namespace game
