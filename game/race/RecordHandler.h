#pragma once
/// The run's record: near misses, overtakes and top speed, written with the distance into the end panel at
/// the crash.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class RecordHandler : public engine::Component, public Initialization {
public:
    static constexpr float kMphPerKmh = 0.62f;

    // Editor references (end panel labels).
    engine::Text* dangerCollision_t = nullptr;
    engine::Text* overtaking_t = nullptr;
    engine::Text* distance_t = nullptr;
    engine::Text* maxSpeed_t = nullptr;

    int dangerCollision = 0;
    int overtaking = 0;
    int distance = 0;
    float maxSpeed = 0.0f;  ///< km/h
    engine::Transform* playerCar = nullptr;

    /// Takes the player car (spawned before this runs).
    void Init() override;
    RecordHandler();  ///< listens to its events while enabled
    void Update() override;

    void DangerCollision() { ++dangerCollision; }
    void Overtaking() { ++overtaking; }
    void Crash();

private:
    bool written_ = false;  // the record is of the first crash; later ones change nothing
};

}  // namespace game
