#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/Content.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

namespace game {

namespace {

using Json = nlohmann::json;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

glm::vec4 Hex(std::string_view text) {
    glm::vec4 c{1.0f};
    ParseHexColor(text, c);
    return c;
}

// Field readers: a missing field keeps the built-in value silently, a malformed one keeps it and is reported.
bool ReadColor(const Json& entry, const char* key, glm::vec4& out) {
    const auto it = entry.find(key);
    if (it == entry.end())
        return true;
    return it->is_string() && ParseHexColor(it->get<std::string>(), out);
}

bool ReadNumber(const Json& entry, const char* key, float lo, float hi, float& out) {
    const auto it = entry.find(key);
    if (it == entry.end())
        return true;
    if (!it->is_number())
        return false;
    const double d = it->get<double>();
    if (!(d >= lo && d <= hi))
        return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadDirection(const Json& entry, const char* key, glm::vec3& out) {
    const auto it = entry.find(key);
    if (it == entry.end())
        return true;
    if (!it->is_array() || it->size() != 3)
        return false;
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        const Json& e = (*it)[static_cast<size_t>(i)];
        if (!e.is_number() || !std::isfinite(e.get<double>()))
            return false;
        v[i] = e.get<float>();
    }
    // A light must come from above the horizon to light the road at all.
    if (glm::length(v) < 1e-3f || v.y >= 0.0f)
        return false;
    out = glm::normalize(v);
    return true;
}

// One map entry over its built-in look, or the first bad field's name.
const char* ReadEntry(const Json& entry, MapTheme& theme) {
    if (const auto it = entry.find("name"); it != entry.end() && it->is_string())
        theme.name = it->get<std::string>();
    struct ColorField {
        const char* key;
        glm::vec4 MapTheme::*field;
    };
    static constexpr ColorField kColors[] = {
        {"skyTop", &MapTheme::skyTop},         {"skyHorizon", &MapTheme::skyHorizon},
        {"fogColor", &MapTheme::fogColor},     {"sunColor", &MapTheme::sunColor},
        {"ambient", &MapTheme::ambient},       {"asphalt", &MapTheme::asphalt},
        {"laneLine", &MapTheme::laneLine},     {"edgeLine", &MapTheme::edgeLine},
        {"centreLine", &MapTheme::centreLine}, {"shoulder", &MapTheme::shoulder},
        {"ground", &MapTheme::ground},         {"barrier", &MapTheme::barrier},
    };
    for (const ColorField& f : kColors)
        if (!ReadColor(entry, f.key, theme.*f.field))
            return f.key;
    if (!ReadNumber(entry, "fogStart", 0.0f, 10000.0f, theme.fogStart))
        return "fogStart";
    if (!ReadNumber(entry, "fogEnd", 0.0f, 10000.0f, theme.fogEnd))
        return "fogEnd";
    if (theme.fogEnd <= theme.fogStart)
        return "fogEnd";
    if (!ReadNumber(entry, "sunIntensity", 0.0f, 8.0f, theme.sunIntensity))
        return "sunIntensity";
    if (!ReadDirection(entry, "sunDirection", theme.sunDirection))
        return "sunDirection";
    return nullptr;
}

std::filesystem::path& AssetDir() {
    static std::filesystem::path dir = [] {
        if (const char* env = std::getenv("RUSHLANE_ASSETS"); env && *env)
            return std::filesystem::path(env);
        return std::filesystem::path(RUSHLANE_ASSET_DIR);
    }();
    return dir;
}

struct ThemeTable {
    std::array<MapTheme, MapTheme::kMapCount> themes;
    bool loaded = false;
};

ThemeTable& Table() {
    static ThemeTable table;
    return table;
}

}  // namespace

bool ParseHexColor(std::string_view text, glm::vec4& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    glm::vec4 c{1.0f};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]);
        const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return false;
        c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = c;
    return true;
}

MapTheme DefaultMapTheme(int map) {
    MapTheme t;
    switch (map) {
        case 1:
            t = {1,
                 "Desert",
                 Hex("#4A9BE0"),
                 Hex("#F3DDB0"),
                 Hex("#F0D9AC"),
                 70,
                 200,
                 glm::normalize(glm::vec3(0.2f, -0.92f, 0.34f)),
                 Hex("#FFF7E6"),
                 1.05f,
                 Hex("#8C7C62"),
                 Hex("#5A5650"),
                 Hex("#F4F0E6"),
                 Hex("#F4F0E6"),
                 Hex("#F4F0E6"),
                 Hex("#B08A58"),
                 Hex("#C89A5A"),
                 Hex("#C8C2B6")};
            break;
        case 2:
            t = {2,
                 "Snow pass",
                 Hex("#6C7FA8"),
                 Hex("#E9C8C0"),
                 Hex("#D9D4DE"),
                 55,
                 190,
                 glm::normalize(glm::vec3(0.7f, -0.32f, 0.64f)),
                 Hex("#FFC7A0"),
                 0.95f,
                 Hex("#8E93B4"),
                 Hex("#2E3036"),
                 Hex("#E8ECF2"),
                 Hex("#E8ECF2"),
                 Hex("#E8ECF2"),
                 Hex("#C9D0DB"),
                 Hex("#EEF2F7"),
                 Hex("#9AA3AE")};
            break;
        case 3:
            t = {3,
                 "City",
                 Hex("#0B1230"),
                 Hex("#2A2F5A"),
                 Hex("#1A1E3A"),
                 45,
                 180,
                 glm::normalize(glm::vec3(-0.3f, -0.8f, 0.52f)),
                 Hex("#9DB2FF"),
                 0.55f,
                 Hex("#3A4270"),
                 Hex("#1D1F24"),
                 Hex("#E6E6E6"),
                 Hex("#E6E6E6"),
                 Hex("#FFC21A"),
                 Hex("#3B3E47"),
                 Hex("#23252C"),
                 Hex("#6E737C")};
            break;
        default:
            t = {0,
                 "Suburb",
                 Hex("#5EA8E8"),
                 Hex("#CFE7F7"),
                 Hex("#CFE7F7"),
                 80,
                 200,
                 glm::normalize(glm::vec3(-0.45f, -0.62f, 0.64f)),
                 Hex("#FFF0D8"),
                 1.15f,
                 Hex("#8DA4BC"),
                 Hex("#3A3D42"),
                 Hex("#F2F2F2"),
                 Hex("#F2F2F2"),
                 Hex("#F2F2F2"),
                 Hex("#6E7168"),
                 Hex("#5FA34A"),
                 Hex("#B9BEC4")};
            break;
    }
    return t;
}

bool ReadMapThemes(const std::filesystem::path& file, std::array<MapTheme, MapTheme::kMapCount>& out) {
    for (int m = 0; m < MapTheme::kMapCount; ++m) out[static_cast<size_t>(m)] = DefaultMapTheme(m);
    constexpr std::size_t kMaxThemeBytes = 4u << 20;
    std::string text;
    if (!engine::Storage::ReadText(file, text, kMaxThemeBytes)) {
        engine::Log::Info("Map themes: cannot read " + file.string() + ", using the built-in looks");
        return false;
    }
    const Json doc = Json::parse(text, nullptr, false);
    const auto maps = doc.is_object() ? doc.find("maps") : doc.end();
    if (doc.is_discarded() || maps == doc.end() || !maps->is_array()) {
        engine::Log::Info("Map themes: " + file.string() + " holds no map list, using the built-in looks");
        return false;
    }
    std::array<bool, MapTheme::kMapCount> seen{};
    bool clean = true;
    for (const Json& entry : *maps) {
        const auto id = entry.is_object() ? entry.find("map") : entry.end();
        if (id == entry.end() || !id->is_number_integer() || id->get<int>() < 0 ||
            id->get<int>() >= MapTheme::kMapCount) {
            engine::Log::Info("Map themes: an entry of " + file.string() + " names no map 0..3, skipped");
            clean = false;
            continue;
        }
        const int m = id->get<int>();
        MapTheme theme = DefaultMapTheme(m);
        if (const char* bad = ReadEntry(entry, theme)) {
            engine::Log::Info("Map themes: map " + std::to_string(m) + " has a bad \"" + bad +
                              "\", using its built-in look");
            clean = false;
            continue;
        }
        out[static_cast<size_t>(m)] = theme;
        seen[static_cast<size_t>(m)] = true;
    }
    for (int m = 0; m < MapTheme::kMapCount; ++m)
        if (!seen[static_cast<size_t>(m)]) {
            engine::Log::Info("Map themes: map " + std::to_string(m) +
                              " is missing, using its built-in look");
            clean = false;
        }
    return clean;
}

void SetContentAssetDir(const std::filesystem::path& dir) {
    AssetDir() = dir;
    Table().loaded = false;
}

const MapTheme& GetMapTheme(int map) {
    ThemeTable& table = Table();
    if (!table.loaded) {
        ReadMapThemes(AssetDir() / "levels.json", table.themes);
        table.loaded = true;
    }
    if (map < 0 || map >= MapTheme::kMapCount)
        map = 0;
    return table.themes[static_cast<size_t>(map)];
}

}  // namespace game
