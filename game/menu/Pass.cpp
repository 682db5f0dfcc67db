/*
 * Fills the distance pass from the reward table and the saved record, and keeps the waiting-reward
 * badge up to date. `Awake` collects the cells, markers and lines by child index, so one index
 * means the same level in each array. `Init` must run before `ShowPass`, because the scroll step
 * it sets places the scroll bar and decides in `Scroll` which levels are in view. `ShowPass` then
 * fills everything once and sets `init`, which `Scroll` and `Relabel` wait for. The badge doesn't
 * depend on that flag: it is recounted from the record in `Init` and after each collected reward.
 */
#include "game/menu/Pass.h"

#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/SliderImage.h"
#include "game/menu/PassReward.h"

namespace game {

namespace {

constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Gives null for a missing parent or too few children, so lookups can be chained and a short
// container merely leaves empty slots. A negative index isn't checked.
engine::GameObject* Child(engine::GameObject* parent, int i) {
    if (!parent || i >= parent->transform().childCount())
        return nullptr;
    return &parent->transform().GetChild(i)->gameObject();
}

template <class T>
T* ComponentOn(engine::GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

void Pass::Awake() {
    for (int i = 0; i < kLevels; ++i) {
        const size_t n = static_cast<size_t>(i);
        freeReward[n] = ComponentOn<PassReward>(Child(freeReward_mass, i));
        passReward[n] = ComponentOn<PassReward>(Child(passReward_mass, i));
        engine::GameObject* marker = Child(lv_mass, i);
        lv_img[n] = ComponentOn<engine::Image>(marker);
        lv_t[n] = ComponentOn<engine::Text>(Child(marker, 0));
        engine::GameObject* line = Child(line_mass, i);
        line_img[n] = ComponentOn<engine::Image>(line);
        sliderImages[n] = ComponentOn<SliderImage>(Child(line, 0));
    }
}

Pass::Pass() {
    Listen<&GlobalEvent::openPass, &Pass::ShowPass>();
    Listen<&GlobalEvent::addPassReward, &Pass::AddPassReward>();
    Listen<&GlobalEvent::newLanguage, &Pass::NewLanguage>();
}

void Pass::OnEnable() {
    Relabel();
}

// `Check` fetches map names again from the localization table. Before the first fill there is
// nothing to redo, since `ShowPass` will write the names in the language then set.
void Pass::Relabel() {
    // Maps are named in the player's language.
    if (!init)
        return;
    for (PassReward* cell : freeReward)
        if (cell)
            cell->Check();
    for (PassReward* cell : passReward)
        if (cell)
            cell->Check();
}

void Pass::Init() {
    // With fifty levels the step is 0.02 of the bar.
    sliderValue = 1.0f / static_cast<float>(kLevels);
    CheckCountReward();
}

// Null for an index outside the table, including the -1 that `ShowPass` asks for at level 0, and
// when no table is set.
const PassReward_Excel* Pass::Row(int i) const {
    if (!passReward_list || i < 0 || static_cast<size_t>(i) >= passReward_list->passReward_list.size())
        return nullptr;
    return &passReward_list->passReward_list[static_cast<size_t>(i)];
}

// Each track counts separately: a reached level with neither reward collected adds 2. Levels
// without a table row add nothing.
void Pass::CheckCountReward() {
    const int total = Save::save.totalDisnace;
    int count = 0;
    for (int i = 0; i < kLevels; ++i) {
        const PassReward_Excel* r = Row(i);
        if (!r || total < r->distance)
            continue;
        if (!Save::save.passRewardFree[static_cast<size_t>(i)])
            ++count;
        if (!Save::save.passRewardPass[static_cast<size_t>(i)])
            ++count;
    }
    if (countReward_t) {
        // The parent is switched rather than the label, so the whole badge disappears at zero.
        if (engine::Transform* badge = countReward_t->transform().parent())
            badge->gameObject().SetActive(count > 0);
        if (count > 0)
            countReward_t->SetText(engine::text::Int(count));
    }
    // Raised at zero too, so listeners can clear their own display.
    GlobalEvent::countRawardPass.RaiseIfBound(count);
}

void Pass::ShowPass() {
    if (init)
        return;
    const int total = Save::save.totalDisnace;
    int a = -1;
    for (int i = 0; i < kLevels; ++i) {
        const size_t n = static_cast<size_t>(i);
        const PassReward_Excel* r = Row(i);
        // A level without a row gets an unreachable distance and so is drawn as locked, while its
        // cells are left unfilled.
        const int distance = r ? r->distance : INT_MAX;
        const bool locked = total < distance;
        if (r) {
            // A kind name that isn't recognised falls back to `skin`, for which the cell's
            // `AddReward` grants nothing.
            if (freeReward[n])
                freeReward[n]->Init(r->id, TypeRewardFromName(r->typeFree).value_or(TypeReward::skin),
                                    r->free, locked, false, Save::save.passRewardFree[n]);
            if (passReward[n])
                passReward[n]->Init(r->id, TypeRewardFromName(r->typePass).value_or(TypeReward::skin),
                                    r->pass, locked, true, Save::save.passRewardPass[n]);
        }
        if (lv_t[n]) {
            lv_t[n]->SetText(engine::text::Int(i + 1));
            lv_t[n]->SetColor(locked ? kLockedColour : kBlack);
        }
        if (lv_img[n])
            lv_img[n]->SetSprite(locked ? lv_noActive : lv_active);
        // Ends as the highest reached index, which the scroll bar is moved to: with levels 0 to 9
        // reached, 9 * 0.02 = 0.18.
        if (!locked)
            a = i;
        if (sliderImages[n]) {
            // The way from the previous level's distance to this one's.
            const PassReward_Excel* previous = Row(i - 1);
            const double from = i > 0 && previous ? previous->distance : 0.0;
            // With the previous level at 1000, this one at 1500 and a total of 1200, the line gets
            // 200 of 500. A total still short of the previous level gives a negative value.
            sliderImages[n]->NewValue(static_cast<float>(total - from), static_cast<float>(distance - from));
        }
    }
    if (scrollbar)
        scrollbar->SetValue(sliderValue * static_cast<float>(a));
    // Must be set before the call below, as `Scroll` returns at once while it is false.
    init = true;
    Scroll();
}

void Pass::Scroll() {
    if (!init)
        return;
    const float v = scrollbar ? scrollbar->value() : 0.0f;
    for (int i = 0; i < kLevels; ++i) {
        const size_t n = static_cast<size_t>(i);
        // At v = 0.21 with a step of 0.02 the bar stands at 10.5 levels, so indices 6 to 15 are
        // active.
        const bool inView =
            v >= sliderValue * static_cast<float>(i - 5) && v < sliderValue * static_cast<float>(i + 5);
        if (freeReward[n])
            freeReward[n]->gameObject().SetActive(inView);
        if (passReward[n])
            passReward[n]->gameObject().SetActive(inView);
        if (line_img[n])
            line_img[n]->gameObject().SetActive(inView);
        if (lv_img[n])
            lv_img[n]->gameObject().SetActive(inView);
    }
}

}  // namespace game
