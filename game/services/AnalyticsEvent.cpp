/*
 * Turns four game events into analytics events: the constructor subscribes a handler to each, and
 * the handlers pass a name prefix and a number to one shared sender.
 */
#include "game/services/AnalyticsEvent.h"

#include <string>

#include "engine/platform/Text.h"
#include "engine/services/Analytics.h"
#include "game/core/GlobalEvent.h"

namespace game {

namespace {

// The number becomes part of the event's name, not a parameter: buying car 3 logs "BuyCar_3", so
// each car is counted separately.
void Send(const char* prefix, int number) {
    engine::Analytics::LogEvent(std::string(prefix) + engine::text::Int(number));
}

}  // namespace

AnalyticsEvent::AnalyticsEvent() {
    Listen<&GlobalEvent::buyCar, &AnalyticsEvent::BuyCar>();
    Listen<&GlobalEvent::choseControl, &AnalyticsEvent::ChoseControl>();
    Listen<&GlobalEvent::addDailyReward, &AnalyticsEvent::DailyReward>();
    Listen<&GlobalEvent::addPassReward, &AnalyticsEvent::PassReward>();
}

void AnalyticsEvent::BuyCar(int id) {
    Send("BuyCar_", id);
}

void AnalyticsEvent::ChoseControl(int mode) {
    Send("ChoseControl_", mode);
}

void AnalyticsEvent::DailyReward(int day, int /*coins*/) {
    Send("DailyReward_", day);
}

void AnalyticsEvent::PassReward(bool passTrack, int level, TypeReward /*type*/, int /*reward*/) {
    if (passTrack)
        return;  // only the free track's rewards are logged
    Send("PassReward_", level);
}

}  // namespace game
