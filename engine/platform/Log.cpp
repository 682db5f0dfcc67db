#include "engine/platform/Log.h"

#include <execinfo.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/Storage.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Hook>> hooks;
    int nextHookId = 1;
    std::set<std::string, std::less<>> onceKeys;
    std::FILE* file = nullptr;
    std::filesystem::path path;  // of `file`, for starting a new one
    std::uintmax_t fileBytes = 0;
    std::uintmax_t maxFileBytes = Log::kDefaultMaxFileBytes;
    bool quiet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

// Hooks run only for messages of the thread that started the program (static initialisation runs there).
const std::thread::id mainThread = std::this_thread::get_id();

// Set while hooks run, so a hook that logs does not reach the hooks again.
thread_local bool inHooks = false;

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error: ";
        case LogType::Assert:
            return "Assert: ";
        case LogType::Warning:
            return "Warning: ";
        case LogType::Exception:
            return "Exception: ";
        case LogType::Log:
            break;
    }
    return "";
}

// The caller's stack as text, one frame a line, without the log's own frames.
[[gnu::noinline]] std::string StackTrace() {
    void* frames[64];
    int count = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, count);
    std::string trace;
    if (names == nullptr)
        return trace;
    for (int i = 2; i < count; ++i) {  // skip StackTrace and Write
        trace += names[i];
        trace += '\n';
    }
    std::free(names);
    return trace;
}

// "2026-12-24 06:41:33.120 ": the wall clock in local time, never the game's (possibly fixed) clock.
std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(millis));
    return text;
}

// Opens `file` for appending when it is a regular file (a FIFO or a device in its place is no log: it is
// never waited on or written to); nullptr otherwise. `bytes` is its present size.
std::FILE* OpenForAppend(const std::filesystem::path& file, std::uintmax_t& bytes) {
    const int fd = Storage::OpenRegularForAppend(file);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    bytes = ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    std::FILE* opened = ::fdopen(fd, "ae");
    if (opened == nullptr)
        ::close(fd);
    return opened;
}

// log.txt -> log.old.txt, replacing the older one.
std::filesystem::path OldFile(const std::filesystem::path& file) {
    std::filesystem::path old = file;
    old.replace_extension(".old" + file.extension().string());
    return old;
}

// Past its limit the log moves aside as the one old file kept and a new one starts. Called with the lock
// held.
void RotateIfFull(LogState& state) {
    if (state.file == nullptr || state.fileBytes < state.maxFileBytes)
        return;
    std::fclose(state.file);
    state.file = nullptr;
    std::error_code ec;
    std::filesystem::rename(state.path, OldFile(state.path), ec);
    state.fileBytes = 0;
    state.file = OpenForAppend(state.path, state.fileBytes);
}

}  // namespace

void Log::Write(LogType type, std::string_view message) {
    LogState& state = State();
    std::string line = Prefix(type);
    line.append(message);
    line += '\n';

    std::vector<Hook> hooks;
    {
        std::lock_guard lock(state.mutex);
        if (!state.quiet) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        if (state.file != nullptr) {
            const std::string stamp = Timestamp();
            std::fwrite(stamp.data(), 1, stamp.size(), state.file);
            std::fwrite(line.data(), 1, line.size(), state.file);
            std::fflush(state.file);
            state.fileBytes += stamp.size() + line.size();
            RotateIfFull(state);
        }
        if (inHooks || std::this_thread::get_id() != mainThread || state.hooks.empty())
            return;
        // A snapshot, so a hook may add or remove hooks while it runs.
        for (auto& entry : state.hooks) hooks.push_back(entry.second);
    }

    bool wantsTrace = type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
    std::string trace = wantsTrace ? StackTrace() : std::string();
    struct HookGuard {
        HookGuard() { inHooks = true; }
        ~HookGuard() { inHooks = false; }
    } guard;
    for (auto& hook : hooks) hook(message, trace, type);
}

void Log::Info(std::string_view message) {
    Write(LogType::Log, message);
}

void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message);
}

void Log::Error(std::string_view message) {
    Write(LogType::Error, message);
}

void Log::InfoOnce(std::string_view key, std::string_view message) {
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        if (!state.onceKeys.emplace(key).second)
            return;
    }
    Write(LogType::Log, message);
}

int Log::AddHook(Hook hook) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextHookId++;
    state.hooks.emplace_back(id, std::move(hook));
    return id;
}

void Log::RemoveHook(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.hooks, [id](const auto& entry) { return entry.first == id; });
}

void Log::OpenFile(const std::filesystem::path& file) {
    LogState& state = State();
    std::FILE* opened = nullptr;
    std::uintmax_t bytes = 0;
    if (!file.empty())
        opened = OpenForAppend(file, bytes);
    {
        std::lock_guard lock(state.mutex);
        if (state.file != nullptr)
            std::fclose(state.file);
        state.file = opened;
        state.path = file;
        state.fileBytes = bytes;
        // A log left full by the last launch starts afresh.
        RotateIfFull(state);
    }
    if (!file.empty() && opened == nullptr)
        Warning("Cannot open the log file " + file.string());
}

void Log::SetMaxFileBytes(std::uintmax_t bytes) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.maxFileBytes = bytes == 0 ? kDefaultMaxFileBytes : bytes;
}

void Log::SetQuiet(bool quiet) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.quiet = quiet;
}

}  // namespace engine
