#pragma once
/// The look of one map: sky, fog, sun or moon, ambient light and the road's colours (assets/levels.json).

#include <array>
#include <filesystem>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace game {

struct MapTheme {
    static constexpr int kMapCount = 4;

    int map = 0;
    std::string name;
    glm::vec4 skyTop{0.37f, 0.66f, 0.91f, 1.0f};
    glm::vec4 skyHorizon{0.81f, 0.91f, 0.97f, 1.0f};
    glm::vec4 fogColor{0.81f, 0.91f, 0.97f, 1.0f};
    float fogStart = 80.0f;
    float fogEnd = 200.0f;
    glm::vec3 sunDirection{-0.45f, -0.62f, 0.64f};  ///< the way the light travels, normalised
    glm::vec4 sunColor{1.0f, 0.94f, 0.85f, 1.0f};
    float sunIntensity = 1.1f;
    glm::vec4 ambient{0.55f, 0.64f, 0.74f, 1.0f};
    glm::vec4 asphalt{0.23f, 0.24f, 0.26f, 1.0f};
    glm::vec4 laneLine{0.95f, 0.95f, 0.95f, 1.0f};
    glm::vec4 edgeLine{0.95f, 0.95f, 0.95f, 1.0f};
    glm::vec4 centreLine{0.95f, 0.95f, 0.95f, 1.0f};
    glm::vec4 shoulder{0.43f, 0.44f, 0.41f, 1.0f};
    glm::vec4 ground{0.37f, 0.64f, 0.29f, 1.0f};
    glm::vec4 barrier{0.73f, 0.75f, 0.77f, 1.0f};
};

/// Reads the four map themes from a levels file. Every map keeps its built-in look where the file is missing,
/// a map is absent or a field is malformed; each such trouble is logged as one line. True when the file gave
/// all four maps without a fault.
bool ReadMapThemes(const std::filesystem::path& file, std::array<MapTheme, MapTheme::kMapCount>& out);

/// The built-in look of a map (the art direction's colours); maps outside 0..3 give map 0.
MapTheme DefaultMapTheme(int map);

/// The theme of `map` from assets/levels.json, read once; maps outside 0..3 give map 0's theme.
const MapTheme& GetMapTheme(int map);

/// "#rrggbb" or "#rrggbbaa" to RGBA in 0..1; false (and `out` untouched) for anything else.
bool ParseHexColor(std::string_view text, glm::vec4& out);

}  // namespace game
