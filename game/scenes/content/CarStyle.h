#pragma once
// The proportions of one body style: what makes a hatch a hatch and a van a van.

#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace game {

enum class Spoiler { None, Lip, Ducktail, Wing, BigWing };

struct CarStyle {
    std::string_view model;
    float length = 4.5f;
    float width = 1.85f;
    float wheelbase = 2.7f;
    float wheelCentreZ = 0.0f;  ///< where the middle of the wheelbase sits along the body (+ forward)
    float wheelRadius = 0.33f;
    float wheelWidth = 0.24f;
    float rideHeight = 0.16f;  ///< underside above the ground
    // Top of the lower body along its length: nose, cowl (windscreen base), deck (rear screen base), tail.
    float noseHeight = 0.72f;
    float cowlHeight = 0.92f;
    float deckHeight = 0.92f;
    float tailHeight = 0.88f;
    // The cabin: windscreen base, roof front, roof rear and rear screen base along z; roof height above
    // ground.
    float cabinFront = 0.7f;
    float roofFront = 0.1f;
    float roofRear = -0.95f;
    float cabinRear = -1.45f;
    float roofHeight = 1.42f;
    float tumblehome = 0.16f;  ///< how much narrower the roof is than the body on each side
    float noseTaper = 0.12f;   ///< plan-view narrowing of the nose on each side
    Spoiler spoiler = Spoiler::None;
    bool chromeTrim = false;
    bool openTop = false;    ///< a roadster: windscreen and roll hoops, no roof
    bool pickupBed = false;  ///< the cabin ends early and an open bed follows
    bool boxBody = false;    ///< a van: the cabin runs to the tail with blind rear panels
    bool hoodScoop = false;
    bool roofRack = false;
    bool cladding = false;  ///< black lower trim all round (off-road look)
    bool rallyKit = false;  ///< mud flaps, roof vent, bonnet light pod
    bool sideIntakes = false;
    bool fin = false;        ///< a spine down the engine cover
    bool openWheel = false;  ///< a single-seater: a narrow tub with exposed wheels
};

/// The thirteen player styles, plus the extra prototype shape; unknown names are not in it.
const std::vector<CarStyle>& PlayerCarStyles();
/// The style of a model name, or nullptr.
const CarStyle* FindCarStyle(std::string_view model);

}  // namespace game
