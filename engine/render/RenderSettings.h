#pragma once
/// Scene-wide look: fog, sky gradient, ambient light and blob shadows (a level sets these when it starts);
/// and what the drawing may cost: multisampling and the 3-D view's resolution (the graphics level sets
/// these).

#include <glm/vec3.hpp>

namespace engine {

struct RenderSettings {
    static inline bool fog = true;
    static inline glm::vec3 fogColor{0.812f, 0.906f, 0.969f};
    static inline float fogStartDistance = 80.0f;
    static inline float fogEndDistance = 300.0f;
    static inline glm::vec3 skyTopColor{0.369f, 0.659f, 0.910f};
    static inline glm::vec3 skyHorizonColor{0.812f, 0.906f, 0.969f};
    static inline glm::vec3 ambientSkyColor{0.42f, 0.46f, 0.54f};
    static inline glm::vec3 ambientGroundColor{0.24f, 0.22f, 0.2f};
    static inline float shadowPlaneY = 0.0f;     ///< ground height the blob shadows lie on
    static inline float shadowStrength = 0.55f;  ///< 0 hides blob shadows

    /// Multisampling asked for: 0, 2 or 4 (a software rasteriser draws without).
    static inline int antiAliasing = 0;
    /// The 3-D view's resolution per axis, 0.5 to 1, while the dynamic resolution is off.
    static inline float renderScale = 1.0f;
    /// Lights at the vertices instead of per pixel: far cheaper pixels, softer highlights.
    static inline bool vertexLighting = false;
    /// Lowers the 3-D view's resolution while frames miss their time, and raises it again with headroom.
    static inline bool dynamicResolution = false;

    /// Back to the defaults above (tests, scene changes).
    static void Reset();
};

}  // namespace engine
