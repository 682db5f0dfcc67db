#pragma once
// The menu's studio: a floor that fades into the dark, a turntable and light panels.

#include "game/scenes/content/ModelGeometry.h"

namespace game {

struct BackdropGeometry {
    ModelGeometry floor;      ///< the studio floor with its sheen (lit, glossy)
    ModelGeometry turntable;  ///< the plate's rim, open on top (lit)
    ModelGeometry plateTop;   ///< the plate's glossy top, see-through so the car's reflection shows (blended)
    ModelGeometry glow;       ///< light panels and the turntable's ring (unlit)
    ModelGeometry rigging;    ///< stands and frames of the lights (lit)
    float standHeight = 0.0f;  ///< top of the turntable plate
    float plateRadius = 0.0f;
};

BackdropGeometry MakeBackdropGeometry();

/// The studio's colours: the sky behind (top and horizon, where the floor fades to).
namespace studio {
inline constexpr glm::vec4 kSkyTop{0.035f, 0.05f, 0.09f, 1.0f};
inline constexpr glm::vec4 kHorizon{0.09f, 0.12f, 0.19f, 1.0f};
inline constexpr glm::vec4 kAccent{1.0f, 0.54f, 0.0f, 1.0f};  ///< the menus' orange
}  // namespace studio

}  // namespace game
