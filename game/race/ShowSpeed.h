#pragma once
/// The speedometer: speed text with its unit, a speed needle (half a degree per shown unit) and a rev needle
/// (one degree per 50 rpm), both turning clockwise. Keeps its last values after the crash.

#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ShowSpeed : public engine::Component, public Initialization {
public:
    static constexpr float kRpmPerDegree = 50.0f;

    // Editor references.
    engine::Text* speed_t = nullptr;
    engine::Transform* speedArrow = nullptr;
    engine::Transform* motorArrow = nullptr;
    engine::Image* dashboard = nullptr;
    std::string dashboardMax;  ///< the dial picture of a run

    float rotSpeed = 0.0f;
    float speedRatio = 2.0f;  ///< shown units per degree of the speed needle

    void Init() override;
    void Update() override;

private:
    std::string shown_;  // the speed text is composed here, so a frame allocates nothing
};

}  // namespace game
