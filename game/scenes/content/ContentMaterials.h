#pragma once
// The content's shared materials and the step from a geometry soup to a mesh.

#include <memory>

#include "game/scenes/content/ModelGeometry.h"

#include <string_view>

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace game {

enum class ContentMaterial {
    Glass,         ///< dark, glossy, reflective windows
    Trim,          ///< plastic, chrome and rubber in vertex colours
    Lamp,          ///< head and tail lamps (unlit)
    Wheel,         ///< tyres and rims
    TrafficPaint,  ///< traffic bodies; the colour is in the vertex colours
    Road,          ///< asphalt, lines and ground
    Roadside,      ///< houses, trees, rocks...
    Glow,          ///< lamps, windows and signs at full brightness (unlit)
    WetRoad,       ///< the snow pass's wet asphalt
    StudioFloor,   ///< the menu studio's glossy floor
    StudioMetal,   ///< the turntable and the light stands
    StudioGlass,   ///< the turntable's see-through glossy top (blended)
};

/// One material per kind, made on first use and shared by every model.
std::shared_ptr<engine::Material> SharedMaterial(ContentMaterial which);

/// A mesh of the soup's triangles (nullptr for an empty soup).
std::shared_ptr<engine::Mesh> ToMesh(const ModelGeometry& geometry);

/// The car of `model` mirrored upside down about its ground plane (a reflection under a glossy stand), as a
/// child "reflection" of `parent`; it casts no shadow.
engine::GameObject& BuildCarReflection(engine::GameObject& parent, std::string_view model,
                                       std::shared_ptr<engine::Material> body);

}  // namespace game
