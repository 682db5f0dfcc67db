// Error reports against servers of the test's own on 127.0.0.1: a submission server with STARTTLS and a
// certificate the test trusts (python3-aiosmtpd), and a probe address that answers, refuses or never answers.
// A logged error arrives once with the body in order, also one logged before Init; the ignore list; a burst
// goes out as one mail and a run stops at 20; a failing or untrusted server gets one attempt per report and
// none from the failure; the network down drops the report; not configured is off with one line; the password
// never reaches log.txt.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/platform/Config.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/HttpClient.h"
#include "game/services/ErrorListener.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/engine/services/MailServer.h"
#include "tests/game/race/RaceFixture.h"

namespace game::testing {
namespace {

using engine::testing::Certificates;
using engine::testing::LoopbackServer;
using engine::testing::MailServer;
using Clock = std::chrono::steady_clock;

// Runs the error listener end to end: a logged message becomes error_text, the probe address is
// fetched, and an answer lets a mail go to a local mail server whose records the tests read back.
// The settings must be in place before Init, which is where a listener takes them up. The work
// moves on as frames run, so tests call Settle to pump frames until the listener is idle before
// they count mails. TearDown resets the HTTP client and the configuration, which are shared by the
// whole process.
class ErrorListenerTest : public RaceTest {
protected:
    void TearDown() override {
        engine::HttpClient::Reset();
        engine::Config::Clear();
        RaceTest::TearDown();
    }

    /// The mail account of `server` and `probe` as the reachability address, trusting the server's
    /// certificate or another one.
    static void Configure(const MailServer& server, const std::string& probe, bool trusted = true) {
        engine::Config::Set("probe.primary", probe);
        engine::Config::Set("mail.host", "127.0.0.1");
        engine::Config::Set("mail.port", std::to_string(server.port()));
        engine::Config::Set("mail.user", server.options().user);
        engine::Config::Set("mail.password", server.options().password);
        // With trusted false the authority file holds a different certificate, so the server's own
        // one does not verify and the TLS handshake fails.
        engine::Config::Set("mail.caFile",
                            (trusted ? Certificates::Get().cert : Certificates::Get().other).string());
    }
    /// A listener so configured, its Init run.
    ErrorListener& Start(const MailServer& server, const std::string& probe, bool trusted = true) {
        Configure(server, probe, trusted);
        ErrorListener& listener = engine::GameObject::Create("ErrorListener").AddComponent<ErrorListener>();
        listener.Init();
        return listener;
    }

    /// Runs frames until the listener has nothing in flight, up to `seconds` of real time.
    static void Settle(const ErrorListener& listener, double seconds = 20.0) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        // Running out of time only ends the wait and fails nothing, so callers check the outcome
        // themselves. The short sleep gives the sockets real time to make progress between frames.
        while (listener.sending() && Clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    /// The mail the listener builds for `errorText`, piece by piece.
    static std::string Body(const std::string& errorText) {
        // Spelled out here instead of being asked of the listener, so a change of order, label or
        // blank line shows as a difference. errorText is the message, a blank line and the trace;
        // with an empty trace, as in "Error Load File\n\n", four newlines stand before
        // DeviceModel.
        return "Version: " + engine::SystemInfo::ApplicationVersion() + "\nError: " + errorText +
               "\n\nDeviceModel: " + engine::SystemInfo::DeviceModel() +
               "\nOperatingSystem: " + engine::SystemInfo::OperatingSystem() +
               "\nSystemLanguage: " + engine::SystemInfo::SystemLanguage();
    }

    // The probe for tests where the network counts as up. GoogleTest builds a new fixture object
    // for each test, so each has its own server.
    LoopbackServer probe_{LoopbackServer::Mode::Answer};
};

TEST_F(ErrorListenerTest, AnErrorArrivesOnceOverTlsWithTheBodyInOrder) {
    const MailServer server;
    if (!server.running())
        GTEST_SKIP() << server.why();
    ErrorListener& listener = Start(server, probe_.url());
    // Makes the language line of the mail the same on every machine. Body reads the same override,
    // so it has to stay in place until the comparisons below are done.
    engine::SystemInfo::OverrideLanguage("Russian");

    engine::Log::Error("Error Save File");
    // Logging reaches the listener within the call, so the text is already there before a frame
    // has run. The copy is what the mail's body is compared with later.
    const std::string errorText = listener.error_text;
    EXPECT_TRUE(errorText.starts_with("Error Save File\n\n"));
    EXPECT_GT(errorText.size(), std::string("Error Save File\n\n").size())
        << "an error carries its stack trace";
    Settle(listener);
    // Extra frames after the listener falls idle give a wrongly repeated mail the chance to show
    // up before the count.
    Frames(30);

    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["tls"], true);
    EXPECT_EQ(mails[0]["subject"], "Car");
    EXPECT_EQ(mails[0]["charset"], "utf-8");
    EXPECT_EQ(mails[0]["from"], server.options().user);
    EXPECT_EQ(mails[0]["to"], nlohmann::json::array({server.options().user}));
    EXPECT_EQ(mails[0]["body"], Body(errorText));
    EXPECT_NE(mails[0]["body"].get<std::string>().find("\nSystemLanguage: Russian"), std::string::npos);
    EXPECT_EQ(listener.mailsSent(), 1);
    engine::SystemInfo::OverrideLanguage(std::nullopt);
}

TEST_F(ErrorListenerTest, AMessageLoggedBeforeInitGoesOutOnceTheSettingsAreRead) {
    const MailServer server;
    if (!server.running())
        GTEST_SKIP() << server.why();
    // Listening from creation, as on the launch-long object; the record's load (and its "Error Load File")
    // comes before the listener's place in the launch list.
    ErrorListener& listener = engine::GameObject::Create("ErrorListener").AddComponent<ErrorListener>();
    // An Info line is reported here as well, but without a trace: the expected text ends right
    // after the blank line.
    engine::Log::Info("Error Load File");
    Frames(5);
    // Before Init the message is only held. Five frames pass and nothing is in flight, not even
    // the probe.
    EXPECT_FALSE(listener.sending());
    Configure(server, probe_.url());
    // No further message is logged after this, so the mail can only come from the one held since
    // before Init.
    listener.Init();
    Settle(listener);
    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["body"], Body("Error Load File\n\n"));
}

TEST_F(ErrorListenerTest, TheIgnoreListStopsOnlyMessagesThatContainAnEntry) {
    const MailServer server;
    if (!server.running())
        GTEST_SKIP() << server.why();
    ErrorListener& listener = Start(server, probe_.url());
    EXPECT_EQ(listener.ignore, (std::vector<std::string>{"Screen position out of view frustum", "[EGL]"}));
    struct Case {
        const char* message;
        engine::LogType type;
        bool reported;
    };
    // The third message has the letters of the "[EGL]" entry but not the entry itself, so it is
    // reported: an entry must occur whole, brackets included. The second shows that an entry
    // counts in the middle of a message too.
    const Case cases[] = {
        {"Screen position out of view frustum (screen pos 0, 0)", engine::LogType::Error, false},
        {"eglSwapBuffers: [EGL] context lost", engine::LogType::Exception, false},
        {"EGL GL L", engine::LogType::Error, true},
        {"Error Save File", engine::LogType::Log, true},
    };
    int mails = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A marker, so that an ignored message can be told from a reported one: the first must
        // leave "before" standing, the second replaces it.
        listener.error_text = "before";
        engine::Log::Write(c.type, c.message);
        Settle(listener);
        // A running total, because one server collects the mails of all the cases: 0, 0, 1, 2, and
        // then 3 after the direct HandleLog call below.
        mails += c.reported ? 1 : 0;
        EXPECT_EQ(listener.error_text.starts_with(c.message), c.reported) << listener.error_text;
        EXPECT_EQ(static_cast<int>(server.Mails().size()), mails);
    }
    // The trace is not searched: only the message text.
    listener.HandleLog("Frame skipped", "at Render [EGL]\n", engine::LogType::Error);
    Settle(listener);
    EXPECT_EQ(static_cast<int>(server.Mails().size()), mails + 1);
}

TEST_F(ErrorListenerTest, ABurstGoesOutAsOneMailAndARunSendsAtMostTwenty) {
    const MailServer server;
    if (!server.running())
        GTEST_SKIP() << server.why();
    ErrorListener& listener = Start(server, probe_.url());

    // No frame runs between these lines. The first one starts the probe fetch and the others only
    // replace error_text; the mail is built after the fetch, so it carries burst 50.
    for (int i = 1; i <= 50; ++i) engine::Log::Error("burst " + std::to_string(i));
    Settle(listener);
    auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u) << "fifty lines within one fetch make one mail";
    EXPECT_TRUE(mails[0]["body"].get<std::string>().starts_with(
        "Version: " + engine::SystemInfo::ApplicationVersion() + "\nError: burst 50\n\n"));

    // An error every frame for as long as it takes: each mail carries the latest, one at a time, until 20.
    int logged = 0;
    const auto end = Clock::now() + std::chrono::seconds(60);
    // The burst's mail already counts, so nineteen more reach the cap. Messages logged while a
    // report is in flight overwrite each other, which is why far more lines than mails are
    // expected. The deadline keeps a stuck listener from hanging the test.
    while (listener.mailsSent() < ErrorListener::kMaxMails && Clock::now() < end) {
        engine::Log::Error("steady " + std::to_string(++logged));
        Frames(1);
    }
    Settle(listener);
    // A further 120 errors past the cap must add no mail, and the line announcing the cap must
    // appear once, not once per dropped error.
    for (int i = 0; i < 120; ++i) {
        engine::Log::Error("after the cap " + std::to_string(i));
        Frames(1);
    }
    Settle(listener);
    mails = server.Mails();
    EXPECT_EQ(static_cast<int>(mails.size()), ErrorListener::kMaxMails);
    EXPECT_EQ(listener.mailsSent(), ErrorListener::kMaxMails);
    EXPECT_LT(ErrorListener::kMaxMails, logged) << "later messages coalesced";
    EXPECT_EQ(server.Count("connect 2"), 0) << "never two mails in flight";
    // Comparing neighbours is enough: the numbers in the messages only rise, so a message sent
    // twice would give two equal bodies in a row.
    for (std::size_t i = 1; i < mails.size(); ++i)
        EXPECT_NE(mails[i]["body"], mails[i - 1]["body"]) << "each mail carries a newer message";
    EXPECT_EQ(CountLog("mails sent in this run"), 1);
}

TEST_F(ErrorListenerTest, AFailingServerGetsOneAttemptPerReportAndNoneFromTheFailure) {
    struct Case {
        const char* what;
        const char* mode;
        bool trusted;
    };
    const Case cases[] = {
        {"the login refused", "refuse-login", true},
        {"the mail rejected", "reject-mail", true},
        {"a certificate the game does not trust", "ok", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case starts its connection count from zero, so the counts of 1 and
        // 2 below hold in each round.
        const MailServer server({.mode = c.mode});
        if (!server.running())
            GTEST_SKIP() << server.why();
        ErrorListener& listener = Start(server, probe_.url(), c.trusted);
        logLines.clear();

        engine::Log::Error("Error Load File");
        Settle(listener);
        // The failure is itself written to the log that the listener hears. These frames pass with
        // no new error, so a second connection could only come from a retry or from the failure
        // line being reported.
        Frames(120);
        Settle(listener);
        EXPECT_EQ(server.Count("connect"), 1);
        // mailsSent counts attempts, not deliveries: it is 1 here although the server has accepted
        // nothing.
        EXPECT_EQ(listener.mailsSent(), 1);
        EXPECT_EQ(CountLog("Error report not sent"), 1);
        EXPECT_TRUE(listener.error_text.starts_with("Error Load File\n\n")) << "its own line is not reported";

        engine::Log::Error("Error Save File");  // a new error is tried again
        Settle(listener);
        Frames(120);
        EXPECT_EQ(server.Count("connect"), 2);
        EXPECT_EQ(listener.mailsSent(), 2);
        EXPECT_TRUE(server.Mails().empty());
        // The old listener has to be gone before the next case, or it would hear that case's
        // errors too and add its own attempts.
        engine::GameObject::Destroy(listener.gameObject());
        Frames(1);
    }
}

TEST_F(ErrorListenerTest, WithTheNetworkDownTheReportIsDroppedAndNotKeptForLater) {
    const MailServer server;
    if (!server.running())
        GTEST_SKIP() << server.why();
    const LoopbackServer blackHole(LoopbackServer::Mode::BlackHole);
    // Two ways of being offline: a refused connection fails at once, while a black hole accepts
    // and stays silent, so only the fetch's own time limit ends it. The longer Settle below allows
    // for that.
    for (const std::string& probe : {LoopbackServer::RefusedUrl(), blackHole.url()}) {
        SCOPED_TRACE(probe);
        ErrorListener& listener = Start(server, probe);
        engine::Log::Error("Error Load File");
        // sending() covers the probe fetch as well as the mail, so it is true although no mail
        // will start.
        EXPECT_TRUE(listener.sending());
        Settle(listener, 30.0);  // a black hole answers nothing until the fetch's limit
        EXPECT_FALSE(listener.sending());
        EXPECT_EQ(listener.mailsSent(), 0);
        // The mail server is not even contacted, because the probe's result comes first. A report
        // dropped at that point does not count in mailsSent either.
        EXPECT_EQ(server.Count("connect"), 0);
        engine::GameObject::Destroy(listener.gameObject());
        Frames(1);
    }

    // The network is back: the next error is sent alone, nothing of the dropped one.
    ErrorListener& listener = Start(server, probe_.url());
    engine::Log::Error("Error Save File");
    Settle(listener);
    const auto mails = server.Mails();
    // All three listeners of this test used the same server, so a count of one also shows that
    // neither dropped report went out late.
    ASSERT_EQ(mails.size(), 1u);
    const std::string body = mails[0]["body"];
    EXPECT_EQ(body.find("Error Load File"), std::string::npos);
    EXPECT_NE(body.find("\nError: Error Save File\n\n"), std::string::npos);
}

TEST_F(ErrorListenerTest, NotConfiguredIsOffAndSaysSoOnce) {
    struct Case {
        std::vector<const char*> missing;
        const char* line;
    };
    // The expected lines are exact. With several keys missing, the probe comes first, then a
    // semicolon, then the mail keys joined by commas with "are" in place of "is".
    const Case cases[] = {
        {{"mail.host"}, "Error reports: off (mail.host is not configured)"},
        {{"mail.user"}, "Error reports: off (mail.user is not configured)"},
        {{"mail.password"}, "Error reports: off (mail.password is not configured)"},
        {{"probe.primary"}, "Error reports: off (probe.primary is not configured)"},
        {{"probe.primary", "mail.host", "mail.user", "mail.password"},
         "Error reports: off (probe.primary is not configured; mail.host, mail.user, mail.password are not "
         "configured)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A full configuration is set first and the case's keys are blanked after it, so nothing
        // carries over from the case before. An empty value counts as not configured.
        engine::Config::Set("probe.primary", probe_.url());
        engine::Config::Set("mail.host", "127.0.0.1");
        engine::Config::Set("mail.user", "reports@rushlane.test");
        engine::Config::Set("mail.password", "abcdefghijklmnop");
        for (const char* key : c.missing) engine::Config::Set(key, "");
        logLines.clear();
        // Two listeners run Init with the same gap, yet the line may appear only once, so what
        // remembers it must outlive a listener. It must also tell lines apart, since the next case
        // expects its own.
        for (int launch = 0; launch < 2; ++launch) {
            ErrorListener& listener =
                engine::GameObject::Create("ErrorListener").AddComponent<ErrorListener>();
            listener.Init();
            EXPECT_FALSE(listener.on());
            engine::Log::Error("Error Save File");
            EXPECT_FALSE(listener.sending());
            EXPECT_EQ(engine::HttpClient::InFlight(), 0) << "not even the probe is fetched";
            engine::GameObject::Destroy(listener.gameObject());
            Frames(1);
        }
        EXPECT_EQ(CountLog(c.line), 1);
    }
}

TEST_F(ErrorListenerTest, ThePasswordNeverReachesTheLogFile) {
    const engine::testing::TempDir dir;
    const std::filesystem::path file = dir.path() / "log.txt";
    engine::Log::OpenFile(file);
    const std::string password = "zxcvbnmlkjhgfdsa";
    // One login that fails and one that succeeds, since both handle the password and the failing
    // one also writes its reason to the log.
    for (const char* mode : {"refuse-login", "ok"}) {
        SCOPED_TRACE(mode);
        const MailServer server({.mode = mode, .password = password});
        if (!server.running())
            GTEST_SKIP() << server.why();
        ErrorListener& listener = Start(server, probe_.url());
        engine::Log::Error("Error Load File");
        Settle(listener);
        EXPECT_EQ(listener.mailsSent(), 1);
        engine::GameObject::Destroy(listener.gameObject());
        Frames(1);
    }
    // Takes the log off this file before the test reads it back.
    engine::Log::OpenFile({});
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Without this check an empty or unopened file would pass the password search below.
    EXPECT_NE(text.str().find("Error report not sent"), std::string::npos) << "the failed login was logged";
    EXPECT_EQ(text.str().find(password), std::string::npos) << text.str();
}

}  // namespace
}  // namespace game::testing
