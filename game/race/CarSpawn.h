#pragma once
/// Puts the chosen car on the road, tuned by its stats, and the traffic column in four lanes ahead of it;
/// every frame moves traffic that fell 30 behind to the head of the column (an overtake) and stops or starts
/// it by the lead car's distance ahead.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AICar;
struct Car;

class CarSpawn : public engine::Component, public Initialization {
public:
    static constexpr float kFirstGap = 30.0f;    ///< the column starts this far ahead of the player
    static constexpr float kCarGap = 15.0f;      ///< between traffic cars
    static constexpr float kBehind = 30.0f;      ///< passed cars further back than this go to the front
    static constexpr float kStopAhead = 250.0f;  ///< lead car further ahead: traffic stops
    static constexpr float kMoveAhead = 200.0f;  ///< lead car nearer: traffic moves
    static constexpr float kTrafficY = 0.3275f;

    std::vector<AICar*> carAI;                                    ///< editor data; inactive until Init
    engine::Transform* carTransform = nullptr;                    ///< the player's spawn point (editor data)
    const std::array<float, 4> stripe{3.8f, 1.3f, -1.3f, -3.8f};  ///< lane centres (world x)
    // Lane divisors: the player always closes in, faster in some lanes.
    const std::array<int, 4> speed{8, 9, 7, 10};
    int firstCar = 0;  ///< index of the lead car
    /// Builds the spawned car's model (the catalogue entry's vehicle) from its owned record (editor data);
    /// unset, the vehicle package's own box car.
    std::function<engine::GameObject&(const Car&)> carModel;

    /// Spawns the player's car and places the traffic. First of the level's car readers.
    void Init() override;
    void Update() override;

private:
    void NewPositionCar(int i, float z);
    void CheckDistans();
};

}  // namespace game
