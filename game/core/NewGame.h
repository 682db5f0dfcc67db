#pragma once
/// Creates the task entries when the record has none, and on the first launch the starting state: volumes,
/// the first daily reward, map 0 and car 0.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace game {

class NewGame : public engine::Component, public Initialization {
public:
    void Init() override;

    static constexpr int kTaskCount = 8;
};

}  // namespace game
