/*
 * Holds the table of script commands and turns script lines into command words and arguments.
 * Parse splits a line, Find looks up its command word, and the Command found builds the Poll to
 * run. The Read functions check arguments and, on failure, fill `why` and leave `out` alone. The
 * command table and background polls are process-wide and unlocked, so they must not be used from
 * several threads at once.
 */
#include "engine/platform/ScriptCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Built on first use, so static initialisers elsewhere may register in any order. std::less<> lets
// Find search by string_view without building a string.
std::map<std::string, ScriptCommands::Command, std::less<>>& Commands() {
    static std::map<std::string, ScriptCommands::Command, std::less<>> commands;
    return commands;
}

std::string Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// A quote groups words only at the start of a word, so `a"b c"` splits at the space. Empty quotes
// give an empty word, and an unclosed quote runs to the end.
std::vector<std::string> Split(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size())
            break;
        std::string word;
        if (s[i] == '"') {
            ++i;
            while (i < s.size() && s[i] != '"') word += s[i++];
            ++i;
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') word += s[i++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

std::string Number(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

}  // namespace

bool ScriptCommands::ReadNumber(std::string_view text, double lo, double hi, double& out, std::string& why) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars accepts "nan" and "inf", and NaN passes both range comparisons, hence isfinite; p
    // != end refuses trailing text, as in "12abc".
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v) || v < lo || v > hi) {
        why =
            "needs a number from " + Number(lo) + " to " + Number(hi) + ", not \"" + std::string(text) + "\"";
        return false;
    }
    out = v;
    return true;
}

bool ScriptCommands::ReadSeconds(std::string_view text, double& out, std::string& why) {
    if (!ReadNumber(text, 0.0, kMaxSeconds, out, why)) {
        why = "needs seconds from 0 to " + Number(kMaxSeconds) + ", not \"" + std::string(text) + "\"";
        return false;
    }
    return true;
}

bool ScriptCommands::ReadCount(std::string_view text, long long max, long long& out, std::string& why) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || v < 0 || v > max) {
        why = "needs a whole number from 0 to " + std::to_string(max) + ", not \"" + std::string(text) + "\"";
        return false;
    }
    out = v;
    return true;
}

void ScriptCommands::Register(std::string name, Command command) {
    Commands()[std::move(name)] = std::move(command);
}

const ScriptCommands::Command* ScriptCommands::Find(std::string_view name) {
    // Map nodes stay put, so the returned pointer survives later registrations.
    const auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
}

void ScriptCommands::Background(Poll poll) {
    background().push_back(std::move(poll));
}

std::vector<ScriptCommands::Poll>& ScriptCommands::background() {
    static std::vector<Poll> polls;
    return polls;
}

bool ScriptLine::Parse(int number, std::string_view raw, ScriptLine& out) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#')
        return false;
    // The trimmed line is not empty, so Split yields at least one word and words[0] exists.
    std::vector<std::string> words = Split(line);
    out.number = number;
    out.text = std::move(line);
    out.command = words[0];
    out.args.assign(words.begin() + 1, words.end());
    return true;
}

std::string ScriptLine::Rest(size_t skip, bool stripQuotes) const {
    // Skip the command word, then `skip` arguments, keeping the raw remainder.
    size_t pos = 0;
    const std::string_view t(text);
    auto skipWord = [&] {
        while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t')) ++pos;
        if (pos < t.size() && t[pos] == '"') {
            pos = t.find('"', pos + 1);
            pos = pos == std::string_view::npos ? t.size() : pos + 1;
        } else {
            while (pos < t.size() && t[pos] != ' ' && t[pos] != '\t') ++pos;
        }
    };
    // One extra pass drops the command word: for `expect-text PATH "a b"`, Rest(1) skips two words
    // and returns a b without its quotes. The word rules must match Split's, or the remainder
    // would start at a different argument.
    for (size_t i = 0; i < skip + 1; ++i) skipWord();
    std::string rest = Trim(t.substr(std::min(pos, t.size())));
    if (stripQuotes && rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

}  // namespace engine
