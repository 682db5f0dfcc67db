#pragma once
/// The game's command line:
/// rushlane [--data-dir DIR] [--config FILE] [--headless | --offscreen] [--script FILE] [--seed N]
///          [--system-language NAME] [--system-memory MB] [--clock TEXT] [--width W --height H]
///          [--render-scale auto|S] [--show-fps] [--debug-draw] [--version] [--help]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
    std::optional<std::string> dataDir;
    std::optional<std::string> configFile;
    bool headless = false;
    bool offscreen = false;
    std::optional<std::string> scriptFile;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> systemLanguage;
    std::optional<int> systemMemoryMb;
    std::optional<std::string> clock;
    /// --notify KEY: shows the stored reminder KEY and ends (what a reminder's timer runs).
    std::optional<std::string> notifyKey;
    int width = 1280;
    int height = 720;
    /// The 3-D view's resolution: 0.5 to 1, or nullopt for "auto" (follows the frame time). Unset: auto in a
    /// window, 1 offscreen (screenshots and tests stay sharp and repeatable).
    std::optional<float> renderScale;
    bool renderScaleGiven = false;
    bool showFps = false;
    /// The debug view: components' debug shapes over the 3-D view (with a window or offscreen only).
    bool debugDraw = false;
    bool version = false;
    bool help = false;

    /// Parses arguments; on a bad argument returns nullopt and sets `error`.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

}  // namespace engine
