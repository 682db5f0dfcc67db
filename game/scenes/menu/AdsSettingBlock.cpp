/*
 * Lays out a rounded plate with a title, three label and value rows and a note, and attaches a
 * component that keeps pointers to the value texts, so that the values, blank at first, can be
 * written through it.
 */
#include "game/scenes/menu/AdsSettingBlock.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/AdsSettingInfo.h"
#include "game/scenes/menu/MenuWidgets.h"

namespace game {

using engine::GameObject;
using Align = engine::Text::Alignment;
using namespace menuui;

void BuildAdsSettingBlock(GameObject& card, glm::vec2 pos) {
    constexpr glm::vec2 kSize{900.0f, 262.0f};
    constexpr float kRowHeight = 50.0f;
    GameObject& block = Box(card, "ads_setting", kTop, pos, kSize);
    AddImage(block, "rounded", Hex(0xFFFFFF, 0.05f)).raycastTarget = false;
    AddLocalized(Box(block, "ads_setting_title", kTopLeft, {30.0f, -12.0f}, {840.0f, 40.0f}), "Data_AdsTitle",
                 {kSmallSize + 4.0f, true, kOrange, Align::MiddleLeft});
    AdsSettingInfo& info = block.AddComponent<AdsSettingInfo>();
    struct Row {
        const char* name;
        const char* key;
        engine::Text** value;
    };
    // Each row carries the address of a pointer field in info, so the component has to exist
    // before this table; the loop stores the new text's address through it.
    const Row rows[] = {
        {"consent", "Data_AdsConsent", &info.consent_t},
        {"ccpa", "Data_AdsCcpa", &info.ccpa_t},
        {"loadingMode", "Data_AdsLoading", &info.loadingMode_t},
    };
    // Rows step down by kRowHeight from here: -56, -106 and -156. The block's height is fixed, so
    // a fourth row, at -206, would run into the note at the bottom.
    float y = -56.0f;
    for (const Row& row : rows) {
        const std::string name = row.name;
        AddLocalized(Box(block, name + "_label", kTopLeft, {30.0f, y}, {440.0f, kRowHeight}), row.key,
                     {kSmallSize + 4.0f, false, kMuted, Align::MiddleLeft});
        *row.value = &AddLiteral(Box(block, name + "_t", kTopRight, {-30.0f, y}, {400.0f, kRowHeight}), "",
                                 {kSmallSize + 4.0f, true, kWhite, Align::MiddleRight});
        y -= kRowHeight;
    }
    AddLocalized(Box(block, "ads_setting_note", kBottomLeft, {30.0f, 10.0f}, {840.0f, 40.0f}), "Data_AdsNote",
                 {kSmallSize + 4.0f, false, kMuted, Align::MiddleLeft});
}

}  // namespace game
