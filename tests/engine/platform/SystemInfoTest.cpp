/*
 * Checks the language, memory and machine details reported to the game. The language tests steer
 * the process environment through ScopedEnv, which restores it at the end of each scope, so the
 * machine's own locale neither affects the results nor is changed for later tests.
 */
#include "engine/platform/SystemInfo.h"

#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::SystemInfo;

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        // The text is copied at once because setenv may invalidate the pointer. A variable that
        // was not set leaves saved empty, and the destructor then unsets it again.
        if (const char* old = getenv(variable))
            saved = old;
        if (value) {
            setenv(variable, value, 1);
        } else {
            unsetenv(variable);
        }
    }
    ~ScopedEnv() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name;
    std::optional<std::string> saved;
};

TEST(SystemInfo, LanguageFromLocaleVariables) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "Russian"},
        {nullptr, nullptr, "de_DE@euro", "German"},
        {nullptr, "en_GB.UTF-8", "ru_RU.UTF-8", "English"},
        {"uk_UA.UTF-8", "en_GB.UTF-8", "ru_RU.UTF-8", "Ukrainian"},
        {"", nullptr, "pt_BR", "Portuguese"},  // empty values are skipped
        {nullptr, nullptr, "C.UTF-8", "Unknown"},
        {nullptr, nullptr, nullptr, "Unknown"},
    };
    for (const Case& c : cases) {
        // All three variables are set or cleared for each row. LC_ALL wins over LC_MESSAGES, which
        // wins over LANG: the row with uk_UA, en_GB and ru_RU gives Ukrainian.
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        EXPECT_EQ(SystemInfo::SystemLanguage(), c.expected) << (c.lang ? c.lang : "(none)");
    }
}

TEST(SystemInfo, OverridesWinUntilCleared) {
    ScopedEnv lang("LANG", "ru_RU.UTF-8"), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    SystemInfo::OverrideLanguage("English");
    SystemInfo::OverrideMemoryMb(2999);
    EXPECT_EQ(SystemInfo::SystemLanguage(), "English");
    EXPECT_EQ(SystemInfo::SystemMemorySizeMb(), 2999);
    // Overrides are static and would carry over into later tests if they were not cleared.
    SystemInfo::OverrideLanguage(std::nullopt);
    SystemInfo::OverrideMemoryMb(std::nullopt);
    EXPECT_EQ(SystemInfo::SystemLanguage(), "Russian");
    EXPECT_GT(SystemInfo::SystemMemorySizeMb(), 64);
}

TEST(SystemInfo, DescribesTheMachine) {
    EXPECT_EQ(SystemInfo::ApplicationVersion(), RUSHLANE_VERSION_EXPECTED);
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(SystemInfo::OperatingSystem().rfind("Linux ", 0), 0u) << SystemInfo::OperatingSystem();
}

}  // namespace
