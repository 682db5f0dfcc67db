#pragma once
/// Ends a run in which the player's car stays pressed against traffic or an obstacle (layer 8 or 9): the
/// 151st contact-stay report of one contact raises `crash`. Any contact ending starts the count again.

#include "engine/core/Component.h"

namespace game {

class StayCollision : public engine::Component {
public:
    static constexpr int kMaxStayReports = 150;

    bool crash = false;  ///< once-only guard
    int timer = 0;       ///< contact-stay reports in the current contact

    StayCollision();  ///< listens to its events while enabled
    void OnCollisionStay(engine::Collision& collision) override;
    void OnCollisionExit(engine::Collision& collision) override;
    void Crash() { crash = true; }
};

}  // namespace game
