#pragma once
/// GLSL 3.30 sources of the built-in shaders. Lit variants share one fragment source with feature switches.

namespace engine::shaders {

extern const char* const kMeshVertex;
/// Fragment source prefix lines select a variant: "#define REFLECTION", "#define UNLIT", "#define CLEARCOAT".
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kPostVertex;
extern const char* const kBrightFragment;
extern const char* const kPostFragment;

}  // namespace engine::shaders
