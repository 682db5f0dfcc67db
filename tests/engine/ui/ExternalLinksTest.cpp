/*
 * Checks that addresses from the configuration reach the opener only when they are acceptable, and
 * that callers hear about a refusal or a failure. The fixture swaps the opener for one that
 * records the address and reports success, so two of the tests start no program. The third puts
 * the desktop opener back and gives it a script of its own to run. Config, the opener, log hooks
 * and PATH are shared by the whole process, so whatever a test changes has to be put back.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/ui/ExternalLinks.h"
#include "tests/engine/platform/TempFolder.h"

namespace engine {
namespace {

class ExternalLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::Clear();
        // The lambda holds the fixture's address, so TearDown has to take it out before the
        // fixture is gone.
        ExternalLinks::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // A null opener brings back the desktop one, which the last test relies on too.
        ExternalLinks::SetOpener(nullptr);
        Config::Clear();
    }
    std::vector<std::string> opened;
};

// A refusal has to show in two places: OpenURL returns false, and the recording opener is not
// called. The refused cases use an empty path, so it is the configured value alone that decides.
TEST_F(ExternalLinksTest, OpensOnlyConfiguredWebAddresses) {
    struct Case {
        const char* name;
        const char* value;  // nullptr: not configured
        const char* path;
        const char* opened;  // nullptr: refused
    };
    const Case cases[] = {
        {"site with a page", "https://rushlane.example", "/privacy-policy",
         "https://rushlane.example/privacy-policy"},
        {"no doubled slash", "https://rushlane.example/", "/privacy-policy",
         "https://rushlane.example/privacy-policy"},
        {"not configured", nullptr, "", nullptr},
        {"empty value", "", "", nullptr},
        {"not a web address", "file:///etc/passwd", "", nullptr},
        {"a command hidden in the value", "https://x.example/ && rm -rf ~", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        Config::Clear();
        // A null value leaves the key unset, which is a different case from a key set to an empty
        // string.
        if (c.value)
            Config::Set("site.url", c.value);
        const bool ok = ExternalLinks::OpenURL("site.url", c.path);
        EXPECT_EQ(ok, c.opened != nullptr);
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.opened);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

// The callback runs before RequestReview returns, as the checks straight after the call show. Each
// flag starts at the opposite of what is expected (ok is true before the failure and false before
// the success), so an unwritten flag cannot pass.
TEST_F(ExternalLinksTest, ReviewOpensTheStorePageOrSaysNoneIsConfigured) {
    bool called = false, ok = true;
    std::string error;
    auto callback = [&](bool success, const std::string& why) {
        called = true;
        ok = success;
        error = why;
    };
    ReviewService::RequestReview(callback);
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "store page not configured");
    EXPECT_TRUE(opened.empty());

    Config::Set("store.url", "https://store.example/rushlane");
    called = false;
    ReviewService::RequestReview(callback);
    EXPECT_TRUE(called);
    EXPECT_TRUE(ok);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://store.example/rushlane");
}

// The real opener, with PATH pointing at a folder of our own: the address goes to xdg-open as one argument;
// a missing xdg-open, or one that fails at once, gives false and one log line.
TEST_F(ExternalLinksTest, TheDesktopOpenerGetsTheAddressAndItsFailuresAreLogged) {
    ExternalLinks::SetOpener(nullptr);
    Config::Set("site.url", "https://rushlane.example");
    TempFolder bin;
    // Copied into a string, since setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH holds only the empty folder, so an xdg-open installed on the machine cannot be found.
    // The scripts name their shell by its full path for the same reason.
    setenv("PATH", bin.path.c_str(), 1);
    std::vector<std::string> lines;
    const int hook =
        Log::AddHook([&](std::string_view m, std::string_view, LogType) { lines.emplace_back(m); });
    auto opener = [&](const std::string& body) {
        const auto file = bin.path / "xdg-open";
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        // The stream is a temporary, closed at the end of its statement, so the script is complete
        // before it is made executable and run.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    };
    // The order matters: the first case needs a folder without a script, and the later cases leave
    // theirs behind for the next to overwrite.
    const struct {
        const char* name;
        std::string script;  // empty: no xdg-open at all
        bool ok;
        const char* logged;
    } cases[] = {
        {"no opener", "", false, "xdg-open could not be started"},
        {"opener fails", "exit 4", false, "xdg-open failed with exit status 4"},
        {"opener opens", "printf '%s|' \"$@\" > '" + (bin.path / "args").string() + "'", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        if (!c.script.empty())
            opener(c.script);
        EXPECT_EQ(ExternalLinks::OpenURL("site.url", "/privacy-policy"), c.ok);
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        }
    }
    std::string args;
    // OpenURL may return before the script has written its file, so this looks up to 100 times, 10
    // ms apart, which is about a second.
    for (int i = 0; i < 100 && args.empty(); ++i) {
        std::ifstream(bin.path / "args") >> args;
        if (args.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The script prints a bar after each argument it gets. A single bar at the end therefore
    // proves that the address arrived whole, as one argument.
    EXPECT_EQ(args, "https://rushlane.example/privacy-policy|");
    // The hook writes into a local vector, so it has to go before the test returns.
    Log::RemoveHook(hook);
    setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace engine
