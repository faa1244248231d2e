/*
 * Holds GLSL sources as C++ strings and turns a vertex and a fragment source into a linked OpenGL
 * program. Shared blocks of GLSL are macros pasted into the strings, so shaders that must agree on
 * a colour run the same text. build() puts the version line and a variant's defines in front of
 * sources that lack them, compiles both stages through compile() and links them; it needs a
 * current OpenGL context. Lit surfaces, sky and puffs end in toDisplay(), so later passes read, or
 * add to, display-encoded values. The cloud texture has to be baked before the sky samples it.
 */
#include "platform/render/RendererShaders.h"

#include <epoxy/gl.h>

#include <string_view>

namespace platform::shaders {
namespace {

// A macro rather than a constant, because the compiler joins only adjacent string literals and
// this text has to become the head of a larger literal. GLSL wants #version ahead of everything
// but comments and blanks, so the macro comes first wherever it is used, and its newline keeps the
// next declaration off the version line. Version 3.30 is what allows the layout(location = ...)
// qualifiers on the vertex inputs. A fragment that begins with this macro must go to build() with
// empty defines, or a second version line would stand in front of the first.
#define AEROLITH_GLSL_VERSION "#version 330 core\n"

// Shared by the sky and the lit surfaces, so that fog fades exactly into the sky behind it.
#define AEROLITH_GLSL_NOISE                                                                        \
    "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n"         \
    "float noise(vec2 p) {\n"                                                                       \
    "    vec2 i = floor(p), f = fract(p);\n"                                                        \
    "    vec2 u = f * f * (3.0 - 2.0 * f);\n"                                                       \
    "    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);\n" \
    "}\n"

// The same value noise read from a texture of the lattice's hash values: one filtered fetch
// instead of four hashes, each a sine the software rasteriser pays dearly for. The texture
// (256 texels square, repeating) holds hash() of each lattice point.
#define AEROLITH_GLSL_NOISE_TEXTURE                                                                \
    "uniform sampler2D uNoise;\n"                                                                   \
    "float noise(vec2 p) {\n"                                                                       \
    "    vec2 i = floor(p), f = fract(p);\n"                                                        \
    "    vec2 u = f * f * (3.0 - 2.0 * f);\n"                                                       \
    "    return textureLod(uNoise, (i + u + 0.5) * (1.0 / 256.0), 0.0).r;\n"                        \
    "}\n"

#define AEROLITH_GLSL_SKY                                                                          \
    "uniform vec3 uHorizon;\n"      /* the render settings' sky, linear */                          \
    "uniform vec3 uZenith;\n"                                                                       \
    "uniform vec3 uSunDir;\n"       /* towards the sun */                                          \
    "uniform vec3 uSunColor;\n"     /* linear, times intensity */                                  \
    /* Powers by squaring: the software rasteriser pays dearly for pow(). */                      \
    "vec3 sunGlow(vec3 dir) {\n"                                                                    \
    "    float t = max(dot(dir, uSunDir), 0.0);\n"                                                 \
    "    float t2 = t * t, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8, t32 = t16 * t16;\n"         \
    "    return uSunColor * (0.06 * t4 * t2 + 0.10 * t32 * t32);\n"                                \
    "}\n"                                                                                           \
    "vec3 skyColor(vec3 dir) {\n"                                                                   \
    "    float up = clamp(dir.y, -1.0, 1.0);\n"                                                    \
    "    vec3 sky = mix(uHorizon, uZenith, pow(max(up, 0.0), 0.55));\n"                            \
    "    sky = mix(sky, uHorizon * 0.82, smoothstep(0.0, -0.25, up));\n"                           \
    "    return sky + sunGlow(dir);\n"                                                               \
    "}\n"                                                                                           \
    /* Near-identity below 0.8, a soft shoulder above: content colours show as given. */          \
    "vec3 toneMap(vec3 c) {\n"                                                                      \
    "    vec3 over = max(c - 0.8, 0.0);\n"                                                          \
    "    return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));\n"                                   \
    "}\n"                                                                                           \
    /* The display's gamma (1 / 2.2) fitted by square roots to within an 8-bit step: pow() is */ \
    /* a logarithm and an exponential per channel on the software rasteriser, a root one op. */   \
    "vec3 toDisplay(vec3 linear) {\n"                                                              \
    "    vec3 c = toneMap(linear), r = sqrt(c);\n"                                                 \
    "    return 0.95408 * r + 0.09601 * sqrt(r) - 0.05069 * c;\n"                                  \
    "}\n"

}  // namespace

// Without its #version line, like the fragment: the variant's defines come first. With LIGHTING
// 1 the light a diffuse surface gets, the sky it mirrors and the haze's glow are worked out here,
// at the corners, and only blended across the pixels: far cheaper on a software rasteriser than
// lighting every pixel, at the cost of highlights, which the low presets do without.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
// Every value handed on to the pixels is interpolated for each of them, which a software
// rasteriser pays for: a variant hands on only what its pixels read.
#if SURFACE == 3 || SURFACE == 4
out vec3 vLocal;  // on the unit shape, for the patterns painted from where a pixel lies on it
#if SURFACE == 3
// A facade's box: its own (the model matrix holds its size and place), or, in a merged batch,
// each vertex's, since the batch's matrix is the island's.
uniform bool uBoxesPerVertex;
layout(location = 2) in vec4 aBoxLocal;  // where on the unit box, the box's mottling
layout(location = 3) in vec3 aBoxSize;   // world metres
layout(location = 4) in vec2 aBoxPlace;  // the box's centre, x and z in the batch's frame
uniform float uDetail;
flat out vec3 vBoxSize;
flat out vec2 vBoxPlace;
flat out float vBoxDetail;
#endif
#endif
#if LIGHTING == 1
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform float uSmoothness;
uniform float uFogDensity;
)" AEROLITH_GLSL_SKY R"(
out vec3 vSun;      // the sun's light on a diffuse surface, before its shadow
out vec3 vFill;     // the sky's fill and the ground's bounce
#if SURFACE != 2
// The ground is too rough to mirror anything that shows.
out vec4 vSky;      // the sky mirrored; alpha: the view's Fresnel term
out vec3 vMetal;    // what a metal shows: its mirror image, blurred by its roughness
#endif
// The haze's glow towards the sun, and how far the fog has closed (alpha). The fog thickens
// slowly over a face's span, and is all but nothing near, where faces are large on the picture.
out vec4 vFog;
#endif
#if SHADOW_TAPS > 0
// The light's projection is orthographic, so a point's place in the shadow map, and its offset
// from the covered sphere's centre, blend exactly across a face: worked out at the corners, they
// spare every pixel a matrix product (the sea's corners kilometres apart as much as any).
uniform mat4 uLightViewProj;
uniform float uShadowNormalBias;  // metres
uniform vec4 uShadowSphere;
#if LIGHTING == 0
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
#endif
out vec3 vShadow;      // in the map: uv and depth, pushed off the surface along its normal
out vec3 vFromCentre;  // from the covered sphere's centre
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
#if SURFACE == 3 || SURFACE == 4
    vLocal = aPosition;
#if SURFACE == 3
    if (uBoxesPerVertex) {
        vLocal = aBoxLocal.xyz;
        vBoxSize = aBoxSize;
        vBoxPlace = (uModel * vec4(aBoxPlace.x, 0.0, aBoxPlace.y, 1.0)).xz;
        vBoxDetail = aBoxLocal.w;
    } else {
        vBoxSize = vec3(length(uModel[0].xyz), length(uModel[1].xyz), length(uModel[2].xyz));
        vBoxPlace = uModel[3].xz;
        vBoxDetail = uDetail;
    }
#endif
#endif
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * world;
#if LIGHTING == 1
    vec3 n = normalize(vNormal);
    vec3 toCamera = uCameraPos - vWorld;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-4);
#if SURFACE != 2
    if (dot(n, v) < -0.2) n = -n;  // thin parts seen from behind
#endif
    vSun = uSunColor * max(dot(n, uSunDir), 0.0);
    vec3 groundLight = uAmbient * 0.4 + uSunColor * 0.0275;
    vFill = mix(groundLight, uAmbient, 0.5 + 0.5 * n.y);
#if SURFACE != 2
    vec3 r = reflect(-v, n);
    vec3 reflection = r.y > 0.0 ? mix(uHorizon, uZenith, sqrt(r.y)) + sunGlow(r)
                                : mix(uHorizon * 0.5, uHorizon * 0.25, min(-r.y * 3.0, 1.0));
    float e = 1.0 - max(dot(n, v), 1e-3), e2 = e * e;
    vSky = vec4(reflection, e2 * e2 * e);
    float roughness = max((1.0 - uSmoothness) * (1.0 - uSmoothness), 0.03);
    vMetal = mix(reflection, vFill, clamp(roughness * 1.6, 0.0, 1.0));
#endif
    vec3 level = vec3(-v.x, 0.0, -v.z);
    float fogDepth = distance * uFogDensity;
    vFog = vec4(sunGlow(level * inversesqrt(max(dot(level, level), 1e-8))), 1.0 - exp(-fogDepth * fogDepth));
#endif
#if SHADOW_TAPS > 0
#if SURFACE == 5
    const vec3 facing = vec3(0.0, 1.0, 0.0);
#else
    // The side of the surface the camera sees, as the lighting takes it.
    vec3 facing = normalize(vNormal);
#if SURFACE != 2
    if (dot(facing, uCameraPos - vWorld) < -0.2 * length(uCameraPos - vWorld)) facing = -facing;
#endif
#endif
    // Pushed off the surface along its normal, more where the light grazes it.
    float facingLight = max(dot(facing, uSunDir), 0.0);
    vec4 light = uLightViewProj * vec4(vWorld + facing * uShadowNormalBias * (1.0 + 2.0 * (1.0 - facingLight)), 1.0);
    vShadow = light.xyz / light.w * 0.5 + 0.5;
    vFromCentre = vWorld - uShadowSphere.xyz;
#endif
}
)";

// Without its #version line: build() puts it first, then the variant's defines.
const char* const kLitFragment = AEROLITH_GLSL_NOISE_TEXTURE AEROLITH_GLSL_SKY R"(
in vec3 vWorld;
in vec3 vNormal;
#if SURFACE == 3 || SURFACE == 4
in vec3 vLocal;
#endif
#if LIGHTING == 1
in vec3 vSun;
in vec3 vFill;
#if SURFACE != 2
in vec4 vSky;
in vec3 vMetal;
#endif
in vec4 vFog;
#endif
#if SHADOW_TAPS > 0
in vec3 vShadow;
in vec3 vFromCentre;
#endif
out vec4 fragColor;

uniform vec4 uColor;          // linear rgb, alpha
uniform vec3 uEmission;       // linear
uniform float uSmoothness;
uniform float uMetallic;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;        // the sky's fill light, linear, times its intensity
uniform float uFogDensity;
uniform vec3 uFogColor;       // linear
// Variants, defined by the renderer: SURFACE (0 plain, 1 mottled, 2 terrain, 3 facade, 4 foam,
// 5 the sea), SHADOW_TAPS (0, 1, 4 or 9) and LIGHTING (0 every pixel lit, 1 the corners lit and
// blended across; the sea is always lit per pixel, since its corners lie kilometres apart). The
// software rasteriser runs both sides of every branch, so whatever a surface does not use is
// compiled out rather than skipped.
uniform float uDetail;        // 0..1: how much ground-like mottling a large surface gets
uniform vec3 uTerrainBands;   // sea level, snow line, terrain height range
uniform mat4 uModel;          // the patterns read the shape's size and place from it
uniform float uNightLights;   // 0..1: how much the lit windows show

uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;   // in shadow-map uv
uniform float uShadowDepthBias;   // in shadow-map depth
uniform vec4 uShadowSphere;   // where the map covers: centre and radius

const float PI = 3.14159265;

vec3 srgb(vec3 c) { return pow(c, vec3(2.2)); }

#if SURFACE == 2
// The ground's colour bands; its two noise scales are handed back for the mottling to reuse.
vec3 terrainColor(vec3 world, vec3 n, out float large, out float small) {
    float seaLevel = uTerrainBands.x, snowLine = uTerrainBands.y;
    large = noise(world.xz * 0.013);
    small = noise(world.xz * 0.11);
    float variation = 0.65 * large + 0.35 * small;
    vec3 grass = mix(srgb(vec3(0.33, 0.47, 0.21)), srgb(vec3(0.48, 0.56, 0.27)), variation);
    vec3 sand = srgb(vec3(0.83, 0.76, 0.57));
    vec3 rock = mix(srgb(vec3(0.42, 0.39, 0.35)), srgb(vec3(0.55, 0.52, 0.47)), small);
    vec3 snow = srgb(vec3(0.93, 0.95, 0.98));
    float height = world.y - seaLevel;
    vec3 c = mix(sand, grass, smoothstep(1.2, 2.8, height + 1.2 * (variation - 0.5)));
    c = mix(c, rock, smoothstep(0.82, 0.68, n.y + 0.08 * (small - 0.5)));
    float snowy = smoothstep(snowLine, snowLine + 10.0, world.y + 14.0 * (variation - 0.5));
    c = mix(c, snow, snowy * smoothstep(0.55, 0.72, n.y));
    return c;
}
#endif

#if SURFACE == 3
// A building's walls: floors and window columns fitted to the box, so that every wall ends on
// whole windows. What a pixel of the box is: its share of glass and of window frame (none on
// the roof), and the light its window gives at night.
struct Facade {
    float glass;
    float frame;
    vec3 light;  // linear, before the night's amount
};

// A hash without a sine, which the software rasteriser pays dearly for.
float cheapHash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

flat in vec3 vBoxSize;
flat in vec2 vBoxPlace;
flat in float vBoxDetail;

Facade facade(vec3 n) {
    Facade f = Facade(0.0, 0.0, vec3(0.0));
    vec3 size = vBoxSize;
    vec3 a = abs(vLocal);
    // Roofs and floors carry no windows; the top metre is a parapet.
    if (a.y > 0.499) return f;
    bool alongZ = a.x > a.z;  // on a wall facing along x, the wall runs along z
    float width = alongZ ? size.z : size.x;
    float across = (alongZ ? vLocal.z : vLocal.x) * width + 0.5 * width;
    float height = (vLocal.y + 0.5) * size.y;
    float columns = max(floor(width / 3.2), 1.0);
    const float storey = 3.4;
    vec2 cell = vec2(across / width * columns, height / storey);
    vec2 at = fract(cell);
    vec2 blur = fwidth(cell);
    // Soft-edged rectangles, widened by the pixel's footprint so the grid does not shimmer.
    vec2 lo = smoothstep(vec2(0.16, 0.22) - blur, vec2(0.16, 0.22) + blur, at);
    vec2 hi = smoothstep(vec2(0.84, 0.86) + blur, vec2(0.84, 0.86) - blur, at);
    float glass = lo.x * hi.x * lo.y * hi.y;
    vec2 flo = smoothstep(vec2(0.1, 0.15) - blur, vec2(0.1, 0.15) + blur, at);
    vec2 fhi = smoothstep(vec2(0.9, 0.92) + blur, vec2(0.9, 0.92) - blur, at);
    float frame = max(flo.x * fhi.x * flo.y * fhi.y - glass, 0.0);
    // Far off, a window is smaller than a pixel: the wall takes the grid's average instead.
    float far = smoothstep(0.35, 0.7, max(blur.x, blur.y));
    glass = mix(glass, 0.37, far);
    frame = mix(frame, 0.12, far);
    bool inside = height < size.y - 1.0 && height > 0.4;
    float ground = height < storey ? 1.0 : 0.0;
    if (!inside) {
        glass = 0.0;
        frame = 0.0;
    }
    // Which windows are lit tonight: its own per building, floor, column and wall.
    vec2 place = floor(vBoxPlace);
    vec2 id = floor(cell) + vec2(alongZ ? 0.0 : 53.0, (alongZ ? vLocal.x : vLocal.z) > 0.0 ? 17.0 : 0.0);
    float pick = cheapHash(id + cheapHash(place) * 97.0);
    float tint = fract(pick * 13.7);
    float lit = step(pick, mix(0.42, 0.8, ground));
    vec3 warm = vec3(1.0, 0.62, 0.28), cool = vec3(0.62, 0.78, 1.0);
    vec3 light = mix(warm, cool, step(0.7, tint)) * (0.9 + 0.6 * fract(pick * 7.3)) * lit;
    // The average of lit windows, as the wall shows them from far.
    light = mix(light, vec3(0.68, 0.58, 0.5) * 0.5, far);
    f.glass = glass;
    f.frame = frame;
    f.light = light;
    return f;
}
#endif

#if SURFACE == 4
// How much of a ring on the sea covers a point, its outer edge left fully clear. The surf
// (uDetail 1) is dense towards the beach and thins out in streaks over its outer 7 m; the
// shallows (uDetail 0) are whole and fade evenly over their outer 16 m, so no line is left
// where they meet the open sea.
float foam() {
    float across = length(uModel[0].xyz);
    float fromEdge = (0.5 - length(vLocal.xy)) * across;
#if LOW_DETAIL
    // One scale of streaks between the two: the low presets' picture is too coarse for the finer.
    float streak = mix(0.5, noise(vWorld.xz * 0.2 + 7.0), uDetail);
#else
    float streak = mix(0.5, noise(vWorld.xz * 0.45) * 0.6 + noise(vWorld.xz * 0.09 + 7.0) * 0.4, uDetail);
#endif
    float reach = mix(16.0, 7.0, uDetail);
    return smoothstep(0.0, reach, fromEdge - 3.0 * (streak - 0.5)) * mix(1.0, 0.55 + 0.45 * streak, uDetail);
}
#endif

// Mottling in world space, so that wide plain surfaces show speed and height to a pilot. The
// low presets (LOW_DETAIL) leave out the widest of its three scales: every lookup is paid for
// every pixel, and the two finer ones are what shows speed and height.
float mottleOf(float v, vec3 n) {
    // Ground, roofs and roads get it; walls stay clean.
    return mix(1.0, 0.84 + 0.32 * v, smoothstep(0.5, 0.9, abs(n.y)));
}
float mottle(vec3 p, vec3 n) {
    vec2 q = abs(n.y) > 0.6 ? p.xz : (abs(n.x) > abs(n.z) ? p.zy : p.xy);
#if LOW_DETAIL
    float v = 0.56 * noise(q * 0.5) + 0.44 * noise(q * 0.11 + 17.0);
#else
    float v = 0.45 * noise(q * 0.5) + 0.35 * noise(q * 0.11 + 17.0) + 0.2 * noise(q * 0.023 + 41.0);
#endif
    return mottleOf(v, n);
}

#if SHADOW_TAPS > 0
// Where the corners put the pixel in the map.
float shadowAt() {
    float fromCentre = length(vFromCentre);
    if (fromCentre > uShadowSphere.w) return 1.0;
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - uShadowDepthBias;
    float lit;
    // Every tap is itself a 2x2 comparison filtered by the hardware.
    lit = 0.0;
#if SHADOW_TAPS == 1
    lit = texture(uShadowMap, vec3(p.xy, ref));
#elif SHADOW_TAPS == 4
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, ref));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, ref));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, ref));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, ref));
    lit *= 0.25;
#else
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, ref));
    lit /= 9.0;
#endif
    // Fade out towards the edge of the covered sphere instead of ending on a line.
    float fade = smoothstep(0.8 * uShadowSphere.w, uShadowSphere.w, fromCentre);
    return mix(lit, 1.0, fade);
}
#endif

void main() {
#if SURFACE == 5
    // The sea lies flat and is no metal: what depends on its tilt or its metal folds away.
    const vec3 n = vec3(0.0, 1.0, 0.0);
#else
    vec3 n = normalize(vNormal);
#endif
#if LIGHTING == 0
    vec3 toCamera = uCameraPos - vWorld;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-4);
#if SURFACE != 2 && SURFACE != 5
    if (dot(n, v) < -0.2) n = -n;  // thin parts seen from behind
#endif
#endif
    vec3 l = uSunDir;

    vec3 albedo = uColor.rgb;
    float smoothness = uSmoothness;
#if SURFACE == 5
    const float metallic = 0.0;
#else
    float metallic = uMetallic;
#endif
#if SURFACE == 2
    float large, small;
    albedo = terrainColor(vWorld, n, large, small);
#if LOW_DETAIL
    // The colour bands' own two scales stand in for the mottling's coarser two: one lookup
    // instead of three.
    albedo *= mix(1.0, mottleOf(0.45 * noise(vWorld.xz * 0.5) + 0.35 * small + 0.2 * large, n), 0.7);
#else
    albedo *= mix(1.0, mottle(vWorld, n), 0.7);
#endif
    smoothness = 0.08;
    metallic = 0.0;
#elif SURFACE == 1 || SURFACE == 5
    albedo *= mix(1.0, mottle(vWorld, n), uDetail);
#elif SURFACE == 3
    Facade wall = facade(n);
    albedo *= mix(1.0, mottle(vWorld, n), vBoxDetail);
    // Tinted glass, glossy but not a mirror: seen from above, a mirror shows the pale ground
    // and the windows vanish into the wall.
    vec3 glassColor = srgb(vec3(0.11, 0.17, 0.25));
    albedo = mix(albedo, albedo * 0.62, wall.frame);
    albedo = mix(albedo, glassColor, wall.glass);
    smoothness = mix(smoothness, 0.62, wall.glass);
#endif
    float nDotL = max(dot(n, l), 0.0);
#if SHADOW_TAPS > 0
    float shadow = nDotL > 0.0 ? shadowAt() : 0.0;
#else
    float shadow = 1.0;
#endif
    vec3 f0 = mix(vec3(0.04), albedo, metallic);

#if LIGHTING == 1
    // The corners' light blended across the face: no highlight, the sky's reflection and a
    // metal's mirror image as the corners saw them.
    vec3 color = (1.0 - metallic) * albedo * (vSun * shadow + vFill);
#if SURFACE != 2
    vec3 skySpecular = (f0 + (max(vec3(smoothness), f0) - f0) * vSky.a) * vSky.rgb * (smoothness * smoothness);
    color += mix(skySpecular, vMetal * f0, metallic) * (0.35 + 0.65 * shadow);
#endif
#else
    float roughness = max((1.0 - smoothness) * (1.0 - smoothness), 0.03);
    float a2 = roughness * roughness;

    float nDotV = max(dot(n, v), 1e-3);
    vec3 h = normalize(l + v);
    float nDotH = max(dot(n, h), 0.0);
    float vDotH = max(dot(v, h), 0.0);
    float m = 1.0 - vDotH, m2 = m * m;
    vec3 fresnel = f0 + (1.0 - f0) * (m2 * m2 * m);
    float q = nDotH * nDotH * (a2 - 1.0) + 1.0;
    float d = a2 / (PI * q * q);
    float k = roughness * 0.5;
    float visibility = 0.25 / ((nDotL * (1.0 - k) + k) * (nDotV * (1.0 - k) + k));
    vec3 specular = d * visibility * fresnel;
    vec3 diffuse = (1.0 - fresnel) * (1.0 - metallic) * albedo;

    // The sun's highlight is compressed above a knee before the picture's tone map: a smooth
    // surface's lobe is so bright that the tone map alone clips it to a flat white patch with a
    // hard rim (the sea towards the sun). Below the knee, highlights are as the lobe gives them.
    vec3 highlight = PI * specular * uSunColor * nDotL * shadow;
    vec3 above = max(highlight - 0.3, 0.0);
    highlight = min(highlight, 0.3) + above / (1.0 + above * 2.5);
    vec3 color = diffuse * uSunColor * nDotL * shadow + highlight;

    // Sky fill from above; a dimmer bounce from the sunlit ground below.
    vec3 groundLight = uAmbient * 0.4 + uSunColor * 0.0275;
    vec3 surroundings = mix(groundLight, uAmbient, 0.5 + 0.5 * n.y);
    color += surroundings * (1.0 - metallic) * albedo;
    vec3 r = reflect(-v, n);
    float e = 1.0 - nDotV, e2 = e * e;
    vec3 ambientFresnel = f0 + (max(vec3(smoothness), f0) - f0) * (e2 * e2 * e);
    // The sky mirrored without its clouds; below the horizon, the darker ground.
    vec3 reflection = r.y > 0.0 ? mix(uHorizon, uZenith, sqrt(r.y)) + sunGlow(r)
                                : mix(uHorizon * 0.5, uHorizon * 0.25, min(-r.y * 3.0, 1.0));
    vec3 skySpecular = ambientFresnel * reflection * smoothness * smoothness;
#if SURFACE == 5
    color += skySpecular * (0.35 + 0.65 * shadow);
#else
    // A metal has no diffuse light, so what it shows is the sky it reflects: sharp when polished,
    // the average of the surroundings (the fill light the other surfaces get) when rough, weighed
    // by an analytic fit of the split-sum BRDF. Without it a full metal turns almost black.
    vec3 blurred = mix(reflection, surroundings, clamp(roughness * 1.6, 0.0, 1.0));
    vec4 fit = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a004 = min(fit.x * fit.x, exp2(-9.28 * nDotV)) * fit.x + fit.y;
    vec2 scaleBias = vec2(-1.04, 1.04) * a004 + fit.zw;
    vec3 metalSpecular = blurred * (f0 * scaleBias.x + scaleBias.y);
    color += mix(skySpecular, metalSpecular, metallic) * (0.35 + 0.65 * shadow);
#endif
    // The haze towards the sun glows as the sky behind it does.
    vec3 level = vec3(-v.x, 0.0, -v.z);
    vec3 fogGlow = sunGlow(level * inversesqrt(max(dot(level, level), 1e-8)));
    float fogDepth = distance * uFogDensity;
    vec4 fogged = vec4(fogGlow, 1.0 - exp(-fogDepth * fogDepth));
#endif
    color += uEmission;
#if SURFACE == 3
    color += wall.light * wall.glass * uNightLights;
#endif
#if SURFACE == 2
    // Ground deep under the translucent sea takes the colour that shows through the sea where
    // there is no ground at all, so the edge of an island's terrain leaves no line in the water.
    color = mix(color, uFogColor * 0.82, smoothstep(0.5, 4.0, uTerrainBands.x - vWorld.y));
#endif

#if LIGHTING == 1
    vec4 fogged = vFog;
#endif
    color = mix(color, uFogColor + fogged.rgb, fogged.a);
#if SURFACE == 4
    fragColor = vec4(toDisplay(color), uColor.a * foam());
#else
    fragColor = vec4(toDisplay(color), uColor.a);
#endif
}
)";

// Drawn as three vertices without attributes: gl_VertexID 0, 1 and 2 give p = (-1, -1), (3, -1)
// and (-1, 3), a triangle whose clipped part is exactly the screen. The ray is the far-plane point
// at each corner taken back through the inverse matrix; since the camera's position is not in that
// matrix, the point divided by its w gives the view direction itself. A w of 1 in gl_Position
// keeps the interpolation linear on the screen. The source carries its own version line, so
// build() leaves the defines out of it even when the sky fragment gets them.
const char* const kSkyVertex = AEROLITH_GLSL_VERSION R"(
uniform mat4 uInverseViewProj;  // of the camera's rotation only: the sky is infinitely far
out vec4 vRay;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    // Homogeneous, so that it interpolates exactly; the fragment divides.
    vRay = uInverseViewProj * vec4(p, 1.0, 1.0);
    // Just inside the far plane: exactly on it, some rasterisers clip the whole triangle.
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

// Without its #version line: NIGHT (0 or 1) says whether the stars and the moon are drawn.
const char* const kSkyFragment = AEROLITH_GLSL_NOISE AEROLITH_GLSL_SKY R"(
in vec4 vRay;
out vec4 fragColor;
uniform float uStars;   // 0..1
uniform float uMoon;    // 0..1: the light's disc is the moon
uniform vec4 uFlare;    // linear colour times brightness, size
uniform sampler2D uClouds;  // the cloud layer's density over its plane, baked once
uniform float uCloudReach;  // the layer's extent in the baked texture, either side of the zenith

#if NIGHT
// A sparse field of point stars fixed to the sky: one candidate per cell of a grid on the
// direction, each cell a few pixels across.
float stars(vec3 dir) {
    vec3 q = dir * 260.0;
    vec3 cell = floor(q);
    float h = hash(cell.xy + cell.z * 37.17);
    if (h < 0.985) return 0.0;
    vec3 centre = vec3(hash(cell.yz + 3.1), hash(cell.zx + 7.3), hash(cell.xy + 11.7)) * 0.6 + 0.2;
    float d = length(fract(q) - centre);
    return smoothstep(0.3, 0.0, d) * (0.35 + 0.65 * (h - 0.985) / 0.015);
}
#endif

void main() {
    vec3 dir = normalize(vRay.xyz / vRay.w);
    vec3 c = skyColor(dir);
    float toSun = dot(dir, uSunDir);
#if NIGHT
    if (uStars > 0.0 && dir.y > 0.0) c += vec3(0.85, 0.9, 1.0) * stars(dir) * uStars * smoothstep(0.0, 0.15, dir.y);
#endif
    // Fair-weather clouds on a far, flat layer, thinning out towards the horizon so that the
    // fog still meets a clear sky there.
    vec2 uv = dir.xz / (max(dir.y, 0.0) + 0.12) * 1.6;
    float f = texture(uClouds, uv / (2.0 * uCloudReach) + 0.5).r;
    float cover = smoothstep(0.48, 0.78, f) * smoothstep(0.02, 0.3, dir.y);
    vec3 cloud = uHorizon * 0.55 + uSunColor * 0.3 * (0.75 + 0.25 * max(toSun, 0.0));
    c = mix(c, cloud * (1.05 - 0.25 * smoothstep(0.6, 0.9, f)), cover * 0.9);
    // The disc: the sun's, or the moon's, paler and a little larger, with its grey seas.
    float sunDisc = smoothstep(0.9994, 0.9997, toSun);
#if NIGHT
    float moonDisc = smoothstep(0.99925, 0.9995, toSun);
    vec3 side = normalize(cross(uSunDir, vec3(0.0, 1.0, 0.0)) + vec3(1e-4, 0.0, 0.0));
    vec2 onDisc = vec2(dot(dir, side), dot(dir, cross(side, uSunDir))) * 60.0;
    vec3 moon = vec3(0.92, 0.93, 0.98) * (0.75 + 0.25 * noise(onDisc));
    c = mix(c + uSunColor * sunDisc * 2.0, mix(c, moon, moonDisc), uMoon);
#else
    c += uSunColor * sunDisc * 2.0;
#endif
    // The flare: a soft halo round the sun and a faint ring further out.
    if (uFlare.w > 0.0) {
        float angle = sqrt(max(2.0 * (1.0 - toSun), 0.0)) / uFlare.w;
        float ring = exp(-(angle - 0.16) * (angle - 0.16) * 4000.0);
        c += uFlare.rgb * (0.18 * exp(-angle * 18.0) + 0.05 * exp(-angle * 4.0) + 0.03 * ring);
    }
    fragColor = vec4(toDisplay(c), 1.0);
}
)";

const char* const kScreenVertex = AEROLITH_GLSL_VERSION R"(
out vec2 vUv;
void main() {
    // One triangle that covers the screen, its texture coordinates 0..1 over the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The cloud layer's density: four octaves of noise over the layer's plane, which the sky then
// reads back instead of summing them for every pixel of every frame.
const char* const kCloudBakeFragment = AEROLITH_GLSL_VERSION AEROLITH_GLSL_NOISE R"(
in vec2 vUv;
out vec4 fragColor;
uniform float uCloudReach;
void main() {
    vec2 uv = (vUv * 2.0 - 1.0) * uCloudReach;
    float f = 0.5 * noise(uv) + 0.25 * noise(uv * 2.03 + 5.1) + 0.125 * noise(uv * 4.01 + 9.7) + 0.0625 * noise(uv * 8.1);
    fragColor = vec4(f, f, f, 1.0);
}
)";

// The screen as a rectangle of two triangles rather than one large triangle: a software
// rasteriser recognises an axis-aligned textured rectangle and copies or scales it row by row on
// its fast path, where a triangle runs the general fragment code for every pixel.
const char* const kRectVertex = AEROLITH_GLSL_VERSION R"(
out vec2 vUv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                    vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vUv = corners[gl_VertexID];
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The 3D picture, drawn smaller, scaled up to the window with filtering. Kept to one plain
// texture() read straight from the interpolated coordinate and written as it is (no explicit
// level, no arithmetic, not even a forced alpha: Mesa 22's fast path swaps red and blue when the
// alpha is replaced), which is what the software rasteriser's fast path accepts. The window has
// no alpha of its own, so the picture's alpha goes nowhere.
const char* const kPresentFragment = AEROLITH_GLSL_VERSION R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uPicture;
void main() { fragColor = texture(uPicture, vUv); }
)";

// Edge smoothing over the 3D picture at its own size, before it is scaled up: where the luma
// (green stands in for it) changes sharply between a pixel and its four neighbours, the pixel is
// drawn partly from its neighbour across the edge, the more the further inside a stair step it
// lies. Four nearest-texel probes for every pixel, where a full edge search would cost several
// more: the software renderer pays for every fetch. The blend towards the neighbour is a mix of
// the two texels already read, which is what a filtered fetch between their centres gives, without
// its cost: a software renderer runs every branch for every pixel, so the filtered fetch of the
// edges was paid everywhere.
const char* const kSmoothPresentFragment = AEROLITH_GLSL_VERSION R"(
out vec4 fragColor;
uniform sampler2D uPicture;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uPicture, 0) - 1;
    vec3 c = texelFetch(uPicture, p, 0).rgb;
    vec3 north = texelFetch(uPicture, min(p + ivec2(0, 1), last), 0).rgb;
    vec3 south = texelFetch(uPicture, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 east = texelFetch(uPicture, min(p + ivec2(1, 0), last), 0).rgb;
    vec3 west = texelFetch(uPicture, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
    float m = c.g, n = north.g, s = south.g, e = east.g, w = west.g;
    float lo = min(m, min(min(n, s), min(e, w))), hi = max(m, max(max(n, s), max(e, w)));
    float range = hi - lo;
    // The edge runs across the larger second difference; step towards the neighbour across it
    // that differs most from this pixel.
    bool horizontal = abs(n + s - 2.0 * m) >= abs(e + w - 2.0 * m);
    float a = horizontal ? n : e, b = horizontal ? s : w;
    vec3 across = abs(a - m) >= abs(b - m) ? (horizontal ? north : east) : (horizontal ? south : west);
    float inside = clamp(abs(0.25 * (n + s + e + w) - m) / max(range, 1e-6), 0.0, 1.0);
    inside = inside * inside * (3.0 - 2.0 * inside);
    float toward = range < max(0.05, hi * 0.15) ? 0.0 : 0.75 * inside * inside;
    fragColor = vec4(mix(c, across, toward), 1.0);
}
)";
// Night lights: one point each, sized in metres, glowing without lighting anything.
const char* const kDotVertex = AEROLITH_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aLight;  // display colour, size in metres
uniform mat4 uViewProj;
uniform float uPixelsPerMetre;  // a metre's size in pixels at a metre's distance
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform float uAmount;
out vec3 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    float across = aLight.w * uPixelsPerMetre / max(gl_Position.w, 0.1);
    // A lamp glares wider than it is, and a far one never shrinks below a few pixels.
    gl_PointSize = clamp(across, 3.0, 48.0);
    // It reads through the night's haze further than the street it stands on.
    float fogDepth = length(aPosition - uCameraPos) * uFogDensity * 0.45;
    // A far light held at the smallest dot is dimmed somewhat, not blown up.
    vColor = aLight.rgb * uAmount * exp(-fogDepth * fogDepth) * clamp(across / 3.0, 0.55, 1.0);
}
)";

// The point arrives as a square; gl_PointCoord rescaled to -1..1 and the discard cut it to a disc.
// The glow is the square of 1 - r2, which flattens out towards the rim and so leaves no hard edge:
// 0.5625 at r2 = 0.25, 0.0625 at r2 = 0.75. The core adds a share of the brightest channel equally
// to all three, which is what pales it: where glow and core are both 1, a lamp of (0, 1, 0) gives
// (0.35, 2.1, 0.35). The draw has to set additive blending itself. vColor is already a display
// colour, so no toDisplay() follows.
const char* const kDotFragment = AEROLITH_GLSL_VERSION R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    float r2 = dot(p, p);
    if (r2 >= 1.0) discard;
    float glow = (1.0 - r2) * (1.0 - r2);
    float core = smoothstep(0.3, 0.0, r2);
    // Added to the picture: a paler core in a halo of the lamp's colour, which a green or blue
    // lamp keeps even when it is only a few pixels across.
    float peak = max(vColor.r, max(vColor.g, vColor.b));
    fragColor = vec4(vColor * (1.3 * glow) + core * (0.45 * vColor + 0.35 * peak), 1.0);
}
)";

// Four vertices without attributes: gl_VertexID 0 to 3 give the corners (-1, -1), (1, -1), (-1, 1)
// and (1, 1), in triangle strip order. The corner is turned by uSpin within the camera's plane
// before it is placed, so the quad keeps facing the camera. uRight and uUp must be perpendicular
// unit vectors for uPuff.w to be the true width: with a width of 4 and no spin, corner (1, -1)
// lands 2 to the right of the centre and 2 below it. vUv stays unturned, so the fragment's pattern
// and shading turn with the quad.
const char* const kPuffVertex = AEROLITH_GLSL_VERSION R"(
uniform mat4 uViewProj;
uniform vec3 uRight;   // the camera's, world space
uniform vec3 uUp;
uniform vec4 uPuff;    // centre, size across
uniform float uSpin;
out vec2 vUv;
out vec3 vWorld;
void main() {
    // A quad as a strip of four corners.
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vUv = corner;
    float c = cos(uSpin), s = sin(uSpin);
    vec2 turned = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
    vWorld = uPuff.xyz + (uRight * turned.x + uUp * turned.y) * (0.5 * uPuff.w);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The colour is worked out in linear light, encoded, and only then multiplied by the coverage a,
// because the lit surfaces and the sky behind it are written as display values too. The output
// suits a blend of one for the source and one minus source alpha for the destination. At the
// centre, with uColor.a = 0.8, a lies between 0.44 and 0.8 depending on the noise. Fire is
// brightest there, at 2.0 times its colour before fog, and falls to 0.8 times at the rim. uSeed
// shifts the noise, so puffs with different seeds get different edges.
const char* const kPuffFragment = AEROLITH_GLSL_VERSION AEROLITH_GLSL_NOISE AEROLITH_GLSL_SKY R"(
in vec2 vUv;
in vec3 vWorld;
out vec4 fragColor;
uniform vec4 uColor;     // linear rgb, alpha
uniform float uGlow;     // 0: smoke, lit by sun and sky; 1: fire, its own light
uniform float uSeed;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform vec3 uFogColor;
void main() {
    float r2 = dot(vUv, vUv);
    if (r2 >= 1.0) discard;
    // A soft ball with a billowing edge.
    float billow = 0.55 + 0.45 * noise(vUv * 2.6 + uSeed);
    float a = (1.0 - r2) * (1.0 - r2) * billow * uColor.a;
    vec3 lit = uColor.rgb * (uAmbient + uSunColor * 0.35 * (0.7 + 0.3 * vUv.y));
    vec3 c = mix(lit, uColor.rgb * (0.8 + 1.2 * (1.0 - r2)), uGlow);
    float fogDepth = length(uCameraPos - vWorld) * uFogDensity;
    c = mix(c, uFogColor, 1.0 - exp(-fogDepth * fogDepth));
    // Premultiplied: fire adds its light (alpha 0), smoke covers what is behind it.
    fragColor = vec4(toDisplay(c) * a, a * (1.0 - uGlow));
}
)";

// Reads only the position, at the same attribute location 0 as the lit vertex shader, so one
// vertex buffer layout serves both. The brackets make it two matrix-vector products, 32
// multiplications, where working left to right would first build a whole matrix and take 80. When
// it fills the shadow map, uViewProj has to be the matrix that the lit vertex shader gets as
// uLightViewProj: the lit side finds its place and depth in the map through that matrix, and with
// another one it would compare against the wrong texel.
const char* const kDepthVertex = AEROLITH_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The rasteriser writes the depth by itself from gl_Position, so main() has nothing to do. No
// colour output is declared: with a colour buffer attached and its writes on, the colours left
// there would be undefined, so the pass needs a depth-only target or masked colour writes. Since
// the shader neither discards nor sets gl_FragDepth, the driver is free to test the depth before
// running it.
const char* const kDepthFragment = AEROLITH_GLSL_VERSION R"(
void main() {}
)";

namespace {

// Compiles one stage and returns its shader object, which the caller then owns and has to delete,
// or 0 on failure. A failure overwrites error with the stage's name and the driver's log and
// leaves no shader behind. Success does not touch error, so the result has to be judged by the
// return value and not by whether error is empty. 0 can serve as the failure mark because OpenGL
// never gives it to a shader as a name. The source must already include its version line.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    // The null length array tells OpenGL to read up to the terminating null character. The text is
    // copied during the call, which is why build() can pass c_str() of a local string.
    glShaderSource(shader, 1, &source, nullptr);
    // Returns nothing, even for broken source: the outcome shows only in the compile status
    // queried below.
    glCompileShader(shader);
    // Starts as failure. If glCreateShader gave 0, the query below writes nothing, and this value
    // sends the code down the path that fills error.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log is read only after a failure, so warnings from a shader that compiled are dropped
    // here.
    if (ok) return shader;
    // Zeroed so that it is a valid empty string even if the driver writes no log. A longer log is
    // cut to 2047 characters and the terminator, which keeps its beginning, where the first errors
    // usually stand.
    char log[2048] = {};
    // The size passed includes room for the terminator. The written length is not asked for, since
    // the log is read as a null-terminated string afterwards.
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    // Whatever is not GL_VERTEX_SHADER is called a fragment shader, which holds for the two kinds
    // build() passes; another stage would need its own name here. The line numbers in the log
    // count from the version line of the assembled source, so each line of defines shifts them
    // down by one.
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    // Comes after the log has been read, because the log goes with the shader. Nothing is attached
    // yet, so the object is freed at once.
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// Returns the name of a linked program, which the caller owns and frees with glDeleteProgram, or 0
// with the reason in error. Work stops at the first failure, so error describes one stage at a
// time. defines holds whole preprocessor lines, each ended by a newline: without the last newline,
// a define of NIGHT would run into the first line of kSkyFragment and swallow the declaration of
// hash(). A fragment without its own version line needs non-empty defines, and one that has its
// own needs them empty.
unsigned build(const char* vertex, const char* fragment, std::string& error, const std::string& defines) {
    // The version line has to stay ahead of the defines, so the two are joined once here as a
    // prefix for either stage. For a night sky that is the version line followed by a line setting
    // NIGHT to 1.
    const std::string versioned = std::string(AEROLITH_GLSL_VERSION) + defines;
    // A vertex source without its own #version line takes the variant's defines too.
    const bool vertexTakesDefines = std::string_view(vertex).substr(0, 8) != "#version";
    // The test compares exactly the first 8 characters, the length of the word #version, so a
    // vertex source that has its own version line must begin with it, without a blank or newline
    // in front. kLitVertex begins with a newline and a layout line and is prefixed even when
    // defines is empty; kSkyVertex begins with the version line and is used unchanged.
    const std::string vertexSource = vertexTakesDefines ? versioned + vertex : std::string(vertex);
    // The vertex stage is compiled first, so when both stages have errors only the vertex shader's
    // are reported.
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource.c_str(), error);
    // compile() has already filled error and deleted its shader, so nothing is left to undo.
    if (!vs) return 0;
    // Decided by defines alone and not by looking at the text, unlike the vertex stage.
    // kPresentFragment brings its own version line and so has to come with empty defines;
    // kLitFragment has none and gets one only because its variant always needs SURFACE,
    // SHADOW_TAPS and LIGHTING defined.
    const std::string withDefines = defines.empty() ? std::string(fragment) : versioned + fragment;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, withDefines.c_str(), error);
    if (!fs) {
        // The vertex shader did compile and belongs to this function, so it has to be deleted here
        // or it would stay allocated in the driver with no name left to reach it by.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Linking matches the fragment's inputs to the vertex outputs by name and type, so both lit
    // stages need the same SURFACE, LIGHTING and SHADOW_TAPS, which passing one defines string to
    // both ensures. If only the fragment had LIGHTING 1, its vSun would have no output to read
    // from and the link would fail. The reverse is allowed: kSmoothPresentFragment can follow a
    // vertex shader whose vUv it never reads.
    glLinkProgram(program);
    // An attached shader outlives glDeleteShader with its source and compiled form; the linked
    // program needs neither, and on a software driver they are megabytes per variant.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    // No longer attached to anything, the shaders are freed at once instead of being marked for
    // deletion until the program goes. Doing this before the status check leaves both outcomes
    // below with only the program to deal with.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // Starts as failure, as in compile(). The link status belongs to the program, so it can still
    // be read after the shaders are gone.
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // The program is not made current, and its uniforms start at zero, which points each sampler
    // at texture unit 0. A caller has to give samplers of different types different units before
    // drawing: in the lit variants with shadows, uNoise is a sampler2D and uShadowMap a
    // sampler2DShadow, and a draw with both on one unit is an error in OpenGL.
    if (ok) return program;
    char log[2048] = {};
    // This log covers what neither stage can show alone, such as a value whose type differs
    // between the vertex output and the fragment input. It is cut at 2047 characters like the
    // compile log.
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    // The prefix tells a link failure apart from the messages of compile(), which begin with the
    // name of the stage.
    error = std::string("link: ") + log;
    // The log had to be copied out first, since it is deleted along with the program. With the
    // shaders already gone, this releases the last object build() created.
    glDeleteProgram(program);
    // glUseProgram accepts 0 without an error and leaves no program current, so a caller has to
    // check for it before drawing.
    return 0;
}

}  // namespace platform::shaders
