#include "engine/ui/Focus.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

constexpr float kMinAlpha = 0.05f;  // a control faded further than this is not there for the player

// Whether the object holds a control the player can use now.
bool IsControl(const GameObject& o) {
    if (const auto* b = o.GetComponent<Button>())
        return b->IsInteractable();
    if (const auto* s = o.GetComponent<Slider>())
        return s->IsInteractable();
    if (const auto* s = o.GetComponent<Scrollbar>())
        return s->IsInteractable();
    return false;
}

bool HasControl(const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Scrollbar>();
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

bool Usable(const UiRect& r) {
    return r.max.x - r.min.x > 1.0f && r.max.y - r.min.y > 1.0f;
}

bool IsArrow(NavKey k) {
    return k == NavKey::Up || k == NavKey::Down || k == NavKey::Left || k == NavKey::Right;
}

glm::vec2 DirectionOf(NavKey k) {
    switch (k) {
        case NavKey::Up:
            return {0.0f, -1.0f};
        case NavKey::Down:
            return {0.0f, 1.0f};
        case NavKey::Left:
            return {-1.0f, 0.0f};
        default:
            return {1.0f, 0.0f};
    }
}

}  // namespace

UiRect UiFocus::ScreenRect(int node) const {
    const UiNode& n = layout_.nodes()[static_cast<size_t>(node)];
    const glm::vec2 corners[4] = {
        n.rect.min, {n.rect.min.x, n.rect.max.y}, n.rect.max, {n.rect.max.x, n.rect.min.y}};
    UiRect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (glm::vec2 c : corners) {
        const glm::vec2 p = n.canvas->CanvasToScreen(n.toCanvas.Apply(c));
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

bool UiFocus::Reachable(int node, UiRect& screen) const {
    const auto& nodes = layout_.nodes();
    const UiNode& n = nodes[static_cast<size_t>(node)];
    screen = ScreenRect(node);
    UiRect shown = screen;
    for (int c = n.clip; c >= 0; c = nodes[static_cast<size_t>(c)].clip)
        shown = Intersect(shown, ScreenRect(c));
    if (Usable(shown)) {
        // Where a finger would press: what it hits there must be the control or something on it.
        const UiHit hit = layout_.Raycast(shown.center());
        return hit && hit.node >= node && hit.node < n.end;
    }
    // Scrolled out of a scroll view: it counts while the view could be used, since the view follows the
    // focus.
    const int view = n.clip;
    if (view < 0)
        return false;
    bool scrolls = false;
    for (int p = n.parent; p >= 0 && !scrolls; p = nodes[static_cast<size_t>(p)].parent) {
        scrolls = nodes[static_cast<size_t>(p)].object->GetComponent<ScrollRect>() != nullptr;
        if (p == view)
            break;
    }
    if (!scrolls)
        return false;
    UiRect viewShown = ScreenRect(view);
    for (int c = nodes[static_cast<size_t>(view)].clip; c >= 0; c = nodes[static_cast<size_t>(c)].clip)
        viewShown = Intersect(viewShown, ScreenRect(c));
    if (!Usable(viewShown))
        return false;
    const UiHit hit = layout_.Raycast(viewShown.center());
    return hit && hit.node >= view && hit.node < nodes[static_cast<size_t>(view)].end;
}

void UiFocus::Refresh(bool force) {
    if (!force && layout_.version() == seenVersion_)
        return;
    seenVersion_ = layout_.version();
    candidates_.clear();
    const auto& nodes = layout_.nodes();
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        const UiNode& n = nodes[static_cast<size_t>(i)];
        if (n.alpha < kMinAlpha || !IsControl(*n.object))
            continue;
        const FocusHint* hint = n.object->GetComponent<FocusHint>();
        if (hint && !hint->enabled())
            hint = nullptr;
        if (hint && hint->skip)
            continue;
        Candidate c;
        if (!Reachable(i, c.screen))
            continue;
        c.object = n.object;
        c.node = i;
        c.first = hint && hint->first;
        for (int p = i; p >= 0; p = nodes[static_cast<size_t>(p)].parent)
            if (nodes[static_cast<size_t>(p)].parent >= 0)
                c.screenRoot = nodes[static_cast<size_t>(p)].object;
        for (int p = i; p >= 0 && c.arrows; p = nodes[static_cast<size_t>(p)].parent)
            if (const auto* g = nodes[static_cast<size_t>(p)].object->GetComponent<FocusGroup>();
                g && g->enabled())
                c.arrows = g->arrows;
        candidates_.push_back(c);
    }
    // Reading order: rows from the top (a control whose middle lies within the upper half of the row's first
    // control joins its row), each row left to right.
    const auto centre = [](const Candidate& c) { return c.screen.center(); };
    std::sort(candidates_.begin(), candidates_.end(), [&](const Candidate& a, const Candidate& b) {
        if (centre(a).y != centre(b).y)
            return centre(a).y < centre(b).y;
        return a.node < b.node;
    });
    for (size_t start = 0; start < candidates_.size();) {
        const Candidate& head = candidates_[start];
        const float limit = centre(head).y + (head.screen.max.y - head.screen.min.y) * 0.5f;
        size_t end = start + 1;
        while (end < candidates_.size() && centre(candidates_[end]).y <= limit) ++end;
        std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(start),
                  candidates_.begin() + static_cast<std::ptrdiff_t>(end),
                  [&](const Candidate& a, const Candidate& b) {
                      if (centre(a).x != centre(b).x)
                          return centre(a).x < centre(b).x;
                      return a.node < b.node;
                  });
        start = end;
    }
}

const std::vector<UiFocus::Candidate>& UiFocus::candidates() {
    Refresh();
    return candidates_;
}

UiFocus::Ref UiFocus::RefOf(GameObject* object) {
    return object ? Ref{object, object->serial()} : Ref{};
}

const UiFocus::Candidate* UiFocus::Find(const Ref& ref) const {
    if (!ref.object)
        return nullptr;
    for (const Candidate& c : candidates_)
        if (c.object == ref.object && c.object->serial() == ref.serial)
            return &c;
    return nullptr;
}

const UiFocus::Candidate* UiFocus::Default(bool newScreen) const {
    const Candidate* hinted = nullptr;
    const Candidate* reading = nullptr;
    const Candidate* readingNew = nullptr;
    for (const Candidate& c : candidates_) {
        if (!c.arrows)
            continue;  // never put there unasked: the arrows drive there
        if (c.first && (!hinted || c.node > hinted->node))
            hinted = &c;
        if (!reading)
            reading = &c;
        if (newScreen && !readingNew &&
            std::find(previousRoots_.begin(), previousRoots_.end(), RefOf(c.screenRoot)) ==
                previousRoots_.end())
            readingNew = &c;
    }
    // Else the first control of a screen that came up (the panel rather than the bar that stayed).
    return hinted ? hinted : readingNew ? readingNew : reading;
}

bool UiFocus::NewScreen(const Candidate& c) const {
    return std::find(previousRoots_.begin(), previousRoots_.end(), RefOf(c.screenRoot)) ==
           previousRoots_.end();
}

const UiFocus::Candidate* UiFocus::Nearest(const Ref& root, const UiRect& where) const {
    const Candidate* best = nullptr;
    float bestDistance = 0.0f;
    for (const Candidate& c : candidates_) {
        if (!c.arrows || !(RefOf(c.screenRoot) == root))
            continue;
        const float d = glm::distance(c.screen.center(), where.center());
        if (!best || d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    return best;
}

const UiFocus::Candidate* UiFocus::Spatial(const Candidate& from, glm::vec2 d) const {
    const glm::vec2 o = from.screen.center();
    const glm::vec2 side{std::fabs(d.y), std::fabs(d.x)};  // the axis across the step
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    bool bestAhead = false;
    for (const Candidate& c : candidates_) {
        if (c.object == from.object)
            continue;
        const float along = glm::dot(c.screen.center() - o, d);
        if (along <= 1.0f)
            continue;
        // The gap between the two across the step, 0 when they overlap there (a control straight ahead).
        const float lo = glm::dot(c.screen.min, side), hi = glm::dot(c.screen.max, side);
        const float fromLo = glm::dot(from.screen.min, side), fromHi = glm::dot(from.screen.max, side);
        const float gap = std::max(0.0f, std::max(lo - fromHi, fromLo - hi));
        const float offset = std::fabs(glm::dot(c.screen.center() - o, side));
        const float score = along + 3.0f * gap + 0.5f * offset;
        // A control straight ahead (overlapping across the step) beats every one off to the side.
        const bool ahead = gap <= 0.0f;
        if (!best || (ahead && !bestAhead) || (ahead == bestAhead && score < bestScore)) {
            best = &c;
            bestScore = score;
            bestAhead = ahead;
        }
    }
    return best;
}

void UiFocus::Remember(const Ref& ref, const Ref& root, const UiRect& rect) {
    if (!ref.object)
        return;
    auto it = std::find_if(memory_.begin(), memory_.end(), [&](const Memory& m) { return m.ref == ref; });
    if (it == memory_.end())
        it = memory_.end() - 1;
    std::move_backward(memory_.begin(), it, it + 1);
    memory_[0] = {ref, root, rect};
}

void UiFocus::Take(const Candidate& c, bool rememberOld) {
    const Ref taken = RefOf(c.object);
    if (rememberOld && focus_.object && !(focus_ == taken)) {
        const Candidate* old = Find(focus_);
        Remember(focus_, old ? RefOf(old->screenRoot) : lostRoot_, old ? old->screen : lostRect_);
    }
    focus_ = taken;
    auto it = std::find_if(memory_.begin(), memory_.end(), [&](const Memory& m) { return m.ref == focus_; });
    if (it != memory_.end()) {
        std::move(it + 1, memory_.end(), it);
        memory_.back() = Memory{};
    }
    FollowScroll(*c.object);
}

void UiFocus::FollowScroll(GameObject& object) {
    for (Transform* t = object.transform().parent(); t; t = t->parent()) {
        auto* scroll = t->gameObject().GetComponent<ScrollRect>();
        if (!scroll || !scroll->isActiveAndEnabled() || !scroll->content)
            continue;
        for (Transform* up = &object.transform(); up; up = up->parent())
            if (up == &scroll->content->transform()) {
                scroll->ScrollIntoView(object);
                break;
            }
    }
}

bool UiFocus::Adjust(const Candidate& c, NavKey key) {
    const bool horizontalKey = key == NavKey::Left || key == NavKey::Right;
    const float sign = (key == NavKey::Right || key == NavKey::Up) ? 1.0f : -1.0f;
    const FocusHint* hint = c.object->GetComponent<FocusHint>();
    const float own = hint && hint->enabled() ? hint->step : 0.0f;
    if (auto* s = c.object->GetComponent<Slider>()) {
        using D = Slider::Direction;
        const bool horizontal = s->direction == D::LeftToRight || s->direction == D::RightToLeft;
        if (horizontal != horizontalKey)
            return false;
        const bool reversed = s->direction == D::RightToLeft || s->direction == D::TopToBottom;
        const float step =
            own > 0.0f ? own : (s->wholeNumbers ? 1.0f : std::fabs(s->maxValue - s->minValue) / 20.0f);
        const float towardsMax = s->maxValue >= s->minValue ? 1.0f : -1.0f;
        s->SetValue(s->value() + (reversed ? -sign : sign) * towardsMax * step);
        return true;
    }
    if (auto* s = c.object->GetComponent<Scrollbar>()) {
        using D = Scrollbar::Direction;
        if (s->horizontal() != horizontalKey)
            return false;
        const bool reversed = s->direction == D::RightToLeft || s->direction == D::TopToBottom;
        const float step = own > 0.0f ? own : std::clamp(s->size(), 0.05f, 0.5f);
        s->SetValue(s->value() + (reversed ? -sign : sign) * step);
        return true;
    }
    return false;
}

void UiFocus::Press(const Candidate& c) {
    if (auto* b = c.object->GetComponent<Button>()) {
        pressedFrames_ = 3;  // what the press opens may come up over the next frames
        pressedRoot_ = RefOf(c.screenRoot);
        b->Click();
    }
}

void UiFocus::Navigate(NavKey key) {
    keyboard_ = true;
    placed_ = false;
    pressedFrames_ = 0;  // the player goes on: nothing the last press opens takes the focus from here
    Refresh();
    const Candidate* current = Find(focus_);
    if (!current) {
        // The first step shows where the focus is rather than moving it; the arrows never wake it where
        // they drive.
        const Candidate* pick = nullptr;
        for (const Memory& m : memory_)
            if (const Candidate* c = Find(m.ref); c && c->arrows) {
                pick = c;
                break;
            }
        if (!pick)
            pick = Default();
        if (!pick && !IsArrow(key) && !candidates_.empty())
            pick = &candidates_.front();
        if (pick) {
            Take(*pick, false);
            revealed_ = true;
        }
        return;
    }
    if (IsArrow(key) && !current->arrows)
        return;
    if (!revealed_) {
        revealed_ = true;
        FollowScroll(*current->object);
        return;
    }
    switch (key) {
        case NavKey::Submit:
            Press(*current);
            return;
        case NavKey::Next:
        case NavKey::Previous: {
            const auto n = static_cast<std::ptrdiff_t>(candidates_.size());
            const std::ptrdiff_t i = current - candidates_.data();
            const std::ptrdiff_t j = (i + (key == NavKey::Next ? 1 : n - 1)) % n;
            Take(candidates_[static_cast<size_t>(j)], false);
            return;
        }
        default:
            break;
    }
    if (Adjust(*current, key))
        return;
    const Candidate* target = nullptr;
    if (const FocusHint* hint = current->object->GetComponent<FocusHint>(); hint && hint->enabled()) {
        GameObject* named = key == NavKey::Up     ? hint->up
                            : key == NavKey::Down ? hint->down
                            : key == NavKey::Left ? hint->left
                                                  : hint->right;
        target = Find(RefOf(named));
    }
    if (!target)
        target = Spatial(*current, DirectionOf(key));
    if (target)
        Take(*target, false);
}

void UiFocus::Update() {
    if (const unsigned uses = Input::keyUseCount(); uses != seenKeyUses_) {
        seenKeyUses_ = uses;
        keyboard_ = true;
    }
    std::array<NavKey, Input::kMaxNavKeys> keys{};
    int count = 0;
    for (NavKey k; count < Input::kMaxNavKeys && Input::TakeNav(k);) keys[static_cast<size_t>(count++)] = k;
    // A held D-pad or stick steps once, then repeats after a pause.
    const glm::ivec2 pad = Input::PadDirection();
    const double now = Time::unscaledTime();
    bool padStep = false;
    if (pad != padHeld_) {
        padHeld_ = pad;
        padStep = pad != glm::ivec2(0, 0);
        padNext_ = now + kRepeatDelay;
    } else if (pad != glm::ivec2(0, 0) && now >= padNext_) {
        padStep = true;
        padNext_ = now + kRepeatPeriod;
    }
    if (!keyboard_ && !revealed_ && count == 0 && !padStep) {
        havePrevious_ = false;  // a pointer player pays nothing; what came up meanwhile is not new
        return;
    }

    Refresh();
    const Candidate* current = Find(focus_);
    // A control marked first that was not there in the last frame: its screen came up.
    const Candidate* fresh = nullptr;
    if (havePrevious_)
        for (const Candidate& c : candidates_)
            if (c.first && c.arrows &&
                std::find(previous_.begin(), previous_.end(), RefOf(c.object)) == previous_.end() &&
                (!fresh || c.node > fresh->node))
                fresh = &c;
    if (!current && focus_.object) {
        Remember(focus_, lostRoot_, lostRect_);
        focus_ = Ref{};
    }
    const bool opened = pressedFrames_ > 0 && fresh && !(RefOf(fresh->screenRoot) == pressedRoot_);
    // A control that had the focus before and has come back (an overlay over it closed, the view it opened
    // went away); not one that merely stayed in view while another screen came up.
    const Candidate* back = nullptr;
    for (const Memory& m : memory_)
        if (const Candidate* c = Find(m.ref);
            c && c->arrows &&
            (!havePrevious_ || std::find(previous_.begin(), previous_.end(), m.ref) == previous_.end())) {
            back = c;
            break;
        }
    if (current && fresh && keyboard_ && (opened || !revealed_ || placed_)) {
        // A screen's first control takes over from a focus the player has not chosen: one put there when its
        // screen came up, or one the ring has not shown yet.
        Take(*fresh, true);
        revealed_ = true;
    } else if (current && back && placed_ && settling_ > 0) {
        // What closed may take a frame or two to give its place back (a list laying itself out again).
        Take(*back, false);
    } else if (!current && (revealed_ || (fresh && keyboard_))) {
        const Candidate* pick = back;
        if (!pick)
            pick = fresh;
        if (!pick)
            pick = Nearest(lostRoot_, lostRect_);
        // Else near where the focus was before, on a screen that is still there (a panel under a closed
        // pop-up whose control has gone).
        for (const Memory& m : memory_)
            if (!pick && m.ref.object)
                pick = Nearest(m.root, m.rect);
        if (!pick)
            pick = Default(havePrevious_);
        if (pick) {
            Take(*pick, false);
            revealed_ = true;
            placed_ = pick != fresh;
            settling_ = placed_ && pick != back ? 3 : 0;
        }
    }
    if (settling_ > 0)
        --settling_;
    if (pressedFrames_ > 0)
        --pressedFrames_;

    for (int i = 0; i < count; ++i) Navigate(keys[static_cast<size_t>(i)]);
    if (padStep) {
        Navigate(pad.y < 0   ? NavKey::Up
                 : pad.y > 0 ? NavKey::Down
                 : pad.x < 0 ? NavKey::Left
                             : NavKey::Right);
    }
    Refresh();
    previous_.clear();
    previousRoots_.clear();
    for (const Candidate& c : candidates_) {
        previous_.push_back(RefOf(c.object));
        if (const Ref root = RefOf(c.screenRoot);
            std::find(previousRoots_.begin(), previousRoots_.end(), root) == previousRoots_.end())
            previousRoots_.push_back(root);
    }
    havePrevious_ = true;
    // Where the focus is now: if it goes before the next update, what took its place is looked for here.
    if (const Candidate* held = Find(focus_)) {
        lostRoot_ = RefOf(held->screenRoot);
        lostRect_ = held->screen;
    }
}

void UiFocus::PointerPressed(GameObject* hit) {
    keyboard_ = false;
    revealed_ = false;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (HasControl(t->gameObject())) {
            focus_ = RefOf(&t->gameObject());
            return;
        }
}

GameObject* UiFocus::focused() {
    Refresh();
    const Candidate* c = Find(focus_);
    return revealed_ && c ? c->object : nullptr;
}

bool UiFocus::ringShown() {
    return focused() != nullptr;
}

bool UiFocus::RingNow(Ring& ring) {
    if (!revealed_)
        return false;
    Refresh();
    const Candidate* c = Find(focus_);
    if (!c)
        return false;
    const UiNode& n = layout_.nodes()[static_cast<size_t>(c->node)];
    const float scale = n.canvas->scaleFactor();
    const float gap = kRingGap * scale;
    ring.min = {c->screen.min.x - gap, c->screen.min.y - gap};
    ring.max = {c->screen.max.x + gap, c->screen.max.y + gap};
    // Follow the control's own corners: round for circles and pills, the panel's radius otherwise.
    float radius = 12.0f * scale;
    if (const auto* image = dynamic_cast<const Image*>(n.graphic); image && image->sprite()) {
        const Sprite::Kind kind = image->sprite()->kind;
        if (kind == Sprite::Kind::Circle || kind == Sprite::Kind::Pill)
            radius = std::min(c->screen.max.x - c->screen.min.x, c->screen.max.y - c->screen.min.y) * 0.5f;
        else if (image->sprite()->radius > 0.0f)
            radius = image->sprite()->radius * scale;
    }
    ring.radius = radius + gap;
    ring.line = std::max(2.0f, 4.0f * scale);
    return true;
}

void UiFocus::Draw(ImDrawList* list) {
    Ring ring;
    if (list && RingNow(ring))
        DrawRing(list, ring);
}

void UiFocus::DrawRing(ImDrawList* list, const Ring& ring) {
    // A dark band under a white line: the ring reads on the navy panels, the light cells, the orange and
    // green buttons and the bright sky alike.
    list->AddRect(ring.min, ring.max, IM_COL32(16, 24, 40, 215), ring.radius, ImDrawFlags_RoundCornersAll,
                  ring.line * 2.6f);
    list->AddRect(ring.min, ring.max, IM_COL32(255, 255, 255, 255), ring.radius, ImDrawFlags_RoundCornersAll,
                  ring.line);
}

void UiFocus::Reset() {
    candidates_.clear();
    previous_.clear();
    previousRoots_.clear();
    memory_.fill(Memory{});
    focus_ = Ref{};
    pressedRoot_ = lostRoot_ = Ref{};
    keyboard_ = revealed_ = havePrevious_ = placed_ = false;
    settling_ = 0;
    pressedFrames_ = 0;
    padHeld_ = {0, 0};
    seenVersion_ = ~0u;
    seenKeyUses_ = Input::keyUseCount();
}

}  // namespace engine
