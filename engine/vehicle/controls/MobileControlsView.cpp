/*
 * Builds one UI object for each on-screen control and keeps it matched to the MobileControls on
 * the same object. Awake reads the layout once and creates the parts for every control type, so a
 * change of type needs no rebuilding. LateUpdate then picks which parts show, how opaque they are,
 * and where the knob and wheel stand. Nothing here feeds back into the driving input.
 */
#include "engine/vehicle/controls/MobileControlsView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/controls/MobileControls.h"

namespace engine {

namespace {
// These must match the numbers MobileControls::type() returns. Tilt, 0, needs no name because it
// shows the pedals alone.
constexpr int kJoystick = 1, kSteeringWheel = 2, kButtons = 3;

glm::vec2 Size(const UiRect& r) {
    return r.max - r.min;
}
}  // namespace

// Fills parts_ and images_ at the same index, which is why LateUpdate tests only parts_ before
// using both.
GameObject& MobileControlsView::Make(Part part, const char* name, const char* sprite) {
    GameObject& o = GameObject::Create(name, &transform());
    o.AddComponent<RectTransform>();
    Image& image = o.AddComponent<Image>();
    image.SetSprite(sprite);
    image.raycastTarget = false;  // the controls read pointers themselves
    image.SetPreserveAspect(true);
    parts_[part] = &o;
    images_[part] = &image;
    return o;
}

void MobileControlsView::Awake() {
    controls_ = gameObject().GetComponent<MobileControls>();
    // Without controls parts_ stays empty, and LateUpdate returns early on the same null.
    if (!controls_)
        return;
    const MobileControls& c = *controls_;
    // Placed by their centres in canvas units from the bottom-left corner, as the controls measure them.
    auto place = [](GameObject& o, glm::vec2 centre, glm::vec2 size) {
        RectTransform& rt = *o.GetComponent<RectTransform>();
        rt.Place({0.0f, 0.0f}, centre, size);
        rt.SetPivot({0.5f, 0.5f});
    };
    place(Make(kStickBase, "stick_base", "circle"), c.stickCentre, glm::vec2(2.0f * c.stickRadius));
    place(Make(kStickKnob, "stick_knob", "circle"), c.stickCentre, glm::vec2(0.8f * c.stickRadius));
    place(Make(kWheel, "steering_wheel", "icon_steering_wheel"), c.wheelCentre,
          glm::vec2(2.0f * c.wheelRadius));
    place(Make(kLeft, "left_arrow", "icon_arrow_left"), c.leftButton.center(), Size(c.leftButton));
    place(Make(kRight, "right_arrow", "icon_arrow_right"), c.rightButton.center(), Size(c.rightButton));
    // The pedals hang from the bottom-right corner, as far from it as at the reference width.
    auto placeRight = [&](GameObject& o, const UiRect& r) {
        RectTransform& rt = *o.GetComponent<RectTransform>();
        // The gas pedal's centre (1325, 175) becomes (-595, 175) from the right corner; on a
        // canvas 2400 wide that is x 1805, the same place GasPedalNow() gives for touches.
        rt.Place({1.0f, 0.0f}, r.center() - glm::vec2(c.referenceResolution.x, 0.0f), Size(r));
        rt.SetPivot({0.5f, 0.5f});
    };
    placeRight(Make(kBrake, "brake_pedal", "pill"), c.brakePedal);
    placeRight(Make(kGas, "gas_pedal", "pill"), c.gasPedal);
    // Undoes what Make set, so the pill fills the whole touch rectangle, 160 by 220 for the brake.
    images_[kBrake]->SetPreserveAspect(false);
    images_[kGas]->SetPreserveAspect(false);
    // The pedals say what they do: down for the brake, up for the gas.
    for (const auto& [part, icon] :
         {std::pair{kBrake, "icon_arrow_down"}, std::pair{kGas, "icon_arrow_up"}}) {
        GameObject& mark = GameObject::Create("icon", &parts_[part]->transform());
        RectTransform& rt = mark.AddComponent<RectTransform>();
        // With no size delta the anchors alone set the size: 60% by 40% of the pedal, 90 by 108 on
        // the gas.
        rt.SetAnchorMin({0.2f, 0.3f});
        rt.SetAnchorMax({0.8f, 0.7f});
        rt.SetSizeDelta({0.0f, 0.0f});
        Image& image = mark.AddComponent<Image>();
        image.SetSprite(icon);
        image.SetColor({0.1f, 0.12f, 0.18f, 0.75f});
        image.raycastTarget = false;
        image.SetPreserveAspect(true);
    }
}

void MobileControlsView::LateUpdate() {
    if (!controls_)
        return;
    const MobileControls& c = *controls_;
    const bool on = c.visible();
    const int type = c.type();
    // Both tables are indexed by Part, so their order must follow the enum.
    const bool shown[kPartCount] = {type == kJoystick,
                                    type == kJoystick,
                                    type == kSteeringWheel,
                                    type == kButtons,
                                    type == kButtons,
                                    true,
                                    true};
    const bool held[kPartCount] = {
        false,      c.knobOffset() != glm::vec2(0.0f), false, c.leftHeld(), c.rightHeld(), c.brakeHeld(),
        c.gasHeld()};
    for (int p = 0; p < kPartCount; ++p) {
        if (!parts_[p])
            continue;
        if (parts_[p]->activeSelf() != (on && shown[p]))
            parts_[p]->SetActive(on && shown[p]);
        images_[p]->SetAlpha(held[p] ? kHeldAlpha : kIdleAlpha);
    }
    // The offset is at most stickRadius long, so the knob's centre never passes the base's rim.
    if (parts_[kStickKnob])
        parts_[kStickKnob]->GetComponent<RectTransform>()->SetAnchoredPosition(c.stickCentre +
                                                                               c.knobOffset());
    // On screen a positive turn is counter-clockwise; the wheel turned right turns clockwise.
    if (parts_[kWheel])
        parts_[kWheel]->transform().SetLocalEulerAngles({0.0f, 0.0f, -c.wheelDegrees()});
}

}  // namespace engine
