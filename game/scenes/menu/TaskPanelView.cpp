// The task panel: eight rows stacked in their order (collectable first, finished last), each with an icon for
// what it counts, the description, a progress bar with "n/target", the reward with a coin and the status
// control, green when a level is due.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/VerticalLayout.h"
#include "game/core/TaskList_Excel.h"
#include "game/menu/MenuPanel.h"
#include "game/menu/Task.h"
#include "game/menu/TaskPanel.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/menu/ProgressionPanels.h"

namespace game {

using engine::GameObject;
using namespace menuui;

namespace {

using Align = engine::Text::Alignment;

// Active rows are light (their texts read in black), finished rows dark (white).
void RegisterTaskSprites() {
    const auto panel = [](const char* name, glm::vec4 fill, float radius) {
        engine::Sprite s;
        s.name = name;
        s.kind = engine::Sprite::Kind::Panel;
        s.fill = fill;
        s.radius = radius;
        engine::SpriteLibrary::Add(s);
    };
    panel("task_active", Hex(0xE9EDF4), 14.0f);
    panel("task_noActive", Hex(0x2A3346, 0.9f), 14.0f);
    panel("task_done", Hex(0x2FBF71), 12.0f);
    panel("task_noDone", Hex(0xC9D1DE), 12.0f);
    panel("task_addReward", Hex(0x3B465C), 12.0f);
}

// What each task counts, as an icon.
const char* TaskIcon(int id) {
    switch (id) {
        case 4:
            return "arrow_up";
        case 5:
            return "star";
        case 6:
            return "car";
        case 7:
            return "trophy";
        default:
            return "map_pin";
    }
}

}  // namespace

Task& BuildTaskPanel(GameObject& canvas, MenuPanel& menu, GameObject& badgeHost) {
    RegisterTaskSprites();
    GameObject& card =
        FullPanel(canvas, "task_panel", "Task_Title", [&menu] { menu.Back(); }, {1560.0f, 760.0f});
    card.GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.0f, -110.0f});
    menu.task_panel = &card;
    // The list hears the tasks' progress whatever panel is open (a car bought in the garage counts), so its
    // badges are always current.
    Task& tasks = GameObject::Create("Task", &canvas.transform()).AddComponent<Task>();

    GameObject& list = Box(card, "task_list", kTop, {0.0f, -116.0f}, {1480.0f, 630.0f});
    engine::VerticalLayout& layout = list.AddComponent<engine::VerticalLayout>();
    layout.spacing = 6.0f;
    const TaskList_Excel& table = TaskList_Excel::Table();
    for (int id = 0; id < TaskList_Excel::kTasks; ++id) {
        const std::string index = std::to_string(id);
        GameObject& row = Box(list, "task_row_" + index, kTop, {0.0f, 0.0f}, {1480.0f, 72.0f});
        TaskPanel& panel = row.AddComponent<TaskPanel>();
        panel.id = id;
        panel.reward = table.task[static_cast<size_t>(id)].reward;
        panel.targetCount = table.task[static_cast<size_t>(id)].targetCount;
        panel.done = "task_done";
        panel.noDone = "task_noDone";
        panel.addReward = "task_addReward";
        panel.activePanel = "task_active";
        panel.noActivePanel = "task_noActive";
        panel.panel_img = &AddImage(row, "task_active");
        panel.panel_img->raycastTarget = false;

        GameObject& icon = Box(row, "icon", kLeft, {14.0f, 0.0f}, {56.0f, 56.0f});
        AddImage(icon, "circle", Hex(0x101828)).raycastTarget = false;
        Icon(icon, "glyph", kCenter, {0.0f, 0.0f}, 34.0f, TaskIcon(id), kOrange);
        GameObject& info = Box(row, "info_t", kLeft, {90.0f, 0.0f}, {640.0f, 60.0f});
        panel.info_t = &AddLiteral(info, "", {kBodySize, true, kBlack, Align::MiddleLeft});

        // The way to the current level's target.
        GameObject& bar = Box(row, "progress", kLeft, {750.0f, 0.0f}, {215.0f, 16.0f});
        AddImage(bar, "pill", Hex(0x101828, 0.25f)).raycastTarget = false;
        GameObject& fill = Fill(bar, "progress_img");
        engine::Image& fillImage = AddImage(fill, "pill", kOrange);
        fillImage.raycastTarget = false;
        fillImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
        panel.progress_img = &fillImage;

        // The reward's label carries its coin, so that both go when the task is finished.
        GameObject& reward = Box(row, "reward_t", kRight, {-290.0f, 0.0f}, {150.0f, 60.0f});
        panel.reward_t = &AddLiteral(reward, "0", {kBodySize, true, kBlack, Align::MiddleLeft});
        Icon(reward, "coin_icon", kLeft, {-48.0f, 0.0f}, 40.0f, "coin",
             Hex(0xFFC53D));  // just before the amount

        GameObject& status = Box(row, "status_img", kRight, {-14.0f, 0.0f}, {250.0f, 58.0f});
        panel.status_img = &AddImage(status, "task_noDone");
        AddButton(status, [&panel] { panel.AddReward(); });
        GameObject& statusText = Fill(status, "status_t");
        panel.status_t = &AddLiteral(statusText, "", {kBodySize - 2.0f, true, kBlack, Align::MiddleCenter});
        panel.status_t->SetWrap(false);
        tasks.task.push_back(&panel);
    }

    // The count of levels waiting, on the main page's tile and on the tab.
    GameObject& badge = Box(badgeHost, "task_badge", kTopRight, {10.0f, 10.0f}, {46.0f, 46.0f});
    AddImage(badge, "circle", kRed).raycastTarget = false;
    tasks.countReward_t =
        &AddLiteral(Fill(badge, "countReward_t"), "0", {24.0f, true, kWhite, Align::MiddleCenter});
    badge.SetActive(false);
    return tasks;
}

}  // namespace game
