/*
 * Holds the game's asset folder, chosen on first use and replaceable afterwards.
 */
#include "game/core/AssetDir.h"

#include <cstdlib>

namespace game {

namespace {
std::filesystem::path& Dir() {
    static std::filesystem::path dir = [] {
        // An empty variable counts as unset, so the compiled-in folder is used.
        if (const char* env = std::getenv("RUSHLANE_ASSETS"); env && *env)
            return std::filesystem::path(env);
        return std::filesystem::path(RUSHLANE_ASSET_DIR);
    }();
    return dir;
}
}  // namespace

const std::filesystem::path& GameAssetDir() {
    return Dir();
}

void SetGameAssetDir(const std::filesystem::path& dir) {
    Dir() = dir;
}

}  // namespace game
