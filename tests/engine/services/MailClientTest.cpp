// The mail layer against a submission server of the test's own on 127.0.0.1: a mail arrives over TLS as
// written; no mail (and no password) goes to a server that is not trusted, named otherwise or offers no
// STARTTLS; a refused login or mail is a failure whose text holds no password; a server that never answers
// runs into the time limit and does not hold up the client's destruction; the settings as configured.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/platform/Config.h"
#include "engine/services/MailClient.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/engine/services/MailServer.h"

namespace engine::testing {
namespace {

using Status = MailClient::Status;
using Clock = std::chrono::steady_clock;

/// Polls until the send is over, up to `seconds`.
Status Finish(MailClient& client, double seconds = 30.0) {
    // The steady clock keeps the deadline right when the system time is changed during the wait.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    Status s;
    // Poll() hands out a final status once and then goes back to Idle, so the value that ends the
    // loop is kept in `s` and returned. Past the deadline the result is still Sending, which makes
    // the caller's check fail instead of hanging the test.
    while ((s = client.Poll()) == Status::Sending && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return s;
}

// Builds an account with the server's own login that trusts only the certificate in `trusted`.
// `host` can be changed to reach the server under a name its certificate does not cover. `from`
// and `to` keep their defaults.
MailClient::Account AccountFor(const MailServer& server, const std::filesystem::path& trusted,
                               std::string host = "127.0.0.1") {
    MailClient::Account a;
    a.host = std::move(host);
    a.port = server.port();
    a.user = server.options().user;
    a.password = server.options().password;
    a.caFile = trusted.string();
    return a;
}

TEST(MailClientTest, AMailArrivesOverTlsAsWritten) {
    const MailServer server;
    // Without openssl or aiosmtpd there is no server to talk to, so the test is skipped rather
    // than failed.
    if (!server.running())
        GTEST_SKIP() << server.why();
    MailClient::Account account = AccountFor(server, Certificates::Get().cert);
    account.to = "inbox@rushlane.test";
    MailClient client(account);
    // Cyrillic, a line far past what SMTP allows in one line, and a lone dot that would end a plain DATA.
    const std::string body = "Version: 0.1.0\nError: Ошибка «сохранения»\n\n" + std::string(2500, 'z') +
                             "\n.\nSystemLanguage: Russian";

    // Send() only starts the mail. The second call comes while the first is still under way and
    // has to be turned down.
    ASSERT_TRUE(client.Send({"Car", body}));
    EXPECT_FALSE(client.Send({"Car", "another"})) << "one mail at a time";
    ASSERT_EQ(Finish(client), Status::Sent) << client.error();
    EXPECT_EQ(client.Poll(), Status::Idle) << "a result is read once";

    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["tls"], true);
    EXPECT_EQ(mails[0]["login"], account.user);
    // The account sets no `from`, so the user name has to stand in as the sender.
    EXPECT_EQ(mails[0]["from"], account.user);
    EXPECT_EQ(mails[0]["to"], nlohmann::json::array({"inbox@rushlane.test"}));
    EXPECT_EQ(mails[0]["subject"], "Car");
    EXPECT_EQ(mails[0]["charset"], "utf-8");
    EXPECT_EQ(mails[0]["body"], body);
    // A single connection shows that the refused second mail never reached the server.
    EXPECT_EQ(server.Count("connect"), 1);
}

TEST(MailClientTest, AnUnsafeOrRefusingServerGetsNoMail) {
    const Certificates& certs = Certificates::Get();
    struct Case {
        const char* what;
        const char* mode;
        std::filesystem::path trusted;
        const char* host;
        bool loginTried;  // the password went to the server, over TLS
    };
    // Each of the first two cases breaks one thing only: the first has the right host but the
    // wrong trusted certificate, the second the right certificate but a host it does not name,
    // since it covers just 127.0.0.1. The first three must stop before the login, the last two
    // after it.
    const Case cases[] = {
        {"a certificate the client does not trust", "ok", certs.other, "127.0.0.1", false},
        {"a certificate for another name", "ok", certs.cert, "localhost", false},
        {"no STARTTLS on offer", "plain", certs.cert, "127.0.0.1", false},
        {"the login refused", "refuse-login", certs.cert, "127.0.0.1", true},
        {"the mail rejected", "reject-mail", certs.cert, "127.0.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case has its own folder, so its mails and events start from
        // nothing.
        const MailServer server({.mode = c.mode});
        if (!server.running())
            GTEST_SKIP() << server.why();
        MailClient client(AccountFor(server, c.trusted, c.host));
        ASSERT_TRUE(client.Send({"Car", "Version: 0.1.0"}));
        EXPECT_EQ(Finish(client), Status::Failed);
        EXPECT_TRUE(server.Mails().empty());
        // Count() matches the start of a line, so a refused login counts as well as an accepted
        // one.
        EXPECT_EQ(server.Count("auth") > 0, c.loginTried);
        EXPECT_FALSE(client.error().empty());
        EXPECT_EQ(client.error().find(server.options().password), std::string::npos) << client.error();
    }
}

TEST(MailClientTest, AServerThatNeverAnswersRunsOutOfTimeAndDoesNotHoldUpTheClient) {
    // The connection itself succeeds, so this tests the wait for a greeting that never comes, not
    // a refused connection.
    const LoopbackServer blackHole(LoopbackServer::Mode::BlackHole);
    MailClient::Account account;
    account.host = "127.0.0.1";
    account.port = blackHole.port();
    account.user = "reports@rushlane.test";
    account.password = "abcdefghijklmnop";
    account.timeoutSeconds = 1.0f;
    {
        MailClient client(account);
        ASSERT_TRUE(client.Send({"Car", "x"}));
        // The client's limit of 1 second has to end the send long before the 20 seconds of polling
        // run out; otherwise Finish() returns Sending and the check fails.
        EXPECT_EQ(Finish(client, 20.0), Status::Failed);
        EXPECT_NE(client.error().find("Timeout"), std::string::npos) << client.error();
    }
    // With a limit of 60 seconds, a destructor that waited for the send to time out would go far
    // past the 10 seconds allowed below.
    account.timeoutSeconds = 60.0f;
    const auto start = Clock::now();
    {
        auto client = std::make_unique<MailClient>(account);
        ASSERT_TRUE(client->Send({"Car", "x"}));
        // Gives the send time to get under way, so that destruction interrupts a running transfer
        // and not one that has yet to start.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(client->Poll(), Status::Sending);
    }  // abandoned here, long before its time limit
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST(MailClientTest, TheAccountComesFromConfigurationAndBadValuesTurnItOff) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> values;
        const char* why;  // empty: usable
    };
    const std::string password = "qwertyuiopasdfgh";
    const std::vector<std::pair<const char*, std::string>> complete = {{"mail.host", "smtp.rushlane.test"},
                                                                       {"mail.user", "reports@rushlane.test"},
                                                                       {"mail.password", password}};
    // Puts the extra settings after the complete ones. They are set in order, so a later
    // `mail.host` replaces the earlier one, while a new key such as `mail.port` is simply added.
    const auto with = [&complete](std::vector<std::pair<const char*, std::string>> more) {
        auto all = complete;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // 70000 is above 65535, the highest port. The line break in the user would let a Bcc header
    // into the mail, and the comma would turn one recipient into two.
    const Case cases[] = {
        {"nothing", {}, "mail.host, mail.user, mail.password are not configured"},
        {"no password",
         {{"mail.host", "smtp.rushlane.test"}, {"mail.user", "reports@rushlane.test"}},
         "mail.password is not configured"},
        {"a port out of range", with({{"mail.port", "70000"}}), "mail.port is not a port number"},
        {"a host with a path", with({{"mail.host", "smtp.rushlane.test/x?"}}),
         "mail.host is not a host name"},
        {"a header in the account", with({{"mail.user", "a@rushlane.test\r\nBcc: b@elsewhere.test"}}),
         "mail.user is not a mail address"},
        {"two recipients", with({{"mail.to", "a@rushlane.test, b@elsewhere.test"}}),
         "mail.to is not a mail address"},
        {"complete", complete, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings are shared by the whole process. Without this the port 70000 would still be set
        // in the cases after it and spoil their results.
        Config::Clear();
        for (const auto& [key, value] : c.values) Config::Set(key, value);
        std::string why;
        const std::optional<MailClient::Account> account = MailClient::FromConfig(why);
        EXPECT_EQ(account.has_value(), std::string_view(c.why).empty());
        // A rejected account must give the exact reason. The usable one sets no port and so gets
        // the default, 587.
        if (!account)
            EXPECT_EQ(why, c.why);
        else
            EXPECT_EQ(account->port, 587);
        // Holds for accepted and rejected accounts alike: the reason may name the password setting
        // but never quote its value.
        EXPECT_EQ(why.find(password), std::string::npos);
    }

    // The second part sets the optional values too and checks that each arrives in its own field,
    // with the port turned from text into a number.
    Config::Clear();
    for (const auto& [key, value] :
         with({{"mail.port", "2525"}, {"mail.to", "inbox@rushlane.test"}, {"mail.caFile", "/tmp/ca.pem"}}))
        Config::Set(key, value);
    std::string why;
    const auto account = MailClient::FromConfig(why);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->host, "smtp.rushlane.test");
    EXPECT_EQ(account->port, 2525);
    EXPECT_EQ(account->user, "reports@rushlane.test");
    EXPECT_EQ(account->password, password);
    // An unset sender is left empty here and is not filled in from the user.
    EXPECT_EQ(account->from, "");
    EXPECT_EQ(account->to, "inbox@rushlane.test");
    EXPECT_EQ(account->caFile, "/tmp/ca.pem");
    // Leaves no mail settings behind for later tests in the same program.
    Config::Clear();
}

}  // namespace
}  // namespace engine::testing
