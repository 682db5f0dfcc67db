/*
 * Plays named states made of keyframe tracks on this object and its descendants. Play selects a
 * state and shows its first frame, Update advances the clock, and both end in Apply, which samples
 * each track at the current time and writes the value to its target. The current state is
 * remembered as an index into the list, negative for none, so states are replaced in place and not
 * removed.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Bends progress from 0 to 1 while keeping both ends fixed. Halfway, at 0.5, EaseOut gives 0.75,
// EaseIn 0.25 and the other two 0.5.
float Shape(Animator::Ease ease, float t) {
    switch (ease) {
        case Animator::Ease::Linear:
            return t;
        case Animator::Ease::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Animator::Ease::EaseIn:
            return t * t;
        case Animator::Ease::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

// Keys must be in rising time order. Outside their range the nearest end value holds; a linear
// track from 0 at time 0 to 10 at time 2 gives 2.5 at time 0.5.
glm::vec4 Sample(const Animator::Track& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty())
        return glm::vec4(0.0f);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (time < keys[i].time) {
            const Animator::Key& a = keys[i - 1];
            const Animator::Key& b = keys[i];
            const float span = b.time - a.time;
            const float t = span > 0.0f ? Shape(track.ease, (time - a.time) / span) : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    return keys.back().value;
}

}  // namespace

void Animator::AddState(State state) {
    for (State& s : states_)
        if (s.name == state.name) {
            // Keeps the index, so replacing the current state lets it play on from the same time
            // with the new tracks.
            s = std::move(state);
            return;
        }
    states_.push_back(std::move(state));
}

bool Animator::HasState(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
}

// Applies time 0 at once instead of waiting for the next Update. An unknown name changes nothing,
// and the current state plays on.
bool Animator::Play(std::string_view name) {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) {
            current_ = static_cast<int>(i);
            time_ = 0.0f;
            Apply();
            return true;
        }
    return false;
}

bool Animator::isPlaying() const {
    if (current_ < 0)
        return false;
    const State& s = states_[static_cast<size_t>(current_)];
    // A state of zero length that does not loop never counts as playing, since 0 < 0 is false.
    return s.loop || time_ < Length(s);
}

const std::string& Animator::currentState() const {
    // Gives the returned reference something lasting to point to when no state is selected.
    static const std::string none;
    return current_ < 0 ? none : states_[static_cast<size_t>(current_)].name;
}

// A positive explicit length wins; otherwise the state ends with the latest last key among its
// tracks.
float Animator::Length(const State& s) const {
    if (s.length > 0.0f)
        return s.length;
    float end = 0.0f;
    for (const Track& t : s.tracks)
        if (!t.keys.empty())
            end = std::max(end, t.keys.back().time);
    return end;
}

void Animator::Update() {
    if (current_ < 0)
        return;
    const State& s = states_[static_cast<size_t>(current_)];
    const float length = Length(s);
    // A finished state has left its last frame in place; the game may change those values from then on.
    if (!s.loop && time_ >= length)
        return;
    time_ += s.unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Looping carries the overshoot over: length 2 with time 1.9 plus 0.3 restarts at 0.2.
    // Otherwise the time stops exactly at the length, so the last frame is applied before Update
    // goes quiet.
    if (s.loop && length > 0.0f)
        time_ = std::fmod(time_, length);
    else
        time_ = std::min(time_, length);
    Apply();
}

void Animator::Apply() {
    const State& s = states_[static_cast<size_t>(current_)];
    for (const Track& track : s.tracks) {
        // An empty target means this object itself; a target that is not found is skipped without
        // a message.
        Transform* t = track.target.empty() ? &transform() : transform().Find(track.target);
        if (!t)
            continue;
        GameObject& target = t->gameObject();
        const glm::vec4 v = Sample(track, time_);
        switch (track.property) {
            case Property::Position:
                if (auto* rt = target.GetComponent<RectTransform>())
                    rt->SetAnchoredPosition({v.x, v.y});
                break;
            case Property::Scale:
                t->SetLocalScale({v.x, v.y, t->localScale().z});
                break;
            // Only the z angle is animated; x and y keep what the object has now.
            case Property::RotationZ: {
                const glm::vec3 e = t->localEulerAngles();
                t->SetLocalEulerAngles({e.x, e.y, v.x});
                break;
            }
            case Property::Alpha:
                // A CanvasGroup takes precedence, and the object's own Graphic is changed only
                // when there is no group.
                if (auto* group = target.GetComponent<CanvasGroup>())
                    group->SetAlpha(v.x);
                else if (auto* g = target.GetComponent<Graphic>())
                    g->SetAlpha(v.x);
                break;
            case Property::Colour:
                if (auto* g = target.GetComponent<Graphic>())
                    g->SetColor(v);
                break;
        }
    }
}

// Builds a state for AddState without playing it. With a start scale of 0.5, halfway through the
// scale is 0.875 and the alpha 0.75, so most of the growth comes before most of the fade.
Animator::State Animator::PopAndFade(std::string name, float seconds, float fromScale) {
    State s;
    s.name = std::move(name);
    Track scale{
        Property::Scale, {}, Ease::EaseOut, {{0.0f, glm::vec4(fromScale)}, {seconds, glm::vec4(1.0f)}}};
    Track alpha{Property::Alpha, {}, Ease::EaseIn, {{0.0f, glm::vec4(1.0f)}, {seconds, glm::vec4(0.0f)}}};
    s.tracks = {scale, alpha};
    return s;
}

Animator::State Animator::Fade(std::string name, float seconds, float from, float to) {
    State s;
    s.name = std::move(name);
    s.tracks = {
        Track{Property::Alpha, {}, Ease::Linear, {{0.0f, glm::vec4(from)}, {seconds, glm::vec4(to)}}}};
    return s;
}

}  // namespace engine
