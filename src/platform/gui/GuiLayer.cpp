#include "platform/gui/GuiLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <filesystem>

#include "platform/diagnostics/Log.h"
#include "platform/gui/GuiCanvas.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiTextures.h"

namespace platform {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr float kSmallFont = 20.0f;
constexpr float kLargeFont = 40.0f;
// Big enough that the intro's title is not a blurred enlargement.
constexpr float kDisplayFont = 120.0f;

ImFont* loadFont(ImGuiIO& io, const char* file, float size) {
    const std::string path = std::string(kFontFolder) + file;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    ImFontConfig config;
    // Two-fold horizontal oversampling keeps small text crisp at fractional positions; display
    // text is large enough without it.
    config.OversampleH = size < kDisplayFont ? 2 : 1;
    config.OversampleV = 1;
    // Latin-1, and beside it the dashes and arrows the game's texts use (an empty job row, the
    // controls hints); the library's default stops at Latin-1 and draws the rest as '?'.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x21FF, 0};
    return io.Fonts->AddFontFromFileTTF(path.c_str(), size, &config, ranges);
}

// The backend uploads the glyph atlas as RGBA, white with the coverage in alpha: four times the
// memory of the coverage alone, which a software driver keeps in main memory. The same texture
// is given the coverage as one channel instead, read back as (1, 1, 1, coverage), so the text
// draws exactly as before. Neither the atlas's pixels nor the font files are needed once the
// texture holds them (the atlas is never rebuilt), so they go too.
void compactFontAtlas(ImGuiIO& io) {
    unsigned char* coverage = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&coverage, &width, &height);
    const auto texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(io.Fonts->TexID));
    if (texture && coverage) {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
}

}  // namespace

struct GuiLayer::State {
    ImGuiContext* context = nullptr;
    GuiTarget target;
    GuiTextureCache textures;
    std::unique_ptr<GuiCanvas> canvas;
    bool inFrame = false;
    bool fontsCompacted = false;
};

GuiLayer::GuiLayer(void* nativeWindow, void* glContext) : state_(std::make_unique<State>()) {
    IMGUI_CHECKVERSION();
    state_->context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The game keeps no GUI layout file next to the player's working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.FrameRounding = 6.0f;

    ImFont* small = loadFont(io, "DejaVuSans.ttf", kSmallFont);
    ImFont* large = loadFont(io, "DejaVuSans-Bold.ttf", kLargeFont);
    ImFont* display = loadFont(io, "DejaVuSans-Bold.ttf", kDisplayFont);
    if (!small) {
        Log::warning(std::string("the interface font is missing from ") + kFontFolder +
                     " (install fonts-dejavu-core); text uses the GUI library's small built-in font");
        small = io.Fonts->AddFontDefault();
    }
    io.FontDefault = small;
    // Built now rather than on the first frame, so that text measures right from the start.
    io.Fonts->Build();
    state_->target = {nullptr, small, large ? large : small, display, &state_->textures, kSmallFont,
                      large ? kLargeFont : kSmallFont, kDisplayFont};
    guiSetTarget(state_->target);

    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(nativeWindow), glContext);
    // The backend still makes the font texture; the frame itself is drawn by the canvas.
    ImGui_ImplOpenGL3_Init("#version 330 core");
    state_->canvas = std::make_unique<GuiCanvas>();
}

GuiLayer::~GuiLayer() {
    guiSetTarget({});
    // The pictures' textures belong to the window's context, which outlives this layer.
    state_->textures.release();
    state_->canvas.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(state_->context);
}

void GuiLayer::processEvent(const void* event) { ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(event)); }

void GuiLayer::beginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    // The backend makes its font texture in its first NewFrame; the atlas is unlocked until
    // ImGui::NewFrame.
    if (!state_->fontsCompacted) {
        compactFontAtlas(ImGui::GetIO());
        state_->fontsCompacted = true;
    }
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    GuiTarget target = state_->target;
    target.list = ImGui::GetBackgroundDrawList();
    guiSetTarget(target);
    state_->inFrame = true;
}

void GuiLayer::endFrame() {
    if (!state_->inFrame) return;
    guiSetTarget(state_->target);
    ImGui::Render();
    state_->canvas->draw(*ImGui::GetDrawData());
    state_->inFrame = false;
}

const GuiCanvas::Stats& GuiLayer::canvasStats() const { return state_->canvas->stats(); }

}  // namespace platform
