#pragma once
/// The speedometer: speed text with its unit, a speed needle (half a degree per shown unit) and a rev needle (one
/// degree per 50 rpm), both turning clockwise. Keeps its last values after the crash.

#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class Transform;
}

namespace game {

namespace standin {
class Image;
class Text;
}  // namespace standin

class ShowSpeed : public engine::Component, public Initialization {
public:
    static constexpr float kRpmPerDegree = 50.0f;

    // Editor references.
    standin::Text* speed_t = nullptr;
    engine::Transform* speedArrow = nullptr;
    engine::Transform* motorArrow = nullptr;
    standin::Image* dashboard = nullptr;
    std::string dashboardMax;  ///< the dial picture of a run

    float rotSpeed = 0.0f;
    float speedRatio = 2.0f;  ///< shown units per degree of the speed needle

    void Init() override;
    void Update() override;
};

}  // namespace game
