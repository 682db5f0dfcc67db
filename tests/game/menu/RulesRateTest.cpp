// The rules panel's accept and privacy-policy controls, and the rate control's review flow with its log
// lines.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/ui/ExternalLinks.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/menu/Rate.h"
#include "game/menu/ReviewManager.h"
#include "game/menu/Rules.h"

namespace game {
namespace {

// A review service whose two steps finish after a set number of polls with set codes.
struct ScriptedReview {
    // Only zero or non-zero matters: zero hands back a request that is already done, while 1
    // leaves it pending until the test sets isDone itself. Nothing counts down.
    int requestFrames = 0;
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
    int launches = 0;
    // Shared with the caller of RequestReviewFlow, so the test can finish the very operation the
    // routine is waiting on.
    std::shared_ptr<ReviewOperation> pendingRequest;
};

// Holds the script by reference, so the ScriptedReview must outlive every manager the factory
// makes from it.
class ScriptedReviewManager : public ReviewManager {
public:
    explicit ScriptedReviewManager(ScriptedReview& s) : s_(s) {}
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        auto op = std::make_shared<ReviewOperation>();
        op->error = s_.requestError;
        op->isDone = s_.requestFrames == 0;
        s_.pendingRequest = op;
        return op;
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo&) override {
        ++s_.launches;
        auto op = std::make_shared<ReviewOperation>();
        // The launch step is done at once, so in these tests only the request can hold the routine
        // up.
        op->isDone = true;
        op->error = s_.launchError;
        return op;
    }

private:
    ScriptedReview& s_;
};

class RulesRateTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.emplace();
        ResetGameStatics();
        engine::Log::SetQuiet(true);
        // The hook and the link opener both capture this fixture, so TearDown has to take them out
        // again before the fixture dies.
        hook = engine::Log::AddHook([this](std::string_view message, std::string_view, engine::LogType) {
            lines.emplace_back(message);
        });
        // Leaves site.url unset at the start of each test, which the test without a configured
        // site relies on.
        engine::Config::Clear();
        engine::ExternalLinks::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The engine goes first, while the hook and opener still point at live members. The empty
    // factory then drops any lambda that refers to a local of the finished test.
    void TearDown() override {
        services.reset();
        engine::Log::RemoveHook(hook);
        engine::Log::SetQuiet(false);
        engine::Config::Clear();
        engine::ExternalLinks::SetOpener(nullptr);
        ReviewManager::SetFactory({});
        ResetGameStatics();
    }
    // rfind with position 0 can match only at the start of the line, so this counts prefixes. The
    // trailing space in "Error Review " keeps "Error Review2 ..." lines out of that count.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }

    std::optional<engine::Engine> services;
    int hook = -1;
    std::vector<std::string> lines;
    std::vector<std::string> opened;
};

struct AcceptCounter {
    int count = 0;
    void AcceptRules() { ++count; }
};

TEST_F(RulesRateTest, AcceptingTwiceRaisesTwiceAndKeepsTheRulesAccepted) {
    AcceptCounter counter;
    // The global event refers to a local counter, so it must be unbound before the counter leaves
    // scope.
    GlobalEvent::acceptRules.Bind<&AcceptCounter::AcceptRules>(&counter);
    Rules& rules = engine::GameObject::Create("rules_panel").AddComponent<Rules>();
    rules.Accept();
    rules.Accept();
    GlobalEvent::acceptRules.Unbind<&AcceptCounter::AcceptRules>(&counter);
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(Save::save.rules);
}

TEST_F(RulesRateTest, PrivacyPolicyWithoutAConfiguredSiteLogsOnceAndOpensNothing) {
    Rules& rules = engine::GameObject::Create("rules_panel").AddComponent<Rules>();
    // A baseline is taken because creating the panel could already have logged. Two calls then add
    // one line between them, so the second call stays silent.
    const size_t before = lines.size();
    rules.OpenRulesURL();
    rules.OpenRulesURL();
    EXPECT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("site.url"), std::string::npos);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Save::save.rules);
}

TEST_F(RulesRateTest, PrivacyPolicyOpensThePageOfTheConfiguredSite) {
    Rules& rules = engine::GameObject::Create("rules_panel").AddComponent<Rules>();
    // The same address with and without a trailing slash must give the same page, with exactly one
    // slash before privacy-policy.
    for (const char* site : {"https://rushlane.example", "https://rushlane.example/"}) {
        engine::Config::Set("site.url", site);
        rules.OpenRulesURL();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://rushlane.example/privacy-policy",
                                                "https://rushlane.example/privacy-policy"}));
}

TEST_F(RulesRateTest, RatingWithNoStoreStillMarksRatedAndLogsTheRequestError) {
    Rate& rate = engine::GameObject::Create("rate_button").AddComponent<Rate>();  // the platform's service
    rate.Show_Rate();
    engine::Loop::Run(3, 1.0f / 60.0f);
    // The rated mark does not wait for the review's outcome: it is set although the request step
    // fails.
    EXPECT_TRUE(Save::save.rate);
    EXPECT_EQ(Count("Error Review "), 1);
    EXPECT_EQ(Count("Error Review StoreNotConfigured"), 1);
    EXPECT_EQ(Count("Error Review2 "), 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(RulesRateTest, ReviewRoutineWaitsForEachStepAndLogsTheFailingOne) {
    struct Case {
        const char* name;
        ReviewErrorCode request, launch;
        // Expected results: a failed request must keep launches at 0, while a failed launch still
        // counts as one launch.
        int launches, requestLines, launchLines;
    };
    const Case cases[] = {
        {"both succeed", ReviewErrorCode::NoError, ReviewErrorCode::NoError, 1, 0, 0},
        {"request fails", ReviewErrorCode::RequestFailed, ReviewErrorCode::NoError, 0, 1, 0},
        {"launch fails", ReviewErrorCode::NoError, ReviewErrorCode::LaunchFailed, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all three cases, so lines of the case before must not reach this
        // case's counts.
        lines.clear();
        ScriptedReview script;
        script.requestFrames = 1;
        script.requestError = c.request;
        script.launchError = c.launch;
        // Installed before the Rate component exists, so its routine can only get a manager driven
        // by this case's script.
        ReviewManager::SetFactory([&script] { return std::make_unique<ScriptedReviewManager>(script); });
        Rate& rate = engine::GameObject::Create("rate_button").AddComponent<Rate>();
        rate.Show_Rate();
        engine::Loop::Run(2, 1.0f / 60.0f);
        EXPECT_EQ(script.launches, 0);  // the request is not done yet
        EXPECT_TRUE(lines.empty());
        // Finishes the request from outside; the next frames let the routine see it and go on to
        // launch or log the error.
        script.pendingRequest->isDone = true;
        engine::Loop::Run(2, 1.0f / 60.0f);
        EXPECT_EQ(script.launches, c.launches);
        EXPECT_EQ(Count("Error Review RequestFailed"), c.requestLines);
        EXPECT_EQ(Count("Error Review2 LaunchFailed"), c.launchLines);
        // The total has to equal the expected error lines, so an extra message of any other kind
        // fails the case too.
        EXPECT_EQ(static_cast<int>(lines.size()), c.requestLines + c.launchLines);
        EXPECT_FALSE(rate.IsRunning("IReview"));
        engine::GameObject::Destroy(rate.gameObject());
    }
}

}  // namespace
}  // namespace game
