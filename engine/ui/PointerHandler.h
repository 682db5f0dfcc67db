#pragma once
/// Pointer hooks for components: inherit this beside Component and say which events you take. The event
/// system sends each event to the nearest object, from the touched one up, whose enabled component takes it.

#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class GameObject;

struct PointerEventData {
    std::int64_t pointerId = 0;  ///< the mouse (-1) or a finger
    glm::vec2 position{0.0f};    ///< canvas units of `canvas`
    glm::vec2 delta{0.0f};       ///< movement since the last event of this pointer, canvas units
    glm::vec2 pressPosition{0.0f};
    Canvas* canvas = nullptr;
    GameObject* pressed = nullptr;  ///< the object that took the down
};

class PointerHandler {
public:
    enum Events : unsigned { kDown = 1, kUp = 2, kClick = 4, kDrag = 8, kScroll = 16 };

    virtual ~PointerHandler() = default;
    /// Which of Events this handler takes.
    virtual unsigned pointerEvents() const = 0;
    /// Drags start at once (sliders) rather than after a short movement.
    virtual bool dragsAtOnce() const { return false; }

    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    /// Mouse wheel; `delta.y` positive away from the player.
    virtual void OnScroll(PointerEventData&) {}
};

}  // namespace engine
