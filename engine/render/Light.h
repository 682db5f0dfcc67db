#pragma once
/// A directional light (sun or moon) shining along its object's +z. The first enabled light lights the scene.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.93f, 0.8f};
    float intensity = 0.75f;

    /// The light of the scene: the first enabled one, nullptr if none.
    static Light* main() { return lights_.empty() ? nullptr : lights_.front(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<Light*> lights_;
};

}  // namespace engine
