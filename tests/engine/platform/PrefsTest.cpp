/*
 * Checks the string preferences store together with the JSON file behind it. The fixture points
 * Storage at a fresh temporary folder and reloads Prefs before each test, because both are static
 * and outlive a single test. Some tests go out through the setters and then inspect the file,
 * while others plant file text by hand and read it in through Reload.
 */
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::Prefs;
using engine::Storage;
namespace fs = std::filesystem;

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The folder has to be set before the reload, so that prefs.json is looked for in this
        // test's empty folder and not in one used earlier.
        Storage::SetDataFolder(tmp.path);
        Prefs::Reload();
    }
    void TearDown() override { engine::Log::SetQuiet(false); }

    std::string FileText() {
        std::string text;
        Storage::ReadText(tmp.path / "prefs.json", text);
        return text;
    }
    void WriteFile(const std::string& text) {
        ASSERT_TRUE(Storage::WriteTextAtomic(tmp.path / "prefs.json", text));
        // Makes Prefs take up the text that was just written behind its back.
        Prefs::Reload();
    }

    TempFolder tmp;
};

TEST_F(PrefsTest, RoundTripThroughTheFileKeepsInsertionOrder) {
    EXPECT_FALSE(Prefs::HasKey("Save"));
    EXPECT_EQ(Prefs::GetString("Save", "none"), "none");
    Prefs::SetString("zeta", "1");
    // The quotes and the line feed must be escaped in the file and come back unchanged.
    Prefs::SetString("Save", "{\"coint\": 5}\n\"quoted\"");
    Prefs::SetString("alpha", "");
    Prefs::SetString("zeta", "2");  // an update keeps the first position
    EXPECT_FALSE(Prefs::LastWriteFailed());

    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("Save"), "{\"coint\": 5}\n\"quoted\"");
    EXPECT_TRUE(Prefs::HasKey("alpha"));
    // A stored empty string is a value, so the fallback must not replace it.
    EXPECT_EQ(Prefs::GetString("alpha", "fallback"), "");
    // The ordered variant keeps the file's own key order; plain nlohmann::json would sort the keys
    // and hide a wrong order.
    auto doc = nlohmann::ordered_json::parse(FileText());
    std::vector<std::string> keys;
    for (auto& [key, value] : doc.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "Save", "alpha"}));
    EXPECT_EQ(doc["zeta"], "2");

    Prefs::DeleteKey("Save");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("Save"));
    EXPECT_TRUE(Prefs::HasKey("zeta"));
}

TEST_F(PrefsTest, UnreadableOrForeignContentCountsAsAbsent) {
    for (const char* text :
         {"", "{not json", "[\"Save\"]", "\"text\"", "{\"Save\": 12}", "{\"Save\": null}"}) {
        WriteFile(text);
        EXPECT_FALSE(Prefs::HasKey("Save")) << text;
        EXPECT_EQ(Prefs::GetString("Save", "fresh"), "fresh") << text;
    }
    // Text values beside a non-text one survive.
    WriteFile(R"({"Save": {"nested": 1}, "lang": "1"})");
    EXPECT_FALSE(Prefs::HasKey("Save"));
    EXPECT_EQ(Prefs::GetString("lang"), "1");

    // A folder in place of the file is unreadable too, and writing then fails without losing the value.
    fs::remove(tmp.path / "prefs.json");
    fs::create_directory(tmp.path / "prefs.json");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("Save"));
    Prefs::SetString("Save", "kept");
    EXPECT_TRUE(Prefs::LastWriteFailed());
    EXPECT_EQ(Prefs::GetString("Save"), "kept");
    fs::remove(tmp.path / "prefs.json");
    // Setting the value already held must still try the write, which is what clears the failure
    // flag.
    Prefs::SetString("Save", "kept");
    EXPECT_FALSE(Prefs::LastWriteFailed());
}

TEST_F(PrefsTest, FollowsTheDataFolder) {
    Prefs::SetString("Save", "first");
    TempFolder other;
    // No Reload follows: the change of folder alone has to switch the values.
    Storage::SetDataFolder(other.path);
    EXPECT_FALSE(Prefs::HasKey("Save"));
    Prefs::SetString("Save", "second");
    Storage::SetDataFolder(tmp.path);
    EXPECT_EQ(Prefs::GetString("Save"), "first");
}

}  // namespace
