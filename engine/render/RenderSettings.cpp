/*
 * Puts the shared static settings back to their starting values, which repeat the initialisers in
 * the header, so a default has to be changed in both places.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

void RenderSettings::Reset() {
    fog = true;
    fogColor = {0.812f, 0.906f, 0.969f};
    fogStartDistance = 80.0f;
    fogEndDistance = 300.0f;
    skyTopColor = {0.369f, 0.659f, 0.910f};
    skyHorizonColor = {0.812f, 0.906f, 0.969f};
    ambientSkyColor = {0.42f, 0.46f, 0.54f};
    ambientGroundColor = {0.24f, 0.22f, 0.2f};
    shadowPlaneY = 0.0f;
    shadowStrength = 0.55f;
    antiAliasing = 0;
    renderScale = 1.0f;
    vertexLighting = false;
    dynamicResolution = false;
}

}  // namespace engine
