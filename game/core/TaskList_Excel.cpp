/*
 * Loads the task table from JSON into a fixed set of rows. Every row starts with targets of
 * INT_MAX and is replaced only after its rewards and targets have passed the checks, so a damaged
 * entry costs one task and leaves the others usable. Table() reads the file once and keeps the
 * result for the rest of the run.
 */
#include "game/core/TaskList_Excel.h"

#include <climits>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "game/core/AssetDir.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Accepts only a list of exactly four whole numbers in 0..2147483647. Going through double lets
// 5.0 pass and stops 2.5 or 3e9 before the cast to int, which is undefined outside int's range. On
// failure `out` may already hold the first entries, so the caller has to drop the row.
bool ReadLevels(const Json& row, const char* key, std::array<int, TaskRow_Excel::kLevels>& out) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_array() || it->size() != out.size())
        return false;
    for (size_t i = 0; i < out.size(); ++i) {
        const Json& v = (*it)[i];
        if (!v.is_number())
            return false;
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < 0.0 || d > 2147483647.0 || d != std::floor(d))
            return false;
        out[i] = static_cast<int>(d);
    }
    return true;
}

// A row that can never be collected, for a task the file does not describe.
TaskRow_Excel Unreachable() {
    TaskRow_Excel row;
    row.targetCount.fill(INT_MAX);
    return row;
}

}  // namespace

bool TaskList_Excel::Read(const std::string& path, TaskList_Excel& out) {
    out.task.fill(Unreachable());
    constexpr std::size_t kMaxTableBytes = 4u << 20;
    std::string text;
    const bool in = engine::Storage::ReadText(path, text, kMaxTableBytes);
    const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    const auto rows = j.is_object() ? j.find("tasks") : j.end();
    // The order of the tests matters: `rows` may be dereferenced only once it is known not to be
    // the end iterator.
    if (!in || j.is_discarded() || !j.is_object() || rows == j.end() || !rows->is_array()) {
        engine::Log::Error("Task table " + path + ": not a JSON object with a \"tasks\" list");
        return false;
    }
    bool good = true;
    for (int id = 0; id < kTasks; ++id) {
        const size_t i = static_cast<size_t>(id);
        TaskRow_Excel row;
        // The size test comes first because indexing a const array past its end is undefined. A
        // list of six entries therefore fails for ids 6 and 7, and entries after the eighth are
        // ignored.
        const bool read = i < rows->size() && (*rows)[i].is_object() &&
                          ReadLevels((*rows)[i], "reward", row.reward) &&
                          ReadLevels((*rows)[i], "targetCount", row.targetCount);
        bool rising = read;
        // Equal neighbours pass: 10, 10, 20, 30 is accepted, while 10, 5, 20, 30 stops at k = 1.
        for (size_t k = 1; rising && k < row.targetCount.size(); ++k)
            rising = row.targetCount[k] >= row.targetCount[k - 1];
        if (!rising) {
            engine::Log::Error("Task table " + path + ": task " + std::to_string(id) +
                               " needs four rewards and four rising targets; it cannot be collected");
            good = false;
            // The row keeps the INT_MAX targets set at the top, and the remaining tasks are still
            // read.
            continue;
        }
        out.task[i] = row;
    }
    return good;
}

const TaskList_Excel& TaskList_Excel::Table() {
    // The static's initialiser runs once, on the first call. Read's result can be dropped because
    // it has already logged the failure and left usable rows behind.
    static const TaskList_Excel table = [] {
        TaskList_Excel t;
        Read((GameAssetDir() / "tasks.json").string(), t);
        return t;
    }();
    return table;
}

}  // namespace game
