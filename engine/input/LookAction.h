#pragma once
/// The look action: a 2-D value that turns a view. While a pointer drag is being delivered it is the
/// pointer's movement (canvas units, y up); otherwise a controller's right stick, scaled to kStickUnits
/// a frame at full deflection. A component makes its own and switches it on and off with itself; switched
/// off it reads 0.
///
///     void OnEnable() override { look.Enable(); }
///     void OnDrag(engine::PointerEventData&) override { Turn(look.ReadValue()); }

#include <glm/vec2.hpp>

namespace engine {

class LookAction {
public:
    /// What a fully deflected stick reads as: about a sixth of the screen's height of drag per frame.
    static constexpr float kStickUnits = 12.0f;

    void Enable() { enabled_ = true; }
    void Disable() { enabled_ = false; }
    bool enabled() const { return enabled_; }
    glm::vec2 ReadValue() const;
    /// True while the value comes from a pointer drag rather than the stick.
    bool FromPointer() const;

private:
    bool enabled_ = false;
};

}  // namespace engine
