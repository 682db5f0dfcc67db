#include "game/menu/TaskPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Text.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/Wallet.h"

namespace game {

namespace {

constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The row's record; a list shorter than the task id reads as a task not yet started.
TaskSave Record(int id) {
    if (id < 0 || static_cast<size_t>(id) >= Save::save.task.size())
        return {};
    return Save::save.task[static_cast<size_t>(id)];
}

// The bar is the fill's parent; both go with a finished task.
void ShowBar(engine::Image* fill, bool visible) {
    engine::Transform* bar = fill->transform().parent();
    (bar ? bar->gameObject() : fill->gameObject()).SetActive(visible);
}

}  // namespace

void TaskPanel::OnEnable() {
    // Rows are enabled together when the panel opens, in an order of the platform's choosing; moving them
    // here would undo the order the list set.
    Refresh(false);
}

bool TaskPanel::Refresh(bool move) {
    const TaskSave t = Record(id);
    bool collectable = false;
    if (t.lv >= 0 && t.lv < kFinished) {
        const size_t lv = static_cast<size_t>(t.lv);
        const int target = targetCount[lv];
        collectable = t.progress >= target;
        if (status_img) {
            status_img->SetSprite(collectable ? done : noDone);
            status_img->raycastTarget = collectable;  // touches only while the level is due
        }
        if (status_t) {
            status_t->SetText(collectable ? engine::LocalizationTable::Get("UI_AddTaskReward")
                                          : engine::text::Int(t.progress) + "/" + engine::text::Int(target));
            status_t->SetColor(kBlack);
        }
        if (collectable && move)
            transform().SetAsFirstSibling();
        if (panel_img)
            panel_img->SetSprite(activePanel);
        if (info_t)
            info_t->SetColor(kBlack);
        if (reward_t) {
            reward_t->gameObject().SetActive(true);
            reward_t->SetText(engine::text::Int(reward[lv]));
        }
        if (progress_img) {
            ShowBar(progress_img, true);
            progress_img->SetFillAmount(
                target > 0 ? static_cast<float>(t.progress) / static_cast<float>(target) : 1.0f);
        }
    } else {
        if (status_img) {
            status_img->SetSprite(addReward);
            status_img->raycastTarget = false;
        }
        if (status_t) {
            status_t->SetText(engine::LocalizationTable::Get("UI_OkTaskReward"));
            status_t->SetColor(kWhite);
        }
        if (panel_img)
            panel_img->SetSprite(noActivePanel);
        if (info_t)
            info_t->SetColor(kWhite);
        if (move)
            transform().SetAsLastSibling();
        if (reward_t)
            reward_t->gameObject().SetActive(false);
        if (progress_img)
            ShowBar(progress_img, false);
    }
    if (info_t)
        info_t->SetText(engine::LocalizationTable::Get("Quest_" + std::to_string(id)));
    return collectable;
}

void TaskPanel::AddReward() {
    if (id < 0 || static_cast<size_t>(id) >= Save::save.task.size())
        return;
    TaskSave& t = Save::save.task[static_cast<size_t>(id)];
    // The control only takes touches while a level is due; a press that slips through pays nothing.
    if (t.lv < 0 || t.lv >= kFinished || t.progress < targetCount[static_cast<size_t>(t.lv)])
        return;
    Wallet::Add(reward[static_cast<size_t>(t.lv)]);
    t.lv += 1;
    GlobalEvent::addTaskReward.RaiseIfBound(reward[static_cast<size_t>(t.lv - 1)]);
}

}  // namespace game
