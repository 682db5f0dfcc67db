#pragma once
/// Routes pointer input (mouse and several fingers) to the UI: hit-tests front to back and sends down, up,
/// click and drag events to the nearest handler from the touched object up. A click is a down and an up on
/// the same control; once a drag has begun on another handler (a scroll view under a button), the press is no
/// click.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Component;
class UiFocus;

class EventSystem {
public:
    static constexpr int kMaxPointers = 11;         ///< the mouse and ten fingers
    static constexpr float kDragThreshold = 10.0f;  ///< window pixels a press moves before it is a drag

    explicit EventSystem(const UiLayout& layout) : layout_(layout) {}

    /// One pointer change in window pixels.
    void Process(const PointerInput& input);
    /// A wheel turn at a window point.
    void Scroll(glm::vec2 screen, float amount);
    /// Ends every press and drag (the objects went away, or the UI is being reset).
    void CancelAll();
    /// Forgets presses whose objects are no longer laid out (call after each layout).
    void Validate();
    bool anyPressed() const;
    /// The focus told of every press (it hides its ring and moves to the pressed control).
    void SetFocus(UiFocus* focus) { focus_ = focus; }

    /// The nearest component from `object` up (object first) that takes `events`, or nullptr.
    static Component* FindHandler(GameObject* object, unsigned events);

private:
    struct Pointer {
        bool active = false;
        std::int64_t id = 0;
        Component* down = nullptr;
        Component* click = nullptr;
        Component* drag = nullptr;
        bool dragging = false;
        bool upSent = false;
        bool eligibleForClick = false;
        glm::vec2 pressScreen{0.0f};
        glm::vec2 lastScreen{0.0f};
        Canvas* canvas = nullptr;
        GameObject* pressed = nullptr;
    };
    Pointer* FindPointer(std::int64_t id);
    PointerEventData Data(const Pointer& p, glm::vec2 screen) const;
    void BeginDrag(Pointer& p, glm::vec2 screen);
    void Release(Pointer& p, glm::vec2 screen, bool allowClick);
    bool Alive(Component* c) const;

    const UiLayout& layout_;
    UiFocus* focus_ = nullptr;
    std::array<Pointer, kMaxPointers> pointers_{};
};

}  // namespace engine
