#include "game/scenes/menu/MenuBackdrop.h"

#if RUSHLANE_MENU_HAS_BACKDROP
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/Save.h"
#include "game/scenes/content/Content.h"
#endif

namespace game {

#if RUSHLANE_MENU_HAS_BACKDROP
bool BuildMenuBackdrop3D() {
    engine::GameObject& studio = engine::GameObject::Create("Backdrop");
    MenuBackdrop backdrop = BuildMenuBackdrop(studio);
    const CarInfo& info = GlobalCarHandler::ShowCarInfo(Save::save.choseCar);
    const Car* owned = GlobalCarHandler::FindCar(Save::save.choseCar);
    SetBackdropCar(backdrop, info.model, MakeBodyMaterial(owned ? owned->colorH : info.colorH, info.metallic));
    engine::GameObject& eye = engine::GameObject::Create("MenuCamera");
    eye.AddComponent<engine::Camera>();
    eye.transform().SetPosition({0.0f, 1.6f, -6.5f});
    eye.transform().SetEulerAngles({8.0f, 0.0f, 0.0f});
    return true;
}
#else
bool BuildMenuBackdrop3D() { return false; }
#endif

}  // namespace game
