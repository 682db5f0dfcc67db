#pragma once
/// Keyboard, mouse, touch, game controllers and tilt, fed from SDL events by whoever pumps them, plus the
/// virtual driving actions and the automation holds.
///
/// "Pressed this frame" means: the event arrived before the frame that is running now began (events are
/// pumped between frames), so it needs no per-frame reset and works headless, where nothing pumps SDL at all.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <string_view>

namespace engine {

/// One pointer change for the UI: the mouse (id kMouseId) or a finger, in window pixels (y down).
struct PointerInput {
    enum class Type : std::uint8_t { Down, Move, Up };
    Type type = Type::Move;
    std::int64_t id = 0;
    glm::vec2 position{0.0f};
};

/// A step of keyboard or controller navigation through the UI's controls.
enum class NavKey : std::uint8_t { Up, Down, Left, Right, Next, Previous, Submit };

class Input {
public:
    static constexpr std::int64_t kMouseId = -1;
    static constexpr int kMaxPointerEvents =
        64;  ///< pointer changes kept between two frames; older ones are dropped

    // ---- feeding
    /// Called for every SDL event by the window's event pump.
    static void HandleSdlEvent(const SDL_Event& event);
    /// Called before each pump: forgets pointer changes nobody took.
    static void BeginFrame();
    /// Window size in pixels, for finger positions (SDL gives them 0..1) and the mouse tilt.
    static void SetWindowSize(int width, int height);
    static glm::ivec2 windowSize();
    /// Opens every game controller and the first accelerometer already attached (after SDL_Init).
    static void OpenDevices();
    /// Starts SDL's game-controller subsystem (SDL reads SDL_GAMECONTROLLERCONFIG and its own database then)
    /// and opens what is attached; later ones open and close as their events are pumped. False when SDL
    /// cannot start it (logged once); the game then runs without controllers.
    static bool StartControllers();
    /// Closes every controller and stops the subsystem again.
    static void StopControllers();
    /// How many game controllers are open.
    static int controllerCount();
    /// Shakes every open controller that can (0..1 strength, for `milliseconds`); nothing without one.
    static void Rumble(float strength, int milliseconds);
    /// Back to nothing held, no devices, no listeners (tests).
    static void Reset();

    // ---- keyboard
    static bool GetKey(SDL_Scancode key);      ///< held now
    static bool GetKeyDown(SDL_Scancode key);  ///< went down before this frame began

    // ---- mouse and touch
    static glm::vec2 mousePosition();        ///< window pixels, y down
    static bool GetMouseButton(int button);  ///< SDL_BUTTON_LEFT ...
    static int touchCount();
    /// Pointer changes since the last frame, oldest first; readable through the frame, cleared when it ends.
    static int pointerEventCount();
    static const PointerInput& pointerEvent(int index);
    static void ClearPointerEvents();
    /// Mouse wheel turns since the last take (positive = away from the player).
    static float TakeWheel();
    /// Adds a pointer change as if it came from the device (automation, tests).
    static void InjectPointer(const PointerInput& event);

    // ---- the device back action (Escape, Android back, controller B)
    /// True during the frame after the back action happened.
    static bool BackPressed();
    /// Triggers the back action as if from a device (automation).
    static void InjectBack();
    /// True during the frame after a game controller's Start button went down (the pause button of games).
    static bool StartPressed();
    /// Listeners of the back action, called by the UI system once in the frame after it happened.
    static int AddBackListener(std::function<void()> listener);
    static void RemoveBackListener(int id);
    /// Calls the back listeners if the back action happened for this frame (once per frame).
    static void DispatchBack();

    // ---- UI navigation (the UI's focus reads these)
    /// Takes the oldest navigation step since the last take: the arrow keys, Tab and Shift+Tab, Enter and
    /// Space, a controller's A. Keys held down repeat as the system repeats them (Enter and Space do not).
    /// False when none is waiting. At most kMaxNavKeys wait; older ones are dropped.
    static bool TakeNav(NavKey& key);
    static constexpr int kMaxNavKeys = 32;
    /// Where a controller's D-pad or left stick (past half its travel) points now: x -1 left .. 1 right,
    /// y -1 up .. 1 down, each 0 when centred. The UI repeats a held direction itself.
    static glm::ivec2 PadDirection();
    /// Counts key presses and controller use (a button, or a stick or trigger pushed past half way): the UI
    /// shows its focus ring once this moves after a touch or a click.
    static unsigned keyUseCount();

    // ---- driving actions
    /// "steer" (-1 left .. 1 right), "throttle" and "brake" (0..1), "tilt" (-1..1); 0 for an unknown name.
    static float Axis(std::string_view name);
    static float Throttle();
    static float Brake();
    /// Accelerometer sideways tilt when a sensor is present, else the mouse's horizontal place in the window.
    static float Tilt();
    static bool hasAccelerometer();
    /// A controller's right stick, -1..1 on each axis (x right, y up), 0 inside the dead zone.
    static glm::vec2 RightStick();
    /// Sets the right stick as if a controller moved it (tests, automation).
    static void InjectRightStick(glm::vec2 value);
    /// The movement of the pointer drag the UI is delivering right now (canvas units, y up), else 0. The
    /// event system sets it around each drag event.
    static glm::vec2 dragDelta();
    static void SetDragDelta(glm::vec2 delta);
    /// Holds a driving action ("throttle", "brake", "left", "right") for `seconds` of scaled game time;
    /// false for an unknown action.
    static bool Hold(std::string_view action, float seconds);
};

}  // namespace engine
