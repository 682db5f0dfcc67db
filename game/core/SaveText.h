#pragma once
/// The stored text of the record: pretty-printed JSON, keys in field order, and a tolerant reader.

#include <string>
#include <string_view>

#include "game/core/Save_json.h"

namespace game {

struct SaveReadResult {
    bool ok = false;      ///< the text was a JSON object; `out` holds what it had
    std::string repairs;  ///< what had to be mended ("" when nothing): wrong kinds, bad lengths, bad values
};

class SaveText {
public:
    /// The record as indented JSON, one member per line, keys in declaration order.
    static std::string Write(const Save_json& save);
    /// Reads `text` over a fresh record. Not JSON, truncated, or not an object: `ok` false and `out`
    /// untouched. Otherwise each present key of the right kind overwrites its field; unknown keys are
    /// ignored; a wrong kind keeps the fresh value; fixed-length arrays come back to their fresh length
    /// keeping stored elements. Values are then brought into range (SaveRange), so the record holds no
    /// value a part cannot use.
    static SaveReadResult Read(std::string_view text, Save_json& out);
};

}  // namespace game
