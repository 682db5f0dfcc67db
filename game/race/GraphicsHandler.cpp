#include "game/race/GraphicsHandler.h"

#include "engine/render/Material.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

GraphicsHandler::GraphicsHandler() {
    Listen<&GlobalEvent::newGraphics, &GraphicsHandler::NewGraphics>();
}

int GraphicsHandler::Samples(int graphics) {
    return graphics <= 0 ? 0 : graphics == 1 ? 2 : 4;
}

void GraphicsHandler::Init() {
    NewGraphics();
}

void GraphicsHandler::NewGraphics() {
    const int graphics = Save::save.graphics;
    for (int id = 0; id < GlobalCarHandler::CarCount(); ++id) {
        const CarInfo& info = GlobalCarHandler::ShowCarInfo(id);
        if (info.material)
            info.material->SetShader(graphics < 1 ? lowShader : ultraShader);
    }
    engine::RenderSettings::antiAliasing = Samples(graphics);
    // On a rasteriser that runs on the CPU, per-pixel light is most of a frame's cost: there the medium level
    // lights at the vertices too and keeps its post-processing; a GPU lights per pixel from medium up.
    const engine::RenderSystem* rs = engine::RenderSystem::instance();
    const bool software = rs && rs->renderer() && rs->renderer()->softwareRasteriser();
    engine::RenderSettings::vertexLighting = graphics <= 0 || (graphics == 1 && software);
    const bool post = graphics > 0;
    if (postProcessLayer)
        postProcessLayer->SetEnabled(post);
    if (postProcessVolume) {
        postProcessVolume->SetEnabled(post);
        postProcessVolume->profile = graphics == 2 ? ultra : medium;
    }
}

}  // namespace game
