#include "game/menu/DailyRewards.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DateTimeHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/Wallet.h"

namespace game {

namespace {

constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The time left as "hh:mm:ss" counting every hour: a fresh 24-hour wait reads 24:00:00, not 00:00:00, and a
// clock set back shows the whole wait rather than what is left of a day.
std::string Countdown(const engine::TimeSpan& left) {
    const long long seconds = static_cast<long long>(left.TotalSeconds());
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// Days 1 to 4 share the first look, days 5 and 6 the second, day 7 has its own.
size_t SpriteIndex(int day) {
    return day < 4 ? 0 : (day < 6 ? 1 : 2);
}

}  // namespace

DailyRewards::DailyRewards() {
    Listen<&GlobalEvent::newLanguage, &DailyRewards::NewLanguage>();
}

void DailyRewards::Init() {
    // A day both waiting and collected could never be collected, and while it waited no countdown would run:
    // the ladder would stop for good. It counts as collected.
    for (int i = 0; i < kDays; ++i)
        if (Save::save.takeDailyReward[static_cast<size_t>(i)] &&
            Save::save.addDailyReward[static_cast<size_t>(i)]) {
            Save::save.takeDailyReward[static_cast<size_t>(i)] = false;
            engine::Log::Info("Error Daily Reward " + std::to_string(i));
        }
    for (bool waiting : Save::save.takeDailyReward)
        if (waiting) {
            // No countdown runs while a reward waits.
            GlobalData::dailyReward = true;
            ShowTimer(false);
            CheckReward();
            return;
        }
    CheckAddReward();
    ShowTimer(true);
    timer_ = DateTimeHandler::ToDateTime(Save::save.dateTimeReward);
    // The cells first, so that the countdown's first tick is not written over by the next day's state.
    CheckReward();
    StartTimer();
}

int DailyRewards::CheckAddReward() {
    for (int i = 0; i < kDays; ++i)
        if (!Save::save.addDailyReward[static_cast<size_t>(i)]) {
            dayReward_ = i;
            return i;
        }
    return -1;
}

void DailyRewards::CheckReward() {
    int waiting = 0;
    for (int j = 0; j < kDays; ++j) {
        const size_t i = static_cast<size_t>(j);
        const std::array<std::string, 3>* set = &noTake;
        const char* key = "UI_NotAvailable";
        glm::vec4 colour = kWhite;
        if (Save::save.addDailyReward[i]) {
            set = &add;
            key = "UI_Received";
            colour = kBlack;
        } else if (Save::save.takeDailyReward[i]) {
            set = &take;
            key = "UI_Get";
            ++waiting;
        }
        if (engine::Text* label = state_t[i]) {
            label->SetText(engine::LocalizationTable::Get(key));
            label->SetColor(colour);
        }
        if (engine::Image* image = panel[i])
            image->SetSprite((*set)[SpriteIndex(j)]);
        if (engine::GameObject* mark = received[i])
            mark->SetActive(Save::save.addDailyReward[i]);
        // Keys and pads start on the day to collect.
        if (engine::Image* image = panel[i]; image && image->transform().parent())
            if (auto* hint = image->transform().parent()->gameObject().GetComponent<engine::FocusHint>())
                hint->first = set == &take;
    }
    if (panelCountTakeReward)
        panelCountTakeReward->SetActive(waiting > 0);
}

bool DailyRewards::TimerReward() {
    const engine::TimeSpan remaining = timer_ - engine::Clock::Now();
    if (static_cast<long long>(remaining.TotalSeconds()) <= 0) {
        ShowTimer(false);
        // Only the next day opens, however long the countdown has been over.
        const int day = CheckAddReward();
        if (day >= 0)
            Save::save.takeDailyReward[static_cast<size_t>(day)] = true;
        GlobalData::dailyReward = true;
        CheckReward();
        return true;
    }
    ShowTimeLeft(remaining);
    return false;
}

void DailyRewards::ShowTimeLeft(const engine::TimeSpan& remaining) {
    const std::string text = Countdown(remaining);
    if (dayReward_ >= 0 && dayReward_ < kDays && state_t[static_cast<size_t>(dayReward_)])
        state_t[static_cast<size_t>(dayReward_)]->SetText(text);
    if (timer_t)
        timer_t->SetText(text);
}

void DailyRewards::NewLanguage() {
    CheckReward();
    // While the countdown runs, its cell shows the time left again at once rather than the state text until
    // the next tick.
    if (GlobalData::dailyReward)
        return;
    const engine::TimeSpan remaining = timer_ - engine::Clock::Now();
    if (static_cast<long long>(remaining.TotalSeconds()) > 0)
        ShowTimeLeft(remaining);
}

void DailyRewards::AddReward(int n) {
    if (n < 0 || n >= kDays)
        return;
    const size_t i = static_cast<size_t>(n);
    if (!Save::save.takeDailyReward[i] || Save::save.addDailyReward[i])
        return;
    Save::save.takeDailyReward[i] = false;
    Save::save.addDailyReward[i] = true;
    Wallet::Add(kReward[i]);
    Save::save.dateTimeReward = DateTimeHandler::NewTimerDateTimeString(0.0, 0.0, 1.0);
    timer_ = DateTimeHandler::ToDateTime(Save::save.dateTimeReward);
    if (CheckAddReward() == -1) {
        // Day 7 collected: a new cycle begins.
        Save::save.addDailyReward.fill(false);
        dayReward_ = 0;
    }
    ShowTimer(true);
    CheckReward();
    StartTimer();
    GlobalData::dailyReward = false;
    GlobalEvent::addDailyReward.RaiseIfBound(n, kReward[i]);
}

engine::Routine DailyRewards::ITimerReward() {
    // The routine ends itself once the day opens rather than being stopped from inside its own step.
    while (!TimerReward()) co_await engine::WaitForSeconds{1.0f};
}

void DailyRewards::StartTimer() {
    StopCoroutine("ITimerReward");  // at most one countdown
    StartCoroutine("ITimerReward", ITimerReward());
}

void DailyRewards::ShowTimer(bool visible) {
    if (timer_t)
        if (engine::Transform* parent = timer_t->transform().parent())
            parent->gameObject().SetActive(visible);
}

}  // namespace game
