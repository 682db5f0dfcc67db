#pragma once
// The main menu built by its scene builder, run headless at a fixed frame time, with the record in a fresh
// data folder and a Save component listening as on the persistent object. Controls are pressed as a player
// would: only when visible and interactable.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Automation.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/Save.h"
#include "game/core/SaveText.h"
#include "game/menu/MenuPanel.h"
#include "game/scenes/menu/MainMenuScene.h"

namespace game::testing {

class MenuSceneTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        ResetGameStatics();
        engine::Log::SetQuiet(true);
        dataDir = std::filesystem::temp_directory_path() /
                  ("rushlane_menu_" + std::to_string(getpid()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        engine::Storage::SetDataFolder(dataDir);
        engine::Prefs::Reload();
        engine::LocalizationTable::SetAssetFolder(RUSHLANE_ASSET_DIR);
        ASSERT_TRUE(engine::LocalizationTable::LoadResource("Localization"));
        // A first-run record as start-up leaves it: car 0 and map 0 owned, music -10 dB, English.
        ASSERT_TRUE(GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json"));
        Save::save.newGame = true;
        Save::save.cars.push_back(GlobalCarHandler::NewCar(0));
        Save::save.buyMap[0] = true;
        Save::save.music = -10.0f;
        Save::save.language = 1;
        engine::LocalizationTable::SetLanguage("English");
        engine::Input::SetWindowSize(1280, 720);
        engine::RegisterUiAutomation();
        engine::SceneManager::Register("mainMenu", BuildMainMenu);
    }
    void TearDown() override {
        services.Restart();  // the menu goes before its record and data folder
        engine::Log::SetQuiet(false);
        ResetGameStatics();
        std::filesystem::remove_all(dataDir);
    }

    // The persistent Save component, then the menu, started over one frame.
    void OpenMenu() {
        engine::GameObject& global = engine::GameObject::Create("Global");
        global.AddComponent<Save>();
        engine::GameObject::DontDestroyOnLoad(global);
        ASSERT_TRUE(engine::SceneManager::LoadScene("mainMenu"));
        Frames(1);
    }
    void Frames(int n) { engine::Loop::Run(n, kDt); }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* o = engine::GameObject::Find(path);
        if (!o)
            ADD_FAILURE() << "no object " << path;
        return *o;
    }
    bool Visible(const std::string& path) { return Object(path).activeInHierarchy(); }
    // Runs automation lines to their end; the test fails with the failing line.
    void Script(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(engine::Automation::LoadText(lines, error)) << error;
        int frames = 0;
        while (engine::Automation::BeforeFrame() == engine::Automation::Tick::RunFrame && frames++ < 10000)
            engine::Loop::Frame(kDt);
        EXPECT_EQ(engine::Automation::exitCode(), 0) << engine::Automation::failure();
        engine::Automation::Reset();
    }
    // Presses a control as the player would, at its middle through the event system: fails the test when it
    // is hidden, switched off or covered by something else.
    void Click(const std::string& path) {
        Script("click " + path + "\n");
        Frames(1);
    }
    std::string TextOf(const std::string& path) {
        auto* text = Object(path).GetComponentInChildren<engine::Text>(true);
        return text ? text->text() : std::string("<no text>");
    }
    // The record as the data folder holds it now.
    Save_json Stored() {
        Save_json stored;
        std::string text;
        if (engine::Storage::ReadText(Save::FilePath(), text))
            SaveText::Read(text, stored);
        return stored;
    }

    engine::Engine services;
    engine::UiSystem& ui = *engine::UiSystem::Get();  // for the one made with `services`
    std::filesystem::path dataDir;
};

}  // namespace game::testing
