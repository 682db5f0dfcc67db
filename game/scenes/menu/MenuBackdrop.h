#pragma once
/// The menu's 3-D backdrop: a turntable under studio light, seen by the menu camera. The garage puts the
/// chosen car on it.

#include "game/scenes/content/Content.h"

namespace game {

/// Builds the studio and the camera in the scene being built; returns the studio's parts (the garage's
/// stand and turntable).
MenuBackdrop BuildMenuBackdrop3D();

}  // namespace game
