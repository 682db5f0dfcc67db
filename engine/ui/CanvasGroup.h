#pragma once
/// Fades a whole subtree and can switch off its controls or its touches.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          ///< multiplies the alpha of everything below
    bool interactable = true;    ///< false: buttons, sliders and scroll bars below ignore the player
    bool blocksRaycasts = true;  ///< false: nothing below takes touches

    /// Whether every enabled group from `object` up lets its controls be used.
    static bool AllowsInteraction(const GameObject& object);
};

}  // namespace engine
