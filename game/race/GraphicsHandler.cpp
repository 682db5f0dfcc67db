#include "game/race/GraphicsHandler.h"

#include "engine/render/Material.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderSettings.h"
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
    engine::RenderSettings::vertexLighting = graphics <= 0;
    const bool post = graphics > 0;
    if (postProcessLayer)
        postProcessLayer->SetEnabled(post);
    if (postProcessVolume) {
        postProcessVolume->SetEnabled(post);
        postProcessVolume->profile = graphics == 2 ? ultra : medium;
    }
}

}  // namespace game
