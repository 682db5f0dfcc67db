/*
 * Supplies the review flow behind `ReviewManager`: an installed factory's manager if there is one,
 * otherwise the desktop version. The desktop request only looks up the store page, and the launch
 * hands over to the engine's review service, whose callback completes the operation.
 */
#include "game/menu/ReviewManager.h"

#include "engine/platform/Config.h"
#include "engine/ui/ExternalLinks.h"

namespace game {

const char* ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::StoreNotConfigured:
            return "StoreNotConfigured";
        case ReviewErrorCode::RequestFailed:
            return "RequestFailed";
        case ReviewErrorCode::LaunchFailed:
            return "LaunchFailed";
    }
    // Reached only by a value outside the enum, such as a number cast to it.
    return "Unknown";
}

namespace {

// On the desktop the review flow is the store page ("store.url") in the browser; both steps finish at once.
class DesktopReviewManager : public ReviewManager {
public:
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        auto op = std::make_shared<ReviewOperation>();
        op->isDone = true;
        if (const std::optional<std::string> store = engine::Config::Get("store.url"))
            op->info.store = *store;
        else
            op->error = ReviewErrorCode::StoreNotConfigured;
        return op;
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo&) override {
        auto op = std::make_shared<ReviewOperation>();
        // The callback holds its own `shared_ptr`, so the operation stays alive even if the caller
        // has dropped it. The error is written before `isDone`, the flag callers wait for.
        engine::ReviewService::RequestReview([op](bool ok, const std::string&) {
            op->error = ok ? ReviewErrorCode::NoError : ReviewErrorCode::LaunchFailed;
            op->isDone = true;
        });
        return op;
    }
};

// A local static is built on first use, so it is ready however early `SetFactory` or `Create` is
// called.
ReviewManager::Factory& CurrentFactory() {
    static ReviewManager::Factory factory;
    return factory;
}

}  // namespace

std::unique_ptr<ReviewManager> ReviewManager::Create() {
    if (CurrentFactory())
        return CurrentFactory()();
    return std::make_unique<DesktopReviewManager>();
}

void ReviewManager::SetFactory(Factory factory) {
    CurrentFactory() = std::move(factory);
}

}  // namespace game
