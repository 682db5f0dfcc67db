#pragma once
/// The store's in-app review flow as the game sees it: request a flow, then launch it with the info the
/// request returned. Both finish later (poll `isDone`) with an error code; the store alone decides whether a
/// review sheet shows, and the game learns nothing of the rating. Create() gives the platform's service;
/// tests put in their own.

#include <functional>
#include <memory>
#include <string>

namespace game {

/// Error codes of the review service; 0 is success.
enum class ReviewErrorCode : int {
    NoError = 0,
    StoreNotConfigured = 1,  ///< no store page is configured on this machine
    RequestFailed = 2,
    LaunchFailed = 3,
};

/// The review service's name of a code ("NoError", "StoreNotConfigured", ...).
const char* ReviewErrorName(ReviewErrorCode code);

/// Handle returned by a successful request, needed to launch the flow.
struct ReviewInfo {
    std::string store;  ///< the store page the flow goes to
};

/// One asynchronous step; the service fills it in when done.
struct ReviewOperation {
    bool isDone = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewInfo info;  ///< set by a request that succeeded
};

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;

    /// The review manager of this platform (or the one a test installed).
    static std::unique_ptr<ReviewManager> Create();
    using Factory = std::function<std::unique_ptr<ReviewManager>()>;
    /// Replaces what Create() makes; an empty factory restores the platform's (tests).
    static void SetFactory(Factory factory);
};

}  // namespace game
