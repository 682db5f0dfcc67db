#include "engine/vehicle/controls/MobileControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/vehicle/VehicleManager.h"

namespace engine {

namespace {

// The control types by their numbers (the vehicle package's MobileControlType and the game's stored mode).
constexpr int kTilt = 0, kJoystick = 1, kSteeringWheel = 2, kButtons = 3;

float AngleOf(glm::vec2 v) {
    return std::atan2(v.y, v.x) * 57.29577951308232f;
}

// Shortest signed turn from a to b, in degrees.
float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return d;
}

}  // namespace

int MobileControls::type() const {
    return typeSource ? typeSource() : static_cast<int>(VehicleManager::mobileControlType());
}

bool MobileControls::visible() const {
    // With no player's car (after a crash) there is nothing to drive.
    return visibleSource
               ? visibleSource()
               : VehicleManager::mobileControls() && VehicleManager::ActivePlayerVehicle() != nullptr;
}

void MobileControls::OnEnable() {
    active_ = this;
}

void MobileControls::OnDisable() {
    if (active_ == this)
        active_ = nullptr;
    for (Touch& t : touches_) t = Touch{};
    Recompute();
}

glm::vec2 MobileControls::WindowToCanvas(glm::vec2 pixels, glm::vec2 window) const {
    if (window.x <= 0.0f || window.y <= 0.0f)
        return pixels;
    // The UI's scale: the whole reference area fits (engine::Canvas's Shrink).
    const float scale = std::min(window.x / referenceResolution.x, window.y / referenceResolution.y);
    return {pixels.x / scale, (window.y - pixels.y) / scale};
}

MobileControls::Role MobileControls::RoleAt(glm::vec2 p) const {
    if (GasPedalNow().Contains(p))
        return Role::Gas;
    if (BrakePedalNow().Contains(p))
        return Role::Brake;
    switch (type()) {
        case kJoystick:
            return glm::length(p - stickCentre) <= stickRadius * 1.3f ? Role::Stick : Role::None;
        case kSteeringWheel:
            return glm::length(p - wheelCentre) <= wheelRadius ? Role::Wheel : Role::None;
        case kButtons:
            if (leftButton.Contains(p))
                return Role::Left;
            if (rightButton.Contains(p))
                return Role::Right;
            return Role::None;
        case kTilt:
        default:
            return Role::None;
    }
}

void MobileControls::Pointer(std::int64_t id, int kind, glm::vec2 p) {
    if (!visible())
        return;
    Touch* touch = nullptr;
    for (Touch& t : touches_)
        if (t.used && t.id == id)
            touch = &t;
    if (kind == 0) {
        if (!touch)
            for (Touch& t : touches_)
                if (!t.used) {
                    touch = &t;
                    break;
                }
        if (!touch)
            return;  // more fingers than the controls follow
        *touch = Touch{id, RoleAt(p), p, AngleOf(p - wheelCentre), true};
    } else if (touch) {
        if (kind == 2) {
            *touch = Touch{};
        } else {
            if (touch->role == Role::Wheel) {
                const float angle = AngleOf(p - wheelCentre);
                // Dragging clockwise on screen (a falling angle) turns the wheel right.
                wheelDegrees_ = std::clamp(wheelDegrees_ - DeltaAngle(touch->lastAngle, angle),
                                           -kWheelMaxDegrees, kWheelMaxDegrees);
                touch->lastAngle = angle;
            }
            touch->point = p;
        }
    }
    Recompute();
}

void MobileControls::Recompute() {
    left_ = right_ = gas_ = brakeHeld_ = wheelHeld_ = false;
    knob_ = glm::vec2(0.0f);
    for (const Touch& t : touches_) {
        if (!t.used)
            continue;
        switch (t.role) {
            case Role::Stick: {
                glm::vec2 d = t.point - stickCentre;
                const float len = glm::length(d);
                if (len > stickRadius)
                    d *= stickRadius / len;
                knob_ = d;
                break;
            }
            case Role::Wheel:
                wheelHeld_ = true;
                break;
            case Role::Left:
                left_ = true;
                break;
            case Role::Right:
                right_ = true;
                break;
            case Role::Gas:
                gas_ = true;
                break;
            case Role::Brake:
                brakeHeld_ = true;
                break;
            case Role::None:
                break;
        }
    }
    const int mode = type();
    steer_ = 0.0f;
    throttle_ = gas_ ? 1.0f : 0.0f;
    brake_ = brakeHeld_ ? 1.0f : 0.0f;
    if (!visible()) {
        throttle_ = brake_ = 0.0f;
        return;
    }
    switch (mode) {
        case kJoystick:
            steer_ = knob_.x / stickRadius;
            // Pushing the stick forward or back also works the pedals.
            throttle_ = std::max(throttle_, std::clamp(knob_.y / stickRadius, 0.0f, 1.0f));
            brake_ = std::max(brake_, std::clamp(-knob_.y / stickRadius, 0.0f, 1.0f));
            break;
        case kSteeringWheel:
            steer_ = wheelDegrees_ / kWheelMaxDegrees;
            break;
        case kButtons:
            steer_ = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
            break;
        case kTilt:
        default:
            // Without a sensor the tilt is the mouse's place across the window: only once the mouse has moved
            // over it (a headless run's mouse sits in a corner and would steer hard left).
            if (Input::hasAccelerometer() || mouseSeen_)
                steer_ = std::clamp(Input::Tilt() / kTiltFullSteer, -1.0f, 1.0f);
            break;
    }
    steer_ = std::clamp(steer_, -1.0f, 1.0f);
}

void MobileControls::Update() {
    const glm::vec2 window(Input::windowSize());
    if (window.x > 0.0f && window.y > 0.0f)
        canvasWidth = WindowToCanvas({window.x, 0.0f}, window).x;
    for (int i = 0; i < Input::pointerEventCount(); ++i) {
        const PointerInput& e = Input::pointerEvent(i);
        if (e.id == Input::kMouseId)
            mouseSeen_ = true;
        Pointer(e.id, static_cast<int>(e.type), WindowToCanvas(e.position, window));
    }
    // A wheel let go springs back to the centre.
    if (!wheelHeld_ && wheelDegrees_ != 0.0f) {
        const float step = kWheelReturnDegrees * Time::unscaledDeltaTime();
        wheelDegrees_ = wheelDegrees_ > 0.0f ? std::max(0.0f, wheelDegrees_ - step)
                                             : std::min(0.0f, wheelDegrees_ + step);
    }
    Recompute();
}

}  // namespace engine
