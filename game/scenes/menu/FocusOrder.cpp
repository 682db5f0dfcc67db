#include "game/scenes/menu/FocusOrder.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Focus.h"
#include "game/core/Save.h"

namespace game {

namespace {

using engine::GameObject;

GameObject* Descendant(GameObject& root, std::string_view name) {
    for (engine::Transform* child : root.transform().children()) {
        GameObject& o = child->gameObject();
        if (o.name() == name)
            return &o;
        if (GameObject* found = Descendant(o, name))
            return found;
    }
    return nullptr;
}

engine::FocusHint& HintOn(GameObject& o) {
    auto* hint = o.GetComponent<engine::FocusHint>();
    return hint ? *hint : o.AddComponent<engine::FocusHint>();
}

// Marks the named control under `panel` (or under the canvas) as its screen's first.
void First(GameObject& canvas, std::string_view panel, std::string_view control) {
    GameObject* under = panel.empty() ? &canvas : Descendant(canvas, panel);
    if (!under)
        return;
    if (GameObject* o = Descendant(*under, control))
        HintOn(*o).first = true;
}

}  // namespace

void SetMenuFocus(GameObject& canvas) {
    First(canvas, "rules_panel", "accept_button");
    // The language panel starts on the language in use (the system's, at a first start).
    First(canvas, "language_panel", Save::save.language == 0 ? "ru_button" : "eng_button");
    First(canvas, "main_panel", "play_button");
    First(canvas, "setting_panel", "language_button");
    // The garage's main action, whichever of the two its car shows; the map choice's likewise.
    First(canvas, "garage_panel", "play");
    First(canvas, "garage_panel", "buy_button");
    First(canvas, "choseMap_panel", "chose_button");
    First(canvas, "choseMap_panel", "buy_button");
    // The map strip's bar only follows the cards; the browse arrows choose the map.
    if (GameObject* panel = Descendant(canvas, "choseMap_panel"))
        if (GameObject* bar = Descendant(*panel, "scrollbar"))
            HintOn(*bar).skip = true;
    // The overlays start on the answer that changes nothing.
    First(canvas, "exit_panel", "exit_no");
    First(canvas, "rate_panel", "later_button");
    First(canvas, "data_panel", "data_close");
    First(canvas, "addReward_panel", "reward_ok");
    // The daily cells: the rewards' own code marks the day to collect.
    for (char day = '0'; day < '7'; ++day)
        if (GameObject* cell = Descendant(canvas, std::string("day_") + day))
            HintOn(*cell);
}

void SetDrivingFocus(GameObject& canvas) {
    if (GameObject* buttons = Descendant(canvas, "button"))
        buttons->AddComponent<engine::FocusGroup>().arrows = false;
    First(canvas, "pause_panel", "resume_button");
    First(canvas, "restart_panel", "restart_no_button");
    First(canvas, "exit_panel", "exit_no_button");
    First(canvas, "endGame_panel", "next_button");
}

}  // namespace game
