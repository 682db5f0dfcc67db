// The game's models, road segments, map themes and paint.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/platform/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/scenes/content/CarGeometry.h"
#include "game/scenes/content/Content.h"
#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/RoadGeometry.h"

namespace game {
namespace {

// Signed volume by the divergence theorem: positive when every closed part has its faces wound outward.
double SignedVolume(const ModelGeometry& g) {
    // Vertices are taken three at a time as separate triangles, with no index list. The sum is
    // kept in double because large terms of opposite sign cancel.
    double v = 0.0;
    const auto& vs = g.vertices();
    for (size_t i = 0; i + 2 < vs.size(); i += 3)
        v += glm::dot(glm::dvec3(vs[i].position),
                      glm::cross(glm::dvec3(vs[i + 1].position), glm::dvec3(vs[i + 2].position)));
    // Each term is six times the volume of the tetrahedron between the origin and one triangle.
    // The corners (1,0,0), (0,1,0), (0,0,1) give 1, hence a volume of 1/6; swapping two of them
    // gives -1/6.
    return v / 6.0;
}

std::vector<std::string> CatalogueModels() {
    std::ifstream in(std::string(RUSHLANE_ASSET_DIR) + "/cars.json");
    std::vector<std::string> models;
    // Parsing without exceptions turns a missing or malformed file into a discarded value, and the
    // caller gets an empty list.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded())
        return models;
    // A file that parses must have a cars list, with a text model in each entry.
    for (const auto& car : doc["cars"]) models.push_back(car["model"].get<std::string>());
    return models;
}

TEST(CarGeometry, EveryCatalogueModelHasItsOwnStyleOfCarSize) {
    const std::vector<std::string> models = CatalogueModels();
    // Also keeps an empty list from passing, since the loop below would then check nothing.
    ASSERT_GE(models.size(), 13u);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        const CarStyle* style = FindCarStyle(model);
        ASSERT_NE(style, nullptr) << "the catalogue names a car the content cannot draw";
        const CarGeometry g = MakeCarGeometry(*style);
        // The length runs along z and the width along x, in metres.
        const glm::vec3 size = g.boundsMax - g.boundsMin;
        EXPECT_GE(size.z, 4.15f);
        EXPECT_LE(size.z, 4.9f);
        EXPECT_GE(size.x, 1.75f);
        EXPECT_LE(size.x, 2.05f);
        EXPECT_NEAR(g.boundsMin.y, 0.0f, 0.02f) << "the wheels stand on the ground";
    }
}

TEST(CarGeometry, WheelsSitAtTheFourCornersOnTheGround) {
    for (const CarStyle& style : PlayerCarStyles()) {
        SCOPED_TRACE(std::string(style.model));
        const CarGeometry g = MakeCarGeometry(style);
        // This order is relied on throughout: even indices are on the left at negative x, and the
        // first two are the front wheels, at the larger z.
        const auto& w = g.wheelCentres;  // fl, fr, rl, rr
        EXPECT_LT(w[0].x, 0.0f);
        EXPECT_GT(w[1].x, 0.0f);
        EXPECT_LT(w[2].x, 0.0f);
        EXPECT_GT(w[3].x, 0.0f);
        EXPECT_GT(w[0].z, w[2].z);
        EXPECT_FLOAT_EQ(w[0].z, w[1].z);
        EXPECT_NEAR(w[0].z - w[2].z, style.wheelbase, 1e-4f);
        // The wheel mesh is modelled about its hub, so its lowest point is negative. A hub at 0.33
        // needs a mesh that reaches down to -0.33 to touch the ground.
        for (const glm::vec3& c : w) EXPECT_NEAR(c.y + g.wheel.Min().y, 0.0f, 0.01f);
    }
}

TEST(CarGeometry, SilhouettesDiffer) {
    // Any two styles differ by at least 3 cm in length, width, height or the height of the roof's front edge.
    const auto& styles = PlayerCarStyles();
    // Starting j after i compares each pair once and never a style with itself.
    for (size_t i = 0; i < styles.size(); ++i)
        for (size_t j = i + 1; j < styles.size(); ++j) {
            const CarGeometry a = MakeCarGeometry(styles[i]), b = MakeCarGeometry(styles[j]);
            const glm::vec3 d = glm::abs((a.boundsMax - a.boundsMin) - (b.boundsMax - b.boundsMin));
            const float roof = std::abs(styles[i].roofFront - styles[j].roofFront);
            // One clear difference is enough, so two cars of equal size may still pass on the roof
            // edge alone.
            EXPECT_GT(std::max({d.x, d.y, d.z, roof}), 0.03f) << styles[i].model << " vs " << styles[j].model;
        }
}

TEST(CarGeometry, FacesPointOutward) {
    for (const CarStyle& style : PlayerCarStyles()) {
        SCOPED_TRACE(std::string(style.model));
        const CarGeometry g = MakeCarGeometry(style);
        // Asks for real bulk and not just a positive sign, as the body is the largest closed part;
        // wheels and trim need only the sign.
        EXPECT_GT(SignedVolume(g.body), 0.3);
        EXPECT_GT(SignedVolume(g.wheel), 0.0);
        EXPECT_GT(SignedVolume(g.trim), 0.0);
    }
    for (int k = 0; k < kTrafficKindCount; ++k) {
        // Plain white will do, since only the shape is measured here.
        const CarGeometry g = MakeTrafficGeometry(static_cast<TrafficKind>(k), glm::vec4(1.0f));
        EXPECT_GT(SignedVolume(g.body), 1.0) << "traffic kind " << k;
    }
}

TEST(CarGeometry, TrafficKindsDifferInSizeAndUseMutedColours) {
    std::set<int> lengths;
    for (int k = 0; k < kTrafficKindCount; ++k) {
        const TrafficKind kind = static_cast<TrafficKind>(k);
        const CarGeometry g = MakeTrafficGeometry(kind, TrafficColor(kind, 0));
        const glm::vec3 size = g.boundsMax - g.boundsMin;
        // Packs length and height, both in tenths of a metre, into one number: 4.52 long and 1.43
        // high gives 45 * 100 + 14 = 4514. Two kinds count as the same only when both rounded
        // sizes agree.
        lengths.insert(static_cast<int>(std::lround(size.z * 10.0f)) * 100 +
                       static_cast<int>(std::lround(size.y * 10.0f)));
        EXPECT_LE(size.x, 2.6f) << "fits a 2.5 m lane with little to spare";
        for (int c = 0; c < 12; ++c) {
            // Muted: far from the garage's fully saturated paints.
            const glm::vec4 col = TrafficColor(kind, c);
            const float hi = std::max({col.r, col.g, col.b}), lo = std::min({col.r, col.g, col.b});
            // This is the HSV saturation: (0.8, 0.4, 0.4) gives 0.5 and passes, while a pure hue
            // gives 1. Black has no highest channel to divide by and counts as 0.
            EXPECT_LT(hi > 0.0f ? (hi - lo) / hi : 0.0f, 0.75f);
        }
    }
    EXPECT_EQ(lengths.size(), static_cast<size_t>(kTrafficKindCount));
}

TEST(RoadGeometry, SegmentIsOneHundredFiftyLongWithBarriersAtTheEdges) {
    for (int map = 0; map < MapTheme::kMapCount; ++map) {
        SCOPED_TRACE(map);
        const RoadGeometry r = MakeRoadGeometry(map, DefaultMapTheme(map), 3);
        // The paved road runs exactly from 0 to 150, so segments at 0, 150, 300, 450 abut.
        float zMin = 1e9f, zMax = -1e9f;
        // Only vertices well inside the asphalt are counted, which leaves out its edge and all
        // that lies beyond. If none were found, the starting values would fail both checks.
        for (const auto& v : r.surface.vertices())
            if (std::abs(v.position.x) < road::kAsphaltHalfWidth - 0.01f) {
                zMin = std::min(zMin, v.position.z);
                zMax = std::max(zMax, v.position.z);
            }
        EXPECT_FLOAT_EQ(zMin, 0.0f);
        EXPECT_FLOAT_EQ(zMax, road::kSegmentLength);
        // The barrier's shape fills its collider box along the road and stays inside it across.
        const glm::vec3 lo = r.barrier.Min(), hi = r.barrier.Max();
        // The barrier is modelled about its own middle, so it reaches half its length either way
        // along z.
        EXPECT_NEAR(lo.z, -road::kBarrierHalfExtents.z, 0.01f);
        EXPECT_NEAR(hi.z, road::kBarrierHalfExtents.z, 0.01f);
        EXPECT_LE(hi.x - lo.x, road::kBarrierHalfExtents.x * 2.0f + 0.06f);
        EXPECT_LE(hi.y, road::kBarrierHalfExtents.y + 0.01f);
        // The barrier's road-side face is beyond the outer lane and its edge line.
        EXPECT_GT(road::kBarrierX + lo.x, road::kLaneX[0] + road::kLaneWidth * 0.5f);
        // For the barrier on the positive x side, its smallest x is the face towards the road.
        EXPECT_GT(road::kBarrierX + lo.x, road::kEdgeLineX);
    }
}

TEST(RoadGeometry, SeedsVaryThePropsWithinATriangleBudget) {
    for (int map = 0; map < MapTheme::kMapCount; ++map) {
        SCOPED_TRACE(map);
        std::set<std::pair<int, int>> looks;
        for (std::uint32_t seed = 0; seed < 5; ++seed) {
            const RoadGeometry r = MakeRoadGeometry(map, DefaultMapTheme(map), seed);
            // One barrier mesh stands on both sides of the road, so its triangles count twice.
            const int triangles = r.surface.triangleCount() + r.roadside.triangleCount() +
                                  r.glow.triangleCount() + 2 * r.barrier.triangleCount();
            EXPECT_LT(triangles, 8000) << "seed " << seed;
            // A look is the roadside's triangle count with the height of its tallest prop in
            // hundredths, a cheap fingerprint of which props were placed.
            looks.insert({r.roadside.triangleCount(), static_cast<int>(r.roadside.Max().y * 100.0f)});
        }
        // Allows one chance match among the five seeds.
        EXPECT_GE(looks.size(), 4u) << "a pool of five segments should not repeat itself";
        // The same seed gives the same segment.
        const RoadGeometry a = MakeRoadGeometry(map, DefaultMapTheme(map), 7);
        const RoadGeometry b = MakeRoadGeometry(map, DefaultMapTheme(map), 7);
        // The count and the furthest corner stand in for comparing every vertex.
        EXPECT_EQ(a.roadside.triangleCount(), b.roadside.triangleCount());
        EXPECT_EQ(a.roadside.Max(), b.roadside.Max());
    }
}

// ---- themes

bool ValidColor(const glm::vec4& c) {
    // Written as a negated range test so that a NaN channel, which fails every comparison, is
    // refused as well.
    for (int i = 0; i < 4; ++i)
        if (!(c[i] >= 0.0f && c[i] <= 1.0f))
            return false;
    return true;
}

TEST(MapThemes, TheLevelsFileGivesFourValidMapsWithTheArtDirectionsSkies) {
    std::array<MapTheme, MapTheme::kMapCount> themes;
    ASSERT_TRUE(ReadMapThemes(std::string(RUSHLANE_ASSET_DIR) + "/maps", themes));
    // Each row is one map: the sky's top, the horizon, then the asphalt.
    const char* skies[4][3] = {{"#5EA8E8", "#CFE7F7", "#3A3D42"},
                               {"#4A9BE0", "#F3DDB0", "#5A5650"},
                               {"#6C7FA8", "#E9C8C0", "#2E3036"},
                               {"#0B1230", "#2A2F5A", "#1D1F24"}};
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        const MapTheme& t = themes[static_cast<size_t>(m)];
        // An entry must land in the slot of its own map number, because callers index the array by
        // map.
        EXPECT_EQ(t.map, m);
        for (const glm::vec4* c :
             {&t.skyTop, &t.skyHorizon, &t.fogColor, &t.sunColor, &t.ambient, &t.asphalt, &t.laneLine,
              &t.edgeLine, &t.centreLine, &t.shoulder, &t.ground, &t.barrier})
            EXPECT_TRUE(ValidColor(*c));
        glm::vec4 top, horizon, asphalt;
        ASSERT_TRUE(ParseHexColor(skies[m][0], top));
        ASSERT_TRUE(ParseHexColor(skies[m][1], horizon));
        ASSERT_TRUE(ParseHexColor(skies[m][2], asphalt));
        EXPECT_EQ(t.skyTop, top);
        EXPECT_EQ(t.skyHorizon, horizon);
        EXPECT_EQ(t.asphalt, asphalt);
        // Fog needs a start before its end, and the sun needs a unit vector, as the aim test
        // further down takes its dot product with a direction.
        EXPECT_LT(t.fogStart, t.fogEnd);
        EXPECT_NEAR(glm::length(t.sunDirection), 1.0f, 1e-4f);
        EXPECT_LT(t.sunDirection.y, 0.0f) << "the light comes from above";
        // The file and the built-in fall-back agree, so a missing file changes nothing visible.
        EXPECT_EQ(DefaultMapTheme(m).skyTop, t.skyTop);
        EXPECT_EQ(DefaultMapTheme(m).fogColor, t.fogColor);
    }
    EXPECT_NE(themes[3].centreLine, themes[3].laneLine) << "the city's centre line is yellow";
}

// Gives a test one temporary theme file to write and read back, with the log kept quiet because
// most of these files are bad on purpose.
class MapThemeFile : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }
    void TearDown() override {
        // The quiet flag is global, so it is switched back for the tests that follow.
        engine::Log::SetQuiet(false);
        std::remove(path_.c_str());
    }
    // The unnamed stream closes at the end of its statement, so the text is on disk before the
    // path is handed to a reader. Each write replaces the case before.
    std::string Write(const std::string& text) {
        std::ofstream(path_) << text;
        return path_;
    }
    std::string path_ = ::testing::TempDir() + "levels_test.json";
};

TEST_F(MapThemeFile, TroubleKeepsTheBuiltInLookOfTheAffectedMaps) {
    struct Case {
        const char* name;
        std::string text;
        int map;        // the map to look at
        bool fromFile;  // whether that map took the file's sky
    };
    const std::string good = R"({"map": 1, "skyTop": "#102030"})";
    // Several bad entries carry a valid sky beside the bad value, so taking over the good half of
    // an entry would show: an entry is used whole or not at all. The last case still reports
    // failure, because three maps are absent, yet map 1 keeps what the file gave it.
    const Case cases[] = {
        {"not json", "{maps: [", 1, false},
        {"no list", R"({"maps": 3})", 1, false},
        {"bad colour", R"({"maps": [{"map": 1, "skyTop": "#1020"}]})", 1, false},
        {"fog backwards", R"({"maps": [{"map": 1, "skyTop": "#102030", "fogStart": 90, "fogEnd": 10}]})", 1,
         false},
        {"sun from below", R"({"maps": [{"map": 1, "skyTop": "#102030", "sunDirection": [0, 1, 0]}]})", 1,
         false},
        {"map out of range", R"({"maps": [{"map": 9, "skyTop": "#102030"}]})", 1, false},
        {"other maps missing", R"({"maps": [)" + good + "]}", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<MapTheme, MapTheme::kMapCount> themes;
        EXPECT_FALSE(ReadMapThemes(Write(c.text), themes));
        // The bytes of #102030 are 16, 32 and 48 over 255, and alpha is 1 when it is not written.
        const glm::vec4 fileSky(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
        EXPECT_EQ(themes[static_cast<size_t>(c.map)].skyTop,
                  c.fromFile ? fileSky : DefaultMapTheme(c.map).skyTop);
        // None of the cases describes map 0, so trouble with another map must not reach it.
        EXPECT_EQ(themes[0].skyTop, DefaultMapTheme(0).skyTop);
    }
    std::array<MapTheme, MapTheme::kMapCount> themes;
    // With no file at all the call reports failure, but the array still comes back filled with
    // usable themes.
    EXPECT_FALSE(ReadMapThemes(::testing::TempDir() + "no_such_levels.json", themes));
    EXPECT_EQ(themes[2].fogColor, DefaultMapTheme(2).fogColor);
}

// Every field the theme files give, as the builder sees them.
std::vector<std::string> Fields(const MapTheme& t) {
    // Flattens a theme to text so that one comparison covers it and a failure prints the differing
    // value. Numbers keep six decimals, so smaller differences vanish. A field added to the theme
    // must be added here too, or the comparisons will not see it; the map number is left out.
    std::vector<std::string> f{t.name,
                               std::to_string(t.fogStart),
                               std::to_string(t.fogEnd),
                               std::to_string(t.sunIntensity),
                               std::to_string(t.doubleCentreLine),
                               std::to_string(static_cast<int>(t.barrierKind)),
                               std::to_string(t.barrierBand),
                               std::to_string(t.barrierSnow),
                               std::to_string(static_cast<int>(t.roadside)),
                               std::to_string(t.roadsideDensity),
                               std::to_string(t.wetRoad),
                               std::to_string(t.shadowStrength),
                               std::to_string(t.bloom)};
    for (const glm::vec4& c : {t.skyTop, t.skyHorizon, t.fogColor, t.sunColor, t.ambient, t.asphalt,
                               t.laneLine, t.edgeLine, t.centreLine, t.shoulder, t.ground, t.barrier})
        for (int i = 0; i < 4; ++i) f.push_back(std::to_string(c[i]));
    // Grade and sun direction share one string per axis, so a change in either alters it.
    for (int i = 0; i < 3; ++i)
        f.push_back(std::to_string(t.gradeFilter[i]) + std::to_string(t.sunDirection[i]));
    return f;
}

// The shipped files describe exactly the looks built in for a missing file, so the roads they build are the
// same, prop for prop.
TEST(MapThemes, TheShippedFilesAreTheBuiltInLooks) {
    std::array<MapTheme, MapTheme::kMapCount> themes;
    ASSERT_TRUE(ReadMapThemes(std::string(RUSHLANE_ASSET_DIR) + "/maps", themes));
    for (int m = 0; m < MapTheme::kMapCount; ++m) {
        SCOPED_TRACE(m);
        const MapTheme& file = themes[static_cast<size_t>(m)];
        const MapTheme builtIn = DefaultMapTheme(m);
        EXPECT_EQ(Fields(file), Fields(builtIn));
        // Both roads use seed 11, so any difference between them can come only from the theme.
        const RoadGeometry a = MakeRoadGeometry(m, file, 11), b = MakeRoadGeometry(m, builtIn, 11);
        EXPECT_EQ(a.roadside.triangleCount(), b.roadside.triangleCount());
        EXPECT_EQ(a.surface.triangleCount(), b.surface.triangleCount());
        EXPECT_EQ(a.barrier.triangleCount(), b.barrier.triangleCount());
        EXPECT_EQ(a.roadside.Max(), b.roadside.Max());
    }
}

// A map beyond the game's four is one more file: its road, barrier, props and light follow the file alone.
TEST(MapThemes, AFifthMapIsAFileOfItsOwn) {
    MapTheme harbour;
    ASSERT_TRUE(
        ReadMapTheme(std::string(RUSHLANE_SOURCE_DIR) + "/tests/game/content/maps/4_harbour.json", harbour));
    // The game's maps are numbered 0 to 3, so 4 is the first number outside the built-in set.
    EXPECT_EQ(harbour.map, 4);
    EXPECT_EQ(harbour.name, "Harbour");
    glm::vec4 asphalt, barrier;
    ASSERT_TRUE(ParseHexColor("#33363B", asphalt));
    ASSERT_TRUE(ParseHexColor("#C83A2A", barrier));
    EXPECT_EQ(harbour.laneLine, DefaultMapTheme(0).laneLine) << "what the file leaves out is map 0's look";

    const RoadGeometry road = MakeRoadGeometry(harbour.map, harbour, 5);
    // Looks for an exact vertex colour, which is where the builder leaves the theme's colours.
    const auto hasColour = [](const ModelGeometry& g, const glm::vec4& c) {
        return std::any_of(g.vertices().begin(), g.vertices().end(),
                           [&](const ModelGeometry::Vertex& v) { return v.color == c; });
    };
    EXPECT_TRUE(hasColour(road.surface, asphalt));
    // The builder brightens the barrier's colour by 15 percent: a red of 200/255, or 0.784,
    // becomes 0.902. The alpha is set back to 1 and not scaled.
    EXPECT_TRUE(hasColour(road.barrier, glm::vec4(glm::vec3(barrier) * 1.15f, 1.0f))) << "a red guard rail";
    EXPECT_LT(road.barrier.Max().y, road::kBarrierHalfExtents.y) << "a rail, lower than a wall";
    // Two solid centre lines: centre-line colour runs the whole segment near x = 0.
    int centreStrips = 0;
    // Counts vertices in the last ten units of the 150 long segment, close to the middle. Each
    // true condition adds one.
    for (const auto& v : road.surface.vertices())
        centreStrips +=
            v.color == harbour.centreLine && std::abs(v.position.x) < 0.3f && v.position.z > 140.0f;
    EXPECT_GT(centreStrips, 0) << "solid lines reach the end of the segment";
    // Twice the designed density of the snow roadside: more props than the snow pass has with the same dice.
    MapTheme sparse = harbour;
    // Density is the only change and the seed stays at 5, so the extra triangles are due to
    // density alone.
    sparse.roadsideDensity = 1.0f;
    EXPECT_GT(road.roadside.triangleCount(),
              MakeRoadGeometry(harbour.map, sparse, 5).roadside.triangleCount());

    ApplyMapTheme(harbour);
    EXPECT_EQ(engine::RenderSettings::fogColor, glm::vec3(harbour.fogColor));
    EXPECT_EQ(engine::RenderSettings::skyTopColor, glm::vec3(harbour.skyTop));
    // No view distance is passed, so the fog end is the file's own value and is not pulled in.
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 140.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::shadowStrength, 0.35f);
    // The render settings are global, and without this the harbour's light would carry over into
    // later tests.
    engine::RenderSettings::Reset();
}

TEST_F(MapThemeFile, OneMapsFileKeepsItsMapsBuiltInLookWhenItIsBad) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // Apart from the file with two maps, each bad text has a valid sky, so keeping it would show
    // up as a difference from the built-in look. The last two never settle on a single map at the
    // top level.
    const Case cases[] = {
        {"good", R"({"map": 2, "skyTop": "#102030", "roadside": "city", "roadsideDensity": 0.5})", true},
        {"unknown roadside", R"({"map": 2, "skyTop": "#102030", "roadside": "jungle"})", false},
        {"density out of range", R"({"map": 2, "skyTop": "#102030", "roadsideDensity": 9})", false},
        {"flag not a flag", R"({"map": 2, "skyTop": "#102030", "wetRoad": "yes"})", false},
        {"grade out of range", R"({"map": 2, "skyTop": "#102030", "gradeFilter": [1, 1, 7]})", false},
        {"two maps", R"({"maps": [{"map": 2}, {"map": 3}]})", false},
        {"no map", R"({"skyTop": "#102030"})", false},
    };
    const glm::vec4 fileSky(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapTheme t;
        EXPECT_EQ(ReadMapTheme(Write(c.text), t), c.ok);
        if (c.ok) {
            EXPECT_EQ(t.skyTop, fileSky);
            EXPECT_EQ(t.roadside, Roadside::city);
            EXPECT_FLOAT_EQ(t.roadsideDensity, 0.5f);
            EXPECT_TRUE(t.wetRoad) << "the snow pass's own finish where the file says nothing";
        } else if (t.map == 2) {
            // All the listed fields are compared, which shows that the good sky was dropped
            // together with the bad field.
            EXPECT_EQ(Fields(t), Fields(DefaultMapTheme(2)));
        }
    }
}

TEST(MapThemes, HexColours) {
    struct Case {
        const char* text;
        bool ok;
        glm::vec4 rgba;
    };
    // Six digits give an opaque colour and eight add alpha: 1a is 26, so 26/255. Both letter cases
    // are read, and the hash sign is required.
    const Case cases[] = {
        {"#FF8000", true, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"#ffffff1a", true, {1.0f, 1.0f, 1.0f, 26 / 255.0f}},
        {"#000000", true, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"FF8000", false, {}},
        {"#FF80", false, {}},
        {"#GG8000", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No parsed channel can be -1, so even a partial write before a failure would be noticed.
        glm::vec4 out(-1.0f);
        EXPECT_EQ(ParseHexColor(c.text, out), c.ok);
        if (c.ok)
            EXPECT_EQ(out, c.rgba);
        else
            EXPECT_EQ(out, glm::vec4(-1.0f)) << "left untouched";
    }
}

// ---- paint

TEST(Paint, IsHsvAtFullSaturationAndValueZeroPointFour) {
    struct Case {
        float hue;
        glm::vec3 rgb;
    };
    // Hue is a fraction of the full circle and wraps, so 1.0 equals 0 and -0.25 equals 0.75. For
    // 0.95, six times the hue is 5.7: the last sector, 0.7 of the way through, so blue is 0.4 * (1
    // - 0.7) = 0.12.
    const Case cases[] = {
        {0.0f, {0.4f, 0.0f, 0.0f}},        {1.0f / 12.0f, {0.4f, 0.2f, 0.0f}},
        {1.0f / 6.0f, {0.4f, 0.4f, 0.0f}}, {1.0f / 3.0f, {0.0f, 0.4f, 0.0f}},
        {0.5f, {0.0f, 0.4f, 0.4f}},        {2.0f / 3.0f, {0.0f, 0.0f, 0.4f}},
        {0.75f, {0.2f, 0.0f, 0.4f}},       {0.95f, {0.4f, 0.0f, 0.12f}},
        {1.0f, {0.4f, 0.0f, 0.0f}},        {-0.25f, {0.2f, 0.0f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        const glm::vec4 p = PaintColor(c.hue);
        EXPECT_NEAR(p.r, c.rgb.r, 1e-5f);
        EXPECT_NEAR(p.g, c.rgb.g, 1e-5f);
        EXPECT_NEAR(p.b, c.rgb.b, 1e-5f);
        // Alpha is compared exactly, as it does not depend on the hue.
        EXPECT_EQ(p.a, 1.0f);
    }
}

TEST(Paint, BodyMaterialCarriesThePaintAndAClearCoat) {
    // The first argument is the hue and the second the metallic value.
    const auto body = MakeBodyMaterial(0.5f, 0.7f);
    EXPECT_EQ(body->GetColor("_Color"), PaintColor(0.5f));
    EXPECT_GT(body->GetFloat("_ClearCoat"), 0.0f);
    EXPECT_FLOAT_EQ(body->GetFloat("_Metallic"), 0.7f);
    // Repainting changes the existing material in place, so whatever shares it takes the new
    // colour, and the clear coat must survive.
    ApplyPaint(*body, 0.25f);
    EXPECT_EQ(body->GetColor("_Color"), PaintColor(0.25f));
    EXPECT_GT(body->GetFloat("_ClearCoat"), 0.0f);
}

// ---- models as objects

class ContentObjects : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }
    void TearDown() override { engine::Log::SetQuiet(false); }
    // As a member it is constructed before SetUp and destroyed after TearDown, so the engine is
    // there for every object a test creates.
    engine::Engine services;
    // Passes a null object through as a null renderer, so a missing part fails an assertion
    // instead of crashing.
    static const engine::MeshRenderer* Renderer(engine::GameObject* go) {
        return go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
    }
    // The renderer's mesh bounds in the parent's space (translation only, and a half turn about y).
    static std::pair<glm::vec3, glm::vec3> PlacedBounds(engine::GameObject& go) {
        // The object must have a renderer with a mesh. The matrix leads to world space, which is
        // the parent's space only while the parent stands at the origin.
        const engine::Bounds& b = Renderer(&go)->mesh->bounds();
        const glm::mat4 m = go.transform().localToWorldMatrix();
        const glm::vec3 p0 = glm::vec3(m * glm::vec4(b.min, 1.0f)),
                        p1 = glm::vec3(m * glm::vec4(b.max, 1.0f));
        // A half turn negates x and z, so the corners must be sorted again. Corners (-1,0,-2) and
        // (3,1,4) turn into (1,0,2) and (-3,1,-4), and the box becomes (-3,0,-4) to (1,1,2).
        return {glm::min(p0, p1), glm::max(p0, p1)};
    }
};

TEST_F(ContentObjects, EveryCatalogueCarBuildsFourNamedWheelsAndItsOwnBox) {
    const auto paint = MakeBodyMaterial(0.1f, 0.5f);
    std::set<std::tuple<int, int, int>> boxes;
    for (const std::string& model : CatalogueModels()) {
        SCOPED_TRACE(model);
        engine::GameObject& parent = engine::GameObject::Create("car");
        const CarModel car = BuildCarModel(parent, model, paint);
        ASSERT_NE(car.root, nullptr);
        // The same order as the wheels array, so index i means one wheel in both.
        const char* names[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
        for (int i = 0; i < 4; ++i) {
            // The path fixes the hierarchy as well as the name: wheels are direct children of the
            // model node.
            engine::Transform* w = parent.transform().Find(std::string("model/") + names[i]);
            ASSERT_NE(w, nullptr) << names[i];
            EXPECT_EQ(&w->gameObject(), car.wheels[static_cast<size_t>(i)]);
            ASSERT_NE(Renderer(car.wheels[static_cast<size_t>(i)]), nullptr);
        }
        // Left wheels at -x, front wheels ahead.
        EXPECT_LT(car.wheels[0]->transform().localPosition().x, 0.0f);
        // The centre line is x = 0, so the sign alone tells the sides apart.
        EXPECT_GT(car.wheels[1]->transform().localPosition().x, 0.0f);
        EXPECT_GT(car.wheels[0]->transform().localPosition().z, car.wheels[2]->transform().localPosition().z);
        // The body uses the caller's material, shared, and casts the blob shadow.
        const engine::MeshRenderer* body = Renderer(car.body);
        ASSERT_NE(body, nullptr);
        // Compares the pointers: a copy with equal values would not do, because a later repaint
        // must reach the body.
        EXPECT_EQ(body->sharedMaterial(), paint);
        EXPECT_TRUE(body->castShadows);
        EXPECT_NEAR(car.bodyCenter.y - car.bodyHalfExtents.y, 0.0f, 0.02f) << "the box stands on the ground";
        // Half sizes are cut to whole hundredths, so two cars must differ visibly in at least one
        // direction to count as two boxes.
        boxes.insert({static_cast<int>(car.bodyHalfExtents.x * 100),
                      static_cast<int>(car.bodyHalfExtents.y * 100),
                      static_cast<int>(car.bodyHalfExtents.z * 100)});
    }
    EXPECT_EQ(boxes.size(), CatalogueModels().size()) << "two models share a silhouette box";
}

TEST_F(ContentObjects, AnUnknownModelIsDrawnAsASedan) {
    engine::GameObject& a = engine::GameObject::Create("a");
    engine::GameObject& b = engine::GameObject::Create("b");
    // Covers two fall-backs at once: an unknown name and no paint.
    const CarModel unknown = BuildCarModel(a, "hovercraft", nullptr);
    const CarModel sedan = BuildCarModel(b, "sedan", nullptr);
    EXPECT_FALSE(IsCarModelName("hovercraft"));
    for (engine::GameObject* w : unknown.wheels) EXPECT_NE(w, nullptr);
    // Equal boxes show which model was substituted, since the catalogue test above finds a
    // different box for each model.
    EXPECT_EQ(unknown.bodyHalfExtents, sedan.bodyHalfExtents);
    ASSERT_NE(Renderer(unknown.body), nullptr);
    EXPECT_NE(Renderer(unknown.body)->sharedMaterial(), nullptr) << "a fresh paint when none is given";
}

TEST_F(ContentObjects, TrafficKindsShareOnePaintMaterialAndHaveWheels) {
    std::shared_ptr<engine::Material> shared;
    for (int k = 0; k < kTrafficKindCount; ++k) {
        engine::GameObject& parent = engine::GameObject::Create("traffic");
        // The colour index changes with the kind while the material must not, which works because
        // traffic colours are passed into the geometry.
        const TrafficModel t = BuildTrafficCar(parent, static_cast<TrafficKind>(k), k * 3);
        for (engine::GameObject* w : t.wheels) ASSERT_NE(Renderer(w), nullptr);
        EXPECT_GT(t.wheelRadius, 0.25f);
        // The hub is as high as the wheel's radius, so the tyre just touches the ground.
        EXPECT_NEAR(t.wheels[0]->transform().localPosition().y, t.wheelRadius, 1e-4f);
        const auto& material = Renderer(&t.root->transform().Find("body")->gameObject())->sharedMaterial();
        if (!shared)
            shared = material;
        // The first kind sets the material and the others must return the same object, not merely
        // an equal one.
        EXPECT_EQ(material, shared);
    }
}

TEST_F(ContentObjects, SegmentsAbutAndCarryTheirBarriersAtTheRoadEdges) {
    for (int map = 0; map < MapTheme::kMapCount; ++map) {
        SCOPED_TRACE(map);
        engine::GameObject& first = engine::GameObject::Create("segment");
        engine::GameObject& second = engine::GameObject::Create("segment");
        // Moved by one segment length before it is built, as neighbouring road pieces are laid out
        // in play.
        second.transform().SetPosition(glm::vec3(0, 0, road::kSegmentLength));
        const RoadSegment a = BuildRoadSegment(first, map, 1);
        BuildRoadSegment(second, map, 2);
        const auto [lo, hi] = PlacedBounds(*a.surface);
        EXPECT_FLOAT_EQ(lo.z, 0.0f);
        EXPECT_FLOAT_EQ(hi.z, road::kSegmentLength);
        // This is a world position, so it shows that the road node adds no offset of its own to
        // its parent.
        EXPECT_FLOAT_EQ(second.transform().Find("road")->position().z, hi.z)
            << "the next segment starts where this ends";

        ASSERT_NE(a.barrierLeft, nullptr);
        ASSERT_NE(a.barrierRight, nullptr);
        EXPECT_EQ(a.barrierLeft->name(), "barrier_left");
        EXPECT_EQ(a.barrierRight->name(), "barrier_right");
        EXPECT_EQ(&a.barrierLeft->transform().parent()->gameObject(), &first);
        for (engine::GameObject* barrier : {a.barrierLeft, a.barrierRight}) {
            const auto [blo, bhi] = PlacedBounds(*barrier);
            // It runs the segment's whole length and its road-side face is beyond the outer lanes.
            EXPECT_NEAR(blo.z, 0.0f, 0.01f);
            EXPECT_NEAR(bhi.z, road::kSegmentLength, 0.01f);
            // The side nearer the centre, whichever sign x has: a left barrier spanning -6.3 to
            // -5.9 gives 5.9, and so does its mirror image on the right.
            const float inner = std::min(std::abs(blo.x), std::abs(bhi.x));
            EXPECT_GT(inner, road::kLaneX[0] + road::kLaneWidth * 0.5f);
            EXPECT_LT(inner, road::kBarrierX);
            // The collider box about the barrier's origin covers what is drawn.
            const glm::vec3 origin = barrier->transform().localPosition();
            // The origin is half a height up, so a box centred on it reaches exactly down to the
            // ground.
            EXPECT_NEAR(origin.y, a.barrierHalfExtents.y, 1e-5f);
            EXPECT_NEAR(std::abs(origin.x), road::kBarrierX, 1e-5f);
            EXPECT_LE(bhi.y - origin.y, a.barrierHalfExtents.y + 0.01f);
        }
        EXPECT_LT(a.barrierLeft->transform().localPosition().x, 0.0f);
        // The lower bound catches a segment built almost empty, the upper one a segment over
        // budget.
        EXPECT_GT(a.triangles, 500);
        EXPECT_LT(a.triangles, 8000);
    }
}

TEST_F(ContentObjects, ThemeSetsSkyFogAndAimsTheSun) {
    for (int map = 0; map < MapTheme::kMapCount; ++map) {
        SCOPED_TRACE(map);
        const MapTheme& t = GetMapTheme(map);
        // Building the sun also applies the map's sky and fog; nothing else is called before the
        // settings are read.
        engine::GameObject& sun = BuildSun(map);
        EXPECT_EQ(engine::RenderSettings::fogColor, glm::vec3(t.fogColor));
        EXPECT_EQ(engine::RenderSettings::skyTopColor, glm::vec3(t.skyTop));
        EXPECT_EQ(engine::RenderSettings::skyHorizonColor, glm::vec3(t.skyHorizon));
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, t.fogStart);
        // A light shines along its object's +z.
        const glm::vec3 forward = sun.transform().forward();
        // Two unit vectors have a dot product of 1 only when they agree, and this tolerance allows
        // a little under one degree.
        EXPECT_NEAR(glm::dot(forward, t.sunDirection), 1.0f, 1e-4f);
        EXPECT_EQ(sun.GetComponent<engine::Light>()->color, glm::vec3(t.sunColor));
        // Removed each round so that the next map's sun does not shine beside it.
        engine::GameObject::Destroy(sun);
        // A short view brings the fog in so that it is whole by the far clip; a long one leaves it as themed.
        for (float farClip : {100.0f, 150.0f, 200.0f, 1000.0f}) {
            ApplyMapTheme(map, farClip);
            EXPECT_LE(engine::RenderSettings::fogEndDistance, farClip);
            // When the end is pulled in, the start has to move with it if it would otherwise lie
            // beyond, as fog needs a range of some width.
            EXPECT_LT(engine::RenderSettings::fogStartDistance, engine::RenderSettings::fogEndDistance);
            if (farClip >= t.fogEnd) {
                EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, t.fogEnd);
            }
        }
    }
}

TEST_F(ContentObjects, BackdropHoldsOneCarAtATime) {
    engine::GameObject& menu = engine::GameObject::Create("menu");
    MenuBackdrop b = BuildMenuBackdrop(menu);
    ASSERT_NE(b.turntable, nullptr);
    ASSERT_NE(b.carStand, nullptr);
    // The car stand is reached through the table's transform, so only the table has to be rotated.
    EXPECT_TRUE(b.carStand->transform().IsChildOf(b.turntable->transform()))
        << "turning the table turns the car";
    auto live = [&](const char* name) {
        int n = 0;
        // A destroyed car can still be listed among the children for a while, so destroyed objects
        // are left out of the count.
        for (engine::Transform* c : b.carStand->transform().children())
            if (!c->gameObject().destroyed() && c->gameObject().name() == name)
                ++n;
        return n;
    };
    const auto paint = MakeBodyMaterial(0.3f, 0.5f);
    // Both results are kept, as the first car's root must still answer that it was destroyed after
    // the second has taken its place.
    const CarModel first = SetBackdropCar(b, "hatch", paint);
    const CarModel second = SetBackdropCar(b, "gt", paint);
    EXPECT_TRUE(first.root->destroyed());
    EXPECT_FALSE(second.root->destroyed());
    EXPECT_EQ(live("model"), 1);
    EXPECT_EQ(live("reflection"), 1) << "and its mirror image under the stand's top";
    // An empty model name clears the stand, and no paint is needed for that.
    SetBackdropCar(b, "", nullptr);
    EXPECT_EQ(live("model") + live("reflection"), 0);
    EXPECT_GT(engine::RenderSettings::shadowPlaneY, 0.0f) << "the shadow lies on the turntable";
}

}  // namespace
}  // namespace game
