// Date-time texts: whatever parses writes back to a text that parses to the same second, and calendar
// arithmetic with any amount stays inside the calendar.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/platform/DateTime.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double amount = 0.0;
    if (size >= sizeof amount) {
        std::memcpy(&amount, data, sizeof amount);
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::DateTime::Parse(text);
    if (!parsed)
        return 0;
    const engine::DateTime t = *parsed;
    const auto back = engine::DateTime::Parse(t.ToString());
    if (!back || back->Ticks() / 1000 != t.Ticks() / 1000)
        fuzz::Broken("a parsed date-time does not read back from its text");
    for (const engine::DateTime moved :
         {t.AddDays(amount), t.AddHours(amount), t.AddMinutes(-amount), t.AddSeconds(amount * 1e6)}) {
        if (moved.Year() < 1 || moved.Year() > 9999)
            fuzz::Broken("arithmetic left the calendar");
        if (!engine::DateTime::Parse(moved.ToString()))
            fuzz::Broken("a moved date-time writes a text that does not parse");
    }
    return 0;
}
