// The connectivity check against servers of our own on 127.0.0.1: up, refused and black-holed (accepts and
// never answers); the fallback, the banner changing only on a change of state, the 8 s limit and the cap of
// two probes in flight.

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/Config.h"
#include "engine/services/HttpClient.h"
#include "game/services/CheckConnect.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

using engine::testing::LoopbackServer;

std::string RefusedUrl() {
    return LoopbackServer::RefusedUrl();
}

class CheckConnectTest : public RaceTest {
protected:
    void TearDown() override {
        engine::HttpClient::Reset();
        engine::Config::Clear();
        RaceTest::TearDown();
    }
    CheckConnect& Start(const std::string& primary, const std::string& fallback) {
        engine::Config::Set("probe.primary", primary);
        engine::Config::Set("probe.fallback", fallback);
        CheckConnect& c = engine::GameObject::Create("CheckConnect").AddComponent<CheckConnect>();
        c.panel = &engine::GameObject::Create("no_connect_panel");
        c.panel->SetActive(false);
        c.Init();
        return c;
    }
    /// Runs frames until no probe is in flight, up to `seconds` of real time.
    static void Settle(const CheckConnect& c, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (c.probesInFlight() > 0 && std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(CheckConnectTest, TheBannerFollowsWhetherEitherAddressAnswers) {
    const LoopbackServer up(LoopbackServer::Mode::Answer);
    struct Case {
        const char* what;
        std::string primary, fallback;
        bool banner;
    };
    const Case cases[] = {
        {"primary up", up.url(), RefusedUrl(), false},
        {"primary down, fallback up", RefusedUrl(), up.url(), false},
        {"both down", RefusedUrl(), RefusedUrl(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckConnect& check = Start(c.primary, c.fallback);
        Settle(check);
        EXPECT_EQ(check.noConnect, c.banner);
        EXPECT_EQ(check.panel->activeSelf(), c.banner);
        engine::GameObject::Destroy(check.gameObject());
        Frames(1);
    }
}

TEST_F(CheckConnectTest, ABlackHoledNetworkKeepsAtMostTwoProbesAndEachGivesUpAfterEightSeconds) {
    const LoopbackServer hole(LoopbackServer::Mode::BlackHole);  // accepts at the kernel and never answers
    CheckConnect& check = Start(hole.url(), hole.url());
    EXPECT_EQ(check.probesInFlight(), 1);
    Seconds(10.1f);  // the second probe starts on schedule
    EXPECT_EQ(check.probesInFlight(), 2);
    Seconds(10.0f);  // a third would start here
    EXPECT_LE(check.probesInFlight(), 2);
    EXPECT_LE(engine::HttpClient::InFlight(), 2);
    Settle(check, 30.0);
    EXPECT_TRUE(check.noConnect);
}

TEST_F(CheckConnectTest, WithNoPrimaryTheCheckIsOffAndSaysSoOnce) {
    CheckConnect& a = Start("", "");
    CheckConnect& b = Start("", "");
    Seconds(11.0f);
    EXPECT_EQ(a.probesInFlight() + b.probesInFlight(), 0);
    EXPECT_FALSE(a.noConnect);
    EXPECT_EQ(CountLog("Connectivity check: off"), 1);
}

}  // namespace
}  // namespace game::testing
