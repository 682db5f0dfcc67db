/*
 * Tracks each press in a slot from down to up and turns raw input into handler calls. A down
 * raycasts the layout once and stores the handlers found; later moves and the up go to those,
 * wherever the pointer is by then. Release() ends a press in every case and frees its slot.
 * Handlers are held as raw pointers across frames, so Alive() looks them up in the layout before
 * later use, and Validate() drops the stale ones after each layout.
 */
#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"

namespace engine {

namespace {
PointerHandler* AsHandler(Component* c) {
    return c ? ComponentCast<PointerHandler>(c) : nullptr;
}
}  // namespace

Component* EventSystem::FindHandler(GameObject* object, unsigned events) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            if (c->destroyed() || !c->isActiveAndEnabled())
                continue;
            // A component that lacks the wanted event is passed over, so a drag on a Button, which
            // takes only down, up and click, travels on to a scroll view above it.
            if (auto* h = ComponentCast<PointerHandler>(c.get()); h && (h->pointerEvents() & events))
                return c.get();
        }
    return nullptr;
}

EventSystem::Pointer* EventSystem::FindPointer(std::int64_t id) {
    for (Pointer& p : pointers_)
        if (p.active && p.id == id)
            return &p;
    return nullptr;
}

bool EventSystem::anyPressed() const {
    for (const Pointer& p : pointers_)
        if (p.active)
            return true;
    return false;
}

PointerEventData EventSystem::Data(const Pointer& p, glm::vec2 screen) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.canvas = p.canvas;
    d.pressed = p.pressed;
    if (p.canvas) {
        d.position = p.canvas->ScreenToCanvas(screen);
        // Measured from the previous pointer position, so lastScreen may only change after the
        // event data is built.
        d.delta = d.position - p.canvas->ScreenToCanvas(p.lastScreen);
        d.pressPosition = p.canvas->ScreenToCanvas(p.pressScreen);
    }
    return d;
}

void EventSystem::Process(const PointerInput& in) {
    Pointer* p = FindPointer(in.id);
    switch (in.type) {
        case PointerInput::Type::Down: {
            if (p)
                Release(*p, in.position, false);  // a lost up: end the old press first
            p = nullptr;
            for (Pointer& slot : pointers_)
                if (!slot.active) {
                    p = &slot;
                    break;
                }
            // With every slot taken the press is dropped; its later moves and up find no pointer
            // and do nothing.
            if (!p)
                return;
            *p = Pointer{};
            p->active = true;
            p->id = in.id;
            p->pressScreen = p->lastScreen = in.position;
            const UiHit hit = layout_.Raycast(in.position);
            p->canvas = hit ? hit.canvas : layout_.topCanvas();
            if (focus_)
                focus_->PointerPressed(hit ? hit.object : nullptr);
            // A press on empty space keeps its slot, so anyPressed() reports it, but it has no
            // handlers to call.
            if (!hit)
                return;
            // The three are searched separately and may differ: for a button inside a scroll view,
            // down and click are the button while drag is the view.
            p->down = FindHandler(hit.object, PointerHandler::kDown);
            p->click = FindHandler(hit.object, PointerHandler::kClick);
            p->drag = FindHandler(hit.object, PointerHandler::kDrag);
            p->pressed = p->down ? &p->down->gameObject() : hit.object;
            p->eligibleForClick = p->click != nullptr;
            PointerEventData d = Data(*p, in.position);
            if (PointerHandler* h = AsHandler(p->down))
                h->OnPointerDown(d);
            if (PointerHandler* h = AsHandler(p->drag); h && h->dragsAtOnce())
                BeginDrag(*p, in.position);
            break;
        }
        case PointerInput::Type::Move: {
            if (!p)
                return;
            // The distance is in window pixels, whatever the canvas scale: a press at (100, 100)
            // moved to (106, 108) has gone exactly 10 and starts the drag.
            if (p->drag && !p->dragging && glm::distance(in.position, p->pressScreen) >= kDragThreshold)
                BeginDrag(*p, in.position);
            // The move that starts a drag also delivers its first OnDrag. The handler is checked
            // again because OnBeginDrag may have disabled or removed it.
            if (p->dragging && Alive(p->drag)) {
                PointerEventData d = Data(*p, in.position);
                // The look action reads the pointer's movement while the drag is delivered.
                Input::SetDragDelta(d.delta);
                if (PointerHandler* h = AsHandler(p->drag))
                    h->OnDrag(d);
                Input::SetDragDelta(glm::vec2(0.0f));
            }
            // Updated below the threshold too, so the first OnDrag carries only the latest
            // movement, not the whole way from the press.
            p->lastScreen = in.position;
            break;
        }
        case PointerInput::Type::Up:
            if (p)
                Release(*p, in.position, true);
            break;
    }
}

void EventSystem::BeginDrag(Pointer& p, glm::vec2 screen) {
    if (!Alive(p.drag))
        return;
    p.dragging = true;
    // Dragging something else than the pressed control (a list under a button) cancels the press.
    if (p.click != p.drag)
        p.eligibleForClick = false;
    // The pressed control gets its up now, because the drag has taken over; upSent keeps Release()
    // from sending a second one.
    if (p.down && p.down != p.drag && !p.upSent) {
        PointerEventData d = Data(p, screen);
        if (PointerHandler* h = AsHandler(p.down); h && Alive(p.down))
            h->OnPointerUp(d);
        p.upSent = true;
    }
    PointerEventData d = Data(p, screen);
    if (PointerHandler* h = AsHandler(p.drag))
        h->OnBeginDrag(d);
}

// The order is end of drag, up, then click. Each step checks its handler anew, since the callback
// before it may have destroyed or disabled it.
void EventSystem::Release(Pointer& p, glm::vec2 screen, bool allowClick) {
    PointerEventData d = Data(p, screen);
    if (p.dragging && Alive(p.drag))
        if (PointerHandler* h = AsHandler(p.drag))
            h->OnEndDrag(d);
    if (!p.upSent && Alive(p.down))
        if (PointerHandler* h = AsHandler(p.down))
            h->OnPointerUp(d);
    if (allowClick && p.eligibleForClick && Alive(p.click)) {
        // The release must land on the same control.
        const UiHit hit = layout_.Raycast(screen);
        // Handlers are compared rather than hit objects, so pressing a button's edge and releasing
        // on its label still counts as a click.
        if (hit && FindHandler(hit.object, PointerHandler::kClick) == p.click)
            if (PointerHandler* h = AsHandler(p.click))
                h->OnPointerClick(d);
    }
    p = Pointer{};
}

void EventSystem::Scroll(glm::vec2 screen, float amount) {
    const UiHit hit = layout_.Raycast(screen);
    if (!hit)
        return;
    // A wheel turn needs no press and uses no slot; the handler is looked up afresh under the
    // pointer each time.
    if (PointerHandler* h = AsHandler(FindHandler(hit.object, PointerHandler::kScroll))) {
        PointerEventData d;
        d.pointerId = Input::kMouseId;
        d.canvas = hit.canvas;
        d.position = hit.position;
        d.delta = {0.0f, amount};
        h->OnScroll(d);
    }
}

void EventSystem::CancelAll() {
    for (Pointer& p : pointers_)
        if (p.active)
            Release(p, p.lastScreen, false);
}

bool EventSystem::Alive(Component* c) const {
    if (!c)
        return false;
    // Held components may have been destroyed since the press; only ones still laid out are used.
    for (const UiNode& n : layout_.nodes())
        for (const auto& owned : n.object->components())
            if (owned.get() == c)
                return !owned->destroyed() && owned->isActiveAndEnabled();
    return false;
}

// The slot itself stays active, so the pointer's later up is still matched and frees it.
void EventSystem::Validate() {
    for (Pointer& p : pointers_) {
        if (!p.active)
            continue;
        if (p.down && !Alive(p.down))
            p.down = nullptr;
        if (p.click && !Alive(p.click))
            p.click = nullptr, p.eligibleForClick = false;
        // Clearing the drag means no OnEndDrag follows for a component that has gone.
        if (p.drag && !Alive(p.drag))
            p.drag = nullptr, p.dragging = false;
        // Compared by address only: a gone object may no longer be touched.
        bool pressedAlive = false, canvasAlive = false;
        for (const UiNode& n : layout_.nodes()) {
            pressedAlive = pressedAlive || n.object == p.pressed;
            canvasAlive = canvasAlive || n.canvas == p.canvas;
        }
        if (!pressedAlive)
            p.pressed = nullptr;
        // Falling back to the top canvas lets Data() go on converting positions for the rest of
        // the press.
        if (!canvasAlive)
            p.canvas = layout_.topCanvas();
    }
}

}  // namespace engine
