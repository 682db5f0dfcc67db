/*
 * Prepares the game before its first scene: finds the data folder, loads the car catalogue, passes
 * the folder to the code that reads texts, content, sounds and sprites, and registers the scenes
 * and script commands. MakeGameHooks picks the folder once and captures it, so setup and the
 * presenter's icon use the same one. Each script command turns its line into a closure that is
 * polled for a result: done, failed or still running. These closures work on the live save record
 * or raise a game event.
 */
#include "game/scenes/GameSetup.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/app/Automation.h"
#include "engine/app/Presenters.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/audio/GameAudio.h"
#include "game/core/AssetDir.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Saturate.h"
#include "game/core/Save.h"
#include "game/core/SaveText.h"
#include "game/core/Scene.h"
#include "game/core/Wallet.h"
#include "game/race/ShowFPS.h"
#include "game/scenes/content/Content.h"

namespace game {

std::filesystem::path FindAssetDir(const char* argv0) {
    namespace fs = std::filesystem;
    // A non-empty environment value wins over every other place and is not checked for cars.json
    // here; an empty one counts as unset.
    if (const char* env = std::getenv("RUSHLANE_ASSETS"); env && *env)
        return env;
    // The real executable, not argv[0]: started by name through PATH, argv[0] is only "rushlane".
    std::error_code ec;
    // With an error code the call returns an empty path instead of throwing, for example where
    // /proc is not available, and argv[0] is then used instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        exe = fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec);
    const fs::path bin = exe.parent_path();
    // The game as built reads the source tree, never an older install's data.
    if (fs::equivalent(bin, fs::path(RUSHLANE_BUILD_DIR), ec) &&
        fs::is_regular_file(fs::path(RUSHLANE_ASSET_DIR) / "cars.json", ec))
        return RUSHLANE_ASSET_DIR;
    // An install anywhere (prefix/bin beside prefix/share/rushlane), an unpacked folder with assets beside
    // the game, the prefix this build installs to, then the source tree it was built from.
    for (const fs::path& candidate : {bin.parent_path() / "share" / "rushlane", bin / "assets",
                                      fs::path(RUSHLANE_INSTALL_DATA_DIR), fs::path(RUSHLANE_ASSET_DIR)})
        if (fs::is_regular_file(candidate / "cars.json", ec))
            return candidate;
    // When no candidate holds cars.json a path is still returned, so that SetupGame fails on the
    // catalogue and can name the place in its error.
    return RUSHLANE_ASSET_DIR;
}

namespace {

void RegisterAutomation() {
    engine::Automation::Register("dump-save", [](const engine::ScriptLine& line) -> engine::Automation::Poll {
        // The outer function copies what it needs out of the line, so the closure returned below
        // does not depend on the line staying alive.
        const std::string file = line.Rest(0);
        return [file] {
            if (file.empty())
                return engine::StepResult::Fail("dump-save needs a file");
            // Writes the record as it is in memory at this moment, which may be newer than what
            // was last stored.
            if (!engine::Storage::WriteTextAtomic(file, SaveText::Write(Save::save)))
                return engine::StepResult::Fail("cannot write " + file);
            return engine::StepResult::Done();
        };
    });
    // expect-save KEY JSON: the record's member KEY equals the JSON value (expect-save language 0), or
    // compares with a number (expect-save coint > 0).
    engine::Automation::Register(
        "expect-save", [](const engine::ScriptLine& line) -> engine::Automation::Poll {
            const std::string key = line.args.empty() ? std::string() : line.args[0];
            const std::string want = line.Rest(1, false);
            return [key, want] {
                // Going through the save text makes the script see the same member names and
                // values that a save would contain.
                const nlohmann::ordered_json whole =
                    nlohmann::ordered_json::parse(SaveText::Write(Save::save));
                // KEY may reach into lists and objects: task.0.progress, cars.1.colorH.
                nlohmann::ordered_json record = nlohmann::ordered_json::object();
                const nlohmann::ordered_json* node = &whole;
                // For task.0.progress the parts start at 0, 5 and 7; after the last one `start` is
                // 16, past the length of 15, and the loop ends. The `<=` also gives a trailing dot
                // or an empty key one empty part, which is looked up like any other instead of
                // being ignored.
                for (size_t start = 0; start <= key.size();) {
                    const size_t dot = std::min(key.find('.', start), key.size());
                    const std::string part = key.substr(start, dot - start);
                    start = dot + 1;
                    // An index is all digits; one too large for a number is simply not in the list.
                    size_t index = 0;
                    const char* partEnd = part.data() + part.size();
                    const auto [stop, ec] = std::from_chars(part.data(), partEnd, index);
                    // The whole part must be consumed, so 1x is no index. Objects look up the part
                    // by name, even if it is all digits.
                    const bool isIndex = !part.empty() && ec == std::errc() && stop == partEnd;
                    if (node->is_array() && isIndex && index < node->size())
                        node = &(*node)[index];
                    else if (node->is_object() && node->contains(part))
                        node = &(*node)[part];
                    else
                        return engine::StepResult::Fail("the record has no member " + key);
                }
                // The value is stored under the full dotted path as a single flat key, not nested
                // again.
                record[key] = *node;
                // "> N", ">= N", "< N": a numeric comparison instead of equality.
                for (const std::string_view op : {">=", ">", "<"}) {
                    // The order of the operators matters: if > were tried before >=, the text ">=
                    // 5" would match it and leave "= 5", which is not a number.
                    if (want.rfind(op, 0) != 0)
                        continue;
                    // Parsing without exceptions gives a discarded value for bad text, which is
                    // not a number and so fails the check below.
                    const nlohmann::ordered_json bound =
                        nlohmann::ordered_json::parse(want.substr(op.size()), nullptr, false);
                    if (!bound.is_number() || !record[key].is_number())
                        return engine::StepResult::Fail("compare needs numbers: " + want);
                    // Both sides are compared as doubles, so whole numbers beyond 2^53 may lose
                    // their last digits.
                    const double v = record[key].get<double>(), b = bound.get<double>();
                    const bool ok = op == ">=" ? v >= b : op == ">" ? v > b : v < b;
                    if (!ok)
                        return engine::StepResult::Fail(key + " is " + record[key].dump());
                    return engine::StepResult::Done();
                }
                const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(want, nullptr, false);
                if (expected.is_discarded())
                    return engine::StepResult::Fail("not a JSON value: " + want);
                // JSON numbers compare by value, so 1 equals 1.0, while a string never equals a
                // number.
                if (record[key] != expected)
                    return engine::StepResult::Fail(key + " is " + record[key].dump());
                return engine::StepResult::Done();
            };
        });
    // save-storm FRAMES: every frame one coin through the wallet and one metre of distance, so that every
    // frame writes both stores (the durability test kills the game in the middle of this).
    engine::Automation::Register(
        "save-storm", [](const engine::ScriptLine& line) -> engine::Automation::Poll {
            long long frames = 0;
            std::string why;
            // A bad argument is reported by a closure that fails when polled, since this function
            // can only return a closure.
            if (line.args.size() != 1)
                return [] { return engine::StepResult::Fail("save-storm needs a count of frames"); };
            if (!engine::ScriptCommands::ReadCount(line.args[0], engine::ScriptCommands::kMaxFrames, frames,
                                                   why))
                return [why] { return engine::StepResult::Fail("save-storm: " + why); };
            // The count lives behind a shared pointer because the closure cannot change its own
            // captured values, and copies of it must share one count.
            auto left = std::make_shared<long long>(frames);
            return [left] {
                // Tested before it is lowered: a count of 2 gives two running steps with a write
                // each, and the third call reports done.
                if ((*left)-- <= 0)
                    return engine::StepResult::Done();
                // The distance goes up before the coin is added, because adding the coin triggers
                // the write; the other way round, the stored distance would lag one metre behind.
                Save::save.totalDisnace = SaturatingAdd(Save::save.totalDisnace, 1);
                Wallet::Add(1);  // newCoint: the write
                return engine::StepResult::Running();
            };
        });
    engine::Automation::Register("load", [](const engine::ScriptLine& line) -> engine::Automation::Poll {
        const std::string name = line.args.empty() ? std::string() : line.args[0];
        return [name] {
            const std::optional<Scene> scene = SceneFromName(name);
            // Unknown names and these two scenes are refused before the event is raised.
            if (!scene || *scene == Scene::not_ || *scene == Scene::start)
                return engine::StepResult::Fail("no such scene to load: " + name);
            GlobalEvent::loadScene.RaiseIfBound(*scene);
            // Done means that the request was raised; this step does not check that the scene has
            // come up.
            return engine::StepResult::Done();
        };
    });
}

}  // namespace

bool SetupGame(const engine::CommandLine& commandLine, const std::filesystem::path& assetDir,
               std::string& error) {
    // The stored setting is loaded first so that the command line can override it.
    ShowFPS::Load();
    if (commandLine.showFps)
        ShowFPS::SetShown(true, false);
    // The one step here that reports failure comes before the folder is handed out and before the
    // scenes and commands are registered, so none of that happens without a usable catalogue.
    if (!GlobalCarHandler::LoadCatalogue((assetDir / "cars.json").string())) {
        error = "the car catalogue " + (assetDir / "cars.json").string() + " is missing or unusable";
        return false;
    }
    engine::Log::Info("Game data read from " + assetDir.string());
    engine::LocalizationTable::SetAssetFolder(assetDir.string());
    SetContentAssetDir(assetDir);
    SetSoundAssetDir(assetDir / "audio");
    SetGameAssetDir(assetDir);
    engine::SpriteLibrary::SetAssetDir(assetDir);  // pictures in <assets>/sprites/<name>.png
    RegisterScenes();
    RegisterAutomation();
    return true;
}

engine::GameHooks MakeGameHooks(const char* argv0) {
    engine::GameHooks hooks;
    hooks.assetDir = FindAssetDir(argv0);
    hooks.firstScene = "start";
    // The closures below capture this copy by value, as they outlive this function and `hooks`
    // itself is returned.
    const std::filesystem::path assetDir = hooks.assetDir;
    hooks.setup = [assetDir](const engine::CommandLine& commandLine, std::string& error) {
        return SetupGame(commandLine, assetDir, error);
    };
    hooks.openPresenter = [assetDir](const engine::CommandLine& commandLine, std::string& error) {
        return engine::OpenPresenter(commandLine, error, assetDir / "icons" / "64" / "rushlane.png");
    };
    return hooks;
}

}  // namespace game
