#pragma once
/// Shakes the player camera once at the run's first crash.

#include "engine/core/Component.h"

namespace game {

class CrashShake : public engine::Component {
public:
    CrashShake();  ///< listens to its events while enabled
    void Crash();

private:
    bool shaken_ = false;
};

}  // namespace game
