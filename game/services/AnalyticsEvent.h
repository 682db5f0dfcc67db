#pragma once
/// Turns four bus events into named analytics events: a prefix and the event's number, nothing else.

#include "engine/core/Component.h"
#include "game/core/TypeReward.h"

namespace game {

class AnalyticsEvent : public engine::Component {
public:
    AnalyticsEvent();

    void BuyCar(int id);
    void ChoseControl(int mode);
    void DailyReward(int day, int coins);
    void PassReward(bool passTrack, int level, TypeReward type, int reward);
};

}  // namespace game
