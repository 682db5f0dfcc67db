/*
 * Exercises the static text table, first with the JSON file from the asset folder and then with
 * small tables passed in as strings. The table is shared by the whole process, so the fixture
 * clears it and resets its folder before and after each test. A log hook copies messages into
 * `lines`, whose size tells a silent lookup or load from a reported one. Lookups follow a load and
 * depend on the language chosen last.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/services/LocalizationTable.h"

namespace engine {
namespace {

class LocalizationTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizationTable::Clear();
        LocalizationTable::SetAssetFolder(RUSHLANE_ASSET_DIR);
        Log::SetQuiet(true);
        hook = Log::AddHook([this](std::string_view m, std::string_view, LogType) { lines.emplace_back(m); });
    }
    void TearDown() override {
        // The hook captured `this`, so it has to go before the fixture and its `lines` are
        // destroyed.
        Log::RemoveHook(hook);
        LocalizationTable::Clear();
        LocalizationTable::SetAssetFolder(RUSHLANE_ASSET_DIR);
    }
    std::vector<std::string> lines;
    int hook = 0;
};

TEST_F(LocalizationTableTest, ShippedTableHasEveryKeyTheGameNamesInBothLanguages) {
    ASSERT_TRUE(LocalizationTable::LoadResource("Localization"));
    std::vector<std::string> keys = {"UI_Received",      "UI_Get",          "UI_NotAvailable",
                                     "UI_AddTaskReward", "UI_OkTaskReward", "Push_CloseGame",
                                     "Push_DailyReward", "Push_Evening"};
    // Adds Quest_0 to Quest_7, which makes 16 keys checked in each language.
    for (int i = 0; i < 8; ++i) keys.push_back("Quest_" + std::to_string(i));
    for (const char* language : {"English", "Russian"}) {
        LocalizationTable::SetLanguage(language);
        for (const std::string& key : keys) {
            EXPECT_TRUE(LocalizationTable::Has(key)) << language << " " << key;
            // A missing text comes back as the key itself, so a text equal to its key would count
            // as missing.
            EXPECT_NE(LocalizationTable::Get(key), key);
        }
    }
    LocalizationTable::SetLanguage("English");
    EXPECT_EQ(LocalizationTable::Get("UI_Get"), "Get");
    LocalizationTable::SetLanguage("Russian");
    EXPECT_EQ(LocalizationTable::Get("UI_Get"), "Получить");
    EXPECT_TRUE(lines.empty());
}

TEST_F(LocalizationTableTest, ShippedTableKeepsItsKeysSorted) {
    std::ifstream in(std::string(RUSHLANE_ASSET_DIR) + "/Localization.json");
    std::stringstream text;
    text << in.rdbuf();
    // ordered_json keeps the order of the file. Plain nlohmann::json sorts object keys itself, and
    // the check below could then not fail.
    const auto j = nlohmann::ordered_json::parse(text.str());
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.at("keys").items()) keys.push_back(key);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST_F(LocalizationTableTest, MissingTextShowsTheKeyAndLogsOncePerKey) {
    ASSERT_TRUE(
        LocalizationTable::LoadText(R"({"keys": {"A": {"English": "a"}, "B": {"Russian": "б"}}})", "test"));
    EXPECT_EQ(LocalizationTable::Get("A"), "a");
    EXPECT_EQ(LocalizationTable::Get("B"), "B");  // no English text
    EXPECT_EQ(LocalizationTable::Get("C"), "C");
    EXPECT_EQ(LocalizationTable::Get("C"), "C");
    EXPECT_EQ(LocalizationTable::Get("B"), "B");
    // Five lookups give two messages, one for B and one for C; the repeats stay silent.
    EXPECT_EQ(lines.size(), 2u);
    LocalizationTable::SetLanguage("Russian");
    EXPECT_EQ(LocalizationTable::Get("B"), "б");
}

TEST_F(LocalizationTableTest, UnusableResourcesKeepTheGameGoing) {
    ASSERT_TRUE(LocalizationTable::LoadText(R"({"keys": {"A": {"English": "a"}}})", "first"));
    // In turn: no input, broken JSON, an array as root, `keys` that is not an object, and no
    // `keys`.
    for (const char* bad : {"", "not json", "[]", R"({"keys": 3})", R"({"other": {}})"}) {
        lines.clear();
        EXPECT_FALSE(LocalizationTable::LoadText(bad, "bad.json")) << bad;
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("bad.json"), std::string::npos);
    }
    EXPECT_EQ(LocalizationTable::Get("A"), "a") << "a failed load keeps the table it had";

    lines.clear();
    EXPECT_TRUE(LocalizationTable::LoadText(
        R"({"keys": {"A": {"English": 5}, "B": "x", "C": {"English": "c"}}})", "mixed"));
    EXPECT_EQ(LocalizationTable::Get("C"), "c");
    // A's text is a number and B is not an object, so both are dropped, with a single message for
    // the whole load.
    EXPECT_EQ(LocalizationTable::keyCount(), 1u);  // only C has a text
    EXPECT_EQ(lines.size(), 1u);

    LocalizationTable::SetAssetFolder("/nonexistent-folder");
    lines.clear();
    EXPECT_FALSE(LocalizationTable::LoadResource("Localization"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/nonexistent-folder/Localization.json"), std::string::npos);
}

}  // namespace
}  // namespace engine
