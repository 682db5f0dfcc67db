#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/render/GlContext.h"

namespace engine {
namespace {

const char* const kNoDisplayHint =
    "run with --offscreen to draw without a display, or --headless to run without graphics";

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    const bool offscreen = options.mode == WindowOptions::Mode::Offscreen;
    if (GlContext::alive_) {
        error = "a window is already open";
        return nullptr;
    }
    // The driver is read from the environment when the video subsystem starts.
    if (offscreen)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    else if (!options.videoDriver.empty())
        setenv("SDL_VIDEODRIVER", options.videoDriver.c_str(), 1);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); " + kNoDisplayHint;
        return nullptr;
    }
    const char* driverName = SDL_GetCurrentVideoDriver();
    const std::string_view driver = driverName ? driverName : "";
    // Without a display SDL falls back to its offscreen or dummy driver; a windowed game would show nothing.
    if (!offscreen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display found for a window; " + std::string(kNoDisplayHint);
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The cheapest graphics level draws the 3-D view straight into the window, so it has a depth buffer;
    // multisampling, where a level asks for it, happens in the renderer's own targets.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!offscreen)
        flags |= SDL_WINDOW_RESIZABLE;
    if (!offscreen && options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!sdlWindow) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); " + kNoDisplayHint;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        error = std::string("OpenGL 3.3 core is not available (") + SDL_GetError() + "); " + kNoDisplayHint;
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdlWindow, context);
    const int version = epoxy_gl_version();
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        error = "OpenGL 3.3 core is not available (the driver offers " + std::to_string(version / 10) + "." +
                std::to_string(version % 10) + "); " + kNoDisplayHint;
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!offscreen)
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    std::unique_ptr<Window> window(new Window());
    window->window_ = sdlWindow;
    window->context_ = context;
    window->offscreen_ = offscreen;
    window->fullscreen_ = !offscreen && options.fullscreen;
    GlContext::alive_ = true;
    ++GlContext::generation_;
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + std::string(driver) + ")");
    return window;
}

Window::~Window() {
    GlContext::alive_ = false;
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    // An offscreen surface has nothing to show, so its swap may return before the frame is drawn; waiting
    // here makes a frame cost what it costs on a screen, where the swap waits for it.
    if (offscreen_)
        glFinish();
}

void Window::ToggleFullscreen() {
    if (offscreen_)
        return;
    const bool want = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Info(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = want;
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

float Window::PixelRatio() const {
    const glm::ivec2 d = DrawableSize(), w = WindowSize();
    return w.x > 0 ? static_cast<float>(d.x) / static_cast<float>(w.x) : 1.0f;
}

}  // namespace engine
