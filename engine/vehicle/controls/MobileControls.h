#pragma once
/// The on-screen driving controls of the four mobile control types, worked with the mouse or fingers:
///   0 tilt: the device's tilt steers (the mouse's place across the window without a sensor), pedals on the
///   right; 1 joystick: a stick at the bottom left steers, pedals on the right; 2 steering wheel: a wheel at
///   the bottom left turned by dragging, springing back when let go, pedals right; 3 buttons: left and right
///   arrows at the bottom left, pedals on the right.
/// Layout is in canvas units of a 1920x1080 reference (origin bottom left, y up): the stick, the wheel and
/// the arrows keep their distance from the left edge, the pedals theirs from the right edge, so a wider or a
/// squarer screen keeps the pedals clear of the speedometer in the bottom-right corner. What the controls
/// give is read by the player vehicle beside the keyboard and controllers.

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"
#include "engine/vehicle/MobileControlType.h"

namespace engine {

class MobileControls : public Component {
public:
    static constexpr int kMaxPointers = 4;
    static constexpr float kWheelMaxDegrees = 120.0f;     ///< wheel turn giving full steer
    static constexpr float kWheelReturnDegrees = 400.0f;  ///< per second, back to centre when let go
    static constexpr float kTiltFullSteer = 0.6f;         ///< tilt (-1..1) that gives full steer

    /// Where the current control type comes from; unset reads the vehicle package's global setting.
    std::function<int()> typeSource;
    /// Whether the controls are shown and read at all; unset follows the package's mobile-controls switch
    /// while there is a player's car to drive.
    std::function<bool()> visibleSource;

    // ---- layout (canvas units)
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    glm::vec2 stickCentre{260.0f, 250.0f};
    float stickRadius = 140.0f;
    glm::vec2 wheelCentre{280.0f, 270.0f};
    float wheelRadius = 180.0f;
    UiRect leftButton{{60.0f, 60.0f}, {300.0f, 300.0f}};
    UiRect rightButton{{340.0f, 60.0f}, {580.0f, 300.0f}};
    UiRect brakePedal{{1070.0f, 40.0f}, {1230.0f, 260.0f}};  // left of the speedometer's corner
    UiRect gasPedal{{1250.0f, 40.0f}, {1400.0f, 310.0f}};
    /// The width of the canvas the controls are on (the reference width until they are under one).
    float canvasWidth = 1920.0f;
    /// The pedals where they are on the current canvas: as laid out at the reference width, moved with the
    /// right edge.
    UiRect BrakePedalNow() const { return WithRightEdge(brakePedal); }
    UiRect GasPedalNow() const { return WithRightEdge(gasPedal); }

    // ---- what the controls give this frame
    float steer() const { return steer_; }        ///< -1 left .. 1 right
    float throttle() const { return throttle_; }  ///< 0..1
    float brake() const { return brake_; }        ///< 0..1
    /// The controls being shown, or nullptr: the player vehicle reads them through this.
    static MobileControls* active() { return active_; }

    // ---- state for drawing
    int type() const;
    bool visible() const;
    glm::vec2 knobOffset() const { return knob_; }  ///< stick knob from its centre
    float wheelDegrees() const { return wheelDegrees_; }
    bool leftHeld() const { return left_; }
    bool rightHeld() const { return right_; }
    bool gasHeld() const { return gas_; }
    bool brakeHeld() const { return brakeHeld_; }

    /// A pointer change in canvas units (the frame feeds window pixels through Input; tests call this).
    void Pointer(std::int64_t id, int kind, glm::vec2 canvasPoint);  ///< kind: 0 down, 1 move, 2 up
    /// Window pixels (y down) to canvas units for a window of `window` pixels, scaled as the UI's canvas
    /// scales: by the smaller of the width and height factors.
    glm::vec2 WindowToCanvas(glm::vec2 pixels, glm::vec2 window) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Role : std::uint8_t { None, Stick, Wheel, Left, Right, Gas, Brake };
    struct Touch {
        std::int64_t id = 0;
        Role role = Role::None;
        glm::vec2 point{0.0f};
        float lastAngle = 0.0f;
        bool used = false;
    };
    Role RoleAt(glm::vec2 p) const;
    UiRect WithRightEdge(const UiRect& r) const {
        const glm::vec2 shift{canvasWidth - referenceResolution.x, 0.0f};
        return {r.min + shift, r.max + shift};
    }
    void Recompute();

    static inline MobileControls* active_ = nullptr;
    Touch touches_[kMaxPointers];
    glm::vec2 knob_{0.0f};
    float wheelDegrees_ = 0.0f;
    float steer_ = 0.0f, throttle_ = 0.0f, brake_ = 0.0f;
    bool left_ = false, right_ = false, gas_ = false, brakeHeld_ = false, wheelHeld_ = false;
    bool mouseSeen_ = false;
};

}  // namespace engine
