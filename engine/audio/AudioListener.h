#pragma once
/// Where the player hears from: sources placed in the world (spatialBlend 1) are quieter with distance from
/// the enabled listener and panned to its left or right. One listener at a time; the last enabled wins.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    /// The enabled listener, or nullptr (then placed sources play as if at the listener).
    static AudioListener* active() { return active_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    static inline AudioListener* active_ = nullptr;
};

}  // namespace engine
