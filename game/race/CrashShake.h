#pragma once
/// Shakes the player camera once at the run's first crash.

#include "engine/core/Component.h"

namespace game {

class CrashShake : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Crash();

private:
    bool shaken_ = false;
};

}  // namespace game
