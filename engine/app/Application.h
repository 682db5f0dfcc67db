#pragma once
/// Start-up and the outer loop: the command line, the platform services, the window (or none), the automation
/// script and the frame loop, capped at 60 frames a second with a window and at a fixed frame time headless.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

namespace engine {

/// What draws and takes input: a window, an offscreen surface, or nothing (headless).
class Presenter {
public:
    virtual ~Presenter() = default;
    /// Handles window events; false once the player closed the window.
    virtual bool PumpEvents() = 0;
    /// Shows the drawn frame.
    virtual void Present() = 0;
};

struct GameHooks {
    /// Loads the game's data and registers its scenes and automation commands; false with `error` to stop.
    std::function<bool(const CommandLine&, std::string& error)> setup;
    /// Opens the window or offscreen surface; returns nullptr with `error` when impossible. Not called
    /// headless.
    std::function<std::unique_ptr<Presenter>(const CommandLine&, std::string& error)> openPresenter;
    std::string firstScene = "start";
    std::filesystem::path assetDir;
};

class Application {
public:
    /// Runs the game; returns the process exit code. The same as Open, Step until it returns false, Close.
    static int Run(int argc, char** argv, const GameHooks& hooks);
    /// Reads the command line and starts the platform, the presenter, the game and its first scene; an exit
    /// code when the process should end at once (help, version, bad arguments, no window), else nothing.
    static std::optional<int> Open(const std::vector<std::string>& args, const GameHooks& hooks);
    /// One pass of the outer loop: window events, the script, one frame, presenting it (and the frame cap
    /// with a window). False once the game is over (quit, the window closed, the script finished).
    static bool Step();
    /// Tells the components the application quits, unloads everything; the exit code.
    static int Close();
    /// Asks the loop to end after this frame.
    static void Quit();
    static bool isHeadless();
    static bool isQuitting();
    /// The frame time of a headless frame.
    static constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
};

}  // namespace engine
