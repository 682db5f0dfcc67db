#pragma once
// A clean world per test: a fresh engine and the game's statics at their launch values, an empty data folder
// of its own, and every log line kept for checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/app/Engine.h"
#include "engine/core/Loop.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/LocalizationTable.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/Instance.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/Save.h"

namespace game::testing {

class GameCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.emplace();
        static int counter = 0;
        dataDir = std::filesystem::temp_directory_path() /
                  ("rushlane-gamecore-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dataDir);
        engine::Storage::SetDataFolder(dataDir);
        engine::Prefs::Reload();
        engine::Log::SetQuiet(true);
        hook = engine::Log::AddHook([this](std::string_view message, std::string_view, engine::LogType) {
            logLines.emplace_back(message);
        });
        ResetStatics();
    }
    void TearDown() override {
        services.reset();
        engine::Log::RemoveHook(hook);
        ResetStatics();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    static void ResetStatics() {
        ResetGameStatics();
        // Controls off screen, so that a test sees launch settings switch them on.
        engine::VehicleManager::SetMobileControls(false);
    }

    /// The shipped catalogue, published.
    static void LoadShippedCatalogue() {
        ASSERT_TRUE(GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json"));
    }

    long CountLog(std::string_view line) const { return std::count(logLines.begin(), logLines.end(), line); }
    bool LogContains(std::string_view part) const {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::optional<engine::Engine> services;
    std::filesystem::path dataDir;
    std::vector<std::string> logLines;
    int hook = 0;
};

}  // namespace game::testing
