#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Config.h"
#include "engine/ui/ExternalLinks.h"

namespace engine {
namespace {

class ExternalLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::Clear();
        ExternalLinks::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        ExternalLinks::SetOpener(nullptr);
        Config::Clear();
    }
    std::vector<std::string> opened;
};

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

}  // namespace
}  // namespace engine
