// Rushlane: the command line, then the window (or none) and the frame loop.

#include "engine/app/Application.h"
#include "game/scenes/GameSetup.h"

#include "engine/app/Presenters.h"

int main(int argc, char** argv) {
    engine::GameHooks hooks;
    hooks.assetDir = game::FindAssetDir(argc > 0 ? argv[0] : nullptr);
    hooks.firstScene = "start";
    hooks.setup = [&hooks](const engine::CommandLine& commandLine, std::string& error) {
        return game::SetupGame(commandLine, hooks.assetDir, error);
    };
    hooks.openPresenter = engine::OpenPresenter;
    return engine::Application::Run(argc, argv, hooks);
}
