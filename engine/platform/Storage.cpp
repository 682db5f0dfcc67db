/*
 * Chooses and creates the data folder, and gives whole-file text access through POSIX descriptors.
 * The folder is shared state behind a mutex, settled by SetDataFolder or by the first DataFolder
 * call; the file functions take full paths and do not consult it. Reading and appending open first
 * and then check the descriptor. Writing goes through a temporary file that is synced and renamed,
 * and RemoveStaleTemporaries clears those an ended process left behind.
 */
#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct StorageState {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
};

StorageState& State() {
    static StorageState state;
    return state;
}

std::filesystem::path DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. With neither variable usable, the folder is relative to
    // the working directory.
    if (xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "rushlane";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local/share/rushlane";
    return std::filesystem::path(".local/share/rushlane");
}

void CreateFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec))
        Log::InfoOnce("storage-folder:" + dir.string(), "Cannot create the data folder " + dir.string());
}

bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part: if 4 of 10 bytes go, the loop continues with the other 6. A
        // signal before any byte is written gives EINTR and is retried.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced does not undo the write.
void SyncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path Storage::DataFolder() {
    StorageState& state = State();
    std::unique_lock lock(state.mutex);
    if (!state.folder) {
        state.folder = DefaultFolder();
        std::filesystem::path dir = *state.folder;
        // Released before CreateFolder, which may log: a log hook that asks for the data folder
        // would otherwise lock this non-recursive mutex twice.
        lock.unlock();
        CreateFolder(dir);
        return dir;
    }
    return *state.folder;
}

void Storage::SetDataFolder(const std::filesystem::path& dir) {
    std::filesystem::path clean = dir.lexically_normal();
    // "/a/b/" normalises with its trailing slash and becomes "/a/b" here, so one folder has one
    // spelling for callers that compare paths, as Prefs does.
    if (clean.has_filename() == false && clean.has_parent_path())
        clean = clean.parent_path();
    {
        StorageState& state = State();
        std::lock_guard lock(state.mutex);
        state.folder = clean;
    }
    CreateFolder(clean);
}

std::string Storage::PersistentDataPath() {
    std::string text = DataFolder().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool Storage::ReadText(const std::filesystem::path& file, std::string& out, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. Regular files ignore it.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file tested is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while being read
            ::close(fd);
            return false;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

int Storage::OpenRegularForAppend(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK was needed only for opening; clearing it gives the caller a descriptor with
    // ordinary blocking writes.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Files bearing this process's own id count as leftovers, so call it when no WriteTextAtomic is
// under way in `dir`.
int Storage::RemoveStaleTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec)
        return 0;
    int removed = 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // "<name>.tmp-<pid>-<n>", as WriteTextAtomic names them.
        const size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || mark == 0)
            continue;
        // For "prefs.json.tmp-812-3" the tail is "812-3" and dash is 3; both parts must be present
        // and hold digits only.
        const std::string_view tail = std::string_view(name).substr(mark + 5);
        const size_t dash = tail.find('-');
        if (dash == std::string_view::npos || dash == 0 || dash + 1 >= tail.size() ||
            tail.find_first_not_of("0123456789-") != std::string_view::npos ||
            tail.find('-', dash + 1) != std::string_view::npos)
            continue;
        long pid = 0;
        // An id too large for long leaves pid at 0, which skips the liveness test. Signal 0 only
        // tests that the process exists; EPERM means it does, under another user.
        std::from_chars(tail.data(), tail.data() + dash, pid);
        // A writer that still runs (another copy of the game on the same folder) keeps its file.
        if (pid > 0 && pid != ::getpid() && pid <= std::numeric_limits<pid_t>::max() &&
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;
        std::error_code typeError;
        // Folders with a matching name are left alone; for a symlink, remove deletes the link and
        // not its target.
        if (!entry.is_regular_file(typeError) && !entry.is_symlink(typeError))
            continue;
        if (std::filesystem::remove(entry.path(), typeError))
            ++removed;
    }
    return removed;
}

bool Storage::WriteTextAtomic(const std::filesystem::path& file, std::string_view text) {
    static std::atomic<unsigned> counter{0};
    if (file.empty() || !file.has_filename())
        return false;
    std::filesystem::path temp = file;
    // The process id and the counter keep names apart between processes and threads, and O_EXCL
    // fails rather than reuse an existing file.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Synced before the rename, so that a crash does not leave the target name on a half-written
    // file. In the next line close stands first so that it runs even after a failure.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

bool Storage::Exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

}  // namespace engine
