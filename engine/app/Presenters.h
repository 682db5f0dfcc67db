#pragma once

#include <filesystem>
/// The presenters of the game: a window (or an offscreen surface) with rendering, UI drawing and input, or
/// the headless stand-in that works out visibility and routes injected input without drawing anything.

#include <memory>
#include <string>

#include "engine/app/Application.h"

namespace engine {

/// Opens the window (offscreen with --offscreen), or the headless presenter with --headless.
/// `icon` (a PNG) becomes the window's icon where there is a window; a missing file is one log line.
std::unique_ptr<Presenter> OpenPresenter(const CommandLine& commandLine, std::string& error,
                                         const std::filesystem::path& icon = {});

}  // namespace engine
