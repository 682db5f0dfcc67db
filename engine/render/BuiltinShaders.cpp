/*
 * Holds the GLSL text for meshes, sky, blob shadows, lines and post-processing. Geometry is placed
 * relative to the camera, so the length of a position is its distance for fog, and view-projection
 * matrices must carry no camera translation. With uGlowMask on, the mesh and sky shaders write
 * glow into alpha; the bright pass multiplies colour by that alpha, and the post pass adds the
 * blurred result back. No string has a #version line, so one must be put in front, followed by any
 * #define switches.
 */
#include "engine/render/BuiltinShaders.h"

namespace engine::shaders {

// Must precede the mesh stage source, which calls Shade and FogFactor. Diffuse light reaches zero
// at ndl = -0.2 rather than 0, so a face edge-on to the sun still gets 0.2 / 1.2, about 0.17; the
// highlights are cut off at ndl below 0 by `lit`. Glossiness 0 to 1 moves the specular exponent
// from 4 to 2048. CLEARCOAT and REFLECTION sit inside the lit branch, so UNLIT overrides them,
// while emission is added in both. With fog from 50 to 150, a distance of 100 gives factor 0.5;
// the 1e-3 floor avoids dividing by zero when start and end meet.
const char* const kMeshCommon = R"(
uniform vec3 uLightDirection;   // the way the light travels, normalised
uniform vec3 uLightColor;       // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec3 uFogParams;        // start, end, on (0 or 1)
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _Metallic;
uniform float _ClearCoat;
uniform float _Emission;
uniform float _Transparency;
uniform float _BlurLevel;
uniform sampler2D _MainTex;
uniform bool _Has_MainTex;
uniform samplerCube _Cube;
uniform bool _Has_Cube;
uniform bool uGlowMask;         // alpha carries how much the pixel glows (for bloom) instead of opacity

vec3 SkyColour(vec3 dir) {
    float up = dir.y;
    if (up >= 0.0) return mix(uSkyHorizon, uSkyTop, 1.0 - pow(1.0 - up, 3.0));
    return mix(uSkyHorizon, uAmbientGround, clamp(-up * 4.0, 0.0, 1.0));
}

// The lit colour of a surface of colour `base` with normal N seen from V; `glow` says how much it shines.
vec3 Shade(vec4 base, vec3 N, vec3 V, out float glow) {
    vec3 colour;
    glow = clamp(_Emission, 0.0, 1.0);
#ifdef UNLIT
    colour = base.rgb;
    glow = 1.0;  // unlit things are the lamps and signs
#else
    vec3 L = -uLightDirection;
    float ndl = dot(N, L);
    // Wrapped diffuse keeps the shadowed sides of low-poly shapes readable.
    float diffuse = clamp((ndl + 0.2) / 1.2, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
    vec3 albedo = base.rgb * (1.0 - _Metallic * 0.6);
    colour = albedo * (ambient + uLightColor * diffuse);
    vec3 H = normalize(L + V);
    float ndh = max(dot(N, H), 0.0);
    float shininess = exp2(_Glossiness * 9.0 + 2.0);
    vec3 specColour = mix(vec3(0.05), base.rgb, _Metallic);
    float lit = step(0.0, ndl);
    colour += specColour * uLightColor * pow(ndh, shininess) * (shininess + 8.0) / 25.0 * _Glossiness * lit;
    float nv = clamp(dot(N, V), 0.0, 1.0);
#ifdef CLEARCOAT
    // Clear coat: a sharp sun highlight over the paint...
    float highlight = pow(ndh, 600.0) * 3.0 * _ClearCoat * lit;
    colour += uLightColor * highlight;
    glow = max(glow, clamp(highlight - 0.5, 0.0, 1.0));
#endif
#ifdef REFLECTION
    // ...and the sky mirrored in it, strongest at grazing angles.
    float fresnel = 0.04 + 0.96 * pow(1.0 - nv, 5.0);
    vec3 R = reflect(-V, N);
    vec3 env = _Has_Cube ? texture(_Cube, R).rgb : SkyColour(R);
    float amount = clamp(fresnel * _ClearCoat + _Metallic * 0.5, 0.0, 1.0);
    colour = mix(colour, env * (0.6 + 0.4 * diffuse), amount * 0.85);
#endif
    colour = mix(colour, vec3(dot(colour, vec3(0.299, 0.587, 0.114))), _BlurLevel * 0.5);
#endif
    colour += base.rgb * _Emission;
    return colour;
}

// 1 near the camera, 0 in the fog.
float FogFactor(float dist) {
    return uFogParams.z > 0.5 ? clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0)
                              : 1.0;
}
)";

// The camera is the origin of `rel`, so -rel / dist is the direction towards the viewer, with a
// floor on dist for a vertex at the camera itself. Under VERTEX_LIT, Shade runs here without the
// texture, and the fragment stage multiplies the texture in afterwards. The outputs of each branch
// must match the inputs of kMeshFragment, so both stages need the same switches.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;        // model matrix with the camera position taken out of its translation
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec2 vUv;
#ifdef VERTEX_LIT
// Lit at the corners: flat low-poly faces look the same, for a fraction of the cost per pixel.
out vec4 vLit;
out float vGlow;
out float vFog;
#else
out vec3 vRelative;         // world position minus camera position
out vec3 vNormal;
out vec4 vColor;
#endif
void main() {
    vec4 rel = uModel * vec4(aPosition, 1.0);
    vUv = aUv;
#ifdef VERTEX_LIT
    float dist = length(rel.xyz);
    vec4 base = aColor * _Color;
    float glow;
    vLit = vec4(Shade(base, normalize(uNormalMatrix * aNormal), -rel.xyz / max(dist, 1e-4), glow), base.a);
    vGlow = glow;
    vFog = FogFactor(dist);
#else
    vRelative = rel.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
#endif
    gl_Position = uViewProjection * rel;
}
)";

// In the per-pixel branch the texture tints the base colour before lighting, so non-metallic
// highlights keep the light's colour; in the VERTEX_LIT branch it multiplies the finished light,
// highlights included. Interpolation shortens normals, hence the normalize, and back faces turn
// theirs to be lit from the side that is seen. Fog is mixed in after lighting and also scales the
// glow: glow 1 at fog factor 0.25 writes alpha 0.25. _Transparency multiplies opacity, so 1 leaves
// it unchanged.
const char* const kMeshFragment = R"(
in vec2 vUv;
#ifdef VERTEX_LIT
in vec4 vLit;
in float vGlow;
in float vFog;
#else
in vec3 vRelative;
in vec3 vNormal;
in vec4 vColor;
#endif
out vec4 fragColor;

void main() {
#ifdef VERTEX_LIT
    vec4 lit = vLit;
    if (_Has_MainTex) lit *= texture(_MainTex, vUv);
    vec3 colour = mix(uFogColor, lit.rgb, vFog);
    fragColor = vec4(colour, uGlowMask ? vGlow * vFog : lit.a * _Transparency);
#else
    vec4 base = vColor * _Color;
    if (_Has_MainTex) base *= texture(_MainTex, vUv);
    float dist = length(vRelative);
    vec3 V = vRelative / max(dist, 1e-4) * -1.0;
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    float glow;
    vec3 colour = Shade(base, N, V, glow);
    float fog = FogFactor(dist);
    colour = mix(uFogColor, colour, fog);
    fragColor = vec4(colour, uGlowMask ? glow * fog : base.a * _Transparency);
#endif
}
)";

// Needs no vertex buffer, just a draw of three vertices: IDs 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3). Depth lands exactly on the far plane, so against a depth buffer cleared to 1 the test
// must accept equal values.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects a far-plane point and divides by w to get the view direction. Above the horizon the
// curve is the same as in SkyColour, so mirrored sky matches the visible one; change both
// together. Below it the colour reaches full fog at up = -1/6. Under uGlowMask alpha is 0, which
// keeps the sky out of the bloom.
const char* const kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
uniform bool uGlowMask;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    float up = dir.y;
    vec3 colour = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, 1.0 - pow(1.0 - up, 3.0))
                            : mix(uSkyHorizon, uFogColor, clamp(-up * 6.0, 0.0, 1.0));
    fragColor = vec4(colour, uGlowMask ? 0.0 : 1.0);
}
)";

// Reads position and UV from the same attribute locations as kMeshVertex. UVs from 0 to 1 become
// -1 to 1, putting the blob's centre at zero for the fragment stage.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec3 vRelative;
void main() {
    vLocal = aUv * 2.0 - 1.0;
    vec4 rel = uModel * vec4(aPosition, 1.0);
    vRelative = rel.xyz;
    gl_Position = uViewProjection * rel;
}
)";

// Corner radius is 0.7 of the shorter half side, and `edge` grows from 0 at the inner rectangle to
// 1 at the rounded border. With uAspect (1, 2), r is 0.7 and the point q = (1, 0) has d = (0.7,
// 0), so edge is 1 and the shadow is gone. Both parts of uAspect must be above zero, since they
// are divisors. Fog fades the alpha instead of mixing in fog colour, so distant shadows vanish.
const char* const kShadowFragment = R"(
in vec2 vLocal;
in vec3 vRelative;
out vec4 fragColor;
uniform float uStrength;
uniform vec2 uAspect;      // half size of the blob, for rounding its corners evenly
uniform vec3 uFogParams;
void main() {
    // A soft rounded rectangle: dark in the middle, fading out towards the edges.
    vec2 q = abs(vLocal) * uAspect;
    float r = min(uAspect.x, uAspect.y) * 0.7;
    vec2 d = max(q - (uAspect - vec2(r)), 0.0);
    float edge = length(d) / r;
    float inside = max(q.x / uAspect.x, q.y / uAspect.y);
    float a = (1.0 - smoothstep(0.35, 1.0, max(edge, inside * inside))) * uStrength;
    float dist = length(vRelative);
    if (uFogParams.z > 0.5) a *= clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// The same three-vertex triangle as kSkyVertex; vUv runs from 0 to 1 across the part on screen.
const char* const kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Each tap sits on the corner between four pixels, so linear filtering averages them and four taps
// cover sixteen. This relies on a target a quarter of the scene's width and height. Scene alpha
// must hold glow, not opacity, or every opaque pixel would bloom.
const char* const kBrightFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel of the scene image
void main() {
    // Four filtered taps cover a 4 x 4 block; each adds what glows in it (colour times the glow in alpha).
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 offset = vec2((i & 1) == 0 ? -1.0 : 1.0, (i & 2) == 0 ? -1.0 : 1.0) * uTexel;
        vec4 c = texture(uScene, vUv + offset);
        sum += c.rgb * c.a;
    }
    fragColor = vec4(sum * 0.25, 1.0);
}
)";

// Order matters: bloom joins before exposure, then come contrast around 0.5, saturation, filter
// and vignette, with the clamp last. Contrast 1.2 takes 0.75 to 0.8. At the left or right edge an
// aberration of 1 shifts red and blue by 0.006 of the width, about 12 pixels in 1920. texelFetch
// has no edge wrapping or clamping of its own, so the pixel index is clamped for shifted reads.
// The vignette starts 0.3 from the centre and reaches about 91% of its strength in the corners.
const char* const kPostFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform float uAberration;
uniform float uSaturation;
uniform float uContrast;
uniform float uExposure;
uniform vec3 uFilter;
uniform float uVignette;
uniform float uBloom;
uniform sampler2D uGlow;   // what glows, at a quarter of the size, with mipmaps
uniform vec2 uSceneSize;   // pixels of the scene image

// At full scale the image is read pixel for pixel, which costs a software rasteriser far less than filtering.
vec3 Scene(vec2 uv) {
#ifdef SCALED
    return textureLod(uScene, uv, 0.0).rgb;
#else
    ivec2 p = clamp(ivec2(uv * uSceneSize), ivec2(0), ivec2(uSceneSize) - 1);
    return texelFetch(uScene, p, 0).rgb;
#endif
}

void main() {
    vec2 fromCentre = vUv - 0.5;
    vec3 c = Scene(vUv);
#ifdef ABERRATION
    // Red and blue drift apart towards the edges, more with intensity (bounded so it stays legible).
    vec2 shift = fromCentre * min(uAberration, 3.0) * 0.012;
    c.r = Scene(vUv - shift).r;
    c.b = Scene(vUv + shift).b;
#endif
#ifdef BLOOM
    // A tight halo and a wide one, from smaller copies of what glows.
    c += (textureLod(uGlow, vUv, 1.0).rgb * 0.7 + textureLod(uGlow, vUv, 3.0).rgb * 1.3) * uBloom;
#endif
    c *= uExposure;
    c = (c - 0.5) * uContrast + 0.5;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, uSaturation) * uFilter;
    c *= 1.0 - uVignette * smoothstep(0.3, 0.8, length(fromCentre));
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// There is no model matrix, so positions must be made camera-relative again whenever the camera
// moves. The fog formula repeats FogFactor, as does the one in kShadowFragment; keep them alike so
// everything fades at the same distance.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;  // camera-relative
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uFogParams;
out vec4 vColor;
out float vFog;
void main() {
    vColor = aColor;
    float dist = length(aPosition);
    vFog = uFogParams.z > 0.5 ? clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0)
                              : 1.0;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog changes the colour but leaves opacity alone. A vertex alpha of 0.5 in a batch at 0.4 gives
// 0.2.
const char* const kLineFragment = R"(
in vec4 vColor;
in float vFog;
out vec4 fragColor;
uniform vec3 uFogColor;
uniform float uOpacity;  // the whole batch's, times each vertex's
void main() {
    fragColor = vec4(mix(uFogColor, vColor.rgb, vFog), vColor.a * uOpacity);
}
)";

}  // namespace engine::shaders
