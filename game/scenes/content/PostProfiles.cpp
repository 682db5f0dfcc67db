/*
 * Assembles the post-processing settings for two graphics levels from a map number. Both profiles
 * take their colour cast from MapGrade, so a map's theme file steers them, while the grading
 * strengths and vignettes are fixed here. Medium applies a weakened cast and leaves bloom unset;
 * ultra uses the theme's values in full.
 */
#include "game/scenes/content/PostProfiles.h"

#include "engine/render/PostProcessing.h"
#include "game/scenes/content/MapTheme.h"

namespace game {

namespace {

// A colour cast that deepens the light, and how much the lights glow: the map's theme, or the studio's.
struct Grade {
    glm::vec3 filter;
    float bloom;
};

Grade MapGrade(int map) {
    // Tested before the lookup because GetMapTheme answers an unknown number with map 0's theme,
    // which would tint the studio like that map.
    if (map < 0 || map >= MapTheme::kMapCount)
        return {{1.02f, 1.0f, 0.98f}, 0.4f};
    const MapTheme& t = GetMapTheme(map);
    return {t.gradeFilter, t.bloom};
}

}  // namespace

std::shared_ptr<engine::PostProfile> MediumProfile(int map) {
    auto p = engine::PostProfile::Create("medium");
    const Grade g = MapGrade(map);
    // Mixing halfway from white halves the cast: a filter of (1.03, 1.0, 0.96) becomes (1.015,
    // 1.0, 0.98).
    p->colorGrading =
        engine::ColorGrading{true, 1.08f, 1.04f, 1.0f, glm::mix(glm::vec3(1.0f), g.filter, 0.5f)};
    p->vignette = engine::Vignette{true, 0.22f};
    p->chromaticAberration = engine::ChromaticAberration{true, 0.0f};
    return p;
}

std::shared_ptr<engine::PostProfile> UltraProfile(int map) {
    auto p = engine::PostProfile::Create("ultra");
    const Grade g = MapGrade(map);
    p->colorGrading = engine::ColorGrading{true, 1.18f, 1.1f, 1.03f, g.filter};
    p->vignette = engine::Vignette{true, 0.35f};
    p->bloom = engine::Bloom{true, g.bloom};
    p->chromaticAberration = engine::ChromaticAberration{true, 0.0f};
    return p;
}

}  // namespace game
