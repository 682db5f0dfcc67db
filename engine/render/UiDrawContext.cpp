#include "engine/render/UiDrawContext.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Symbols the game's screens draw as text beyond the ranges above.
const ImWchar kExtraRanges[] = {
    0x2000, 0x206F,  // General Punctuation: dashes, quotes, bullet, ellipsis
    0x20AC, 0x20AC,  // euro
    0x20BD, 0x20BD,  // rouble
    0x2190, 0x2193,  // arrows
    0x2713, 0x2715,  // check and cross marks
    0x25B2, 0x25BC,  // triangles (play, up, down)
    0,
};

ImVector<ImWchar>& GlyphRanges() {
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesCyrillic());  // Basic Latin, Latin-1, Cyrillic
        builder.AddRanges(kExtraRanges);
        builder.BuildRanges(&ranges);
    }
    return ranges;
}

}  // namespace

std::unique_ptr<UiDrawContext> UiDrawContext::Create(Window& window, std::string& error, float uiScale) {
    if (ImGui::GetCurrentContext()) {
        error = "the UI drawing context already exists";
        return nullptr;
    }
    std::unique_ptr<UiDrawContext> ui(new UiDrawContext());
    ui->window_ = &window;
    ui->uiScale_ = uiScale > 0.0f ? uiScale : 1.0f;
    ui->pixelRatio_ = window.PixelRatio();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.SdlWindow(), window.GlContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "cannot start the UI drawing backend";
        ImGui::DestroyContext();
        return nullptr;
    }
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    if (!ui->LoadFonts(error)) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    return ui;
}

UiDrawContext::~UiDrawContext() {
    if (inFrame_)
        ImGui::EndFrame();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool UiDrawContext::LoadFonts(std::string& error) {
    for (const char* file : {kRegular, kBold})
        if (!std::filesystem::exists(file)) {
            error = std::string("font missing: ") + file + " (install fonts-dejavu-core)";
            return false;
        }
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    const float density = uiScale_ * pixelRatio_;
    for (int weight = 0; weight < 2; ++weight) {
        for (int i = 0; i < 3; ++i) {
            const float px = std::max(6.0f, std::round(kSizes[i] * density));
            fonts_[weight][i] =
                io.Fonts->AddFontFromFileTTF(weight == 0 ? kRegular : kBold, px, &config, GlyphRanges().Data);
            if (!fonts_[weight][i]) {
                error = "cannot load the UI fonts";
                return false;
            }
            // Rasterised in drawable pixels, drawn in window units.
            fonts_[weight][i]->Scale = 1.0f / pixelRatio_;
        }
    }
    io.FontDefault = fonts_[0][1];
    if (!io.Fonts->Build()) {
        error = "cannot build the UI font atlas";
        return false;
    }
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    return true;
}

void UiDrawContext::SetUiScale(float scale) {
    if (scale <= 0.0f || std::abs(scale - uiScale_) <= uiScale_ * 0.05f || inFrame_)
        return;
    uiScale_ = scale;
    std::string error;
    if (!LoadFonts(error))
        Log::Error("UI fonts: " + error);
}

void UiDrawContext::BeginFrame() {
    if (inFrame_)
        return;
    const float ratio = window_->PixelRatio();
    if (std::abs(ratio - pixelRatio_) > 0.01f) {
        pixelRatio_ = ratio;
        std::string error;
        if (!LoadFonts(error))
            Log::Error("UI fonts: " + error);
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    inFrame_ = true;
}

ImDrawList* UiDrawContext::List() const {
    return ImGui::GetBackgroundDrawList();
}

ImDrawList* UiDrawContext::ForegroundList() const {
    return ImGui::GetForegroundDrawList();
}

ImFont* UiDrawContext::Font(float sizePx, FontWeight weight) const {
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(kSizes[i] - sizePx) < std::abs(kSizes[best] - sizePx))
            best = i;
    return fonts_[weight == FontWeight::Bold ? 1 : 0][best];
}

void UiDrawContext::EndFrame() {
    if (!inFrame_)
        return;
    ImGui::Render();
    inFrame_ = false;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool UiDrawContext::ProcessEvent(const SDL_Event& event) {
    return ImGui_ImplSDL2_ProcessEvent(&event);
}

}  // namespace engine
