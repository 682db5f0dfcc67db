/*
 * Lists enabled lights in the order they came on, so main() returns the oldest.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {

void Light::OnEnable() {
    lights_.push_back(this);
}

void Light::OnDisable() {
    auto it = std::find(lights_.begin(), lights_.end(), this);
    if (it != lights_.end())
        lights_.erase(it);
}

}  // namespace engine
