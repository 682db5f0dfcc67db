#pragma once
/// Counts what the tasks track, on the persistent object: the run's overtakes and near misses, and at the
/// run's end its distance (into `totalDisnace` and the map's task) and the pass levels reached; cars added
/// any time.

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

struct PassRewardList_Excel;

class TaskCollector : public engine::Component {
public:
    static constexpr int kOvertakeTask = 4;
    static constexpr int kNearMissTask = 5;
    static constexpr int kCarTask = 6;
    static constexpr int kPassTask = 7;

    const PassRewardList_Excel* passReward_list = nullptr;  ///< the pass level table (editor data)
    int dangerCollision = 0;                                ///< this run
    int overtaking = 0;                                     ///< this run
    engine::Transform* playerCar = nullptr;

    TaskCollector();  ///< listens to its events while enabled

    void StartGame();
    void DangerCollision() { ++dangerCollision; }
    void Overtaking() { ++overtaking; }
    void AddCar() { AddProgress(kCarTask, 1); }
    void Crash();

    /// Adds `count` to task `n`'s progress and raises `newTaskProgress`.
    void AddProgress(int n, int count);
    /// Task 7's progress becomes the number of pass rows whose distance is reached.
    void LvPass();

private:
    bool runOpen_ = false;  // between the start of a run and its first crash: the run is counted once
};

}  // namespace game
