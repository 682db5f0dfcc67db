/*
 * Runs one rewarded video as a small state machine held in static members: Off, Loading, Ready,
 * Showing, then Loading again. Initialize leaves Off, Show moves Ready to Showing, and Poll makes
 * the other steps as time adds up in elapsed_. Close only leaves a request that a later step of
 * Poll carries out. Each change of state is stored before its report is raised, so a handler sees
 * the new state and may act on it.
 */
#include "engine/services/AdService.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"

namespace engine {

AdService AdService::instance_;
AdService::Report AdService::loaded;
AdService::Report AdService::completed;
AdService::Report AdService::closed;

void AdService::Report::Add(void* object, Fn fn) {
    entries_.push_back({object, fn});
}

void AdService::Report::Remove(void* object, Fn fn) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->object == object && it->fn == fn) {
            // The search runs backwards, so of duplicate subscriptions the latest goes: with A, B,
            // A the third entry is erased. A reverse iterator's base() is one past its element,
            // hence the std::next.
            entries_.erase(std::next(it).base());
            return;
        }
    }
}

void AdService::Report::Raise() {
    if (entries_.empty())
        return;
    // A handler may unsubscribe itself or others: call what was subscribed when the report began and is
    // still subscribed when its turn comes.
    raising_.assign(entries_.begin(), entries_.end());
    for (const Entry& e : raising_) {
        const bool still = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const Entry& x) { return x.object == e.object && x.fn == e.fn; });
        if (still)
            e.fn(e.object);
    }
    // Keeps the capacity, so later reports of no greater size do not allocate.
    raising_.clear();
}

float AdService::ParseLoadDelay(std::string_view text) {
    if (text == "never")
        return kNever;
    float seconds = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "2.5" gives 2.5, while "2.5s" gives the default. from_chars
    // also reads "inf", which isfinite turns away, so "never" is the one way to get kNever.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0.0f)
        return kDefaultLoadDelay;
    return seconds;
}

AdService* AdService::Initialize() {
    if (state_ != State::Off)
        return &instance_;
    // An override of 0 or more wins over the configuration; the initial -1 means none is set.
    if (overrideDelay_ >= 0.0f)
        loadDelay_ = overrideDelay_;
    else if (const auto configured = Config::Get("ads.loadDelay"))
        loadDelay_ = ParseLoadDelay(*configured);
    else
        loadDelay_ = kDefaultLoadDelay;
    state_ = State::Loading;
    elapsed_ = 0.0f;
    Log::Info(loadDelay_ == kNever ? "Ads: the rewarded video never loads (ads.loadDelay never)"
                                   : "Ads: the local rewarded video is loading");
    return &instance_;
}

bool AdService::Show() {
    if (state_ != State::Ready)
        return false;
    state_ = State::Showing;
    elapsed_ = 0.0f;
    // earned_ is cleared here and not on closing, so a closed handler can still ask
    // rewardEarned().
    earned_ = earnedReported_ = closeRequested_ = false;
    return true;
}

void AdService::Close() {
    if (state_ == State::Showing)
        closeRequested_ = true;
}

float AdService::progress() {
    return state_ == State::Showing ? std::min(1.0f, elapsed_ / kVideoSeconds) : 0.0f;
}

void AdService::Poll(float unscaledSeconds) {
    // A NaN, infinite or negative frame time counts as zero and cannot spoil elapsed_.
    const float dt = std::isfinite(unscaledSeconds) && unscaledSeconds > 0.0f ? unscaledSeconds : 0.0f;
    switch (state_) {
        case State::Off:
        case State::Ready:
            return;
        case State::Loading:
            if (loadDelay_ == kNever)
                return;
            elapsed_ += dt;
            if (elapsed_ >= loadDelay_) {
                state_ = State::Ready;
                loaded.Raise();
            }
            return;
        case State::Showing:
            elapsed_ += dt;
            if (!earned_ && elapsed_ >= kVideoSeconds)
                earned_ = true;
            // Completion comes before the close check: a completed handler that calls Close gets
            // its closed report in this same Poll. A video closed before kVideoSeconds raises
            // closed alone.
            if (earned_ && !earnedReported_) {
                earnedReported_ = true;
                completed.Raise();
            }
            if (closeRequested_) {
                // The next video starts loading as this one closes.
                state_ = State::Loading;
                elapsed_ = 0.0f;
                closeRequested_ = false;
                closed.Raise();
            }
            return;
    }
}

void AdService::Reset() {
    state_ = State::Off;
    loadDelay_ = kDefaultLoadDelay;
    overrideDelay_ = -1.0f;
    elapsed_ = 0.0f;
    earned_ = earnedReported_ = closeRequested_ = false;
    consent_ = ccpa_ = mainThread_ = false;
    loadingMode_ = -1;
    loaded.Clear();
    completed.Clear();
    closed.Clear();
}

}  // namespace engine
