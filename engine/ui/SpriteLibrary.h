#pragma once
/// The registry of sprites by name: built-in recipes ("panel", "pill", "circle", "solid", gradients,
/// "icon_*"), sprites added by the game, and PNG pictures read from <asset dir>/sprites/<name>.png on first
/// use.

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

class SpriteLibrary {
public:
    /// The sprite of that name; a missing one logs once and gives the plain "solid" sprite (never nullptr).
    static const Sprite* Get(std::string_view name);
    /// Whether a sprite of that name exists (registered, built in, or as a PNG file).
    static bool Has(std::string_view name);
    /// Adds or replaces a sprite.
    static Sprite& Add(Sprite sprite);
    /// Reads a PNG as a sprite; false (and a log line) when it cannot be read.
    static bool LoadPng(std::string name, const std::filesystem::path& file);
    /// Where PNG sprites are looked up (<dir>/sprites/<name>.png).
    static void SetAssetDir(const std::filesystem::path& dir);
    /// Makes GPU textures of pictures when they are first drawn (set by the presenter that draws the UI,
    /// nullptr when it goes). Textures of an earlier maker are forgotten, so each picture is made again by
    /// the new one.
    using TextureMaker = std::function<ImTextureID(int width, int height, const std::uint8_t* rgba)>;
    static void SetTextureMaker(TextureMaker maker);
    static ImTextureID TextureOf(const Sprite& sprite);
    /// Names of every built-in and added sprite.
    static void Names(std::vector<std::string>& out);
    /// Forgets added sprites and textures (tests, renderer shutdown).
    static void Reset();
};

}  // namespace engine
