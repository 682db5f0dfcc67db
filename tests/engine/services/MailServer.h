#pragma once
// Servers of the tests' own on 127.0.0.1: a mail submission server (smtp_server.py on Debian's aiosmtpd,
// STARTTLS with a self-signed certificate made at test time).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace engine::testing {

/// Starts a program (no shell), its output appended to `output`; its pid, or 0 when it cannot start.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& output) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

/// Runs a program to its end; the exit status, or -1 when it cannot start.
inline int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& output) {
    const pid_t pid = Spawn(argv, output);
    if (pid == 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A fresh folder under the system's temporary one, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rushlane-mail-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Two self-signed certificates for 127.0.0.1, made once per test program: the server presents `cert`;
/// `other` is a certificate it does not present (a client that trusts only that must refuse the server).
struct Certificates {
    std::filesystem::path cert, key, other;
    bool ok = false;

    static const Certificates& Get() {
        static TempDir dir;
        static const Certificates made = Make(dir.path());
        return made;
    }

private:
    static Certificates Make(const std::filesystem::path& dir) {
        Certificates c;
        if (dir.empty())
            return c;
        const auto make = [&dir](const std::string& name) {
            return RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                               "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                               "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                               (dir / (name + ".key")).string(), "-out", (dir / (name + ".pem")).string()},
                              dir / "openssl.out") == 0;
        };
        c.ok = make("server") && make("other");
        c.cert = dir / "server.pem";
        c.key = dir / "server.key";
        c.other = dir / "other.pem";
        return c;
    }
};

struct MailServerOptions {
    std::string mode = "ok";  ///< ok, refuse-login, reject-mail, plain
    std::string user = "reports@rushlane.test";
    std::string password = "abcdefghijklmnop";
};

/// smtp_server.py in a process of its own. `running()` false (with `why()`) when it could not start: no
/// openssl, no aiosmtpd.
class MailServer {
public:
    using Options = MailServerOptions;

    explicit MailServer(Options options = {}) : options_(std::move(options)) { Start(); }
    ~MailServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    MailServer(const MailServer&) = delete;
    MailServer& operator=(const MailServer&) = delete;

    bool running() const { return port_ > 0; }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    const Options& options() const { return options_; }

    /// The arrived mails, in order: {"tls", "from", "to", "login", "subject", "charset", "body"}.
    std::vector<nlohmann::json> Mails() const {
        std::vector<nlohmann::json> mails;
        for (int n = 1;; ++n) {
            std::ifstream in(dir_.path() / ("mail-" + std::to_string(n) + ".json"));
            if (!in)
                return mails;
            mails.push_back(nlohmann::json::parse(in, nullptr, false));
        }
    }
    /// What the server saw: "connect N" (N open at once), "auth PLAIN ok|refused", "data accepted|rejected".
    std::vector<std::string> Events() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_.path() / "events");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    int Count(std::string_view prefix) const {
        const auto lines = Events();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [prefix](const std::string& l) { return l.starts_with(prefix); }));
    }

private:
    void Start() {
        const Certificates& certs = Certificates::Get();
        if (!certs.ok) {
            why_ = "openssl could not make a test certificate";
            return;
        }
        if (dir_.path().empty()) {
            why_ = "no temporary folder";
            return;
        }
        const std::string script = RUSHLANE_SOURCE_DIR "/tests/engine/services/smtp_server.py";
        std::vector<std::string> argv = {"/usr/bin/python3", script,           "--dir",  dir_.path().string(),
                                         "--cert",           certs.cert,       "--key",  certs.key,
                                         "--mode",           options_.mode,    "--user", options_.user,
                                         "--password",       options_.password};
        pid_ = Spawn(argv, dir_.path() / "server.out");
        if (pid_ == 0) {
            why_ = "cannot run /usr/bin/python3";
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream in(dir_.path() / "port");
            if (in >> port_)
                return;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ifstream in(dir_.path() / "server.out");
        std::stringstream text;
        text << in.rdbuf();
        why_ = "the test mail server (python3-aiosmtpd) did not start: " + text.str();
    }

    Options options_;
    TempDir dir_;
    pid_t pid_ = 0;
    int port_ = 0;
    std::string why_;
};

}  // namespace engine::testing
