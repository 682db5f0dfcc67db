#pragma once
/// The game window and its OpenGL 3.3 core context (through libepoxy).
/// Windowed needs a display; offscreen uses SDL's offscreen driver (EGL, no display) for CI screenshots;
/// headless creates no window at all.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    enum class Mode { Windowed, Offscreen };
    Mode mode = Mode::Windowed;
    std::string title = "Rushlane";
    int width = 1280;  ///< window size in screen units (pixels on a normal display)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    /// Forces an SDL video driver ("x11", "wayland"...); empty lets SDL choose. Offscreen mode always uses
    /// "offscreen".
    std::string videoDriver;
};

class Window {
public:
    /// Opens the window and its context; nullptr with a one-line `error` (naming --offscreen and --headless)
    /// when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Shows the back buffer.
    void Swap();
    /// Switches between windowed and desktop fullscreen (the game binds it to F11).
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    bool offscreen() const { return offscreen_; }

    /// Framebuffer size in pixels (larger than WindowSize on HiDPI screens).
    glm::ivec2 DrawableSize() const;
    /// Size in screen units, as mouse coordinates are given.
    glm::ivec2 WindowSize() const;
    /// Drawable pixels per window unit (1 on a normal display, 2 on a typical HiDPI one).
    float PixelRatio() const;

    SDL_Window* SdlWindow() const { return window_; }
    void* GlContext() const { return context_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool offscreen_ = false;
};

}  // namespace engine
