#include "engine/app/Presenters.h"

#include <SDL.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/app/AudioAutomation.h"
#include "engine/app/Automation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScriptCommands.h"
#include "engine/render/Gizmos.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawContext.h"
#include "engine/render/Window.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

void NotifyPause(bool paused) {
    SceneManager::ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

// The UI draws into the renderer's ImGui frame; screenshots come from the renderer's last finished frame.
class RenderUiBackend : public UiBackend {
public:
    explicit RenderUiBackend(RenderSystem& render) : render_(render) {}
    ImDrawList* BeginUi() override { return nullptr; }  // drawn from the renderer's UI pass instead
    void EndUi() override {}
    bool Screenshot(const std::string& file, std::string& error) override {
        return render_.Screenshot(file, error);
    }

private:
    RenderSystem& render_;
};

class HeadlessBackend : public UiBackend {
public:
    ImDrawList* BeginUi() override { return nullptr; }
    void EndUi() override {}
    bool Screenshot(const std::string&, std::string& error) override {
        error = "no picture to take headless (run with --offscreen)";
        return false;
    }
};

class HeadlessPresenter : public Presenter {
public:
    /// Stands in for a window of `size` pixels (--width, --height), so that the UI lays out for it.
    explicit HeadlessPresenter(glm::ivec2 size) : render_(RenderSystem::CreateHeadless(size)) {
        UiSystem::Get()->SetBackend(&backend_);
        Input::SetWindowSize(size.x, size.y);
    }
    ~HeadlessPresenter() override { UiSystem::Get()->SetBackend(nullptr); }
    bool PumpEvents() override {
        Input::BeginFrame();
        return true;
    }
    void Present() override {}

private:
    std::unique_ptr<RenderSystem> render_;
    HeadlessBackend backend_;
};

class WindowPresenter : public Presenter {
public:
    static std::unique_ptr<WindowPresenter> Open(const CommandLine& cl, std::string& error,
                                                 const std::filesystem::path& icon) {
        WindowOptions options;
        options.mode = cl.offscreen ? WindowOptions::Mode::Offscreen : WindowOptions::Mode::Windowed;
        options.width = cl.width;
        options.height = cl.height;
        std::unique_ptr<RenderSystem> render = RenderSystem::Create(options, error);
        if (!render)
            return nullptr;
        if (!cl.offscreen && !icon.empty())
            SetIcon(render->window()->SdlWindow(), icon);
        // A window follows the frame time; offscreen pictures stay sharp unless asked otherwise.
        RenderSettings::dynamicResolution = cl.renderScaleGiven ? !cl.renderScale : !cl.offscreen;
        RenderSettings::renderScale = cl.renderScale.value_or(1.0f);
        return std::unique_ptr<WindowPresenter>(new WindowPresenter(std::move(render)));
    }

    ~WindowPresenter() override {
        Input::StopControllers();
        render_->RemoveUiDrawer(drawer_);
        UiSystem::Get()->SetBackend(nullptr);
        SpriteLibrary::SetTextureMaker(nullptr);
    }

    bool PumpEvents() override {
        Input::BeginFrame();
        Window& window = *render_->window();
        const glm::ivec2 size = window.WindowSize();
        Input::SetWindowSize(size.x, size.y);
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
                        window.ToggleFullscreen();
                    break;
                case SDL_WINDOWEVENT:
                    // Minimised, hidden or out of focus: the game counts as sent to the background.
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                        e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                        e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        SetPaused(true);
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN ||
                        e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        SetPaused(false);
                    break;
                default:
                    break;
            }
            Input::HandleSdlEvent(e);
        }
        return open;
    }

    void Present() override { render_->Present(); }

private:
    static void SetIcon(SDL_Window* window, const std::filesystem::path& file) {
        int w = 0;
        int h = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
        if (pixels == nullptr) {
            Log::Warning("No window icon at " + file.string());
            return;
        }
        if (SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
            SDL_FreeSurface(surface);
        }
        stbi_image_free(pixels);
    }

    explicit WindowPresenter(std::unique_ptr<RenderSystem> render)
        : render_(std::move(render)), backend_(*render_) {
        // The engine's UI lays out before drawing (it joined the loop first); the render system's UI pass
        // then draws it over the 3-D frame.
        UiSystem::Get()->SetBackend(&backend_);
        // Text is measured with the renderer's fonts from the first layout on, so no second atlas is built
        // for measuring.
        if (UiDrawContext* ui = render_->ui())
            UiFonts::Use(ui->Font(44.0f, FontWeight::Regular), ui->Font(44.0f, FontWeight::Bold));
        drawer_ = render_->AddUiDrawer([this](UiDrawContext& ctx) {
            // Text is drawn with the fonts of the atlas the renderer uploads (they change when it
            // re-rasterises).
            UiFonts::Use(ctx.Font(44.0f, FontWeight::Regular), ctx.Font(44.0f, FontWeight::Bold));
            // The UI's kept lists go under this frame's own list, which takes the labels.
            UiSystem& ui = *UiSystem::Get();
            for (const UiSystem::Batch& b :
                 ui.Paint(ctx.DrawListData(), ctx.FontTexture(), ctx.fontGeneration()))
                ctx.DrawKept(*b.list, b.revision);
            ui.DrawLabels(ctx.List());
        });
        // Pictures (PNG sprites) become textures of this renderer when first drawn, and live as long as it.
        SpriteLibrary::SetTextureMaker([this](int w, int h, const std::uint8_t* rgba) {
            std::vector<std::uint8_t> pixels(rgba,
                                             rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            std::shared_ptr<Texture> picture = Texture::FromPixels(w, h, std::move(pixels));
            const unsigned id = picture->Id();
            if (id == 0)
                return ImTextureID{};
            pictures_.push_back(std::move(picture));
            return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id));
        });
        Input::StartControllers();
        Input::OpenDevices();
    }

    void SetPaused(bool paused) {
        if (paused == paused_)
            return;
        paused_ = paused;
        NotifyPause(paused);
    }

    std::unique_ptr<RenderSystem> render_;
    std::vector<std::shared_ptr<Texture>> pictures_;  // after render_: they go while its context lives
    RenderUiBackend backend_;
    int drawer_ = 0;
    bool paused_ = false;
};

// debug-draw on|off: the debug view, as --debug-draw turns it on; headless there is nothing to draw it on.
void RegisterDebugDrawAutomation(bool drawn) {
    ScriptCommands::Register("debug-draw", [drawn](const ScriptLine& line) -> ScriptCommands::Poll {
        const bool on = line.args.size() == 1 && line.args[0] == "on";
        const bool off = line.args.size() == 1 && line.args[0] == "off";
        std::string why;
        if (!on && !off)
            why = "debug-draw needs on or off";
        else if (on && !drawn)
            why = "nothing is drawn headless; run with --offscreen";
        if (!why.empty())
            return [why] { return StepResult::Fail(why); };
        return [on] {
            Gizmos::SetEnabled(on);
            return StepResult::Done();
        };
    });
}

}  // namespace

std::unique_ptr<Presenter> OpenPresenter(const CommandLine& commandLine, std::string& error,
                                         const std::filesystem::path& icon) {
    RegisterUiAutomation();
    RegisterAudioAutomation();
    RegisterDebugDrawAutomation(!commandLine.headless);
    // The debug view needs something to draw on.
    Gizmos::SetEnabled(commandLine.debugDraw && !commandLine.headless);
    if (commandLine.debugDraw && commandLine.headless)
        Log::Info("--debug-draw: nothing is drawn headless, so the debug view stays off");
    // Sound plays in a window only; headless and offscreen runs mix without a device. The engine closes the
    // device before the mixer it reads from goes away.
    AudioSystem::Get().Open(commandLine.headless || commandLine.offscreen ? AudioSystem::Device::Dummy
                                                                          : AudioSystem::Device::Default);
    if (commandLine.headless)
        return std::make_unique<HeadlessPresenter>(glm::ivec2(commandLine.width, commandLine.height));
    return WindowPresenter::Open(commandLine, error, icon);
}

}  // namespace engine
