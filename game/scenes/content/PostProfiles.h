#pragma once
/// The post-processing profiles of the graphics levels: medium (graded colour, a soft vignette) and high
/// (stronger grading and vignette, bloom on the lights), each with the chromatic aberration that speed
/// drives. Tuned per map (the night city glows more); map -1 is the menu's studio. Fresh profiles each call:
/// a scene owns its own.

#include <memory>

namespace engine {
class PostProfile;
}

namespace game {

std::shared_ptr<engine::PostProfile> MediumProfile(int map);
std::shared_ptr<engine::PostProfile> UltraProfile(int map);

}  // namespace game
