/*
 * Reads the pass reward table from JSON and shares one copy of it, loaded on first use. Rows are
 * accepted in order up to the first bad one, and a short list is then padded to kLevels, so a
 * level below that can be indexed even after a failed read. Read reports trouble through its
 * result and the log, while Table ignores the result and hands out whatever rows came of it.
 */
#include "game/core/PassRewardList_Excel.h"

#include <climits>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "game/core/AssetDir.h"
#include "game/core/TypeReward.h"

#include "game/core/JsonFields.h"

namespace game {

namespace {

using Json = nlohmann::json;

// The name must be one TypeRewardFromName knows, but the text itself is stored, not the converted
// value.
bool ReadType(const Json& row, const char* key, std::string& out) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string() || !TypeRewardFromName(it->get<std::string>()))
        return false;
    out = it->get<std::string>();
    return true;
}

// The first bad field of a row, or nullptr.
const char* ReadRow(const Json& row, int position, PassReward_Excel& out) {
    if (!row.is_object())
        return "row";
    // Row 3 must carry id 3, so that an index and an id mean the same row.
    if (!ReadInt(row, "id", out.id) || out.id != position)
        return "id";
    if (!ReadInt(row, "distance", out.distance))
        return "distance";
    if (!ReadType(row, "typeFree", out.typeFree))
        return "typeFree";
    if (!ReadInt(row, "free", out.free))
        return "free";
    if (!ReadType(row, "typePass", out.typePass))
        return "typePass";
    if (!ReadInt(row, "pass", out.pass))
        return "pass";
    return nullptr;
}

}  // namespace

bool PassRewardList_Excel::Read(const std::string& path, PassRewardList_Excel& out) {
    out.passReward_list.clear();
    bool good = true;
    constexpr std::size_t kMaxTableBytes = 4u << 20;
    std::string text;
    // A failed read does not return early: `in` leads to the error branch below, and the padding
    // still runs.
    const bool in = engine::Storage::ReadText(path, text, kMaxTableBytes);
    const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    const auto rows = j.is_object() ? j.find("passReward_list") : j.end();
    if (!in || j.is_discarded() || !j.is_object() || rows == j.end() || !rows->is_array()) {
        engine::Log::Error("Pass table " + path + ": not a JSON object with a \"passReward_list\" list");
        good = false;
    } else {
        for (size_t i = 0; i < rows->size(); ++i) {
            PassReward_Excel row;
            if (const char* bad = ReadRow((*rows)[i], static_cast<int>(i), row)) {
                // Claims are stored by row index, so nothing after a bad row can be placed.
                engine::Log::Error("Pass table " + path + ": row " + std::to_string(i) + " has a bad " + bad +
                                   "; the table ends before it");
                good = false;
                break;
            }
            out.passReward_list.push_back(std::move(row));
        }
    }
    // This is only a lower limit: rows beyond kLevels are kept. If row 10 is bad, rows 0 to 9 stay
    // and the padding starts with id 10.
    if (out.passReward_list.size() < static_cast<size_t>(kLevels)) {
        // An earlier fault has already written its own line, so this one is logged only for a
        // table that is sound but short.
        if (good)
            engine::Log::Error("Pass table " + path + ": fewer than 50 rows; the rest cannot be reached");
        good = false;
        while (out.passReward_list.size() < static_cast<size_t>(kLevels)) {
            PassReward_Excel row;
            row.id = static_cast<int>(out.passReward_list.size());
            // The largest int as distance puts a padded level out of practical reach; its reward
            // fields keep their defaults.
            row.distance = INT_MAX;
            out.passReward_list.push_back(row);
        }
    }
    return good;
}

const PassRewardList_Excel& PassRewardList_Excel::Table() {
    // The table is read on the first call, from the asset directory in force at that moment. A
    // later SetGameAssetDir does not reload it, so the directory must be set before anything asks
    // for the table.
    static const PassRewardList_Excel table = [] {
        PassRewardList_Excel t;
        Read((GameAssetDir() / "pass.json").string(), t);
        return t;
    }();
    return table;
}

}  // namespace game
