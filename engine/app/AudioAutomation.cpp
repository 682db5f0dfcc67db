/*
 * Adds script commands that check or record the mix to Automation's command table. When a script
 * reaches such a line, its command reads the arguments and returns a poll; bad arguments give a
 * poll that fails, so they are reported the same way as a failed check. None of these polls ever
 * reports Running: a check looks at one moment, and a script that needs the sound to develop first
 * has to put a frames or wait line before it.
 */
#include "engine/app/AudioAutomation.h"

#include <charconv>
#include <string>

#include "engine/app/Automation.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Text.h"

namespace engine {

namespace {

using Poll = Automation::Poll;

Poll Fail(std::string why) {
    return [why = std::move(why)] { return StepResult::Fail(why); };
}

// Fixed notation with one decimal, so -12.34 becomes "-12.3 dB". If the number does not fit the
// buffer, only the unit is left.
std::string Db(float db) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, db, std::chars_format::fixed, 1);
    return std::string(buf, ec == std::errc() ? end : buf) + " dB";
}

}  // namespace

void RegisterAudioAutomation() {
    Automation::Register("expect-audio", [](const ScriptLine& line) -> Poll {
        if (line.args.size() != 3)
            return Fail("expect-audio needs GROUP OP DB");
        const std::string& op = line.args[1];
        if (op != ">" && op != ">=" && op != "<")
            return Fail("expect-audio needs GROUP OP DB with OP one of > >= <");
        // Levels run from silence (-120) to the loudest a mix can be; anything else compares with nothing.
        double db = 0.0;
        std::string why;
        if (!ScriptCommands::ReadNumber(line.args[2], -200.0, 200.0, db, why))
            return Fail("expect-audio: DB " + why);
        const float bound = static_cast<float>(db);
        // The group is looked up when the poll runs, and a missing one fails by name. op was
        // checked above, so the last branch of the comparison can only mean "<".
        return [group = line.args[0], op, bound] {
            if (AudioMixer::Main().GroupIndex(group) < 0)
                return StepResult::Fail("the mixer has no group " + group);
            const float level = AudioSystem::Get().LevelDb(group);
            const bool ok = op == ">" ? level > bound : op == ">=" ? level >= bound : level < bound;
            return ok ? StepResult::Done() : StepResult::Fail(group + " is at " + Db(level));
        };
    });
    Automation::Register("expect-sound", [](const ScriptLine& line) -> Poll {
        if (line.args.size() != 2 || (line.args[1] != "playing" && line.args[1] != "silent"))
            return Fail("expect-sound needs PATH playing|silent");
        return [path = line.args[0], playing = line.args[1] == "playing"] {
            GameObject* object = GameObject::Find(path);
            AudioSource* source = object ? object->GetComponent<AudioSource>() : nullptr;
            if (!source)
                return StepResult::Fail("no sound source " + path);
            // A source that plays only one-shots counts as playing. A missing object or source has
            // already failed above, so "silent" cannot pass because of a mistyped path.
            const bool sounding = source->isPlaying() || source->playingOneShots() > 0;
            if (sounding == playing)
                return StepResult::Done();
            return StepResult::Fail(path + (sounding ? " is playing" : " is silent"));
        };
    });
    Automation::Register("expect-snapshot", [](const ScriptLine& line) -> Poll {
        return [name = line.Rest(0)] {
            const std::string& now = AudioMixer::Main().snapshot();
            return now == name ? StepResult::Done() : StepResult::Fail("the mix is \"" + now + "\"");
        };
    });
    Automation::Register("record-audio", [](const ScriptLine& line) -> Poll {
        if (!line.args.empty() && line.args[0] == "start")
            return [] {
                AudioSystem::Get().StartRecording();
                return StepResult::Done();
            };
        // Saving takes exactly one file name. Whether a recording is running is asked in the poll,
        // after the earlier script lines have taken effect.
        if (line.args.size() == 2 && line.args[0] == "save")
            return [file = line.args[1]] {
                if (!AudioSystem::Get().recording())
                    return StepResult::Fail("record-audio save without record-audio start");
                return AudioSystem::Get().StopRecording(file) ? StepResult::Done()
                                                              : StepResult::Fail("cannot write " + file);
            };
        return Fail("record-audio needs start or save FILE");
    });
}

}  // namespace engine
