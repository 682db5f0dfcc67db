#pragma once
/// Keyboard and controller focus: one control at a time has the focus, drawn with a ring once the player
/// uses keys or a pad (a touch or a click hides it again). The arrow keys, the D-pad and the left stick move
/// it to the nearest control that way, Tab and Shift+Tab through the controls in reading order (rows from
/// the top, left to right), Enter, Space or A press it; a focused slider or scroll bar moves with the arrows
/// along its direction instead. The back action (Escape, B) stays the device back action.
///
/// Only controls a pointer could press take the focus: buttons, sliders and scroll bars that are laid out,
/// interactable and not covered, so a modal overlay (a dim that takes every touch) holds the focus while it
/// is open. A control scrolled out of a scroll view counts while the view itself is not covered, and the
/// view follows the focus. A focus that goes away (its panel closed) returns to the control that had it
/// before, when that one can take it again, else to the screen's first control.

#include <imgui.h>

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class GameObject;
class UiLayout;

/// Overrides for one control.
class FocusHint : public Component {
public:
    /// Takes the focus when its screen comes up: first in its screen, and moved to when a control pressed
    /// elsewhere (in another child of the canvas) opened it. Among several, the one drawn on top.
    bool first = false;
    bool skip = false;  ///< never takes the focus
    /// Neighbours that win over the spatial choice while they can take the focus.
    GameObject* up = nullptr;
    GameObject* down = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    /// A slider's or scroll bar's step per key; 0: a twentieth of a slider's range (1 with whole numbers),
    /// a scroll bar's handle size.
    float step = 0.0f;
};

/// Settings for every control below an object.
class FocusGroup : public Component {
public:
    /// False: the arrow keys, the D-pad and the stick do not move the focus here (they drive the car);
    /// Tab does.
    bool arrows = true;
};

class UiFocus {
public:
    static constexpr float kRepeatDelay = 0.4f;    ///< seconds a pad direction is held before it repeats
    static constexpr float kRepeatPeriod = 0.12f;  ///< then one step per this many seconds
    static constexpr float kRingGap = 7.0f;        ///< canvas units between a control and its ring

    struct Candidate {
        GameObject* object = nullptr;
        int node = -1;
        UiRect screen;  ///< window pixels, y down
        bool arrows = true;
        bool first = false;
        GameObject* screenRoot = nullptr;  ///< the canvas's child it lies in (a panel, an overlay, a bar)
    };

    explicit UiFocus(const UiLayout& layout) : layout_(layout), seenKeyUses_(Input::keyUseCount()) {
        candidates_.reserve(64);
        order_.reserve(64);
        previous_.reserve(64);
        previousRoots_.reserve(16);
    }

    /// Once a frame after the layout and the pointer input: drops a focus that can no longer be used, takes
    /// the navigation steps from Input and repeats a held pad direction.
    void Update();
    /// A pointer went down on `hit` (nullptr: on nothing): the ring hides, and a control there takes the
    /// focus quietly, so keys go on from where the player pressed.
    void PointerPressed(GameObject* hit);
    /// One navigation step, as if from a device.
    void Navigate(NavKey key);

    /// The focused control while the ring shows, else nullptr.
    GameObject* focused();
    bool ringShown();
    /// The controls that can take the focus now, in reading order.
    const std::vector<Candidate>& candidates();
    /// Where the ring is drawn, in window pixels.
    struct Ring {
        ImVec2 min{0.0f, 0.0f}, max{0.0f, 0.0f};
        float radius = 0.0f;
        float line = 0.0f;
        bool operator==(const Ring& o) const {
            return min.x == o.min.x && min.y == o.min.y && max.x == o.max.x && max.y == o.max.y &&
                   radius == o.radius && line == o.line;
        }
    };
    /// The ring round the focused control, if it shows.
    bool RingNow(Ring& ring);
    /// Draws the ring round the focused control (after every widget).
    void Draw(ImDrawList* list);
    static void DrawRing(ImDrawList* list, const Ring& ring);
    /// Forgets the focus and what it remembers (a new engine, tests).
    void Reset();

private:
    // An object kept by address and told apart from a later one at the same address; never dereferenced.
    struct Ref {
        GameObject* object = nullptr;
        std::uint64_t serial = 0;
        bool operator==(const Ref&) const = default;
    };
    static Ref RefOf(GameObject* object);
    void Refresh(bool force = false);
    const Candidate* Find(const Ref& ref) const;
    /// The first of the screen: a control marked first, else (with `newScreen`) the first in reading order of
    /// a screen that was not there in the last update, else the first in reading order.
    const Candidate* Default(bool newScreen = false) const;
    /// Whether the control's screen was not there in the last update.
    bool NewScreen(const Candidate& c) const;
    /// The control of screen `root` nearest `where`: what took the place of a control that went away.
    const Candidate* Nearest(const Ref& root, const UiRect& where) const;
    const Candidate* Spatial(const Candidate& from, glm::vec2 direction) const;
    bool Reachable(int node, UiRect& screen) const;
    UiRect ScreenRect(int node) const;
    void Take(const Candidate& c, bool rememberOld);
    void Remember(const Ref& ref, const Ref& root, const UiRect& rect);
    void FollowScroll(GameObject& object);
    bool Adjust(const Candidate& c, NavKey key);
    void Press(const Candidate& c);

    const UiLayout& layout_;
    std::vector<Candidate> candidates_;  // reading order
    std::vector<int> order_;
    std::vector<Ref> previous_;       // the candidates at the end of the last update
    std::vector<Ref> previousRoots_;  // and their screens
    unsigned seenVersion_ = ~0u;
    unsigned seenHierarchy_ = ~0u;
    unsigned seenKeyUses_;
    Ref focus_;
    struct Memory {
        Ref ref;
        Ref root;     // its screen
        UiRect rect;  // and its place there
    };
    std::array<Memory, 8> memory_{};  // where the focus was before, the latest first
    bool keyboard_ = false;           // keys or a pad used since the last pointer press
    bool revealed_ = false;           // the ring has been asked for since the last pointer press
    bool havePrevious_ = false;
    bool placed_ = false;    // the focus was put where it is by default, not by the player
    int settling_ = 0;       // frames in which a remembered control coming back still takes the focus
    int pressedFrames_ = 0;  // frames left in which a screen opened by a press takes the focus
    Ref lostRoot_;           // the screen and place of the focus in the last update
    UiRect lostRect_;
    Ref pressedRoot_;  // where the press was: what comes up there is no new screen
    glm::ivec2 padHeld_{0, 0};
    double padNext_ = 0.0;
};

}  // namespace engine
