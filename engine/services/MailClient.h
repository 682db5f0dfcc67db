#pragma once
/// Mail submission over SMTP with libcurl: one message at a time, sent on a worker thread so a frame never
/// waits. The connection must be upgraded with STARTTLS (a server that does not offer it gets nothing) and
/// the server's certificate is verified against the system store, or against `caFile` when one is set.
/// The client logs nothing itself; the password is used for the login only and never appears in `error()`.
///
///     if (auto account = MailClient::FromConfig(missing)) client.emplace(*account);
///     client->Send({"Car", body});          // returns at once
///     while (client->Poll() == MailClient::Status::Sending) co_await engine::NextFrame{};

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class MailClient {
public:
    struct Account {
        std::string host;
        int port = 587;
        std::string user;      ///< the login, and the sender unless `from` is set
        std::string password;  ///< never logged
        std::string from;      ///< the sender; empty: `user`
        std::string to;        ///< the one recipient; empty: `user`
        std::string caFile;    ///< certificates to trust instead of the system store (tests)
        float timeoutSeconds = 30.0f;
    };
    struct Mail {
        std::string subject;
        std::string body;  ///< UTF-8 text
    };
    enum class Status { Idle, Sending, Sent, Failed };

    /// The account from configuration: `mail.host`, `mail.user`, `mail.password` (all three needed),
    /// `mail.port` (default 587), `mail.from`, `mail.to` and `mail.caFile`. nullopt when one is missing or
    /// unusable; `why` then names the keys and never holds a value.
    static std::optional<Account> FromConfig(std::string& why);

    explicit MailClient(Account account);
    /// Abandons a send in progress (within about a second) and waits for the worker.
    ~MailClient();
    MailClient(const MailClient&) = delete;
    MailClient& operator=(const MailClient&) = delete;

    /// Starts sending `mail` and returns at once; false (nothing started) while another is in flight.
    bool Send(Mail mail);
    /// Sending while a mail is in flight; then Sent or Failed, read once; Idle otherwise. Never waits.
    Status Poll();
    /// Why the last send failed, without the password.
    const std::string& error() const { return error_; }

private:
    struct Job;
    void Run(std::shared_ptr<Job> job);

    Account account_;
    std::thread worker_;
    std::shared_ptr<Job> job_;
    std::string error_;
};

}  // namespace engine
