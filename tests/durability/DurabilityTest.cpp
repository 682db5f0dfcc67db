// The game is killed (SIGKILL) at random instants while every frame writes both stores. After each kill each
// store is absent or a valid record of the full shape, the next start loads, and neither coins nor distance
// ever go back. RUSHLANE_DURABILITY_KILLS sets the number of kills, RUSHLANE_DURABILITY_SEED the instants.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "game/core/Save.h"
#include "game/core/SaveText.h"
#include "tests/engine/platform/TempFolder.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Starts the game headless on `script` with its output thrown away; returns its pid.
pid_t StartGame(const fs::path& data, const fs::path& script) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(RUSHLANE_GAME, RUSHLANE_GAME, "--headless", "--data-dir", data.c_str(), "--script",
                script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::set<std::string> Keys(const Json& j) {
    std::set<std::string> keys;
    for (const auto& item : j.items()) keys.insert(item.key());
    return keys;
}

// Empty when the text is a whole record as the game writes it; otherwise what is wrong.
std::string RecordProblem(const std::string& text) {
    static const std::set<std::string> shape = Keys(Json::parse(SaveText::Write(Save_json{})));
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return "not a JSON object";
    if (Keys(j) != shape)
        return "not the record's keys";
    Save_json record;
    const SaveReadResult read = SaveText::Read(text, record);
    if (!read.ok || !read.repairs.empty())
        return "needed repairs: " + read.repairs;
    return {};
}

TEST(Durability, KillsAtRandomInstantsLeaveValidStoresThatNeverGoBack) {
    const long kills = EnvNumber("RUSHLANE_DURABILITY_KILLS", 30);
    const auto seed = static_cast<unsigned>(EnvNumber("RUSHLANE_DURABILITY_SEED", std::random_device{}()));
    std::printf("durability: %ld kills, RUSHLANE_DURABILITY_SEED=%u\n", kills, seed);
    std::mt19937 random(seed);
    // Kills land anywhere from the start to well into the storm; while no write has landed yet (a slow or
    // busy machine takes longer to reach the menu), the instants stretch so that later kills hit writes.
    int latestMs = 400;

    TempFolder tmp;
    const fs::path data = tmp.path / "data";
    const fs::path storm = tmp.path / "storm.txt";
    ASSERT_TRUE(engine::Storage::WriteTextAtomic(storm, "wait-scene mainMenu 60\nsave-storm 100000000\n"));
    engine::Log::SetQuiet(true);

    int lastCoint = 0, lastDistance = 0;
    for (long k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const pid_t game = StartGame(data, storm);
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(5, latestMs)(random)));
        ::kill(game, SIGKILL);
        ASSERT_EQ(WaitExit(game), 128 + SIGKILL) << "the game ended before it was killed";

        // Each store is absent or whole.
        const fs::path file = data / "Save.json";
        if (fs::exists(file)) {
            std::string text;
            ASSERT_TRUE(engine::Storage::ReadText(file, text));
            ASSERT_EQ(RecordProblem(text), "") << "Save.json";
        }
        if (const fs::path prefs = data / "prefs.json"; fs::exists(prefs)) {
            std::string text;
            ASSERT_TRUE(engine::Storage::ReadText(prefs, text));
            const Json j = Json::parse(text, nullptr, false);
            ASSERT_TRUE(j.is_object()) << "prefs.json is not a JSON object";
            if (j.contains("Save")) {
                ASSERT_TRUE(j["Save"].is_string());
                ASSERT_EQ(RecordProblem(j["Save"].get<std::string>()), "") << "the preference copy";
            }
        }

        // The next start loads what a launch would, and nothing went back.
        engine::Storage::SetDataFolder(data);
        engine::Prefs::Reload();
        Save::save = Save_json{};
        Save::Load();
        EXPECT_GE(Save::save.coint, lastCoint);
        EXPECT_GE(Save::save.totalDisnace, lastDistance);
        lastCoint = Save::save.coint;
        lastDistance = Save::save.totalDisnace;
        if (lastDistance == 0)
            latestMs = std::min(latestMs * 2, 8000);
    }
    EXPECT_GT(lastDistance, 0) << "no write ever reached the stores";

    // A real start after the last kill loads that record and clears what the kills left half-written.
    const fs::path check = tmp.path / "check.txt";
    ASSERT_TRUE(engine::Storage::WriteTextAtomic(
        check, "wait-scene mainMenu 60\nexpect-save coint >= " + std::to_string(lastCoint) +
                   "\nexpect-save totalDisnace >= " + std::to_string(lastDistance) + "\nquit\n"));
    EXPECT_EQ(WaitExit(StartGame(data, check)), 0);
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    engine::Log::SetQuiet(false);
}

}  // namespace
}  // namespace game
