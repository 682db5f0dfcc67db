#pragma once
/// The game's static places in one reset: the record `Save::save`, the flags of `GlobalData`, the catalogue
/// `GlobalCarHandler::carList`, the surviving `Instance` and `LoadSceneHandler::loadScene`, all back to their
/// launch values. The bus keeps its bindings: they come and go with the components. Test fixtures call it
/// with an engine::Engine alive, after every scene is gone or before any is built.

namespace game {

void ResetGameStatics();

}  // namespace game
