#pragma once
/// The data panel's block on the advert settings in force: consent, the CCPA status and the video loading
/// mode, each a name on the left and its value on the right.

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
}

namespace game {

/// Builds the block `ads_setting` on `card` at `pos` from its top (size 900 x 262) with `AdsSettingInfo`.
void BuildAdsSettingBlock(engine::GameObject& card, glm::vec2 pos);

}  // namespace game
