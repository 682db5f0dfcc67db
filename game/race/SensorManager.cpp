/*
 * Finds the CarAI on the parent object at the start and switches its move flag as tagged colliders
 * enter and leave. Without a parent or a CarAI, both trigger handlers do nothing.
 */
#include "game/race/SensorManager.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/race/CarAI.h"

namespace game {

void SensorManager::Start() {
    if (engine::Transform* parent = transform().parent())
        carAI = parent->gameObject().GetComponent<CarAI>();
}

void SensorManager::OnTriggerEnter(engine::Collider& other) {
    if (carAI && other.gameObject().tag() == tagName)
        carAI->move = false;
}

void SensorManager::OnTriggerExit(engine::Collider& other) {
    if (carAI && other.gameObject().tag() == tagName)
        carAI->move = true;
}

}  // namespace game
