#pragma once
/// The game's look: player cars, traffic, road segments, map themes, the menu backdrop and paint.
///
/// Every model is built as child objects under a parent the caller gives; a model's origin is on the ground,
/// centred between its wheels' footprint, facing +z. Meshes are made once per shape and shared; materials are
/// shared too (the body material a caller passes is the one the garage paints).
///
///   Cars ........ BuildCarModel, CarModel, IsCarModelName
///   Traffic ..... BuildTrafficCar, TrafficModel
///   Road ........ BuildRoadSegment, RoadSegment, the road:: measures (RoadGeometry.h)
///   Themes ...... ApplyMapTheme, GetMapTheme (MapTheme.h), MapReflection
///   Menu ........ BuildMenuBackdrop, SetBackdropCar, MenuBackdrop
///   Paint ....... PaintColor, MakeBodyMaterial, ApplyPaint

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/scenes/content/MapTheme.h"
#include "game/scenes/content/RoadGeometry.h"
#include "game/scenes/content/TrafficKind.h"

namespace engine {
class GameObject;
class Light;
class Material;
class Texture;
}  // namespace engine

namespace game {

// ---- cars ------------------------------------------------------------------------------------------------

/// What a built car gives the race: its wheels (they spin about their own x axis) and a box around it.
struct CarModel {
    engine::GameObject* root = nullptr;           ///< "model", the child holding every part
    engine::GameObject* body = nullptr;           ///< the painted body's renderer object
    std::array<engine::GameObject*, 4> wheels{};  ///< wheel_fl, wheel_fr, wheel_rl, wheel_rr
    glm::vec3 bodyCenter{0.0f};       ///< centre of the box around the whole car, in the parent's space
    glm::vec3 bodyHalfExtents{0.0f};  ///< half size of that box (wheels included: its bottom is the ground)
    float wheelRadius = 0.0f;
};

/// Builds the car of a catalogue `model` name under `parent`, its panels in `body`. An unknown name is logged
/// once and gets the sedan. A null `body` gets a fresh paint material.
CarModel BuildCarModel(engine::GameObject& parent, std::string_view model,
                       std::shared_ptr<engine::Material> body);

/// True for the names BuildCarModel draws as themselves.
bool IsCarModelName(std::string_view model);

// ---- traffic ---------------------------------------------------------------------------------------------

struct TrafficModel {
    engine::GameObject* root = nullptr;
    std::array<engine::GameObject*, 4> wheels{};  ///< wheel_fl, wheel_fr, wheel_rl, wheel_rr
    glm::vec3 bodyCenter{0.0f};
    glm::vec3 bodyHalfExtents{0.0f};
    float wheelRadius = 0.0f;
};

/// Builds a traffic vehicle under `parent` in one of its kind's muted colours (`colourIndex` wraps).
TrafficModel BuildTrafficCar(engine::GameObject& parent, TrafficKind kind, int colourIndex);

// ---- road ------------------------------------------------------------------------------------------------

struct RoadSegment {
    engine::GameObject* surface = nullptr;  ///< asphalt, lines, shoulders, ground
    engine::GameObject* barrierLeft =
        nullptr;  ///< "barrier_left" at x = -road::kBarrierX, centred on the segment
    engine::GameObject* barrierRight = nullptr;                ///< "barrier_right" at x = +road::kBarrierX
    glm::vec3 barrierHalfExtents = road::kBarrierHalfExtents;  ///< a box collider about each barrier's origin
    int triangles = 0;                                         ///< drawn triangles, barriers included
};

/// Builds one 150-unit segment of map 0..3 under `parent` (from its origin along +z); `seed` varies the
/// roadside props so the segments of a pool differ. Maps outside 0..3 give map 0.
RoadSegment BuildRoadSegment(engine::GameObject& parent, int map, std::uint32_t seed = 0);

// ---- map themes ------------------------------------------------------------------------------------------

/// Sets the sky, fog and ambient light (RenderSettings) to map 0..3's theme and aims the scene's light, if
/// one is enabled, as its sun or moon. Given the camera's far clip distance, the fog is whole by the far clip
/// (nothing pops out of nothing at the end of the view). Takes effect on the next frame drawn.
void ApplyMapTheme(int map, float farClip = 0.0f);
/// The same for any theme, one read from a file of its own included.
void ApplyMapTheme(const MapTheme& theme, float farClip = 0.0f);

/// Creates a root object "sun" in the scene being built with the map's directional light, and applies the
/// theme. A level builder calls this once.
engine::GameObject& BuildSun(int map);

/// Gives a light the theme's sun or moon: colour, intensity and direction.
void AimLight(engine::Light& light, const MapTheme& theme);

/// A reflection cube of the map's sky for the car paint ("_Cube"), made once per map.
std::shared_ptr<engine::Texture> MapReflection(int map);

/// Where maps/ is read from (default: $RUSHLANE_ASSETS, else the source tree's assets/); forgets the
/// themes read so far.
void SetContentAssetDir(const std::filesystem::path& dir);

// ---- menu backdrop ---------------------------------------------------------------------------------------

struct MenuBackdrop {
    engine::GameObject* root = nullptr;  ///< "backdrop"
    engine::GameObject* turntable =
        nullptr;  ///< "rot_obj": the turntable; turn this to turn the car (the garage camera turns it)
    engine::GameObject* carStand =
        nullptr;  ///< "carTransform": where the car stands, on the turntable (the garage field of that name)
};

/// Builds the studio under `parent`: floor with a soft sheen, a turntable, light panels, and sets the
/// studio's light and sky. The car stands at the parent's origin; a camera at about (0, 1.6, -6.5) looking at
/// (0, 0.7, 0) frames it.
MenuBackdrop BuildMenuBackdrop(engine::GameObject& parent);

/// Replaces the car on the stand (an empty model name clears it) and re-applies the studio's light; returns
/// the new car.
CarModel SetBackdropCar(MenuBackdrop& backdrop, std::string_view model,
                        std::shared_ptr<engine::Material> body);

/// Puts the studio's light, sky and fog back (after a level changed them).
void ApplyStudioLight();

/// The studio's reflection cube for the car paint on the stand ("_Cube"): the light panels above, the dark
/// room around, the floor below. Made once.
std::shared_ptr<engine::Texture> StudioReflection();

// ---- paint -----------------------------------------------------------------------------------------------

/// The garage's paint: HSV(hue, 1, 0.4) as opaque RGBA; hue wraps into [0, 1).
glm::vec4 PaintColor(float hue);

/// A new car body material: paint of `hue`, clear coat, the given metallic.
std::shared_ptr<engine::Material> MakeBodyMaterial(float hue, float metallic);

/// Repaints a body material ("_Color") and keeps its clear coat.
void ApplyPaint(engine::Material& body, float hue);

}  // namespace game
