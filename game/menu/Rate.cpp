/*
 * Runs the store review as a coroutine in two steps, request then launch, polling each operation
 * once per frame so the game keeps running.
 */
#include "game/menu/Rate.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/core/Save.h"

namespace game {

void Rate::Awake() {
    reviewManager = ReviewManager::Create();
}

void Rate::Show_Rate() {
    // Set before the flow starts, so a failed or unfinished review still counts as rated.
    Save::save.rate = true;
    StartCoroutine("IReview", IReview());
}

engine::Routine Rate::IReview() {
    if (!reviewManager)
        co_return;
    const std::shared_ptr<ReviewOperation> request = reviewManager->RequestReviewFlow();
    while (!request->isDone) co_await engine::NextFrame{};
    if (request->error != ReviewErrorCode::NoError) {
        engine::Log::Info(std::string("Error Review ") + ReviewErrorName(request->error));
        co_return;
    }
    // The launch needs the info from the request, hence the early return on a request error above.
    const std::shared_ptr<ReviewOperation> launch = reviewManager->LaunchReviewFlow(request->info);
    while (!launch->isDone) co_await engine::NextFrame{};
    if (launch->error != ReviewErrorCode::NoError)
        engine::Log::Info(std::string("Error Review2 ") + ReviewErrorName(launch->error));
}

}  // namespace game
