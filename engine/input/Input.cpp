/*
 * Turns SDL events into one shared input state and answers the game's and the UI's questions from
 * it. Events pumped between two frames pass through HandleSdlEvent, which updates held values,
 * stamps one-shot presses with the number of the coming frame and queues pointer and navigation
 * steps. The query functions then read that state during the frame. Presses expire by themselves
 * when the frame number moves on, while wheel turns and navigation steps wait until they are
 * taken. The expected order is BeginFrame, the event pump, the advance of the frame count, then
 * the readers and DispatchBack.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Used in two ways: PastDeadZone applies it to a single axis and rescales what is left, RightStick
// applies it to the length of the vector and does not rescale.
constexpr float kStickDeadZone = 0.15f;
constexpr int kMaxTouches = 10;
constexpr int kMaxControllers = 4;
constexpr float kPadNavThreshold = 0.5f;  // stick travel that counts as a push in the menus

// The values index State::holdUntil, so kHoldCount must stay last to size that array.
enum HoldAction { kThrottle, kBrake, kLeft, kRight, kHoldCount };

struct BackListener {
    int id;
    std::function<void()> fn;
};

// All controllers write into the same stick, trigger and D-pad fields, so with several attached
// the latest event wins. The touch, pointer and nav arrays are fixed in size and only their first
// touchCount, pointerCount or navCount entries are meaningful.
struct State {
    std::array<bool, SDL_NUM_SCANCODES> held{};
    std::array<std::int64_t, SDL_NUM_SCANCODES> downFrame{};
    glm::vec2 mouse{0.0f};
    std::uint32_t mouseButtons = 0;
    glm::ivec2 window{1280, 720};
    std::array<SDL_FingerID, kMaxTouches> touches{};
    int touchCount = 0;
    std::array<PointerInput, Input::kMaxPointerEvents> pointer{};
    int pointerCount = 0;
    float wheel = 0.0f;
    // Frame numbers in which a press counts, compared for equality with the current frame; -1
    // matches no frame. Only the latest press is kept, so two back presses in one pump act as one.
    std::int64_t backFrame = -1;
    std::int64_t startFrame = -1;
    std::int64_t backDispatched = -1;
    std::vector<BackListener> backListeners;
    // Starts at 1 because DispatchBack begins its search above id 0.
    int nextListenerId = 1;
    std::array<SDL_GameController*, kMaxControllers> controllers{};
    float stickX = 0.0f, stickY = 0.0f, triggerRight = 0.0f, triggerLeft = 0.0f;
    std::array<bool, 4> dpad{};  // up, down, left, right
    std::array<NavKey, Input::kMaxNavKeys> nav{};
    int navCount = 0;
    unsigned keyUses = 0;
    glm::vec2 rightStick{0.0f};  // y up
    glm::vec2 dragDelta{0.0f};   // the drag being delivered by the UI, canvas units
    SDL_Sensor* accelerometer = nullptr;
    float accelX = 0.0f;
    // Game time at which each automated hold ends; 0 means not held.
    std::array<double, kHoldCount> holdUntil{};

    // Zero-filled entries would make each key look freshly pressed in frame 0.
    State() { downFrame.fill(-1); }
};

// Built on first use, so a call made during static initialisation still finds a constructed state.
State& S() {
    static State s;
    return s;
}

// Nothing held on any controller.
void ClearPad(State& s) {
    s.stickX = s.stickY = s.triggerLeft = s.triggerRight = 0.0f;
    s.rightStick = glm::vec2(0.0f);
    s.dpad.fill(false);
}

// Events are pumped between frames, so whatever arrives now belongs to the frame about to begin.
std::int64_t NextFrame() {
    return Time::frameCount() + 1;
}

// Shared by real events and InjectPointer. With 64 entries waiting, the oldest is shifted out, the
// count drops to 63 and the new change lands at index 63, so order is kept and the array is never
// overrun.
void PushPointer(PointerInput::Type type, std::int64_t id, glm::vec2 position) {
    State& s = S();
    if (s.pointerCount == Input::kMaxPointerEvents) {
        // Keep the newest changes: a burst of moves between two frames must not lose the final up.
        std::move(s.pointer.begin() + 1, s.pointer.end(), s.pointer.begin());
        --s.pointerCount;
    }
    s.pointer[s.pointerCount++] = PointerInput{type, id, position};
}

// The clamp matters at one end: the raw range reaches -32768, which divided by 32767 falls
// slightly below -1.
float AxisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// Inside the dead zone nothing; past it the stick's travel is scaled so steering starts at 0, not at the
// edge.
float PastDeadZone(float v) {
    const float magnitude = std::fabs(v);
    if (magnitude <= kStickDeadZone)
        return 0.0f;
    // With a dead zone of 0.15, a travel of 0.575 gives 0.425 / 0.85 = 0.5, and copysign puts the
    // direction back. Full travel still reaches 1.
    return std::copysign(std::min(1.0f, (magnitude - kStickDeadZone) / (1.0f - kStickDeadZone)), v);
}

// The comparison is strict, so a hold of 0.5 seconds begun at time 12 covers times below 12.5 and
// is over at 12.5 itself.
bool Holding(HoldAction a) {
    return Time::timeAsDouble() < S().holdUntil[a];
}

// Takes a device index, which is a position in SDL's current list, and not the lasting instance id
// that CloseController gets. With all four slots filled a further controller is ignored.
void OpenController(int deviceIndex) {
    State& s = S();
    if (!SDL_IsGameController(deviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The same controller can be reported by a startup scan and again by its own added event.
    // Comparing instance ids keeps it from filling two slots and from being opened twice.
    for (SDL_GameController* c : s.controllers)
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id)
            return;
    for (SDL_GameController*& slot : s.controllers)
        if (!slot) {
            slot = SDL_GameControllerOpen(deviceIndex);
            if (slot) {
                const char* name = SDL_GameControllerName(slot);
                Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
            }
            return;
        }
}

// Matches by instance id, as the device index no longer identifies a controller that has gone.
void CloseController(SDL_JoystickID id) {
    for (SDL_GameController*& c : S().controllers)
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) {
            SDL_GameControllerClose(c);
            c = nullptr;
            Log::Info("Game controller disconnected");
        }
    // Drops whatever the lost controller was holding, so steering or throttle cannot stick. The
    // fields are shared, so another controller's readings are cleared too until its next event.
    ClearPad(S());
}

void MarkBack() {
    S().backFrame = NextFrame();
}

// Same drop-the-oldest scheme as PushPointer, with kMaxNavKeys as the limit.
void PushNav(NavKey key) {
    State& s = S();
    if (s.navCount == Input::kMaxNavKeys) {
        std::move(s.nav.begin() + 1, s.nav.end(), s.nav.begin());
        --s.navCount;
    }
    s.nav[static_cast<size_t>(s.navCount++)] = key;
}

// Receives repeats as well as first presses: arrows and Tab queue a step for each repeat, which
// lets a held key walk through the controls.
void KeyNav(const SDL_KeyboardEvent& k) {
    switch (k.keysym.scancode) {
        case SDL_SCANCODE_UP:
            PushNav(NavKey::Up);
            break;
        case SDL_SCANCODE_DOWN:
            PushNav(NavKey::Down);
            break;
        case SDL_SCANCODE_LEFT:
            PushNav(NavKey::Left);
            break;
        case SDL_SCANCODE_RIGHT:
            PushNav(NavKey::Right);
            break;
        case SDL_SCANCODE_TAB:
            PushNav((k.keysym.mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next);
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
            if (!k.repeat)  // a held Enter presses once
                PushNav(NavKey::Submit);
            break;
        default:
            break;
    }
}

}  // namespace

// Only records; no listener runs from here. One event may feed several readers: Escape updates the
// held table, the key-use count and the back action, and an arrow key both steers and queues a
// navigation step.
void Input::HandleSdlEvent(const SDL_Event& e) {
    State& s = S();
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat)
                ++s.keyUses;
            // The scancode indexes two arrays, so it is checked first. A repeat leaves downFrame
            // alone, otherwise GetKeyDown would report a held key again and again.
            if (e.key.keysym.scancode < SDL_NUM_SCANCODES) {
                if (!e.key.repeat)
                    s.downFrame[e.key.keysym.scancode] = NextFrame();
                s.held[e.key.keysym.scancode] = true;
            }
            if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                  e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                MarkBack();
            KeyNav(e.key);
            break;
        case SDL_KEYUP:
            if (e.key.keysym.scancode < SDL_NUM_SCANCODES)
                s.held[e.key.keysym.scancode] = false;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;  // fingers come as finger events
            s.mouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            // A mouse moving with the left button up changes mousePosition but queues nothing, so
            // the pointer queue holds moves only for a drag.
            if (s.mouseButtons & SDL_BUTTON_LMASK)
                PushPointer(PointerInput::Type::Move, kMouseId, s.mouse);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a finger as a mouse; taking both would deliver one tap twice,
            // once as the mouse and once as the finger.
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            s.mouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            // Buttons are kept as bits, button n at bit n - 1, so several can be held at once;
            // GetMouseButton tests the same mask.
            const std::uint32_t mask = SDL_BUTTON(e.button.button);
            if (down)
                s.mouseButtons |= mask;
            else
                s.mouseButtons &= ~mask;
            if (e.button.button == SDL_BUTTON_LEFT)
                PushPointer(down ? PointerInput::Type::Down : PointerInput::Type::Up, kMouseId, s.mouse);
            break;
        }
        case SDL_MOUSEWHEEL:
            s.wheel += e.wheel.preciseY;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger places are fractions of the window: x 0.25 in a 1280 wide window becomes
            // pixel 320. The result depends on the size last given to SetWindowSize.
            const glm::vec2 p{e.tfinger.x * static_cast<float>(s.window.x),
                              e.tfinger.y * static_cast<float>(s.window.y)};
            const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            auto* end = s.touches.begin() + s.touchCount;
            auto* it = std::find(s.touches.begin(), end, e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // A finger already listed is not added again, and one beyond kMaxTouches is not
                // counted. Its pointer changes are queued all the same.
                if (it == end && s.touchCount < kMaxTouches)
                    s.touches[s.touchCount++] = e.tfinger.fingerId;
                PushPointer(PointerInput::Type::Down, id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                PushPointer(PointerInput::Type::Move, id, p);
            } else {
                if (it != end) {
                    // Closes the gap so the live ids stay packed at the front, which the search
                    // above relies on.
                    std::move(it + 1, end, it);
                    --s.touchCount;
                }
                PushPointer(PointerInput::Type::Up, id, p);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Past half of the raw range, so stick drift near the centre does not count as use.
            // Each event beyond that point counts, so the total tells that something was used, not
            // how often. The cast to int keeps -32768 valid for abs.
            if (std::abs(static_cast<int>(e.caxis.value)) > 16384)
                ++s.keyUses;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                s.stickX = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                s.stickY = AxisValue(e.caxis.value);  // down positive, as the D-pad's direction
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                s.triggerRight = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                s.triggerLeft = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX)
                s.rightStick.x = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
                s.rightStick.y = -AxisValue(e.caxis.value);  // SDL's y points down
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // The D-pad entries follow both edges, while A, B and Start act on the press alone.
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down)
                ++s.keyUses;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    s.dpad[0] = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    s.dpad[1] = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    s.dpad[2] = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    s.dpad[3] = down;
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    if (down)
                        PushNav(NavKey::Submit);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    if (down)
                        MarkBack();
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down)
                        s.startFrame = NextFrame();
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_SENSORUPDATE:
            // Readings from other sensors are ignored; only the sideways component of the chosen
            // one is kept, in m/s² as SDL delivers it.
            if (s.accelerometer && e.sensor.which == SDL_SensorGetInstanceID(s.accelerometer))
                s.accelX = e.sensor.data[0];
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                SetWindowSize(e.window.data1, e.window.data2);
            break;
        default:
            break;
    }
}

// Must run before the pump and not after it, or it would discard the changes just queued. Wheel
// turns and navigation steps are left waiting.
void Input::BeginFrame() {
    S().pointerCount = 0;
}

void Input::SetWindowSize(int width, int height) {
    // Sizes of zero or less are ignored and the last good one stays, which keeps Tilt's division
    // by the width valid.
    if (width > 0 && height > 0)
        S().window = {width, height};
}
glm::ivec2 Input::windowSize() {
    return S().window;
}

// Covers only subsystems that are already running and may be called again: open controllers are
// recognised and an open accelerometer is kept.
void Input::OpenDevices() {
    State& s = S();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    if (SDL_WasInit(SDL_INIT_SENSOR) && !s.accelerometer)
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                s.accelerometer = SDL_SensorOpen(i);
                // A sensor that fails to open leaves the pointer null, and the search goes on to
                // the next accelerometer.
                if (s.accelerometer)
                    break;
            }
}

bool Input::StartControllers() {
    // SDL counts subsystem starts, so an already running one is not started again; the single quit
    // in StopControllers then balances this start.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::InfoOnce("input-controllers", std::string("No game controllers: ") + SDL_GetError());
        return false;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    return true;
}

// The handles are closed while the subsystem still runs, since they are not valid once it has
// stopped.
void Input::StopControllers() {
    State& s = S();
    for (SDL_GameController*& c : s.controllers)
        if (c) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    ClearPad(s);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Input::controllerCount() {
    return static_cast<int>(std::count_if(S().controllers.begin(), S().controllers.end(),
                                          [](SDL_GameController* c) { return c != nullptr; }));
}

void Input::Rumble(float strength, int milliseconds) {
    // Strength is limited before the cast because a value outside 0..65535 does not fit a Uint16:
    // 0.5 gives 32767 and 3.0 gives 65535. A negative duration becomes 0 instead of a huge
    // unsigned number. Both motors get the same level.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    const auto duration = static_cast<Uint32>(std::max(0, milliseconds));
    for (SDL_GameController* c : S().controllers)
        if (c)
            SDL_GameControllerRumble(c, level, level, duration);  // a controller without motors says no
}

// Leaves nextListenerId running, so an id handed out before the reset can never remove a listener
// added after it. keyUses also runs on, as readers look for a change in it.
void Input::Reset() {
    State& s = S();
    for (SDL_GameController*& c : s.controllers)
        if (c) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    if (s.accelerometer)
        SDL_SensorClose(s.accelerometer);
    s.accelerometer = nullptr;
    std::vector<BackListener> keep;  // released outside the state, in case a listener's destructor re-enters
    keep.swap(s.backListeners);
    s.held.fill(false);
    s.downFrame.fill(-1);
    s.mouse = {0.0f, 0.0f};
    s.mouseButtons = 0;
    s.window = {1280, 720};
    s.touchCount = 0;
    s.pointerCount = 0;
    s.wheel = 0.0f;
    s.backFrame = s.backDispatched = s.startFrame = -1;
    ClearPad(s);
    s.accelX = 0.0f;
    s.dragDelta = glm::vec2(0.0f);
    s.navCount = 0;
    s.holdUntil.fill(0.0);
}

bool Input::GetKey(SDL_Scancode key) {
    return key >= 0 && key < SDL_NUM_SCANCODES && S().held[key];
}
// Tells of the press, not the hold: a key tapped and released within one pump gives true here
// while GetKey already gives false.
bool Input::GetKeyDown(SDL_Scancode key) {
    return key >= 0 && key < SDL_NUM_SCANCODES && S().downFrame[key] == Time::frameCount();
}

glm::vec2 Input::mousePosition() {
    return S().mouse;
}
bool Input::GetMouseButton(int button) {
    return (S().mouseButtons & SDL_BUTTON(button)) != 0;
}
int Input::touchCount() {
    return S().touchCount;
}
int Input::pointerEventCount() {
    return S().pointerCount;
}
// The index is not checked and must be in 0..pointerEventCount() - 1. The reference points into
// the queue, so a later push can overwrite or shift what it shows; copy the event to keep it
// longer.
const PointerInput& Input::pointerEvent(int index) {
    return S().pointer[static_cast<size_t>(index)];
}
void Input::ClearPointerEvents() {
    S().pointerCount = 0;
}
// Reading empties the sum, so a turn goes to the first caller alone. The amounts may be fractions
// of a notch.
float Input::TakeWheel() {
    const float w = S().wheel;
    S().wheel = 0.0f;
    return w;
}
void Input::InjectPointer(const PointerInput& event) {
    PushPointer(event.type, event.id, event.position);
}

bool Input::BackPressed() {
    return S().backFrame == Time::frameCount();
}
bool Input::StartPressed() {
    return S().startFrame == Time::frameCount();
}
// Stamped for the next frame like a device press, so BackPressed does not turn true in the frame
// that makes this call.
void Input::InjectBack() {
    MarkBack();
}

// Returns the id that RemoveBackListener needs. Ids only grow, which DispatchBack uses both as
// calling order and to tell new listeners from old ones.
int Input::AddBackListener(std::function<void()> listener) {
    State& s = S();
    s.backListeners.push_back({s.nextListenerId, std::move(listener)});
    return s.nextListenerId++;
}

// An unknown or already removed id does nothing.
void Input::RemoveBackListener(int id) {
    auto& l = S().backListeners;
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->id == id) {
            l.erase(it);
            return;
        }
}

void Input::DispatchBack() {
    State& s = S();
    if (!BackPressed() || s.backDispatched == Time::frameCount())
        return;
    // Set before any listener runs, so a listener that calls DispatchBack itself does not start a
    // second round.
    s.backDispatched = Time::frameCount();
    // By id, so a listener may add or remove listeners while the action is delivered.
    const int lastId = s.nextListenerId;
    // Each pass searches the list afresh for the lowest id above the last one called. With ids 1,
    // 2 and 4 and lastId 5, if listener 1 removes 2 and adds 5, the next call is 4, and 5 waits
    // for a later back action.
    int after = 0;
    for (;;) {
        const BackListener* next = nullptr;
        for (const BackListener& l : s.backListeners)
            if (l.id > after && l.id < lastId && (!next || l.id < next->id))
                next = &l;
        if (!next)
            break;
        after = next->id;
        // Called through a copy, because the listener may remove itself or add others, which would
        // destroy or move the stored function while it runs.
        std::function<void()> fn = next->fn;
        fn();
    }
}

// Leaves key untouched when it returns false. The remaining steps move up one place, so index 0 is
// always the oldest.
bool Input::TakeNav(NavKey& key) {
    State& s = S();
    if (s.navCount == 0)
        return false;
    key = s.nav[0];
    std::move(s.nav.begin() + 1, s.nav.begin() + s.navCount, s.nav.begin());
    --s.navCount;
    return true;
}

unsigned Input::keyUseCount() {
    return S().keyUses;
}

// Each side adds its own step, so opposite inputs cancel: D-pad left with the stick pushed right
// gives 0. Both axes can be set at once for a diagonal.
glm::ivec2 Input::PadDirection() {
    const State& s = S();
    glm::ivec2 d{0, 0};
    if (s.dpad[2] || s.stickX <= -kPadNavThreshold)
        d.x -= 1;
    if (s.dpad[3] || s.stickX >= kPadNavThreshold)
        d.x += 1;
    if (s.dpad[0] || s.stickY <= -kPadNavThreshold)
        d.y -= 1;
    if (s.dpad[1] || s.stickY >= kPadNavThreshold)
        d.y += 1;
    return d;
}

float Input::Axis(std::string_view name) {
    if (name == "steer") {
        const State& s = S();
        float v = 0.0f;
        if (GetKey(SDL_SCANCODE_LEFT) || GetKey(SDL_SCANCODE_A) || Holding(kLeft))
            v -= 1.0f;
        if (GetKey(SDL_SCANCODE_RIGHT) || GetKey(SDL_SCANCODE_D) || Holding(kRight))
            v += 1.0f;
        // Keys, holds and stick are added and then limited: the left key with the stick at 0.575
        // to the right gives -1 + 0.5 = -0.5, and both keys together leave the stick alone in
        // charge.
        v += PastDeadZone(s.stickX);
        return std::clamp(v, -1.0f, 1.0f);
    }
    if (name == "throttle")
        return Throttle();
    if (name == "brake")
        return Brake();
    if (name == "tilt")
        return Tilt();
    return 0.0f;
}

// A key or hold means full throttle and overrides a partly pulled trigger; otherwise the trigger's
// travel is passed on without a dead zone.
float Input::Throttle() {
    if (GetKey(SDL_SCANCODE_UP) || GetKey(SDL_SCANCODE_W) || Holding(kThrottle))
        return 1.0f;
    return std::clamp(S().triggerRight, 0.0f, 1.0f);
}

float Input::Brake() {
    if (GetKey(SDL_SCANCODE_DOWN) || GetKey(SDL_SCANCODE_S) || Holding(kBrake))
        return 1.0f;
    return std::clamp(S().triggerLeft, 0.0f, 1.0f);
}

float Input::Tilt() {
    const State& s = S();
    // One g sideways is full tilt, so about 4.9 m/s² gives 0.5.
    if (s.accelerometer)
        return std::clamp(s.accelX / SDL_STANDARD_GRAVITY, -1.0f, 1.0f);
    // Maps the window's width to -1..1: x 960 of 1280 gives 0.5, the middle 0 and the left edge
    // -1. The clamp covers a mouse position outside the window.
    return std::clamp(s.mouse.x / static_cast<float>(s.window.x) * 2.0f - 1.0f, -1.0f, 1.0f);
}

glm::vec2 Input::RightStick() {
    const glm::vec2 v = S().rightStick;
    // Compares squared lengths and so needs no root: (0.1, 0.1) gives 0.02, below 0.0225, and
    // counts as centred, while (0.12, 0.12) gives 0.0288 and is returned unscaled although each
    // axis alone is under 0.15.
    return glm::dot(v, v) > kStickDeadZone * kStickDeadZone ? v : glm::vec2(0.0f);
}
// The value stays until a right stick event or ClearPad replaces it, so a caller has to set it
// back to zero to let go.
void Input::InjectRightStick(glm::vec2 value) {
    S().rightStick = glm::clamp(value, glm::vec2(-1.0f), glm::vec2(1.0f));
}
glm::vec2 Input::dragDelta() {
    return S().dragDelta;
}
void Input::SetDragDelta(glm::vec2 delta) {
    S().dragDelta = delta;
}

bool Input::hasAccelerometer() {
    return S().accelerometer != nullptr;
}

bool Input::Hold(std::string_view action, float seconds) {
    HoldAction a;
    if (action == "throttle")
        a = kThrottle;
    else if (action == "brake")
        a = kBrake;
    else if (action == "left")
        a = kLeft;
    else if (action == "right")
        a = kRight;
    else
        return false;
    // A new hold replaces the running one, even with an earlier end, so holding for 0 seconds
    // releases the action. Negative times count as 0.
    S().holdUntil[a] = Time::timeAsDouble() + std::max(0.0f, seconds);
    return true;
}

}  // namespace engine
