// The analytics upload against an HTTP server of the test's own on 127.0.0.1: up (every line arrives, in
// order, once, in bounded batches, the last ones at shutdown), failing (refused, an error status, too slow:
// dropped, counted, logged once), black-holed (accepts and never answers: the queue stays bounded and
// shutdown does not hang), and off when no usable address is configured.

#include "engine/services/AnalyticsUpload.h"

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "engine/services/Analytics.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/services/LoopbackServer.h"

namespace {

using engine::AnalyticsUpload;
using Clock = std::chrono::steady_clock;
using engine::testing::LoopbackServer;

std::string RefusedUrl() {
    return LoopbackServer::RefusedUrl("/events");
}

/// Every line of every body, in order.
std::vector<std::string> Lines(const std::vector<std::string>& bodies) {
    std::vector<std::string> lines;
    for (const std::string& body : bodies) {
        std::istringstream in(body);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
}

bool WaitFor(const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class AnalyticsUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::SetDataFolder(data.path);
        engine::Log::SetQuiet(true);
        engine::Log::OpenFile(data.path / "log.txt");
    }
    void TearDown() override {
        AnalyticsUpload::Stop();
        AnalyticsUpload::SetLimits({});
        engine::Config::Clear();
        engine::Analytics::Reset();
        engine::Log::OpenFile({});
        engine::Log::SetQuiet(false);
    }
    /// Starts the upload towards `url` with quick limits (and `change` applied to them).
    static void Configure(const std::string& url,
                          const std::function<void(AnalyticsUpload::Limits&)>& change = {}) {
        AnalyticsUpload::Limits limits;
        limits.batchLines = 8;
        limits.flushSeconds = 0.02f;
        limits.requestSeconds = 2.0f;
        limits.pauseSeconds = 0.05f;
        if (change)
            change(limits);
        AnalyticsUpload::SetLimits(limits);
        engine::Config::Set("analytics.url", url);
    }
    std::string LogText() const {
        std::string text;
        engine::Storage::ReadText(data.path / "log.txt", text);
        return text;
    }
    long CountLog(const std::string& part) const {
        const std::string text = LogText();
        long n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    TempFolder data;
};

TEST_F(AnalyticsUploadTest, EveryLineArrivesInOrderOnceInBoundedBatches) {
    const LoopbackServer server(LoopbackServer::Mode::Answer);
    Configure(server.url("/events"));
    for (int i = 0; i < 20; ++i) engine::Analytics::LogEvent("Event_" + std::to_string(i));
    ASSERT_TRUE(WaitFor([] { return AnalyticsUpload::stats().sent == 20; })) << AnalyticsUpload::stats().sent;

    const std::vector<std::string> bodies = server.bodies();
    const std::vector<std::string> lines = Lines(bodies);
    ASSERT_EQ(lines.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const nlohmann::json j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j["name"], "Event_" + std::to_string(i));
        EXPECT_EQ(j["session"], engine::Analytics::SessionId());
    }
    EXPECT_GE(bodies.size(), 3u);  // 20 lines in batches of at most 8
    for (const std::string& body : bodies) EXPECT_LE(Lines({body}).size(), 8u);
    // The file keeps every line as before.
    std::string file;
    ASSERT_TRUE(engine::Storage::ReadText(engine::Analytics::File(), file));
    EXPECT_EQ(Lines({file}), lines);
    EXPECT_EQ(AnalyticsUpload::stats().dropped, 0u);
}

TEST_F(AnalyticsUploadTest, StoppingSendsTheLinesStillWaiting) {
    const LoopbackServer server(LoopbackServer::Mode::Answer);
    Configure(server.url("/events"), [](AnalyticsUpload::Limits& l) { l.flushSeconds = 600.0f; });
    for (int i = 0; i < 3; ++i) engine::Analytics::LogEvent("Late_" + std::to_string(i));
    EXPECT_TRUE(server.bodies().empty());  // not due yet
    AnalyticsUpload::Stop();
    const std::vector<std::string> lines = Lines(server.bodies());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "Late_2");
    EXPECT_EQ(AnalyticsUpload::stats().sent, 3u);
}

TEST_F(AnalyticsUploadTest, AFailingEndpointDropsTheLinesCountsThemAndLogsOnce) {
    struct Case {
        const char* what;
        LoopbackServer::Mode mode;
        int status;
        std::chrono::milliseconds delay;
    };
    const Case cases[] = {
        {"refused", LoopbackServer::Mode::BlackHole, 0, {}},
        {"error status", LoopbackServer::Mode::Answer, 500, {}},
        {"slower than the time limit", LoopbackServer::Mode::Answer, 200, std::chrono::milliseconds(1500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackServer server(c.mode, c.status, c.delay);
        const std::string before = LogText();
        Configure(c.mode == LoopbackServer::Mode::BlackHole ? RefusedUrl() : server.url("/events"),
                  [](AnalyticsUpload::Limits& l) { l.requestSeconds = 0.3f; });
        for (int i = 0; i < 8; ++i) AnalyticsUpload::Enqueue("{\"n\":" + std::to_string(i) + "}\n");
        ASSERT_TRUE(WaitFor([] { return AnalyticsUpload::stats().dropped == 8; }));
        // A second batch after the pause fails the same way; not one line is sent twice or kept.
        for (int i = 0; i < 8; ++i) AnalyticsUpload::Enqueue("{\"m\":" + std::to_string(i) + "}\n");
        ASSERT_TRUE(WaitFor([] { return AnalyticsUpload::stats().dropped == 16; }));
        EXPECT_EQ(AnalyticsUpload::stats().sent, 0u);
        EXPECT_GE(AnalyticsUpload::stats().requests, 2u);
        AnalyticsUpload::Stop();
        const std::string text = LogText().substr(before.size());
        std::size_t n = 0;
        for (std::size_t at = text.find("lines are being dropped"); at != std::string::npos;
             at = text.find("lines are being dropped", at + 1))
            ++n;
        EXPECT_EQ(n, 1u);
    }
}

TEST_F(AnalyticsUploadTest, ABlackHoledEndpointKeepsTheQueueBoundedAndShutdownDoesNotHang) {
    const LoopbackServer hole(LoopbackServer::Mode::BlackHole);
    Configure(hole.url("/events"), [](AnalyticsUpload::Limits& l) {
        l.batchLines = 5;
        l.maxPending = 10;
        l.requestSeconds = 60.0f;
        l.shutdownSeconds = 0.3f;
    });
    for (int i = 0; i < 5; ++i) AnalyticsUpload::Enqueue("{\"first\":" + std::to_string(i) + "}\n");
    // The first batch goes out and hangs there, unanswered.
    ASSERT_TRUE(WaitFor([] { return AnalyticsUpload::stats().pending == 0; }));
    // The caller never waits for the hung request: 100 more lines go into (or past) the bounded queue.
    for (int i = 0; i < 100; ++i) AnalyticsUpload::Enqueue("{\"more\":" + std::to_string(i) + "}\n");
    EXPECT_EQ(AnalyticsUpload::stats().dropped, 90u);  // 10 wait, the rest are dropped
    EXPECT_EQ(AnalyticsUpload::stats().sent, 0u);

    const auto start = Clock::now();
    AnalyticsUpload::Stop();
    const double stopSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(stopSeconds, 5.0);  // the grace is 0.3 s; the hung request is abandoned, not awaited
    EXPECT_FALSE(AnalyticsUpload::running());
    EXPECT_EQ(AnalyticsUpload::stats().dropped, 105u);
    EXPECT_EQ(CountLog("lines are being dropped"), 1);
}

TEST_F(AnalyticsUploadTest, OnlyHttpsOrALoopbackAddressIsAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://stats.example/events", true},
        {"https://user:pass@stats.example/events", true},
        {"http://127.0.0.1:8080/events", true},
        {"http://localhost/events", true},
        {"http://[::1]:9/events", true},
        {"http://stats.example/events", false},
        {"http://127.0.0.1.stats.example/events", false},
        {"ftp://stats.example/events", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(AnalyticsUpload::AcceptableUrl(c.url, why), c.ok) << c.url;
        EXPECT_EQ(why.empty(), c.ok) << c.url;
    }
}

TEST_F(AnalyticsUploadTest, WithoutAUsableAddressNothingStartsAndTheAddressIsNeverLogged) {
    const LoopbackServer server(LoopbackServer::Mode::Answer);
    struct Case {
        const char* what;
        std::string url;
        const char* says;
    };
    const Case cases[] = {
        {"not configured", "", "analytics.url is not configured"},
        {"plain http elsewhere", "http://reporter:s3cret@stats.example/events", "must use https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Configure(c.url);
        engine::Analytics::LogEvent("Quiet");
        engine::Analytics::LogEvent("Quiet");
        EXPECT_FALSE(AnalyticsUpload::running());
        EXPECT_EQ(CountLog(c.says), 1);
        AnalyticsUpload::Stop();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(server.bodies().empty());

    // A working address with credentials: the host is named, the user and password never.
    Configure(server.url("/events", "reporter:s3cret@"));
    engine::Analytics::LogEvent("Counted");
    ASSERT_TRUE(WaitFor([] { return AnalyticsUpload::stats().sent == 1; }));
    EXPECT_EQ(CountLog("Analytics upload: on, to 127.0.0.1"), 1);
    EXPECT_EQ(LogText().find("s3cret"), std::string::npos);
    EXPECT_EQ(LogText().find("reporter"), std::string::npos);
}

}  // namespace
