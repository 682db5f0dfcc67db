#pragma once
/// Applies the saved graphics level in a level: post-processing off at 0, the medium profile at 1 and the
/// high one at 2; how far the camera sees (100, 150, 200); and, above level 0, a chromatic aberration that
/// grows with the player's speed in the third-person views and fades after a crash, while paused and in the
/// cockpit view.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/Initialization.h"

namespace engine {
class Camera;
class PostProcessLayer;
class PostProcessVolume;
class PostProfile;
class Texture;
struct ChromaticAberration;
}  // namespace engine

namespace game {

class GraphicsSetting : public engine::Component, public Initialization {
public:
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kFade = 0.8f;  ///< the intensity kept per step while fading

    // Editor references.
    engine::PostProcessLayer* postProcessLayer = nullptr;
    engine::PostProcessVolume* postProcessVolume = nullptr;
    std::shared_ptr<engine::PostProfile> medium;
    std::shared_ptr<engine::PostProfile> ultra;
    std::shared_ptr<engine::Texture> texture;  ///< the level's reflection cube map, for the car's paint
    engine::ChromaticAberration* chromatic = nullptr;
    engine::Camera* cam = nullptr;  ///< the main camera; found when the level starts if not set
    /// The capped-rate camera that renders the live reflection cube; on only at the high level, whose cars
    /// reflect the road around them instead of `texture`.
    engine::Camera* reflectionCamera = nullptr;
    bool stop = false;  ///< after a crash and while paused

    GraphicsSetting();  ///< listens to its events while enabled
    void Awake() override;
    void Init() override;

    /// The far clip distance of a graphics level.
    static float FarClip(int graphics);
    /// One step of the aberration routine.
    void Step();

    void Pause();
    void Unpause();

private:
    engine::Routine IChromatic();
};

}  // namespace game
