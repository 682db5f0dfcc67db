// The automation script parser and its number readers: any text loads or is refused with a reason, and a
// loaded script runs to its end, a failure or its frame budget without crashing. Only the built-in
// commands are registered (none of them writes files).

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/app/Automation.h"
#include "engine/app/Engine.h"
#include "engine/core/Loop.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "fuzz/FuzzFile.h"

namespace {

void CheckReaders(std::string_view word) {
    std::string why;
    double seconds = -1.0;
    if (engine::ScriptCommands::ReadSeconds(word, seconds, why) &&
        !(std::isfinite(seconds) && seconds >= 0.0 && seconds <= engine::ScriptCommands::kMaxSeconds))
        fuzz::Broken("ReadSeconds accepted a value out of range");
    long long count = -1;
    if (engine::ScriptCommands::ReadCount(word, engine::ScriptCommands::kMaxFrames, count, why) &&
        (count < 0 || count > engine::ScriptCommands::kMaxFrames))
        fuzz::Broken("ReadCount accepted a value out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    static engine::Engine services;  // the frames below run on its services
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckReaders(text.substr(0, 64));

    engine::Automation::Reset();
    engine::Clock::SetFixed(engine::DateTime::FromCivil(2024, 7, 3, 21, 5, 0));
    std::string error;
    if (!engine::Automation::LoadText(text, error)) {
        if (error.empty())
            fuzz::Broken("a script refused without a reason");
        return 0;
    }
    for (int frame = 0; frame < 200; ++frame) {
        if (engine::Automation::BeforeFrame() == engine::Automation::Tick::Finished)
            break;
        engine::Loop::Frame(1.0f / 60.0f);
    }
    if (engine::Automation::exitCode() != 0 && engine::Automation::failure().empty())
        fuzz::Broken("a failed script without a reason");
    engine::Automation::Reset();
    engine::Loop::Reset();
    return 0;
}
