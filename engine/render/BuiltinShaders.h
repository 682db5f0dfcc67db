#pragma once
/// GLSL 3.30 sources of the built-in shaders. Lit variants share one fragment source with feature switches.

namespace engine::shaders {

/// Uniforms and lighting shared by both stages of the mesh programs.
extern const char* const kMeshCommon;
/// Prefix lines select a variant (in both stages): "#define REFLECTION", "#define UNLIT", "#define
/// CLEARCOAT", and "#define VERTEX_LIT" to light at the vertices instead of per pixel.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kPostVertex;
extern const char* const kBrightFragment;
/// Variants: "#define SCALED" (the image is smaller than the window), "#define ABERRATION", "#define BLOOM".
extern const char* const kPostFragment;
/// Ribbons and debug shapes: camera-relative positions with a colour each, fogged like the scene.
extern const char* const kLineVertex;
extern const char* const kLineFragment;

}  // namespace engine::shaders
