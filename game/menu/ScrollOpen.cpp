/*
 * Schedules a delayed scroll bar reset each time the component is enabled; without a `Scrollbar`
 * on the same object the reset does nothing.
 */
#include "game/menu/ScrollOpen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Scrollbar.h"

namespace game {

namespace {
constexpr float kCheckDelaySeconds = 0.01f;  // after the list has laid itself out
}

void ScrollOpen::Awake() {
    scrollBar = gameObject().GetComponent<engine::Scrollbar>();
}

void ScrollOpen::OnEnable() {
    Invoke("Check", kCheckDelaySeconds, [this] { Check(); });
}

void ScrollOpen::Check() {
    if (scrollBar)
        scrollBar->SetValue(horizontal ? 0.0f : 1.0f);
}

}  // namespace game
