#pragma once
/// The menu's 3-D backdrop: the chosen car on a turntable under studio light, seen by the menu camera.

namespace game {

/// Builds the studio, the chosen car and the camera in the scene being built; false when this build has no
/// 3-D content (the menu then draws a flat studio backdrop of its own).
bool BuildMenuBackdrop3D();

}  // namespace game
