#pragma once
/// The game's sound as scene data: where its files are, and the persistent object's GlobalAudioHandler with
/// its three sources, its clips and the mixer's three mixes.

#include <filesystem>

namespace engine {
class GameObject;
}

namespace game {

class GlobalAudioHandler;

/// The folder the sounds and the mixer's description are read from (default: the asset folder's audio/).
void SetSoundAssetDir(const std::filesystem::path& dir);
const std::filesystem::path& SoundAssetDir();

/// Builds "GlobalAudioHandler" under `parent`, with "music_0" (volume 1), "music_1" (volume 0), both looping
/// through the mixer's Music group, and "sound" through its Sound group, each on an object of its own
/// below it; loads the clips and adds the mixes "mainMenu", "normalGame" and "pauseGame" to the game's
/// mixer from mixer.json.
GlobalAudioHandler& BuildGlobalAudio(engine::GameObject& parent);

}  // namespace game
