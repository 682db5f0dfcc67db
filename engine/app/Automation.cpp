/*
 * Runs a script, one command a line, in step with the frame loop. LoadText turns the whole text
 * into lines and refuses unknown commands before the first one runs. BeforeFrame, called ahead of
 * each frame, has the registered command turn the next line into a poll and calls that poll until
 * it stops reporting Running; lines that finish at once share a frame. A failure ends the script
 * with exit code 1 and a message. The progress is kept in one static State without locks, so these
 * calls belong on one thread, and a game's own commands must be registered before the script is
 * loaded.
 */
#include "engine/app/Automation.h"

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

// Present in sanitizer builds: the bytes the program holds, without the sanitizer's own quarantine.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace engine {

namespace {

// Heap bytes in use (the sanitizer's count where it runs, else the C library's) and the resident set in kB.
std::pair<size_t, long> MemoryInUse() {
    size_t live = 0;
    // The symbol is weak, so its address is null when no sanitizer runtime is linked in; it has to
    // be tested before the call.
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        live = __sanitizer_get_current_allocated_bytes();
    } else {
        const struct mallinfo2 info = ::mallinfo2();
        // glibc counts blocks it maps directly apart from those in its arenas, so large
        // allocations would be missed without hblkhd.
        live = info.uordblks + info.hblkhd;
    }
    long rssKb = 0;
    std::string status;
    if (Storage::ReadText("/proc/self/status", status)) {
        // The 6 skips "VmRSS:"; strtol then passes over the blanks and stops at the unit. If the
        // file or the entry cannot be read, the result stays 0.
        if (const size_t at = status.find("VmRSS:"); at != std::string::npos)
            rssKb = std::strtol(status.c_str() + at + 6, nullptr, 10);
    }
    return {live, rssKb};
}

struct State {
    std::vector<ScriptLine> lines;
    size_t next = 0;
    Automation::Poll current;
    // Points into lines, so lines must not grow or shrink while a script is running.
    const ScriptLine* currentLine = nullptr;
    bool active = false;
    bool finished = false;
    int exitCode = 0;
    std::string failure;
    // Used only to work out how many frames a wait line may take; it does not set the step of the
    // game loop.
    float frameTime = 1.0f / 60.0f;
    bool builtinsRegistered = false;
    std::vector<std::string> logLines;  // every line logged while a script runs, for expect-log
    // 0 means that no hook is installed.
    int logHook = 0;
};

// Built on first use, so it is ready even for a call made during static initialisation.
State& S() {
    static State s;
    return s;
}

// Gives the shortest text that reads back as the same value: 10.0 becomes "10" and 2.5 stays
// "2.5".
std::string Number(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

// Lets a command report bad arguments as a poll that fails on its first call, which gives the
// message its line number in BeforeFrame.
Automation::Poll Immediate(StepResult r) {
    return [r] { return r; };
}

std::string ActiveSceneName() {
    Scene* s = SceneManager::ActiveScene();
    return s ? s->name() : std::string();
}

// Runs its body once, from whichever of IsRegistered or LoadText is called first. Reset leaves the
// flag set, because the commands stay registered.
void RegisterBuiltins() {
    State& s = S();
    if (s.builtinsRegistered)
        return;
    s.builtinsRegistered = true;

    Automation::Register("frames", [](const ScriptLine& line) -> Automation::Poll {
        long long n = 0;
        std::string why;
        if (line.args.size() != 1)
            return Immediate(StepResult::Fail("frames needs a count"));
        if (!ScriptCommands::ReadCount(line.args[0], ScriptCommands::kMaxFrames, n, why))
            return Immediate(StepResult::Fail("frames: " + why));
        // The count is shared because a lambda that is not mutable cannot change its own copy.
        // With "frames 3" the poll reports Running three times and Done on the fourth call, so
        // three frames run; "frames 0" ends at once.
        auto left = std::make_shared<long long>(n);
        return [left] { return (*left)-- > 0 ? StepResult::Running() : StepResult::Done(); };
    });

    Automation::Register("wait", [](const ScriptLine& line) -> Automation::Poll {
        double seconds = 0;
        std::string why;
        if (line.args.size() != 1)
            return Immediate(StepResult::Fail("wait needs seconds"));
        if (!ScriptCommands::ReadSeconds(line.args[0], seconds, why))
            return Immediate(StepResult::Fail("wait: " + why));
        // -1 marks a wait that has not begun; the first poll sets the real end time. At 60 frames
        // a second "wait 2" gets a budget of about 2 x 60 x 4 + 600 = 1080 frames.
        auto until = std::make_shared<double>(-1.0);
        // A paused game never gets there: give up after a generous number of frames.
        auto budget =
            std::make_shared<long long>(static_cast<long long>(seconds / S().frameTime * 4.0) + 600);
        return [until, seconds, budget] {
            if (*until < 0)
                *until = Time::timeAsDouble() + seconds;
            // The small slack keeps rounding in the summed frame times from costing an extra
            // frame.
            if (Time::timeAsDouble() + 1e-9 >= *until)
                return StepResult::Done();
            if ((*budget)-- <= 0)
                return StepResult::Fail("game time did not advance (paused?)");
            return StepResult::Running();
        };
    });

    Automation::Register("wait-scene", [](const ScriptLine& line) -> Automation::Poll {
        double timeout = 10.0;
        std::string why;
        if (line.args.empty() || line.args.size() > 2)
            return Immediate(StepResult::Fail("wait-scene needs a scene name and an optional timeout"));
        if (line.args.size() == 2 && !ScriptCommands::ReadSeconds(line.args[1], timeout, why))
            return Immediate(StepResult::Fail("wait-scene: timeout: " + why));
        const std::string name = line.args[0];
        // Uses unscaled time, so the timeout still runs out while game time is paused. The scene
        // has to be the active one with no load in progress, or the next line could act on a scene
        // that is about to be replaced.
        auto start = std::make_shared<double>(-1.0);
        return [name, timeout, start] {
            if (*start < 0)
                *start = Time::unscaledTime();
            if (ActiveSceneName() == name && !SceneManager::loading())
                return StepResult::Done();
            if (Time::unscaledTime() - *start > timeout)
                return StepResult::Fail("scene is " + ActiveSceneName() + " after " + Number(timeout) + " s");
            return StepResult::Running();
        };
    });

    Automation::Register("expect-scene", [](const ScriptLine& line) -> Automation::Poll {
        if (line.args.size() != 1)
            return Immediate(StepResult::Fail("expect-scene needs a scene name"));
        const std::string name = line.args[0];
        return [name] {
            return ActiveSceneName() == name
                       ? StepResult::Done()
                       : StepResult::Fail("the open scene is \"" + ActiveSceneName() + "\"");
        };
    });

    Automation::Register("advance-clock", [](const ScriptLine& line) -> Automation::Poll {
        double seconds = 0;
        std::string why;
        if (line.args.size() != 1)
            return Immediate(StepResult::Fail("advance-clock needs seconds"));
        // Either way across the whole calendar at most; the clock stops at its ends.
        constexpr double kCalendarSeconds = 10000.0 * 366.0 * 86400.0;
        if (!ScriptCommands::ReadNumber(line.args[0], -kCalendarSeconds, kCalendarSeconds, seconds, why))
            return Immediate(StepResult::Fail("advance-clock: " + why));
        return [seconds] {
            Clock::Advance(seconds);
            return StepResult::Done();
        };
    });

    Automation::Register("log", [](const ScriptLine& line) -> Automation::Poll {
        const std::string text = line.Rest(0);
        return [text] {
            Log::Info("script: " + text);
            return StepResult::Done();
        };
    });

    Automation::Register("expect-log", [](const ScriptLine& line) -> Automation::Poll {
        const std::string text = line.Rest(0);
        return [text] {
            // Searches the lines kept since the hook was installed, not just those logged after
            // the previous command. LoadText does not clear them; Reset does.
            for (const std::string& l : S().logLines)
                if (l.find(text) != std::string::npos)
                    return StepResult::Done();
            return StepResult::Fail("no log line contains \"" + text + "\"");
        };
    });

    // memory [MARK]: one log line "memory MARK: live N bytes, rss N kB", which the soak test reads.
    Automation::Register("memory", [](const ScriptLine& line) -> Automation::Poll {
        const std::string mark = line.Rest(0);
        return [mark] {
            // Measured before the message is put together, so the strings of the log line are not
            // part of the figure.
            const auto [live, rssKb] = MemoryInUse();
            Log::Info("memory " + mark + ": live " + std::to_string(live) + " bytes, rss " +
                      std::to_string(rssKb) + " kB");
            return StepResult::Done();
        };
    });

    // background on|off: the game goes to the background or comes back, as a minimised or unfocused window.
    Automation::Register("background", [](const ScriptLine& line) -> Automation::Poll {
        if (line.args.size() != 1 || (line.args[0] != "on" && line.args[0] != "off"))
            return Immediate(StepResult::Fail("background needs on or off"));
        const bool paused = line.args[0] == "on";
        return [paused] {
            // Only the components are told. The loop goes on running frames, so later script lines
            // still execute while the game believes it is paused.
            SceneManager::ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
            return StepResult::Done();
        };
    });

    Automation::Register("quit", [](const ScriptLine& line) -> Automation::Poll {
        if (!line.args.empty())
            return Immediate(StepResult::Fail("quit takes nothing after it"));
        // Ends the script without touching the exit code, which is still 0 at this point; the
        // remaining lines are not run.
        return [] { return StepResult{StepResult::State::Quit, {}}; };
    });
}

}  // namespace

void Automation::Register(std::string name, Command command) {
    ScriptCommands::Register(std::move(name), std::move(command));
}

// Adds the built-in commands first, so the answer is right even before a script has been loaded.
bool Automation::IsRegistered(std::string_view name) {
    RegisterBuiltins();
    return ScriptCommands::Find(name) != nullptr;
}

// Checks the file's kind and size before reading it, so a folder or a pipe is turned down without
// being opened and each case has its own message.
bool Automation::Load(const std::string& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read script " + file + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "cannot read script " + file + ": not a regular file";
        return false;
    }
    // On an error file_size returns the largest possible value, so a file that vanished since the
    // check above is refused here as well.
    if (std::filesystem::file_size(file, ec) > kMaxScriptBytes) {
        error =
            "cannot read script " + file + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
        return false;
    }
    std::string text;
    // The limit is passed again because the file may have grown since its size was read.
    if (!Storage::ReadText(file, text, kMaxScriptBytes)) {
        error = "cannot read script " + file;
        return false;
    }
    return LoadText(text, error);
}

// Checks the whole text before anything runs, so a misspelt command on the last line is reported
// at load and not after minutes of play.
bool Automation::LoadText(std::string_view text, std::string& error) {
    RegisterBuiltins();
    State& s = S();
    s.lines.clear();
    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counts skipped lines too, so the numbers in messages match the script as an editor shows
        // it.
        ++number;
        ScriptLine sl;
        if (!ScriptLine::Parse(number, raw, sl))
            continue;
        // An odd number of quotes means one is left open: a line reading log "two words is
        // refused.
        if (std::count(sl.text.begin(), sl.text.end(), '"') % 2 != 0) {
            error = "line " + std::to_string(number) + ": a quote is not closed";
            return false;
        }
        if (!IsRegistered(sl.command)) {
            error = "line " + std::to_string(number) + ": unknown command: " + sl.command;
            return false;
        }
        s.lines.push_back(std::move(sl));
    }
    if (s.lines.empty()) {
        error = "the script holds no command";
        return false;
    }
    // Installed only once, or loading a second script would store each log line twice. It comes
    // after the checks, so a script refused above adds no hook.
    if (s.logHook == 0)
        s.logHook = Log::AddHook(
            [](std::string_view message, std::string_view, LogType) { S().logLines.emplace_back(message); });
    s.next = 0;
    s.current = nullptr;
    ScriptCommands::background().clear();
    s.active = true;
    s.finished = false;
    s.exitCode = 0;
    s.failure.clear();
    return true;
}

// Stays true after the script has ended, until Reset; BeforeFrame is what reports the end.
bool Automation::active() {
    return S().active;
}

Automation::Tick Automation::BeforeFrame() {
    State& s = S();
    if (!s.active || s.finished)
        return Tick::Finished;
    // Indexing: a background poll may start another.
    std::vector<Poll>& background = ScriptCommands::background();
    // Background polls run before the current line, and one that fails ends the script. After an
    // erase the next poll moves into slot i, so i advances only past polls that are still running.
    for (size_t i = 0; i < background.size();) {
        const StepResult r = background[i]();
        if (r.state == StepResult::State::Failed) {
            s.failure =
                "after line " + std::to_string(s.currentLine ? s.currentLine->number : 0) + ": " + r.why;
            s.exitCode = 1;
            s.finished = true;
            return Tick::Finished;
        }
        if (r.state == StepResult::State::Running)
            ++i;
        else
            background.erase(background.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Goes on until a line needs a frame or the script ends. For the lines "log a", "frames 1",
    // "log b", the first call logs a and lets a frame run; the second logs b and finishes.
    for (;;) {
        if (!s.current) {
            // The end of the lines ends the script even if background polls are still running.
            if (s.next >= s.lines.size()) {
                s.finished = true;
                return Tick::Finished;
            }
            s.currentLine = &s.lines[s.next++];
            // Find's result is used without a null test because LoadText accepted only registered
            // commands.
            s.current = (*ScriptCommands::Find(s.currentLine->command))(*s.currentLine);
        }
        const StepResult r = s.current();
        switch (r.state) {
            case StepResult::State::Running:
                return Tick::RunFrame;
            case StepResult::State::Done:
                s.current = nullptr;
                continue;
            case StepResult::State::Quit:
                s.finished = true;
                return Tick::Finished;
            case StepResult::State::Failed:
                s.failure = "line " + std::to_string(s.currentLine->number) + ": " + s.currentLine->text +
                            ": " + r.why;
                s.exitCode = 1;
                s.finished = true;
                return Tick::Finished;
        }
    }
}

int Automation::exitCode() {
    return S().exitCode;
}
const std::string& Automation::failure() {
    return S().failure;
}
void Automation::Background(Poll poll) {
    ScriptCommands::Background(std::move(poll));
}
void Automation::SetFrameTime(float seconds) {
    S().frameTime = seconds;
}

// Returns to the state before any load, including the log hook and its lines. The registered
// commands and the frame time are kept.
void Automation::Reset() {
    State& s = S();
    s.lines.clear();
    s.next = 0;
    s.current = nullptr;
    ScriptCommands::background().clear();
    s.active = s.finished = false;
    s.exitCode = 0;
    s.failure.clear();
    if (s.logHook != 0)
        Log::RemoveHook(s.logHook);
    s.logHook = 0;
    s.logLines.clear();
}

}  // namespace engine
