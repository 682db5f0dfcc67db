#pragma once
/// Fades a whole subtree and can switch off its controls or its touches.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    /// Multiplies the alpha of everything below.
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { Set(alpha_, alpha); }
    /// False: buttons, sliders and scroll bars below ignore the player.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { Set(interactable_, interactable); }
    /// False: nothing below takes touches.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { Set(blocksRaycasts_, blocks); }

    /// Whether every enabled group from `object` up lets its controls be used.
    static bool AllowsInteraction(const GameObject& object);

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value)
            return;
        field = value;
        Touch();
    }
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
