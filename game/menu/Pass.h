#pragma once
/// The distance pass panel: fifty levels on two tracks, reached by the total distance over all runs. It fills
/// its cells, level markers and progress lines once per visit to the menu (on the first `openPass`), keeps
/// only the levels near the scroll position active, and counts the rewards waiting on both tracks.

#include <array>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"
#include "game/core/PassRewardList_Excel.h"
#include "game/core/TypeReward.h"

namespace engine {
class GameObject;
class Image;
class Scrollbar;
class Text;
}  // namespace engine

namespace game {

class PassReward;
class SliderImage;

class Pass : public engine::Component, public Initialization {
public:
    static constexpr int kLevels = PassRewardList_Excel::kLevels;
    /// Marker label colour of a level not yet reached.
    static constexpr glm::vec4 kLockedColour{245.0f / 255.0f, 149.0f / 255.0f, 0.0f, 1.0f};

    // ---- editor references
    engine::GameObject* freeReward_mass = nullptr;  ///< first 50 children: the free track's cells
    engine::GameObject* passReward_mass = nullptr;  ///< first 50 children: the pass track's cells
    engine::GameObject* lv_mass = nullptr;    ///< first 50 children: level markers (image; label on child 0)
    engine::GameObject* line_mass = nullptr;  ///< first 50 children: progress lines (image; fill on child 0)
    const PassRewardList_Excel* passReward_list = nullptr;
    engine::Text* countReward_t = nullptr;   ///< the count; its parent is the badge
    std::string lv_active, lv_noActive;      ///< marker sprites of a reached and an unreached level
    engine::Scrollbar* scrollbar = nullptr;  ///< 0..1 along the list

    Pass();  ///< fills on `openPass`, recounts on `addPassReward`, relabels on `newLanguage` while enabled
    void Awake() override;     ///< takes the cells, markers and lines from the containers
    void OnEnable() override;  ///< a filled panel relabels its cells: the language may have changed meanwhile

    void Init() override;  ///< the scroll step of one level, then the badge
    /// Shows the levels within five level widths of the scroll bar's position; the others are switched off.
    void Scroll();

    /// Rewards waiting on both tracks; shows the badge and raises `countRawardPass`.
    void CheckCountReward();
    /// Fills the panel from the record, once per visit.
    void ShowPass();

    bool filled() const { return init; }
    float scrollStep() const { return sliderValue; }

    // ---- filled when created
    std::array<PassReward*, kLevels> freeReward{}, passReward{};
    std::array<engine::Image*, kLevels> lv_img{}, line_img{};
    std::array<engine::Text*, kLevels> lv_t{};
    std::array<SliderImage*, kLevels> sliderImages{};

private:
    void AddPassReward(bool, int, TypeReward, int) { CheckCountReward(); }
    void NewLanguage() { Relabel(); }
    void Relabel();
    const PassReward_Excel* Row(int i) const;

    float sliderValue = 0.0f;  // the scroll distance of one level
    bool init = false;
};

}  // namespace game
