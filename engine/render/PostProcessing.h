#pragma once
/// Post-processing as a scene sets it up: a profile holds the effects and their values, a volume puts a
/// profile into the scene, and a layer on a camera sends that camera's image through the post pass with the
/// effects of the enabled volumes. Without an enabled layer on the cameras drawn, no post pass runs at all.
/// Pure data, usable headless.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

struct ChromaticAberration {
    bool enabled = true;
    float intensity = 0.0f;  ///< 0 none; 1 a clear fringe at the edges (drawn up to 3)
};

struct ColorGrading {
    bool enabled = true;
    float saturation = 1.0f;
    float contrast = 1.0f;
    float exposure = 1.0f;
    glm::vec3 colorFilter{1.0f};
};

struct Vignette {
    bool enabled = true;
    float intensity = 0.0f;  ///< 0 to 1
};

struct Bloom {
    bool enabled = true;
    float intensity = 0.0f;  ///< the glow around lamps, signs and highlights
};

/// A named set of effects; an effect the profile lacks is off. Profiles are shared: a change to one shows in
/// every volume that holds it.
class PostProfile {
public:
    explicit PostProfile(std::string_view profileName = {}) : name(profileName) {}
    static std::shared_ptr<PostProfile> Create(std::string_view name) {
        return std::make_shared<PostProfile>(name);
    }

    std::string name;
    std::optional<ChromaticAberration> chromaticAberration;
    std::optional<ColorGrading> colorGrading;
    std::optional<Vignette> vignette;
    std::optional<Bloom> bloom;

    /// The profile's settings of effect T, nullptr when it has none.
    template <class T>
    T* TryGetSettings();

    /// What the post pass does for this profile alone.
    PostSettings Settings() const;
};

template <>
inline ChromaticAberration* PostProfile::TryGetSettings<ChromaticAberration>() {
    return chromaticAberration ? &*chromaticAberration : nullptr;
}
template <>
inline ColorGrading* PostProfile::TryGetSettings<ColorGrading>() {
    return colorGrading ? &*colorGrading : nullptr;
}
template <>
inline Vignette* PostProfile::TryGetSettings<Vignette>() {
    return vignette ? &*vignette : nullptr;
}
template <>
inline Bloom* PostProfile::TryGetSettings<Bloom>() {
    return bloom ? &*bloom : nullptr;
}

/// Puts a profile into the scene (everywhere: the game's volumes are global).
class PostProcessVolume : public Component {
public:
    std::shared_ptr<PostProfile> profile;

    /// The effects of the enabled volumes: the most recently enabled volume with a profile wins; defaults
    /// (no effect) when there is none.
    static PostSettings Current();
    static const std::vector<PostProcessVolume*>& all() { return volumes_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<PostProcessVolume*> volumes_;
};

/// On a camera's object: while enabled, that camera's image goes through the post pass.
class PostProcessLayer : public Component {};

}  // namespace engine
