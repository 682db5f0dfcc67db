/*
 * Gathers a run's coins in a float total and turns them into wallet money. Driving and near misses
 * raise the total, Crash rounds and pays it, and RewardX2 pays the current total once more and
 * shows it doubled. RewardX2 counts on Crash having run first, because the rounding and the first
 * payment happen there.
 */
#include "game/race/AddCointHandler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/platform/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Wallet.h"
#include "game/race/TextPattern.h"

namespace game {

AddCointHandler::AddCointHandler() {
    Listen<&GlobalEvent::crash, &AddCointHandler::Crash>();
    Listen<&GlobalEvent::openPauseMenu, &AddCointHandler::StopAdd>();
    Listen<&GlobalEvent::closePauseMenu, &AddCointHandler::StartAdd>();
    Listen<&GlobalEvent::dangerCollision, &AddCointHandler::DangerCollision>();
    Listen<&GlobalEvent::addRawardX2, &AddCointHandler::RewardX2>();
}

void AddCointHandler::LateUpdate() {
    // Without a vehicle, or during a pause, total and label stay as they are. At 100 km/h a frame
    // adds 0.1, so 60 frames add 6 coins.
    const engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle();
    if (!player || stop)
        return;
    // Per rendered frame, not per second: the frame rate is capped so the rate is stable.
    coint += player->SpeedKmh() / 1000.0f;
    if (countCoint) {
        shown_.clear();
        AppendPattern0(shown_, coint);
        countCoint->SetText(shown_);
    }
}

void AddCointHandler::DangerCollision() {
    // The upper bound is exclusive, so one is added to keep the highest bonus possible.
    const int bonus = engine::Random::Range(kBonusMin, kBonusMax + 1);
    coint += static_cast<float>(bonus);
    engine::Input::Rumble(0.3f, 90);  // a short pulse on a near miss
    if (addCointDangerCollision)
        addCointDangerCollision->SetText(engine::text::Format("+ {0} $", {engine::text::Int(bonus)}));
    Invoke("HidenDangerCollision", 1.0f, [this] { HidenDangerCollision(); });
}

void AddCointHandler::HidenDangerCollision() {
    // Drops calls still pending under this name, so one clear serves near misses that came close
    // together.
    CancelInvoke("HidenDangerCollision");
    if (addCointDangerCollision)
        addCointDangerCollision->SetText("");
}

void AddCointHandler::Crash() {
    if (paid_)
        return;
    // Set before paying, so a crash raised again during the payment returns early.
    paid_ = true;
    // Rounded before the label and the payment, so both use the same whole number: 123.6 becomes
    // 124 in each.
    coint = std::nearbyint(coint);
    if (countCointEnd)
        countCointEnd->SetText(engine::text::Pattern0(coint));
    Wallet::Add(static_cast<int>(coint));
}

void AddCointHandler::RewardX2() {
    // Paid before the doubling, since the crash has paid the first half: a total of 124 adds 124
    // here, and 248 is only shown.
    Wallet::Add(static_cast<int>(coint));
    coint *= 2.0f;
    if (rewardX2_panel)
        rewardX2_panel->SetActive(true);
    if (rewardX2_button)
        rewardX2_button->SetActive(false);
    if (next_button && next_transform) {
        // A UI object sits where its RectTransform puts it; a plain transform's position is not drawn.
        auto* from = next_button->GetComponent<engine::RectTransform>();
        auto* to = next_transform->gameObject().GetComponent<engine::RectTransform>();
        // Both objects need a RectTransform for this move; if either lacks one, the plain
        // transforms are used.
        if (from && to)
            from->SetWorldPosition(to->GetWorldPosition());
        else
            next_button->transform().SetPosition(next_transform->position());
    }
    const std::string shown = engine::text::Pattern0(coint);
    if (countCointEnd)
        countCointEnd->SetText(shown);
    if (rewardX2_t)
        rewardX2_t->SetText(shown);
}

void AddCointHandler::ClickAddRewardX2() {
    GlobalEvent::clickAddRawardX2.RaiseIfBound();
}

void AddCointHandler::CloseRewardX2() {
    if (rewardX2_panel)
        rewardX2_panel->SetActive(false);
}

}  // namespace game
