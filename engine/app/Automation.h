#pragma once
/// The automation driver behind --script FILE: one command a line, '#' starts a comment. The process exits 0
/// when every line passed, otherwise non-zero with the failing line and why.
///
/// Built in: frames N | wait SECONDS | wait-scene NAME [TIMEOUT] | expect-scene NAME | advance-clock SECONDS
/// | log TEXT | expect-log TEXT (some line logged since the script began contains TEXT) | quit. Other modules
/// add theirs through ScriptCommands (engine/platform), which this driver reads.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/platform/ScriptCommands.h"

namespace engine {

class Automation {
public:
    /// Scripts are short lists of steps; a file larger than this is refused.
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;
    using Poll = ScriptCommands::Poll;
    using Command = ScriptCommands::Command;

    /// The same as ScriptCommands::Register.
    static void Register(std::string name, Command command);
    static bool IsRegistered(std::string_view name);

    /// Reads a script; false with `error` when the file is missing, is not a regular file, is larger than
    /// kMaxScriptBytes, holds no command, leaves a quote open, or names an unknown command.
    static bool Load(const std::string& file, std::string& error);
    static bool LoadText(std::string_view text, std::string& error);
    static bool active();

    enum class Tick { RunFrame, Finished };
    /// Before each frame: advances the script. Finished once every line passed, a line failed, or quit ran.
    static Tick BeforeFrame();
    static int exitCode();
    /// "line 12: click play_button: not visible" for the failing line, empty when none failed.
    static const std::string& failure();
    static void Reset();

    /// The same as ScriptCommands::Background.
    static void Background(Poll poll);

    /// The frame time of a headless run, used by `wait` for its frame budget.
    static void SetFrameTime(float seconds);
};

}  // namespace engine
