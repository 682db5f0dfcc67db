/*
 * Turns the program's arguments into a CommandLine and holds the help text. Parse walks the list
 * once, left to right, over a struct that starts with its defaults: a flag sets its field, an
 * option with a value also uses up the argument after it. The first bad argument ends the walk
 * with a message in error and no result, so a caller never sees half-read settings. Rules that
 * involve two options or a final value are checked after the walk, which makes the order of the
 * options irrelevant.
 */
#include "engine/app/CommandLine.h"

#include <charconv>

namespace engine {

namespace {
// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it can't use, so "12x" parses as 12 but leaves ptr short of end and is refused. Empty
// text, a leading space or plus sign, and a value too large for T fail as well, and then out keeps
// what it held.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

// The text is a literal, so the caller must not free it. Nothing ties it to Parse: a changed
// option, range or default has to be edited here by hand too.
const char* CommandLine::Usage() {
    return "usage: rushlane [--data-dir DIR] [--config FILE] [--headless | --offscreen] [--script FILE]\n"
           "                [--seed N] [--system-language NAME] [--system-memory MB] [--clock TEXT]\n"
           "                [--width W --height H] [--render-scale auto|S] [--show-fps] [--debug-draw]\n"
           "                [--version] [--help]\n"
           "  --data-dir DIR          where saves, prefs.json and log.txt live (default "
           "~/.local/share/rushlane)\n"
           "  --config FILE           configuration of outside addresses (default "
           "$XDG_CONFIG_HOME/rushlane/config.json)\n"
           "  --headless              no window, no audio device; fixed frame time, as fast as the machine "
           "goes\n"
           "  --offscreen             draw without a display (screenshots in CI)\n"
           "  --script FILE           run an automation script, exit 0 when every line passed\n"
           "  --seed N                seed of the random numbers, for repeatable runs\n"
           "  --system-language NAME  pretend the system language is NAME (English, Russian, ...)\n"
           "  --system-memory MB      pretend the machine has MB megabytes of memory\n"
           "  --clock TEXT            fix the clock at TEXT (\"7/3/2024 9:05:00 PM\" or "
           "2024-07-03T21:05:00)\n"
           "  --width W --height H    window, offscreen or headless size in pixels (default 1280x720)\n"
           "  --render-scale auto|S   the 3-D view's resolution, 0.5 to 1, or auto to follow the frame time\n"
           "                          (default: auto in a window, 1 offscreen)\n"
           "  --show-fps              show the frame time and rate in a corner\n"
           "  --debug-draw            draw the debug shapes over the 3-D view (driver routes, waypoints, "
           "view\n"
           "                          cones); not headless, where nothing is drawn\n"
           "  --notify KEY            show the reminder KEY kept in the data folder, then end (run by a\n"
           "                          reminder's timer)\n";
}

// The list must not include the program's own name, because any word that isn't a known option is
// an error.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value so that the loop doesn't read it again as an option. The next
        // argument is taken whatever it looks like, so "--seed -5" reaches the number check with
        // "-5". The reference a was bound before the step and still names the option in later
        // messages.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--offscreen") {
            cl.offscreen = true;
        } else if (a == "--show-fps") {
            cl.showFps = true;
        } else if (a == "--debug-draw") {
            cl.debugDraw = true;
        } else if (a == "--render-scale") {
            const std::string* v = value("auto or a number from 0.5 to 1");
            if (!v)
                return std::nullopt;
            float scale = 0.0f;
            // Both "auto" and a missing option leave renderScale empty, and this flag tells them
            // apart: offscreen, a given "auto" turns dynamic resolution on, while no option keeps
            // it off.
            cl.renderScaleGiven = true;
            if (*v == "auto") {
                // Clears a number from an earlier --render-scale, since the last one given wins.
                cl.renderScale.reset();
            } else if (ParseNumber(*v, scale) && scale >= 0.5f && scale <= 1.0f) {
                cl.renderScale = scale;
            } else {
                error = "--render-scale needs auto or a number from 0.5 to 1";
                return std::nullopt;
            }
        } else if (a == "--version") {
            // Parsing goes on after --version and --help, so a bad argument later in the list
            // still fails.
            cl.version = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--data-dir" || a == "--config" || a == "--script" || a == "--system-language" ||
                   a == "--clock" || a == "--notify") {
            const std::string* v = value("a value");
            if (!v)
                return std::nullopt;
            // An empty folder or file name would quietly mean the working folder, or the file system's root.
            if (v->empty() && (a == "--data-dir" || a == "--config" || a == "--script" || a == "--notify")) {
                error = a + " needs a " + (a == "--data-dir" ? "folder" : "file") + ", not an empty name";
                return std::nullopt;
            }
            // An empty language or clock text gets this far and is stored as given; neither text
            // is checked here.
            if (a == "--data-dir")
                cl.dataDir = *v;
            if (a == "--config")
                cl.configFile = *v;
            if (a == "--script")
                cl.scriptFile = *v;
            if (a == "--system-language")
                cl.systemLanguage = *v;
            if (a == "--clock")
                cl.clock = *v;
            if (a == "--notify")
                cl.notifyKey = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            // Unsigned 64-bit, so "-1" is refused, and so is 18446744073709551616, one past the
            // largest value.
            std::uint64_t n = 0;
            if (!v || !ParseNumber(*v, n)) {
                // When the value is missing, value() has already written its message, and this
                // keeps it from being replaced.
                if (error.empty())
                    error = "--seed needs a whole number";
                return std::nullopt;
            }
            cl.seed = n;
        } else if (a == "--system-memory" || a == "--width" || a == "--height") {
            const std::string* v = value("a number");
            int n = 0;
            // Zero passes here: it is stored for --system-memory, while a zero width or height
            // falls to the size check after the loop.
            if (!v || !ParseNumber(*v, n) || n < 0) {
                if (error.empty())
                    error = a + " needs a whole number";
                return std::nullopt;
            }
            if (a == "--system-memory")
                cl.systemMemoryMb = n;
            if (a == "--width")
                cl.width = n;
            if (a == "--height")
                cl.height = n;
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    if (cl.headless && cl.offscreen) {
        error = "--headless and --offscreen exclude each other";
        return std::nullopt;
    }
    // Checks the final sizes, defaults included, so giving only --width 800 leaves the height at
    // 720 and passes, while --width 63 is refused.
    if (cl.width < 64 || cl.height < 64) {
        error = "--width and --height must be at least 64";
        return std::nullopt;
    }
    return cl;
}

}  // namespace engine
