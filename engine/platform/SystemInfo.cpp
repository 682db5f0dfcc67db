/*
 * Reports the language, memory, device, operating system and version the game runs with. Apart
 * from the version, which is fixed at build time, values are read anew on each call from
 * environment variables, system calls or files under /proc, /sys and /etc, with a fallback when a
 * source gives nothing. Language and memory first consult the shared Overrides under its mutex;
 * the other queries have no override.
 */
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>

#ifndef RUSHLANE_VERSION
// Used unless the build defines the macro, which must then be a string.
#define RUSHLANE_VERSION "0.0.0"
#endif

namespace engine {
namespace {

struct Overrides {
    std::mutex mutex;
    std::optional<std::string> language;
    std::optional<int> memoryMb;
};

Overrides& State() {
    static Overrides state;
    return state;
}

struct LanguageName {
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes of the languages the game can be told about, with their English names.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},       {"zh", "Chinese"},       {"cs", "Czech"},
    {"da", "Danish"},     {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},
    {"fo", "Faroese"},    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},      {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
    {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
};

// Also strips double quotes, which os-release can put around values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A file that cannot be opened gives an empty string, which DeviceModel turns into "PC".
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return std::string(Trim(line));
}

// The English language name of a locale text such as "ru_RU.UTF-8"; empty when it names none.
std::string LanguageOfLocale(std::string_view locale) {
    // "ru_RU.UTF-8" is cut at index 2 to "ru". With no separator, end is npos and the whole text
    // is the code, so "C" matches nothing.
    std::size_t end = locale.find_first_of("_.@");
    std::string_view code = locale.substr(0, end);
    for (const LanguageName& entry : kLanguages) {
        if (entry.code == code)
            return std::string(entry.name);
    }
    return {};
}

}  // namespace

std::string SystemInfo::SystemLanguage() {
    {
        Overrides& state = State();
        std::lock_guard lock(state.mutex);
        if (state.language)
            return *state.language;
    }
    // POSIX precedence: the first of these that is set and not empty decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        // A set variable that names no known language still ends the search: LC_ALL=C with
        // LANG=de_DE.UTF-8 gives "Unknown", not "German".
        std::string language = LanguageOfLocale(value);
        return language.empty() ? "Unknown" : language;
    }
    return "Unknown";
}

int SystemInfo::SystemMemorySizeMb() {
    {
        Overrides& state = State();
        std::lock_guard lock(state.mutex);
        if (state.memoryMb)
            return *state.memoryMb;
    }
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    // Reads a label and a number per line; ignore drops the unit. `MemTotal: 16318480 kB` gives
    // 15936. A line without a number stops the loop and leads to the sysconf fallback.
    while (in >> key >> kb) {
        if (key == "MemTotal:")
            return static_cast<int>(kb / 1024);
        in.ignore(256, '\n');
    }
    // sysconf returns -1 when it cannot tell. long long keeps the product from overflowing:
    // 4194304 pages of 4096 bytes give 16384.
    long long pages = sysconf(_SC_PHYS_PAGES);
    long long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<int>(pages * pageSize / (1024 * 1024));
    return 0;
}

std::string SystemInfo::DeviceModel() {
    std::string name = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return name.empty() ? "PC" : name;
}

std::string SystemInfo::OperatingSystem() {
    std::string text;
    utsname un{};
    if (uname(&un) == 0) {
        // Cuts the release at its first dash, so "6.8.0-45-generic" gives "Linux 6.8.0"; without a
        // dash, npos keeps it whole.
        std::string_view release = un.release;
        text = std::string(un.sysname) + " " + std::string(release.substr(0, release.find('-')));
    } else {
        text = "Linux";
    }
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 tests for a prefix without searching further; 12 is the length of
        // "PRETTY_NAME=".
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string_view pretty = Trim(std::string_view(line).substr(12));
            if (!pretty.empty())
                text += " " + std::string(pretty);
            break;
        }
    }
    return text;
}

std::string SystemInfo::ApplicationVersion() {
    return RUSHLANE_VERSION;
}

void SystemInfo::OverrideLanguage(std::optional<std::string> name) {
    Overrides& state = State();
    std::lock_guard lock(state.mutex);
    // nullopt removes the override; an empty name is kept and returned as it is.
    state.language = std::move(name);
}

void SystemInfo::OverrideMemoryMb(std::optional<int> mb) {
    Overrides& state = State();
    std::lock_guard lock(state.mutex);
    state.memoryMb = mb;
}

}  // namespace engine
