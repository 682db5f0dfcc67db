#pragma once
/// Draws the on-screen controls of the MobileControls on the same object, semi-transparent: the stick with
/// its knob, the wheel turning with the player's hand, the arrow buttons, the pedals. Shows only the current
/// type's parts, and nothing while the controls are off; a held part lights up.

#include <array>

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class Image;
class MobileControls;

class MobileControlsView : public Component {
public:
    static constexpr float kIdleAlpha = 0.45f;
    static constexpr float kHeldAlpha = 0.8f;

    void Awake() override;
    void LateUpdate() override;

private:
    enum Part { kStickBase, kStickKnob, kWheel, kLeft, kRight, kBrake, kGas, kPartCount };
    GameObject& Make(Part part, const char* name, const char* sprite);

    MobileControls* controls_ = nullptr;
    std::array<GameObject*, kPartCount> parts_{};
    std::array<Image*, kPartCount> images_{};
};

}  // namespace engine
