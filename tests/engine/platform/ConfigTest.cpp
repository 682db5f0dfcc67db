/*
 * Tests where configuration values come from and which source wins. A value set in code beats an
 * environment variable, which beats the loaded file; an empty value reads as absent. The file is
 * the one passed to Load or, without one, the user's own, with the asset folder's defaults as the
 * fallback. Settings, environment variables and log hooks are process-wide, so the fixture points
 * them at a temporary folder, captures the log lines and clears everything up afterwards.
 */
#include "engine/platform/Config.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::Config;
using engine::Storage;
namespace fs = std::filesystem;

class ConfigTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        hook = engine::Log::AddHook(
            [this](std::string_view m, std::string_view, engine::LogType) { lines.emplace_back(m); });
        fs::create_directories(tmp.path / "assets");
        // The data folder sits one level down, so that a config.json beside it, in data, is still
        // inside the temporary folder.
        Storage::SetDataFolder(tmp.path / "data" / "rushlane");
        Write(tmp.path / "assets" / "config.json", R"({"site.url": "https://defaults", "mail.host": ""})");
        // Variables inherited from the shell would override the file values these tests expect.
        unsetenv("RUSHLANE_SITE_URL");
        unsetenv("RUSHLANE_MAIL_HOST");
        unsetenv("RUSHLANE_MAIL_PORT");
        // Keeps a real user configuration on this machine from being picked up by Load.
        setenv("XDG_CONFIG_HOME", (tmp.path / "config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("RUSHLANE_SITE_URL");
        unsetenv("RUSHLANE_MAIL_HOST");
        unsetenv("RUSHLANE_MAIL_PORT");
        Config::Clear();
        // The hook captures this fixture, so it has to go before the fixture is destroyed.
        engine::Log::RemoveHook(hook);
        engine::Log::SetQuiet(false);
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper, not
    // the calling test.
    static void Write(const fs::path& file, const std::string& text) {
        ASSERT_TRUE(Storage::WriteTextAtomic(file, text));
    }
    fs::path Assets() const { return tmp.path / "assets"; }

    TempFolder tmp;
    int hook = 0;
    std::vector<std::string> lines;
};

TEST_F(ConfigTest, FilePrecedence) {
    // No user file exists yet, so the defaults in the asset folder are used.
    Config::Load(std::nullopt, Assets());
    EXPECT_EQ(Config::Get("site.url"), "https://defaults");

    // A file beside the data folder is anyone's to write: it is never read.
    Write(tmp.path / "data" / "config.json", R"({"site.url": "https://beside"})");
    Config::Load(std::nullopt, Assets());
    EXPECT_EQ(Config::Get("site.url"), "https://defaults");

    fs::create_directories(tmp.path / "config" / "rushlane");
    Write(tmp.path / "config" / "rushlane" / "config.json",
          R"({"site.url": "https://user", "mail.port": 2525})");
    EXPECT_EQ(Config::UserFile(), tmp.path / "config" / "rushlane" / "config.json");
    Config::Load(std::nullopt, Assets());
    EXPECT_EQ(Config::Get("site.url"), "https://user");
    EXPECT_EQ(Config::Get("mail.port"), "2525");  // numbers read as their text

    // A relative XDG_CONFIG_HOME does not count: the home folder's .config is used instead.
    const char* home = std::getenv("HOME");
    // Copied into a string, because the setenv call on HOME below may invalidate the pointer
    // getenv returned.
    const std::string oldHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", tmp.path.c_str(), 1);
    EXPECT_EQ(Config::UserFile(), tmp.path / ".config" / "rushlane" / "config.json");
    setenv("HOME", oldHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp.path / "config").c_str(), 1);

    Write(tmp.path / "explicit.json", R"({"mail.host": "smtp.local"})");
    Config::Load(tmp.path / "explicit.json", Assets());
    EXPECT_EQ(Config::Get("mail.host"), "smtp.local");
    EXPECT_EQ(Config::Get("site.url"), std::nullopt);  // one file only, no merging
}

TEST_F(ConfigTest, EnvironmentAndTestValuesOverrideTheFile) {
    Config::Load(std::nullopt, Assets());
    setenv("RUSHLANE_SITE_URL", "https://env", 1);
    setenv("RUSHLANE_MAIL_HOST", "smtp.env", 1);
    // The variables were set after Load, so Get consults the environment at the time of the call.
    // The key site.url maps to RUSHLANE_SITE_URL: upper case, with the dot turned into an
    // underscore.
    EXPECT_EQ(Config::Get("site.url"), "https://env");
    EXPECT_EQ(Config::Get("mail.host"), "smtp.env");
    setenv("RUSHLANE_SITE_URL", "", 1);  // an empty override switches the value off
    EXPECT_EQ(Config::Get("site.url"), std::nullopt);
    // A value set in code wins even while the environment variable is present and empty.
    Config::Set("site.url", "https://test");
    EXPECT_EQ(Config::Get("site.url"), "https://test");
}

TEST_F(ConfigTest, EmptyMissingOrMalformedMeansAbsent) {
    Config::Load(std::nullopt, Assets());
    EXPECT_EQ(Config::Get("mail.host"), std::nullopt);  // present but empty
    EXPECT_EQ(Config::Get("no.such.key"), std::nullopt);

    // Broken syntax, valid JSON that is not an object, and an empty file. Each gives one log line
    // and no values; the defaults in the asset folder, which do hold site.url, are not used in
    // place of a bad explicit file.
    for (const char* text : {"{broken", "[1, 2]", ""}) {
        Write(tmp.path / "bad.json", text);
        lines.clear();
        Config::Load(tmp.path / "bad.json", Assets());
        EXPECT_EQ(Config::Get("site.url"), std::nullopt) << text;
        EXPECT_EQ(lines.size(), 1u) << text;
    }
    lines.clear();
    Config::Load(tmp.path / "none.json", Assets());
    EXPECT_EQ(Config::Get("site.url"), std::nullopt);
    // A missing explicit file is reported once too, rather than passed over in silence.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ConfigTest, SecretsAreNeverLogged) {
    Write(tmp.path / "secret.json", R"({"mail.password": "abcdefghijklmnop", "api.token": "t0k3n"})");
    Config::Load(tmp.path / "secret.json", Assets());
    EXPECT_EQ(Config::Get("mail.password"), "abcdefghijklmnop");
    // Looks for the values alone, so a log line may still name the keys.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("abcdefghijklmnop"), std::string::npos) << line;
        EXPECT_EQ(line.find("t0k3n"), std::string::npos) << line;
    }
    EXPECT_TRUE(Config::IsSecret("mail.password"));
    // The secret part of a key may be in mixed case, as in apiKey.
    EXPECT_TRUE(Config::IsSecret("store.apiKey"));
    EXPECT_FALSE(Config::IsSecret("mail.host"));
}

TEST(ConfigDefaults, ShippedFileHasNoCredentials) {
    Config::Load(fs::path(RUSHLANE_ASSET_DIR) / "config.json", RUSHLANE_ASSET_DIR);
    EXPECT_EQ(Config::Get("site.url"), "https://rushlane.example");
    EXPECT_EQ(Config::Get("mail.port"), "587");
    // Passes whether the shipped file leaves the key out or gives it an empty value, since both
    // read as absent.
    EXPECT_EQ(Config::Get("mail.password"), std::nullopt);
    EXPECT_EQ(Config::Get("mail.user"), std::nullopt);
    Config::Clear();
}

}  // namespace
