#pragma once
/// Everything the game adds to the platform before the first frame: its data tables, its scenes and its
/// automation commands.

#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"

namespace game {

/// Where the data tables are: $RUSHLANE_ASSETS, else assets/ beside or above the executable, else the source
/// tree.
std::filesystem::path FindAssetDir(const char* argv0);

/// Loads the catalogue and the localisation table and registers the scenes and the game's automation
/// commands. False with a message when the game cannot start (no usable car catalogue).
bool SetupGame(const engine::CommandLine& commandLine, const std::filesystem::path& assetDir,
               std::string& error);

/// The hooks the game runs the application with: its data, its scenes, the window or headless stand-in.
engine::GameHooks MakeGameHooks(const char* argv0);

/// Registers the scene builders: "start", "load", "mainMenu", "lv_0" … "lv_3".
void RegisterScenes();

}  // namespace game
