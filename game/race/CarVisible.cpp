/*
 * Switches carMesh on and off from the visibility callbacks; an unset mesh is ignored.
 */
#include "game/race/CarVisible.h"

#include "engine/core/GameObject.h"

namespace game {

void CarVisible::OnBecameVisible() {
    if (carMesh)
        carMesh->SetActive(true);
}

void CarVisible::OnBecameInvisible() {
    if (carMesh)
        carMesh->SetActive(false);
}

}  // namespace game
