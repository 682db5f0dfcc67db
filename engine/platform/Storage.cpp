#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
        lock.unlock();
        CreateFolder(dir);
        return dir;
    }
    return *state.folder;
}

void Storage::SetDataFolder(const std::filesystem::path& dir) {
    std::filesystem::path clean = dir.lexically_normal();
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

bool Storage::ReadText(const std::filesystem::path& file, std::string& out) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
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
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

bool Storage::WriteTextAtomic(const std::filesystem::path& file, std::string_view text) {
    static std::atomic<unsigned> counter{0};
    if (file.empty() || !file.has_filename())
        return false;
    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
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
