#pragma once
/// The menu's 3-D backdrop: a turntable under studio light, seen by the menu camera. The garage puts the
/// chosen car on it.

#include "game/scenes/content/Content.h"

namespace game {

class GraphicsHandler;

/// Builds the studio, the camera and its graphics level in the scene being built; returns the studio's parts
/// (the garage's stand and turntable) and the graphics level's handler, for the menu's start-up list.
MenuBackdrop BuildMenuBackdrop3D(GraphicsHandler*& graphics);

}  // namespace game
