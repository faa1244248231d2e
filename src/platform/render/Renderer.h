#pragma once
// The forward renderer of the windowed driver: draws a World through its enabled camera with the
// highest depth. Every active MeshRenderer is drawn as its procedural shape (RendererMeshes.h),
// every HeightfieldCollider on an object without a MeshRenderer as terrain coloured by height and
// slope, under one sun (Light::main(), or a default one) with a shadow map when both the light and
// QualitySettings::shadows() allow it. The sky is a gradient dome from RenderSettings (or from the
// camera's background colour until the game sets a look) with the
// light's disc, its flare, clouds, and at night stars and the moon; distance fog closes into it.
// Every active PuffEmitter's puffs of smoke and fire follow, hidden by what stands before them.
//
// A frame draws in this order: the shadow map, the opaque surfaces (a terrain block by block, each
// at the level of detail its distance needs; what lies wholly inside the closed fog or is
// narrower than a pixel is left out),
// the water (translucent surfaces on the "Water" layer, writing depth so that the sky is not
// shaded under the sea), the sky (its clouds read from a texture baked once), the other blended
// surfaces, the puffs. Below a render scale of 1 (QualitySettings), and in a window without a
// depth buffer, all of that goes to a picture of its own, which the last pass scales up over the
// window with filtering, as one textured rectangle; a post-process pass chosen per preset
// belongs in that pass. It leaves RenderView::last() saying how it was seen,
// for what the GUI pass draws at world positions (world-space text); it draws no text itself.
//
// Materials: colour (alpha below 1 draws blended after everything opaque, far to near),
// smoothness and metallic through a GGX highlight with a sky reflection, emission added on top.
// Colours in content are sRGB; lighting runs in linear light.
//
// Main thread only, with the GL context current. After the first frames of a scene, a frame
// allocates nothing: meshes are built once per shape and once per heightfield, and the lists of
// what to draw keep their storage.
#include <array>
#include <memory>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace platform {

class World;

// The passes of a frame in the order they run, for timing them one by one.
enum class RenderPass { Shadows, Clear, Opaque, Water, Sky, Blended, Lights, Smoothing, ScaleUp, Count };
constexpr std::array<std::string_view, static_cast<size_t>(RenderPass::Count)> kRenderPassNames{
    "shadows", "clear", "opaque", "water", "sky", "blended", "lights", "smoothing", "scale_up"};

struct RenderStats {
    bool cameraFound = false;
    int drawCalls = 0;        // opaque, blended and terrain
    int triangles = 0;        // of those draw calls
    int shadowDrawCalls = 0;
    int culled = 0;
    int shadowMapSize = 0;    // 0 without shadows
    // Milliseconds each pass took this frame, with the GPU waited for after each one; all 0
    // unless Renderer::setPassTiming is on.
    std::array<double, static_cast<size_t>(RenderPass::Count)> passMs{};
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the shaders did not build (the log says why); render() then only clears.
    bool ready() const;
    // Draws into the current framebuffer of `width` x `height` pixels.
    void render(World& world, int width, int height);
    const RenderStats& stats() const;
    // Waits until the GPU has finished the frame: for timing.
    static void finish();
    // Waits for the GPU after every pass and times each one into stats().passMs. Waiting takes
    // away the overlap of the driver's threads, so the passes add up to more than a frame:
    // read them for their shares. Off by default.
    void setPassTiming(bool on);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
