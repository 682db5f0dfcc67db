#pragma once
/// The look of one map, read from its own file in assets/maps/: sky, fog, sun or moon, ambient light, the
/// road's colours and lines, the barrier, what stands by the road and how thickly, the road's finish, the
/// shadows and the colour grade. One builder turns any theme into a level's road and light, so a new map is a
/// new file. Fields a file leaves out keep the built-in look of its map (of map 0 for a map beyond 0..3).

#include <array>
#include <filesystem>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace game {

/// What lines the road: houses and trees, mesas and cacti, pines and drifts, or towers and neon.
enum class Roadside { suburb, desert, snow, city };
/// A concrete safety wall, or a steel guard rail on posts.
enum class BarrierKind { wall, rail };

struct MapTheme {
    static constexpr int kMapCount = 4;  ///< the maps the game offers (scenes lv_0 .. lv_3)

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

    bool doubleCentreLine = false;  ///< two solid centre lines instead of a dashed one
    BarrierKind barrierKind = BarrierKind::wall;
    bool barrierBand = false;  ///< a wall's reflective band along its face, instead of orange markers
    bool barrierSnow = false;  ///< snow resting along a rail's top
    Roadside roadside = Roadside::suburb;
    float roadsideDensity = 1.0f;               ///< 1 as designed; 2 twice as many props, 0.5 half
    bool wetRoad = false;                       ///< the asphalt shines as if wet
    float shadowStrength = 0.55f;               ///< blob shadows under the cars
    glm::vec3 gradeFilter{1.03f, 1.0f, 0.96f};  ///< the post-processing colour cast
    float bloom = 0.35f;                        ///< how much the lights glow at the top graphics level
};

/// A theme file holds one map's entry ({"map": 2, "skyTop": "#6C7FA8", ...}) or a list of them under "maps".

/// Reads a file of one map's theme over the built-in look of the map it names ("map", 0 or more, so maps
/// beyond the game's four too). False, with `out` the built-in look and one log line, when the file is
/// unreadable, names no one map or has a malformed field.
bool ReadMapTheme(const std::filesystem::path& file, MapTheme& out);

/// Reads the four maps' themes from every *.json file of a folder (assets/maps), or from one file. Every map
/// keeps its built-in look where it is missing or has a malformed field, each such trouble logged as one
/// line. True when all four maps came without a fault.
bool ReadMapThemes(const std::filesystem::path& path, std::array<MapTheme, MapTheme::kMapCount>& out);

/// The built-in look of a map (the art direction's colours); maps outside 0..3 give map 0.
MapTheme DefaultMapTheme(int map);

/// The theme of `map` from assets/maps/, read once; maps outside 0..3 give map 0's theme.
const MapTheme& GetMapTheme(int map);

/// "#rrggbb" or "#rrggbbaa" to RGBA in 0..1; false (and `out` untouched) for anything else.
bool ParseHexColor(std::string_view text, glm::vec4& out);

}  // namespace game
