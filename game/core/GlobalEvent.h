/*
 * Builds the event bus from a single macro list, expanded once into static slots and once into a
 * sum of ones, so the slots and their count cannot drift apart. Raisers and listeners meet only at
 * these slots and need not know each other. A raise is a plain synchronous call: the handlers run
 * in binding order and finish before the raiser goes on. The types in a row become the slot's
 * argument types, so binding a handler with a different signature does not compile.
 */
#pragma once
/// The game's event bus: one static slot per event, in declaration order. Components declare their handlers
/// once with `Listen` (engine/core/Component.h), which binds them while the component is enabled; raisers
/// call `GlobalEvent::x.RaiseIfBound(...)`.
///
///     Listen<&GlobalEvent::crash, &CrashCollision::Crash>();
///     GlobalEvent::loadScene.RaiseIfBound(Scene::mainMenu);

#include <string_view>

#include "game/core/EventSlot.h"
#include "game/core/Scene.h"
#include "game/core/TypeReward.h"

// Every event as X(name, argument types...), in declaration order. Tests and tools walk the bus through it.
#define RUSHLANE_GLOBAL_EVENTS(X)                        \
    X(crash)                                             \
    X(openLoadScene)                                     \
    X(openDailyRewards)                                  \
    X(openMainScene)                                     \
    X(openGameScene)                                     \
    X(openPauseMenu)                                     \
    X(closePauseMenu)                                    \
    X(addRewardGame)                                     \
    X(buyColor)                                          \
    X(buyUpgrade)                                        \
    X(dangerCollision)                                   \
    X(overtaking)                                        \
    X(newCoint)                                          \
    X(openGarage)                                        \
    X(openGarageColor)                                   \
    X(openGarageUpgrade)                                 \
    X(openSetting)                                       \
    X(newLanguage)                                       \
    X(acceptRules)                                       \
    X(buttonClick)                                       \
    X(addRawardX2)                                       \
    X(clickAddRawardX2)                                  \
    X(backPanel)                                         \
    X(openAds)                                           \
    X(closeAds)                                          \
    X(openChoseMap)                                      \
    X(addCar)                                            \
    X(newTaskProgress)                                   \
    X(openPass)                                          \
    X(switchCamera)                                      \
    X(choseCamera)                                       \
    X(newGraphics)                                       \
    X(loadScene, ::game::Scene)                          \
    X(endRoadPoint, int)                                 \
    X(choseControl, int)                                 \
    X(buyCar, int)                                       \
    X(buyMap, int)                                       \
    X(countRawardTask, int)                              \
    X(countRawardPass, int)                              \
    X(addTaskReward, int)                                \
    X(addPassReward, bool, int, ::game::TypeReward, int) \
    X(addDailyReward, int, int)

namespace game {

// Everything here is static, so no instance is needed. A new event takes one new row in the list
// above, and its slot and kEventCount follow from that; the present rows add up to 42.
class GlobalEvent {
public:
// The types after the name pass straight into the template: X(crash) declares an EventSlot<>
// called crash, and X(buyCar, int) an EventSlot<int> called buyCar. `inline` allows the definition
// to sit in a header while all files that include it share one slot.
#define RUSHLANE_DECLARE_SLOT(name, ...) static inline EventSlot<__VA_ARGS__> name;
    // The macro supplies the semicolon after each slot, so none is written here.
    RUSHLANE_GLOBAL_EVENTS(RUSHLANE_DECLARE_SLOT)
#undef RUSHLANE_DECLARE_SLOT

    /// Number of events on the bus.
    static constexpr int kEventCount = 0
#define RUSHLANE_COUNT_SLOT(name, ...) +1
        RUSHLANE_GLOBAL_EVENTS(RUSHLANE_COUNT_SLOT)
#undef RUSHLANE_COUNT_SLOT
        ;
};

}  // namespace game
