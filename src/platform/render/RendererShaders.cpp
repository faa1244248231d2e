#include "platform/render/RendererShaders.h"

#include <epoxy/gl.h>

namespace platform::shaders {
namespace {

#define AEROLITH_GLSL_VERSION "#version 330 core\n"

// Shared by the sky and the lit surfaces, so that fog fades exactly into the sky behind it.
#define AEROLITH_GLSL_NOISE                                                                        \
    "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n"         \
    "float noise(vec2 p) {\n"                                                                       \
    "    vec2 i = floor(p), f = fract(p);\n"                                                        \
    "    vec2 u = f * f * (3.0 - 2.0 * f);\n"                                                       \
    "    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);\n" \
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
    "vec3 toDisplay(vec3 linear) { return pow(toneMap(linear), vec3(1.0 / 2.2)); }\n"

}  // namespace

const char* const kLitVertex = AEROLITH_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * world;
}
)";

// Without its #version line: build() puts it first, then the variant's defines.
const char* const kLitFragment = AEROLITH_GLSL_NOISE AEROLITH_GLSL_SKY R"(
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;

uniform vec4 uColor;          // linear rgb, alpha
uniform vec3 uEmission;       // linear
uniform float uSmoothness;
uniform float uMetallic;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;        // the sky's fill light, linear, times its intensity
uniform float uFogDensity;
uniform vec3 uFogColor;       // linear
// Variants, defined by the renderer: SURFACE (0 plain, 1 mottled, 2 terrain) and SHADOW_TAPS
// (0, 4 or 9). The software rasteriser runs both sides of every branch, so whatever a surface
// does not use is compiled out rather than skipped.
uniform float uDetail;        // 0..1: how much ground-like mottling a large surface gets
uniform vec3 uTerrainBands;   // sea level, snow line, terrain height range

uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;   // in shadow-map uv
uniform float uShadowNormalBias;  // metres
uniform float uShadowDepthBias;   // in shadow-map depth
uniform vec4 uShadowSphere;   // where the map covers: centre and radius

const float PI = 3.14159265;

vec3 srgb(vec3 c) { return pow(c, vec3(2.2)); }

#if SURFACE == 2
vec3 terrainColor(vec3 world, vec3 n) {
    float seaLevel = uTerrainBands.x, snowLine = uTerrainBands.y;
    float large = noise(world.xz * 0.013), small = noise(world.xz * 0.11);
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

// Mottling in world space, so that wide plain surfaces show speed and height to a pilot.
float mottle(vec3 p, vec3 n) {
    vec2 q = abs(n.y) > 0.6 ? p.xz : (abs(n.x) > abs(n.z) ? p.zy : p.xy);
    float v = 0.45 * noise(q * 0.5) + 0.35 * noise(q * 0.11 + 17.0) + 0.2 * noise(q * 0.023 + 41.0);
    // Ground, roofs and roads get it; walls stay clean.
    return mix(1.0, 0.84 + 0.32 * v, smoothstep(0.5, 0.9, abs(n.y)));
}

#if SHADOW_TAPS > 0
float shadowAt(vec3 world, vec3 n, float nDotL) {
    float fromCentre = length(world - uShadowSphere.xyz);
    if (fromCentre > uShadowSphere.w) return 1.0;
    // Push the lookup off the surface along its normal, more where the light grazes it.
    vec3 offset = n * uShadowNormalBias * (1.0 + 2.0 * (1.0 - nDotL));
    vec4 light = uLightViewProj * vec4(world + offset, 1.0);
    vec3 p = light.xyz / light.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - uShadowDepthBias;
    float lit;
    // Every tap is itself a 2x2 comparison filtered by the hardware.
    lit = 0.0;
#if SHADOW_TAPS == 4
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
    vec3 n = normalize(vNormal);
    vec3 toCamera = uCameraPos - vWorld;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-4);
#if SURFACE != 2
    if (dot(n, v) < -0.2) n = -n;  // thin parts seen from behind
#endif
    vec3 l = uSunDir;

    vec3 albedo = uColor.rgb;
    float smoothness = uSmoothness;
    float metallic = uMetallic;
#if SURFACE == 2
    albedo = terrainColor(vWorld, n) * mix(1.0, mottle(vWorld, n), 0.7);
    smoothness = 0.08;
    metallic = 0.0;
#elif SURFACE == 1
    albedo *= mix(1.0, mottle(vWorld, n), uDetail);
#endif
    float roughness = max((1.0 - smoothness) * (1.0 - smoothness), 0.03);
    float a2 = roughness * roughness;

    float nDotL = max(dot(n, l), 0.0);
    float nDotV = max(dot(n, v), 1e-3);
    vec3 h = normalize(l + v);
    float nDotH = max(dot(n, h), 0.0);
    float vDotH = max(dot(v, h), 0.0);
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    float m = 1.0 - vDotH, m2 = m * m;
    vec3 fresnel = f0 + (1.0 - f0) * (m2 * m2 * m);
    float q = nDotH * nDotH * (a2 - 1.0) + 1.0;
    float d = a2 / (PI * q * q);
    float k = roughness * 0.5;
    float visibility = 0.25 / ((nDotL * (1.0 - k) + k) * (nDotV * (1.0 - k) + k));
    vec3 specular = d * visibility * fresnel;
    vec3 diffuse = (1.0 - fresnel) * (1.0 - metallic) * albedo;

#if SHADOW_TAPS > 0
    float shadow = nDotL > 0.0 ? shadowAt(vWorld, n, nDotL) : 0.0;
#else
    float shadow = 1.0;
#endif
    // The sun's highlight is compressed above a knee before the picture's tone map: a smooth
    // surface's lobe is so bright that the tone map alone clips it to a flat white patch with a
    // hard rim (the sea towards the sun). Below the knee, highlights are as the lobe gives them.
    vec3 highlight = PI * specular * uSunColor * nDotL * shadow;
    vec3 above = max(highlight - 0.3, 0.0);
    highlight = min(highlight, 0.3) + above / (1.0 + above * 2.5);
    vec3 color = diffuse * uSunColor * nDotL * shadow + highlight;

    // Sky fill from above; a dimmer bounce from the sunlit ground below.
    vec3 groundLight = uAmbient * 0.4 + uSunColor * 0.0275;
    color += mix(groundLight, uAmbient, 0.5 + 0.5 * n.y) * (1.0 - metallic) * albedo;
    vec3 r = reflect(-v, n);
    float e = 1.0 - nDotV, e2 = e * e;
    vec3 ambientFresnel = f0 + (max(vec3(smoothness), f0) - f0) * (e2 * e2 * e);
    // The sky mirrored without its clouds; below the horizon, the darker ground.
    vec3 reflection = r.y > 0.0 ? mix(uHorizon, uZenith, sqrt(r.y)) + sunGlow(r)
                                : mix(uHorizon * 0.5, uHorizon * 0.25, min(-r.y * 3.0, 1.0));
    vec3 skySpecular = ambientFresnel * reflection * smoothness * smoothness;
    // A metal has no diffuse light, so what it shows is the sky it reflects: sharp when polished,
    // the average of the surroundings (the fill light the other surfaces get) when rough, weighed
    // by an analytic fit of the split-sum BRDF. Without it a full metal turns almost black.
    vec3 surroundings = mix(groundLight, uAmbient, 0.5 + 0.5 * n.y);
    vec3 blurred = mix(reflection, surroundings, clamp(roughness * 1.6, 0.0, 1.0));
    vec4 fit = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a004 = min(fit.x * fit.x, exp2(-9.28 * nDotV)) * fit.x + fit.y;
    vec2 scaleBias = vec2(-1.04, 1.04) * a004 + fit.zw;
    vec3 metalSpecular = blurred * (f0 * scaleBias.x + scaleBias.y);
    color += mix(skySpecular, metalSpecular, metallic) * (0.35 + 0.65 * shadow);
    color += uEmission;
#if SURFACE == 2
    // Ground deep under the translucent sea takes the colour that shows through the sea where
    // there is no ground at all, so the edge of an island's terrain leaves no line in the water.
    color = mix(color, uFogColor * 0.82, smoothstep(0.5, 4.0, uTerrainBands.x - vWorld.y));
#endif

    float fogDepth = distance * uFogDensity;
    float fog = 1.0 - exp(-fogDepth * fogDepth);
    // The haze towards the sun glows as the sky behind it does.
    vec3 level = vec3(-v.x, 0.0, -v.z);
    vec3 fogColor = uFogColor + sunGlow(level * inversesqrt(max(dot(level, level), 1e-8)));
    color = mix(color, fogColor, fog);
    fragColor = vec4(toDisplay(color), uColor.a);
}
)";

const char* const kSkyVertex = AEROLITH_GLSL_VERSION R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    // Just inside the far plane: exactly on it, some rasterisers clip the whole triangle.
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

const char* const kSkyFragment = AEROLITH_GLSL_VERSION AEROLITH_GLSL_NOISE AEROLITH_GLSL_SKY R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProj;
uniform float uStars;   // 0..1
uniform float uMoon;    // 0..1: the light's disc is the moon
uniform vec4 uFlare;    // linear colour times brightness, size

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

void main() {
    vec4 near = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    vec3 c = skyColor(dir);
    float toSun = dot(dir, uSunDir);
    if (uStars > 0.0 && dir.y > 0.0) c += vec3(0.85, 0.9, 1.0) * stars(dir) * uStars * smoothstep(0.0, 0.15, dir.y);
    // Fair-weather clouds on a far, flat layer, thinning out towards the horizon so that the
    // fog still meets a clear sky there.
    if (dir.y > 0.0) {
        vec2 uv = dir.xz / (dir.y + 0.12) * 1.6;
        float f = 0.5 * noise(uv) + 0.25 * noise(uv * 2.03 + 5.1) + 0.125 * noise(uv * 4.01 + 9.7) + 0.0625 * noise(uv * 8.1);
        float cover = smoothstep(0.48, 0.78, f) * smoothstep(0.02, 0.3, dir.y);
        vec3 cloud = uHorizon * 0.55 + uSunColor * 0.3 * (0.75 + 0.25 * max(toSun, 0.0));
        c = mix(c, cloud * (1.05 - 0.25 * smoothstep(0.6, 0.9, f)), cover * 0.9);
    }
    // The disc: the sun's, or the moon's, paler and a little larger, with its grey seas.
    float sunDisc = smoothstep(0.9994, 0.9997, toSun);
    float moonDisc = smoothstep(0.99925, 0.9995, toSun);
    vec3 side = normalize(cross(uSunDir, vec3(0.0, 1.0, 0.0)) + vec3(1e-4, 0.0, 0.0));
    vec2 onDisc = vec2(dot(dir, side), dot(dir, cross(side, uSunDir))) * 60.0;
    vec3 moon = vec3(0.92, 0.93, 0.98) * (0.75 + 0.25 * noise(onDisc));
    c = mix(c + uSunColor * sunDisc * 2.0, mix(c, moon, moonDisc), uMoon);
    // The flare: a soft halo round the sun and a faint ring further out.
    if (uFlare.w > 0.0) {
        float angle = sqrt(max(2.0 * (1.0 - toSun), 0.0)) / uFlare.w;
        float ring = exp(-(angle - 0.16) * (angle - 0.16) * 4000.0);
        c += uFlare.rgb * (0.18 * exp(-angle * 18.0) + 0.05 * exp(-angle * 4.0) + 0.03 * ring);
    }
    fragColor = vec4(toDisplay(c), 1.0);
}
)";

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

const char* const kDepthVertex = AEROLITH_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

const char* const kDepthFragment = AEROLITH_GLSL_VERSION R"(
void main() {}
)";

namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned build(const char* vertex, const char* fragment, std::string& error, const std::string& defines) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const std::string withDefines = defines.empty() ? std::string(fragment)
                                                    : std::string(AEROLITH_GLSL_VERSION) + defines + fragment;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, withDefines.c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader outlives glDeleteShader with its source and compiled form; the linked
    // program needs neither, and on a software driver they are megabytes per variant.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
}

}  // namespace platform::shaders
