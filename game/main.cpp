// Rushlane: the command line, then the window (or none) and the frame loop.

#include "engine/app/Application.h"
#include "game/scenes/GameSetup.h"

int main(int argc, char** argv) {
    return engine::Application::Run(argc, argv, game::MakeGameHooks(argc > 0 ? argv[0] : nullptr));
}
