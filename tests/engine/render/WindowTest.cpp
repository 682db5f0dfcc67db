#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/Window.h"

namespace engine {
namespace {

// Sets or clears an environment variable for the scope of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Window, WithoutADisplayTheErrorNamesTheWaysOut) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    // SDL with no display falls back to its offscreen driver, which a windowed game must refuse; a forced
    // X11 driver fails to connect at all. Both answer with the same advice.
    for (const char* forced : {"", "x11", "no-such-driver"}) {
        WindowOptions options;
        options.videoDriver = forced;
        std::string error;
        const auto window = Window::Create(options, error);
        EXPECT_EQ(window, nullptr) << forced;
        EXPECT_NE(error.find("--offscreen"), std::string::npos) << error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        unsetenv("SDL_VIDEODRIVER");
    }
}

TEST(Window, OffscreenOpensWithoutADisplayAndOnlyOnce) {
    ScopedEnv display("DISPLAY", nullptr);
    WindowOptions options;
    options.mode = WindowOptions::Mode::Offscreen;
    options.width = 200;
    options.height = 100;
    std::string error;
    auto window = Window::Create(options, error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(200, 100));
    EXPECT_FLOAT_EQ(window->PixelRatio(), 1.0f);
    window->ToggleFullscreen();  // meaningless offscreen: ignored
    EXPECT_FALSE(window->fullscreen());
    std::string second;
    EXPECT_EQ(Window::Create(options, second), nullptr);
    EXPECT_FALSE(second.empty());
    window.reset();
    EXPECT_NE(Window::Create(options, error), nullptr) << "a new window after the old one closed";
}

}  // namespace
}  // namespace engine
