/*
 * Provides the look of each map by laying JSON theme files over built-in defaults. GetMapTheme
 * reads the asset folder on first use and then serves a shared table until SetContentAssetDir
 * marks it stale. Each entry starts from its map's defaults and is checked field by field; one bad
 * field rejects the whole entry, so a theme is never half applied. Problems are logged and
 * reported as false, yet the output always holds a usable look.
 */
#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/Content.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Gives 0 to 15 in either case ('b' and 'B' are both 11), or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// For the built-in colours below. ParseHexColor writes only on success, so a mistyped literal
// would show as opaque white.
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
    // The type is tested first because get<std::string>() throws on a value that isn't a string.
    return it->is_string() && ParseHexColor(it->get<std::string>(), out);
}

bool ReadNumber(const Json& entry, const char* key, float lo, float hi, float& out) {
    const auto it = entry.find(key);
    if (it == entry.end())
        return true;
    if (!it->is_number())
        return false;
    const double d = it->get<double>();
    // Checked as a double, before narrowing to float. Written as a negated "inside" test so that a
    // NaN, for which every comparison is false, would be refused too.
    if (!(d >= lo && d <= hi))
        return false;
    out = static_cast<float>(d);
    return true;
}

// [x, y, z] of numbers within lo..hi. An absent field leaves `out` as it is; `found` says which it was.
bool ReadVec3(const Json& entry, const char* key, double lo, double hi, glm::vec3& out,
              bool* found = nullptr) {
    const auto it = entry.find(key);
    if (found)
        *found = it != entry.end();
    if (it == entry.end())
        return true;
    if (!it->is_array() || it->size() != 3)
        return false;
    // Filled separately so that a bad third element can't leave `out` with two new numbers and one
    // old.
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        const Json& e = (*it)[static_cast<size_t>(i)];
        // The short circuit matters: get<double>() throws for an element that isn't a number.
        if (!e.is_number() || !(e.get<double>() >= lo && e.get<double>() <= hi))
            return false;
        v[i] = e.get<float>();
    }
    out = v;
    return true;
}

bool ReadDirection(const Json& entry, const char* key, glm::vec3& out) {
    glm::vec3 v;
    bool found = false;
    constexpr double kMax = std::numeric_limits<float>::max();
    if (!ReadVec3(entry, key, -kMax, kMax, v, &found))
        return false;
    // An absent field leaves `v` unset, so this return has to come before the tests that read it.
    if (!found)
        return true;
    // A light must come from above the horizon to light the road at all.
    if (glm::length(v) < 1e-3f || v.y >= 0.0f)
        return false;
    // Files may give any length: (0, -2, 0) is stored as (0, -1, 0). The vector is the way the
    // light travels, which is why y had to be negative.
    out = glm::normalize(v);
    return true;
}

bool ReadBool(const Json& entry, const char* key, bool& out) {
    const auto it = entry.find(key);
    if (it == entry.end())
        return true;
    // Strict: 0, 1 and "true" are refused as malformed.
    if (!it->is_boolean())
        return false;
    out = it->get<bool>();
    return true;
}

// One of a field's words, as the index of its enumerator.
template <class E, size_t N>
bool ReadWord(const Json& entry, const char* key, const std::array<const char*, N>& words, E& out) {
    const auto it = entry.find(key);
    if (it == entry.end())
        return true;
    if (!it->is_string())
        return false;
    for (size_t i = 0; i < N; ++i)
        if (it->get<std::string>() == words[i]) {
            // The position in the list is the enumerator's value, so "snow", third in
            // kRoadsideWords, gives the enumerator with value 2. Matching is exact, including
            // case.
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

// Both lists must keep the order of their enums, Roadside and BarrierKind, because ReadWord casts
// the index.
constexpr std::array<const char*, 4> kRoadsideWords{"suburb", "desert", "snow", "city"};
constexpr std::array<const char*, 2> kBarrierWords{"wall", "rail"};

// One map entry over its built-in look, or the first bad field's name.
const char* ReadEntry(const Json& entry, MapTheme& theme) {
    // The name is only a label: one that isn't a string is ignored and doesn't reject the entry.
    if (const auto it = entry.find("name"); it != entry.end() && it->is_string())
        theme.name = it->get<std::string>();
    // Pairs each JSON key with a pointer to its member, so one loop reads all the colours. The
    // returned key is a string literal and outlives the call. Fields before a bad one have already
    // been written to `theme`, so callers must discard it on failure.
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
    // Compares the merged values, after both reads. With a built-in end of 200, an entry that sets
    // only fogStart to 250 passes its own range and fails here. As fogStart is at least 0, this
    // also keeps fogEnd above zero for the division in ApplyMapTheme.
    if (theme.fogEnd <= theme.fogStart)
        return "fogEnd";
    if (!ReadNumber(entry, "sunIntensity", 0.0f, 8.0f, theme.sunIntensity))
        return "sunIntensity";
    if (!ReadDirection(entry, "sunDirection", theme.sunDirection))
        return "sunDirection";
    struct BoolField {
        const char* key;
        bool MapTheme::*field;
    };
    static constexpr BoolField kBools[] = {{"doubleCentreLine", &MapTheme::doubleCentreLine},
                                           {"barrierBand", &MapTheme::barrierBand},
                                           {"barrierSnow", &MapTheme::barrierSnow},
                                           {"wetRoad", &MapTheme::wetRoad}};
    for (const BoolField& f : kBools)
        if (!ReadBool(entry, f.key, theme.*f.field))
            return f.key;
    if (!ReadWord(entry, "barrierKind", kBarrierWords, theme.barrierKind))
        return "barrierKind";
    if (!ReadWord(entry, "roadside", kRoadsideWords, theme.roadside))
        return "roadside";
    if (!ReadNumber(entry, "roadsideDensity", 0.0f, 4.0f, theme.roadsideDensity))
        return "roadsideDensity";
    if (!ReadNumber(entry, "shadowStrength", 0.0f, 1.0f, theme.shadowStrength))
        return "shadowStrength";
    if (!ReadVec3(entry, "gradeFilter", 0.0, 2.0, theme.gradeFilter))
        return "gradeFilter";
    if (!ReadNumber(entry, "bloom", 0.0f, 2.0f, theme.bloom))
        return "bloom";
    return nullptr;
}

std::filesystem::path& AssetDir() {
    // The environment is looked at once, on first use, and an empty variable counts as unset. The
    // reference returned is writable, which is how SetContentAssetDir replaces the folder.
    static std::filesystem::path dir = [] {
        if (const char* env = std::getenv("RUSHLANE_ASSETS"); env && *env)
            return std::filesystem::path(env);
        return std::filesystem::path(RUSHLANE_ASSET_DIR);
    }();
    return dir;
}

// The themes hold file data only once `loaded` is true; clearing the flag is enough to force a new
// read.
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
    // The length is tested first, so text[0] is never read from an empty view. Seven characters
    // are #RRGGBB, nine add alpha.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Starts opaque, so the short form gets alpha 1, and is separate from `out`, which stays
    // untouched on failure.
    glm::vec4 c{1.0f};
    // Each step of two takes the pair after the '#': i = 0, 2, 4 fill red, green and blue, and i =
    // 6 alpha. "#FF8000" gives 255, 128 and 0, that is 1.0, about 0.502 and 0.0.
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
    // The lists are positional and must follow the member order of MapTheme; members past the end
    // of a list take the struct's defaults. An unknown map gets the Suburb look, with its map
    // number 0.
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
    // The built-in shapes and finish of each map (map 0 keeps the struct's own).
    switch (t.map) {
        case 1:
            t.roadside = Roadside::desert;
            t.gradeFilter = {1.05f, 1.0f, 0.92f};
            t.bloom = 0.3f;
            break;
        case 2:
            t.roadside = Roadside::snow;
            t.barrierKind = BarrierKind::rail;
            t.barrierSnow = true;
            t.wetRoad = true;
            t.gradeFilter = {1.04f, 0.98f, 1.0f};
            t.bloom = 0.45f;
            break;
        case 3:
            t.roadside = Roadside::city;
            t.doubleCentreLine = true;
            t.barrierBand = true;
            t.shadowStrength = 0.65f;
            t.gradeFilter = {0.95f, 0.98f, 1.06f};
            t.bloom = 0.6f;
            break;
        default:
            break;
    }
    return t;
}

namespace {

// 4 * 2^20 = 4194304 bytes, the limit handed to Storage::ReadText for one theme file.
constexpr std::size_t kMaxThemeBytes = 4u << 20;

// The map entries of one theme file: the file's own object, or the list under "maps". Empty, with one log
// line, when the file is unreadable or holds neither.
std::vector<Json> ReadEntries(const std::filesystem::path& file) {
    std::string text;
    if (!engine::Storage::ReadText(file, text, kMaxThemeBytes)) {
        engine::Log::Info("Map themes: cannot read " + file.string() + ", using the built-in looks");
        return {};
    }
    // The last argument turns exceptions off: malformed text yields a discarded value, which is no
    // object and so falls through to the log line at the end.
    Json doc = Json::parse(text, nullptr, false);
    // Tested before "map", so a file holding both is read as a list.
    if (doc.is_object() && doc.contains("maps") && doc["maps"].is_array())
        return doc["maps"].get<std::vector<Json>>();
    if (doc.is_object() && doc.contains("map"))
        return {std::move(doc)};
    engine::Log::Info("Map themes: " + file.string() + " holds no map list, using the built-in looks");
    return {};
}

// The map an entry names, or -1.
int EntryMap(const Json& entry) {
    // Anything but an object gets the end iterator, which the next test turns into -1 before it
    // can be dereferenced.
    const auto id = entry.is_object() ? entry.find("map") : entry.end();
    // Whole numbers only, so 2.0 is refused. The upper bound keeps the value within an int;
    // whether the map is one of the game's own is left to the caller.
    if (id == entry.end() || !id->is_number_integer() || id->get<long long>() < 0 ||
        id->get<long long>() > 1000000)
        return -1;
    return id->get<int>();
}

}  // namespace

bool ReadMapTheme(const std::filesystem::path& file, MapTheme& out) {
    // Set first so that the early return below still leaves a complete theme.
    out = DefaultMapTheme(0);
    const std::vector<Json> entries = ReadEntries(file);
    // Exactly one entry is wanted, so a list of several maps is refused here though ReadMapThemes
    // takes it.
    if (entries.size() != 1 || EntryMap(entries[0]) < 0) {
        if (!entries.empty())
            engine::Log::Info("Map themes: " + file.string() + " names no one map, using the built-in look");
        return false;
    }
    const int m = EntryMap(entries[0]);
    MapTheme theme = DefaultMapTheme(m);
    // DefaultMapTheme gives an unknown map the number 0. For an entry naming map 7 this restores
    // the 7 over the Suburb look.
    theme.map = m;
    if (const char* bad = ReadEntry(entries[0], theme)) {
        engine::Log::Info("Map themes: map " + std::to_string(m) + " has a bad \"" + bad +
                          "\", using its built-in look");
        // `theme` may be partly overwritten by now, so the default is built afresh.
        out = DefaultMapTheme(m);
        out.map = m;
        return false;
    }
    out = theme;
    return true;
}

bool ReadMapThemes(const std::filesystem::path& path, std::array<MapTheme, MapTheme::kMapCount>& out) {
    // Every slot gets its default before any file is read, so maps that are skipped, rejected or
    // absent need no further care.
    for (int m = 0; m < MapTheme::kMapCount; ++m) out[static_cast<size_t>(m)] = DefaultMapTheme(m);
    // A folder of theme files (assets/maps), or one file.
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error code keeps a missing path from throwing: it counts as no folder, is tried as a
    // single file, and ReadEntries logs that it can't be read.
    if (std::filesystem::is_directory(path, ec)) {
        for (const auto& e : std::filesystem::directory_iterator(path, ec))
            if (e.path().extension() == ".json")
                files.push_back(e.path());
        std::sort(files.begin(), files.end());  // the same order, and so the same log, everywhere
    } else {
        files.push_back(path);
    }
    // `seen` marks maps that got a valid entry. `clean` goes false at the first problem and stays
    // so, but reading carries on and the good entries still count.
    std::array<bool, MapTheme::kMapCount> seen{};
    bool clean = true;
    for (const std::filesystem::path& file : files) {
        const std::vector<Json> entries = ReadEntries(file);
        clean = clean && !entries.empty();
        for (const Json& entry : entries) {
            const int m = EntryMap(entry);
            if (m < 0 || m >= MapTheme::kMapCount) {
                engine::Log::Info("Map themes: an entry of " + file.string() + " names no map 0..3, skipped");
                clean = false;
                continue;
            }
            // Starts from the defaults, not from what an earlier file set, so two entries for one
            // map don't merge: the later valid one, in sorted file order, replaces the other.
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
    // Nothing is read here; the next GetMapTheme does that. It refills the same table, so
    // references handed out earlier will then show the new themes.
    AssetDir() = dir;
    Table().loaded = false;
}

const MapTheme& GetMapTheme(int map) {
    ThemeTable& table = Table();
    if (!table.loaded) {
        // The result can be ignored because the table is filled either way. `loaded` is set even
        // after a failure, so a bad folder is read and logged once and not on every call.
        ReadMapThemes(AssetDir() / "maps", table.themes);
        table.loaded = true;
    }
    if (map < 0 || map >= MapTheme::kMapCount)
        map = 0;
    return table.themes[static_cast<size_t>(map)];
}

}  // namespace game
