#pragma once
/// Gives every catalogue car's shared body material the low or the high shader of the saved graphics level,
/// at start and whenever the level changes; and sets what the level lets the renderer spend: multisampling
/// (none, 2x, 4x) and lighting at the vertices (the lowest level; the medium one too on a software
/// rasteriser). Where the scene gives it a
/// post-processing layer and volume (the menu's studio), it also switches those live, so a change in the
/// settings shows at once.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class PostProcessLayer;
class PostProcessVolume;
class PostProfile;
}  // namespace engine

namespace game {

class GraphicsHandler : public engine::Component, public Initialization {
public:
    // Editor values.
    std::string lowShader = "Mobile";
    std::string ultraShader = "Standard";
    engine::PostProcessLayer* postProcessLayer = nullptr;  ///< optional
    engine::PostProcessVolume* postProcessVolume = nullptr;
    std::shared_ptr<engine::PostProfile> medium;
    std::shared_ptr<engine::PostProfile> ultra;

    /// Multisampling of a graphics level.
    static int Samples(int graphics);

    GraphicsHandler();  ///< listens to its events while enabled
    void Init() override;
    void NewGraphics();
};

}  // namespace game
