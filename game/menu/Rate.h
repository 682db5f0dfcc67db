#pragma once
/// The rate panel's control: marks the game as rated and runs the store's review flow ("IReview").

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/menu/ReviewManager.h"

namespace game {

class Rate : public engine::Component {
public:
    void Awake() override;  ///< creates the review manager
    /// The rate control: sets `rate` (the panel is never offered again) and starts "IReview".
    void Show_Rate();

private:
    engine::Routine IReview();

    std::unique_ptr<ReviewManager> reviewManager;
};

}  // namespace game
