// The notification layer without a desktop: which back end a run gets, and the schedule kept in the data
// folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "engine/services/Notifications.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty data folder of its own and resets the static state of the configuration
// and the notification layer, so no schedule or chosen back end carries over.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // tests within one program.
        dir = fs::temp_directory_path() /
              ("rushlane-notifications-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are reused, so an earlier run that was cut short may have left a folder of
        // this name.
        fs::remove_all(dir);
        Storage::SetDataFolder(dir);
        Log::SetQuiet(true);
        hook = Log::AddHook([this](std::string_view m, std::string_view, LogType) { log.emplace_back(m); });
        Config::Clear();
        Notifications::Reset();
    }
    void TearDown() override {
        Log::RemoveHook(hook);
        Log::SetQuiet(false);
        Config::Clear();
        Notifications::Reset();
        fs::remove_all(dir);
    }
    // Parsing without exceptions turns a missing or broken file into a discarded value, which
    // is_object() reports as false.
    nlohmann::json File() const {
        std::ifstream in(ReminderStore::File());
        return nlohmann::json::parse(in, nullptr, false);
    }
    long Said(std::string_view part) const {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    static Notification At(std::string title, const DateTime& t) {
        Notification n;
        n.title = std::move(title);
        n.fireTime = t;
        return n;
    }

    fs::path dir;
    std::vector<std::string> log;
    int hook = 0;
};

TEST_F(NotificationsTest, WithoutADesktopTheScheduleIsWrittenToTheDataFolderAndCancelEmptiesIt) {
    Notifications::Start(false);
    // Cancelling with nothing scheduled yet has to work too.
    Notifications::CancelAllNotifications();
    Notifications::RegisterNotificationChannel({.id = "channel_id"});
    const DateTime t1 = DateTime::FromCivil(2026, 12, 24, 18, 30, 5);
    // The quotes, the line break and the accented letters have to come through JSON escaping
    // unchanged.
    Notifications::SendNotification(At("Back \"on\" the road?\nÉté", t1), "channel_id");
    Notifications::SendNotification(At("Evening", t1.AddDays(1)), "channel_id");

    const nlohmann::json j = File();
    // Stops here if the file is no object, because operator[] with a key would throw on it.
    ASSERT_TRUE(j.is_object()) << j;
    ASSERT_EQ(j["reminders"].size(), 2u);
    EXPECT_EQ(j["reminders"][0]["title"], "Back \"on\" the road?\nÉté");
    EXPECT_EQ(j["reminders"][0]["channel"], "channel_id");
    EXPECT_EQ(j["reminders"][0]["time"], "2026-12-24T18:30:05");
    EXPECT_EQ(j["reminders"][1]["time"], "2026-12-25T18:30:05");
    EXPECT_NE(j["reminders"][0]["key"], j["reminders"][1]["key"]);

    const std::vector<ReminderStore::Entry> read = ReminderStore::Read();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].title, "Evening");
    EXPECT_EQ(read[1].fireTime, t1.AddDays(1));

    Notifications::CancelAllNotifications();
    EXPECT_TRUE(ReminderStore::Read().empty());
    // Two sends and two cancels later, the missing desktop has still been reported only once.
    EXPECT_EQ(Said("Reminders unavailable"), 1);
}

TEST_F(NotificationsTest, AnUnreadableScheduleStartsAfreshAndAnUnwritableOneCostsALogLine) {
    fs::create_directories(dir);
    { std::ofstream(ReminderStore::File()) << "{\"reminders\": [ {\"key\": \"a\", \"time\": 12}, 7, broken"; }
    // The text breaks off before its end, so the whole file is given up, including the entries
    // ahead of the break.
    EXPECT_TRUE(ReminderStore::Read().empty());
    EXPECT_EQ(Said("unreadable"), 1);

    Notifications::Start(false);
    Notifications::SendNotification(At("One", DateTime::FromCivil(2026, 1, 2, 3, 4, 5)), "channel_id");
    // The new reminder replaces the damaged file and is the only entry in it.
    EXPECT_EQ(ReminderStore::Read().size(), 1u);

    // Entries without a key or a time are dropped; the rest survive.
    {
        std::ofstream(ReminderStore::File())
            << R"({"reminders": [{"key": "", "time": "2026-01-01T00:00:00"}, {"key": "k", "time": "x"},
                                 {"key": "ok", "time": "1/2/2026 3:04:05 AM", "shown": -4}]})";
    }
    const std::vector<ReminderStore::Entry> read = ReminderStore::Read();
    // The first entry has an empty key and the second a time that cannot be read. The third stays,
    // as the month/day/year form is accepted beside the ISO one.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].key, "ok");
    // The negative number -4 reads as 0 and does not wrap round to a huge unsigned id.
    EXPECT_EQ(read[0].shownId, 0u);

    // The file has to go first, as a folder cannot be created over it.
    fs::remove(ReminderStore::File());
    fs::create_directories(ReminderStore::File());  // a folder in its place: the write fails
    Notifications::SendNotification(At("Two", DateTime::FromCivil(2026, 1, 2, 3, 4, 5)), "channel_id");
    EXPECT_EQ(Said("cannot write reminders.json"), 1);
}

TEST_F(NotificationsTest, ConfigurationCanAskForTheFileEvenWithAWindow) {
    // Set before Start(), which picks the back end; the `true` passed there must not override it.
    Config::Set("notifications.backend", "file");
    Notifications::Start(true);
    Notifications::SendNotification(At("One", DateTime::FromCivil(2026, 1, 2, 3, 4, 5)), "channel_id");
    EXPECT_EQ(ReminderStore::Read().size(), 1u);
    EXPECT_EQ(Said("Reminders unavailable (the schedule file is configured)"), 1);
}

}  // namespace
}  // namespace engine
