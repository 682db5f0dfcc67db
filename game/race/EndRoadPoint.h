#pragma once
/// A trigger on a road segment: when the player's car body enters it, raises `endRoadPoint` with `n`.

#include "engine/core/Component.h"

namespace game {

class EndRoadPoint : public engine::Component {
public:
    int n = 0;  ///< index in RoadHandler::road of the segment the next one is placed after

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
