#pragma once
/// Where the game's data tables are read from: set at launch, else $RUSHLANE_ASSETS, else the source tree's
/// assets/.

#include <filesystem>

namespace game {

const std::filesystem::path& GameAssetDir();
void SetGameAssetDir(const std::filesystem::path& dir);

}  // namespace game
