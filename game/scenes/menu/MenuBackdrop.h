#pragma once
/// The menu's 3-D backdrop: the chosen car on a turntable under studio light, seen by the menu camera.

namespace game {

/// Builds the studio, the chosen car and the camera in the scene being built.
void BuildMenuBackdrop3D();

}  // namespace game
