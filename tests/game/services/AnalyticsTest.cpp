// The analytics events: their names from the bus events, the free track only for pass rewards, and the
// lines in the data folder with the file kept small.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Storage.h"
#include "engine/services/Analytics.h"
#include "game/services/AnalyticsEvent.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Drives the analytics component through the global event bus and reads back what reached the
// disk. Each test starts with an empty data folder, a reset Analytics and one AnalyticsEvent
// component, so raising a bus event ends as a JSON line in the analytics file. Lines parses such a
// file, and Names reduces it to the event names in file order for the tests to compare.
class AnalyticsTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("rushlane_analytics_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::Storage::SetDataFolder(dir);
        engine::Analytics::Reset();
        engine::GameObject::Create("AnalyticsEvent").AddComponent<AnalyticsEvent>();
    }
    void TearDown() override {
        RaceTest::TearDown();
        fs::remove_all(dir);
    }
    std::vector<nlohmann::json> Lines(const fs::path& file) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        // The parse throws on a line that is not JSON, so a broken line fails the test instead of
        // being skipped. A file that cannot be opened gives an empty list.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const nlohmann::json& j : Lines(engine::Analytics::File()))
            names.push_back(j.at("name").get<std::string>());
        return names;
    }
    fs::path dir;
};

TEST_F(AnalyticsTest, EachBusEventLogsItsPrefixAndNumberAndPassRewardsOnlyOnTheFreeTrack) {
    GlobalEvent::buyCar.Raise(12);
    GlobalEvent::choseControl.Raise(0);
    GlobalEvent::choseControl.Raise(3);
    // Only the first number reaches the name: 0 gives DailyReward_0, and the amount 500 appears
    // nowhere in it.
    GlobalEvent::addDailyReward.Raise(0, 500);
    GlobalEvent::addPassReward.Raise(false, 7, TypeReward::coint, 300);
    GlobalEvent::addPassReward.Raise(true, 7, TypeReward::car, 4);  // the pass track: not logged
    GlobalEvent::buyCar.Raise(-1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BuyCar_12", "ChoseControl_0", "ChoseControl_3",
                                                 "DailyReward_0", "PassReward_7", "BuyCar_-1"}));
}

TEST_F(AnalyticsTest, LinesCarryTimeAndOneSessionIdAndTheFileMovesAsideOverAMegabyte) {
    GlobalEvent::buyCar.Raise(1);
    GlobalEvent::buyCar.Raise(2);
    const std::vector<nlohmann::json> lines = Lines(engine::Analytics::File());
    ASSERT_EQ(lines.size(), 2u);
    for (const nlohmann::json& j : lines) {
        EXPECT_EQ(j.size(), 3u);
        EXPECT_EQ(j.at("session"), engine::Analytics::SessionId());
        EXPECT_EQ(j.at("time").get<std::string>().size(), 23u);  // 2024-07-03T21:05:00.123
    }
    EXPECT_EQ(engine::Analytics::SessionId().size(), 32u);

    {
        // Appending the limit plus a newline to the two lines already there puts the file over
        // kMaxFileBytes. The next event must then move the file aside before writing: BuyCar_3
        // stands alone in the new one, and the x line, which would not parse, is gone from it.
        std::ofstream big(engine::Analytics::File(), std::ios::app);
        big << std::string(engine::Analytics::kMaxFileBytes, 'x') << '\n';
    }
    GlobalEvent::buyCar.Raise(3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BuyCar_3"}));
    EXPECT_TRUE(fs::exists(dir / "analytics.1.jsonl"));
}

TEST_F(AnalyticsTest, AnUnwritableFileCostsOneLogLineAndNothingElse) {
    fs::create_directories(engine::Analytics::File());  // a folder where the file would go
    GlobalEvent::buyCar.Raise(1);
    GlobalEvent::buyCar.Raise(2);
    EXPECT_EQ(CountLog("Analytics: cannot write analytics.jsonl"), 1);
}

}  // namespace
}  // namespace game::testing
