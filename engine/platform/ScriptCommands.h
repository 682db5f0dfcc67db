#pragma once
/// The commands an automation script may use, by name. Each module registers its own at start-up (the UI its
/// click and expect-text, the game its dump-save); the script driver in engine/app reads, runs and reports.
///
///     ScriptCommands::Register("frames", [](const ScriptLine& line) -> ScriptCommands::Poll { ... });

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptLine {
    int number = 0;
    std::string text;               ///< the whole line, trimmed
    std::string command;            ///< its first word
    std::vector<std::string> args;  ///< words after the command; "double quotes" group words
    /// Raw text after the first `skip` arguments (for texts with spaces, e.g. expect-text PATH TEXT).
    std::string Rest(size_t skip, bool stripQuotes = true) const;
    /// Splits one line of a script; false for a blank line or a '#' comment.
    static bool Parse(int number, std::string_view raw, ScriptLine& out);
};

/// What a command reports each time it is polled, once before every frame until it is no longer Running.
struct StepResult {
    enum class State { Done, Running, Failed, Quit };
    State state = State::Done;
    std::string why;
    static StepResult Done() { return {}; }
    static StepResult Running() { return {State::Running, {}}; }
    static StepResult Fail(std::string why) { return {State::Failed, std::move(why)}; }
};

class ScriptCommands {
public:
    using Poll = std::function<StepResult()>;
    /// Builds the poll of one line; it may fail at once by returning a poll that fails.
    using Command = std::function<Poll(const ScriptLine& line)>;

    /// Adds or replaces the command `name`.
    static void Register(std::string name, Command command);
    /// The command of that name; nullptr when none is registered.
    static const Command* Find(std::string_view name);

    /// Runs `poll` before every frame, ahead of the current line, until it returns Done or the script ends:
    /// for commands whose effect outlasts their line (`press` lifts its pointer later). A failure fails the
    /// script as the current line's would.
    static void Background(Poll poll);
    /// The background polls still running, for the script driver.
    static std::vector<Poll>& background();

    /// Argument readers shared by every command. Each accepts only a whole decimal text inside its range
    /// ("nan", "inf", "1e400", "12abc" and anything past the range are refused) and otherwise says why.
    /// The longest wait, time-out or hold a script may ask for: a year.
    static constexpr double kMaxSeconds = 366.0 * 86400.0;
    /// The most frames one `frames` line may run.
    static constexpr long long kMaxFrames = 100'000'000;
    /// SECONDS: a finite number from 0 to kMaxSeconds.
    static bool ReadSeconds(std::string_view text, double& out, std::string& why);
    /// A whole number from 0 to `max`.
    static bool ReadCount(std::string_view text, long long max, long long& out, std::string& why);
    /// A finite number from `lo` to `hi`.
    static bool ReadNumber(std::string_view text, double lo, double hi, double& out, std::string& why);
};

}  // namespace engine
