#include "game/scenes/content/PostProfiles.h"

#include "engine/render/PostProcessing.h"

namespace game {

namespace {

// Per map: a colour cast that deepens the theme's light, and how much the lights glow.
struct Grade {
    glm::vec3 filter;
    float bloom;
};

Grade MapGrade(int map) {
    switch (map) {
        case 0:  // morning: a touch warm
            return {{1.03f, 1.0f, 0.96f}, 0.35f};
        case 1:  // noon desert: hot
            return {{1.05f, 1.0f, 0.92f}, 0.3f};
        case 2:  // dusk: rose
            return {{1.04f, 0.98f, 1.0f}, 0.45f};
        case 3:  // night: cool, and the lamps and signs bloom
            return {{0.95f, 0.98f, 1.06f}, 0.6f};
        default:  // the studio
            return {{1.02f, 1.0f, 0.98f}, 0.4f};
    }
}

}  // namespace

std::shared_ptr<engine::PostProfile> MediumProfile(int map) {
    auto p = engine::PostProfile::Create("medium");
    const Grade g = MapGrade(map);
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
