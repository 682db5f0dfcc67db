#pragma once
// A clean world per test: no scenes, a fresh record and catalogue, an empty data folder of its own, the clock
// and system answers back to normal, and every log line kept for checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/core/Loop.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/LocalizationTable.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/Instance.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/Save.h"

namespace game::testing {

class GameCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Loop::Reset();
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
        engine::Loop::Reset();
        engine::Log::RemoveHook(hook);
        ResetStatics();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    static void ResetStatics() {
        Save::save = Save_json{};
        GlobalCarHandler::carList.clear();
        Instance::instance = nullptr;
        LoadSceneHandler::loadScene = Scene::not_;
        // The vehicle package's own start values, which launch settings must replace.
        engine::VehicleManager::SetMobileControlType(engine::MobileControlType::Buttons);
        engine::VehicleManager::SetMobileControls(false);
        engine::VehicleManager::SetMixerGroup("Vehicle");
        engine::Clock::UseSystem();
        engine::SystemInfo::OverrideLanguage(std::nullopt);
        engine::SystemInfo::OverrideMemoryMb(std::nullopt);
        engine::LocalizationTable::Clear();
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

    std::filesystem::path dataDir;
    std::vector<std::string> logLines;
    int hook = 0;
};

}  // namespace game::testing
