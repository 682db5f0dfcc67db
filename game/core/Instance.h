#pragma once
/// Marks the one object that survives every scene load. A later copy destroys itself in Awake, before any of
/// its other components wake; so Instance must be the first component of its object.

#include "engine/core/Component.h"

namespace game {

class Instance : public engine::Component {
public:
    /// The surviving instance; empty at launch.
    static inline Instance* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
