// Reminders on a private session bus: a dbus-daemon of the test's own with a small notification server and a
// stand-in for the user's systemd manager, both recording the calls they get. Nothing reaches the real
// desktop.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "engine/services/DesktopNotifications.h"
#include "engine/services/Notifications.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// A bus daemon with no service folders, so nothing on the machine can be started on it.
class PrivateBus {
public:
    explicit PrivateBus(const fs::path& dir) {
        const fs::path config = dir / "bus.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << dir.string()
            << "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its warnings are not ours
        const std::string configArg = "--config-file=" + config.string();
        std::vector<char*> argv{const_cast<char*>("dbus-daemon"),     const_cast<char*>(configArg.c_str()),
                                const_cast<char*>("--nofork"),        const_cast<char*>("--nopidfile"),
                                const_cast<char*>("--print-address"), nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char c = 0;
        while (pid_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') address_.push_back(c);
        close(out[0]);
    }
    ~PrivateBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

// What the stand-in services heard.
struct Heard {
    struct Notify {
        std::string app, icon, summary, body;
        std::uint32_t replaces = 0;
        int urgency = -1;
        int expire = 0;
    };
    struct Unit {
        std::string name;
        std::map<std::string, std::string> properties;  // rendered as text
    };
    std::vector<Notify> notified;
    std::vector<std::uint32_t> closed;
    std::vector<Unit> started;   // the timer, then its service
    std::string storeWhenTimed;  // reminders.json as the manager was asked for the last timer
    std::vector<std::string> stopped;
    std::set<std::string> loaded;  // units the manager holds
};

// Reads a property list a(sv) into text: strings as they are, numbers in decimal, calendar timers as
// "OnCalendar=SPEC", commands as "path|arg arg|flag flag".
int ReadProperties(sd_bus_message* m, std::map<std::string, std::string>& out) {
    int r = sd_bus_message_enter_container(m, 'a', "(sv)");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "sv")) > 0) {
        const char* name = nullptr;
        const char* contents = nullptr;
        char type = 0;
        sd_bus_message_read(m, "s", &name);
        sd_bus_message_peek_type(m, &type, &contents);
        std::string value;
        const std::string sig = contents ? contents : "";
        if (sig == "s") {
            const char* s = nullptr;
            sd_bus_message_read(m, "v", "s", &s);
            value = s;
        } else if (sig == "b") {
            int b = 0;
            sd_bus_message_read(m, "v", "b", &b);
            value = b ? "true" : "false";
        } else if (sig == "t") {
            std::uint64_t t = 0;
            sd_bus_message_read(m, "v", "t", &t);
            value = std::to_string(t);
        } else if (sig == "a(ss)") {
            sd_bus_message_enter_container(m, 'v', "a(ss)");
            sd_bus_message_enter_container(m, 'a', "(ss)");
            const char* a = nullptr;
            const char* b = nullptr;
            while (sd_bus_message_read(m, "(ss)", &a, &b) > 0) value += std::string(a) + "=" + b;
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
        } else if (sig == "a(sasas)" || sig == "a(sasb)") {
            sd_bus_message_enter_container(m, 'v', sig.c_str());
            sd_bus_message_enter_container(m, 'a', sig.substr(1).c_str());
            sd_bus_message_enter_container(m, 'r', sig.substr(2, sig.size() - 3).c_str());
            const char* path = nullptr;
            char** argv = nullptr;
            sd_bus_message_read(m, "s", &path);
            sd_bus_message_read_strv(m, &argv);
            value = std::string(path) + "|";
            for (char** a = argv; a && *a; ++a) value += std::string(a == argv ? "" : " ") + *a;
            for (char** a = argv; a && *a; ++a) free(*a);
            free(argv);
            value += "|";
            if (sig == "a(sasas)") {
                char** flags = nullptr;
                sd_bus_message_read_strv(m, &flags);
                for (char** f = flags; f && *f; ++f) value += std::string(f == flags ? "" : " ") + *f;
                for (char** f = flags; f && *f; ++f) free(*f);
                free(flags);
            } else {
                int ignore = 0;
                sd_bus_message_read(m, "b", &ignore);
            }
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
        } else {
            sd_bus_message_skip(m, "v");
            value = "(" + sig + ")";
        }
        out[name] = value;
        sd_bus_message_exit_container(m);
    }
    return r < 0 ? r : sd_bus_message_exit_container(m);
}

// A notification server and, when asked, a systemd manager, on their own connection and thread.
class StandIns {
public:
    StandIns(const std::string& address, bool notifications, bool manager, fs::path store = {})
        : store_(std::move(store)) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        ok_ = sd_bus_start(bus_) >= 0;
        if (ok_ && notifications) {
            ok_ = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications",
                                           "org.freedesktop.Notifications", kNotifyTable, this) >= 0 &&
                  sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) >= 0;
        }
        if (ok_ && manager) {
            ok_ = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/systemd1",
                                           "org.freedesktop.systemd1.Manager", kManagerTable, this) >= 0 &&
                  sd_bus_request_name(bus_, "org.freedesktop.systemd1", 0) >= 0;
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                const int r = sd_bus_process(bus_, nullptr);
                if (r < 0)
                    break;
                if (r == 0)
                    sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~StandIns() {
        stop_ = true;
        thread_.join();
        sd_bus_flush_close_unref(bus_);
    }
    bool ok() const { return ok_; }
    Heard heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    /// A unit some other program started.
    void Load(const std::string& unit) {
        std::lock_guard lock(mutex_);
        heard_.loaded.insert(unit);
    }

private:
    static StandIns& Self(void* userdata) { return *static_cast<StandIns*>(userdata); }

    static int Notify(sd_bus_message* m, void* userdata, sd_bus_error*) {
        StandIns& s = Self(userdata);
        Heard::Notify n;
        const char* app = nullptr;
        const char* icon = nullptr;
        const char* summary = nullptr;
        const char* body = nullptr;
        sd_bus_message_read(m, "susss", &app, &n.replaces, &icon, &summary, &body);
        n.app = app, n.icon = icon, n.summary = summary, n.body = body;
        sd_bus_message_skip(m, "as");
        sd_bus_message_enter_container(m, 'a', "{sv}");
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            if (std::string(key) == "urgency") {
                std::uint8_t u = 0;
                sd_bus_message_read(m, "v", "y", &u);
                n.urgency = u;
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        sd_bus_message_read(m, "i", &n.expire);
        std::lock_guard lock(s.mutex_);
        s.heard_.notified.push_back(n);
        return sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(100 + s.heard_.notified.size()));
    }
    static int CloseNotification(sd_bus_message* m, void* userdata, sd_bus_error*) {
        StandIns& s = Self(userdata);
        std::uint32_t id = 0;
        sd_bus_message_read(m, "u", &id);
        std::lock_guard lock(s.mutex_);
        s.heard_.closed.push_back(id);
        return sd_bus_reply_method_return(m, "");
    }
    static int ServerInformation(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "ssss", "test", "rushlane tests", "1", "1.2");
    }
    static int StartTransientUnit(sd_bus_message* m, void* userdata, sd_bus_error*) {
        StandIns& s = Self(userdata);
        Heard::Unit timer;
        const char* name = nullptr;
        const char* mode = nullptr;
        sd_bus_message_read(m, "ss", &name, &mode);
        timer.name = name;
        ReadProperties(m, timer.properties);
        std::vector<Heard::Unit> units{timer};
        sd_bus_message_enter_container(m, 'a', "(sa(sv))");
        while (sd_bus_message_enter_container(m, 'r', "sa(sv)") > 0) {
            Heard::Unit aux;
            sd_bus_message_read(m, "s", &name);
            aux.name = name;
            ReadProperties(m, aux.properties);
            units.push_back(aux);
            sd_bus_message_exit_container(m);
        }
        std::string store;
        if (std::ifstream in{s.store_})
            store.assign(std::istreambuf_iterator<char>(in), {});
        std::lock_guard lock(s.mutex_);
        s.heard_.storeWhenTimed = store;
        for (const Heard::Unit& u : units) {
            s.heard_.started.push_back(u);
            s.heard_.loaded.insert(u.name);
        }
        return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
    }
    static int ListUnitsByPatterns(sd_bus_message* m, void* userdata, sd_bus_error*) {
        StandIns& s = Self(userdata);
        char** states = nullptr;
        char** patterns = nullptr;
        sd_bus_message_read_strv(m, &states);
        sd_bus_message_read_strv(m, &patterns);
        sd_bus_message* reply = nullptr;
        sd_bus_message_new_method_return(m, &reply);
        sd_bus_message_open_container(reply, 'a', "(ssssssouso)");
        {
            std::lock_guard lock(s.mutex_);
            for (const std::string& unit : s.heard_.loaded)
                for (char** p = patterns; p && *p; ++p)
                    if (fnmatch(*p, unit.c_str(), 0) == 0)
                        sd_bus_message_append(reply, "(ssssssouso)", unit.c_str(), "", "loaded", "active",
                                              "waiting", "", "/org/freedesktop/systemd1/unit/u", 0u, "", "/");
        }
        sd_bus_message_close_container(reply);
        for (char** v : {states, patterns}) {
            for (char** p = v; p && *p; ++p) free(*p);
            free(v);
        }
        const int r = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return r;
    }
    static int StopUnit(sd_bus_message* m, void* userdata, sd_bus_error*) {
        StandIns& s = Self(userdata);
        const char* name = nullptr;
        const char* mode = nullptr;
        sd_bus_message_read(m, "ss", &name, &mode);
        std::lock_guard lock(s.mutex_);
        s.heard_.stopped.emplace_back(name);
        s.heard_.loaded.erase(name);
        return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/2");
    }
    static int ResetFailedUnit(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "");
    }

    static constexpr sd_bus_vtable kNotifyTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("CloseNotification", "u", "", CloseNotification, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetServerInformation", "", "ssss", ServerInformation, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    static constexpr sd_bus_vtable kManagerTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("StartTransientUnit", "ssa(sv)a(sa(sv))", "o", StartTransientUnit,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("ListUnitsByPatterns", "asas", "a(ssssssouso)", ListUnitsByPatterns,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("StopUnit", "ss", "o", StopUnit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("ResetFailedUnit", "s", "", ResetFailedUnit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};

    sd_bus* bus_ = nullptr;
    fs::path store_;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    Heard heard_;
};

const DateTime kNow = DateTime::FromCivil(2026, 12, 24, 17, 30, 0);

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("rushlane-desktop-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        fs::create_directories(dir / "bus");
        Storage::SetDataFolder(dir / "data");
        Log::SetQuiet(true);
        hook = Log::AddHook([this](std::string_view m, std::string_view, LogType) { log.emplace_back(m); });
        Notifications::Reset();
        Notifications::SetLocalNow(kNow);
        DesktopNotifications::SetProgram("/opt/rush lane/bin/rushlane");
        bus = std::make_unique<PrivateBus>(dir / "bus");
        if (bus->address().empty())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }
    void TearDown() override {
        standIns.reset();
        bus.reset();
        Log::RemoveHook(hook);
        Log::SetQuiet(false);
        Notifications::Reset();
        DesktopNotifications::SetProgram("");
        fs::remove_all(dir);
    }
    void StartStandIns(bool notifications, bool manager) {
        standIns = std::make_unique<StandIns>(bus->address(), notifications, manager, ReminderStore::File());
        ASSERT_TRUE(standIns->ok());
    }
    static Notification At(std::string title, const DateTime& t) {
        Notification n;
        n.title = std::move(title);
        n.fireTime = t;
        return n;
    }
    long Said(std::string_view part) const {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    fs::path dir;
    std::vector<std::string> log;
    int hook = 0;
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<StandIns> standIns;
};

TEST_F(DesktopNotificationsTest, ADueReminderIsShownAtOnceAndCancelClosesIt) {
    StartStandIns(true, false);
    std::unique_ptr<NotificationBackend> backend = DesktopNotifications::Open(bus->address());
    ASSERT_NE(dynamic_cast<DesktopNotifications*>(backend.get()), nullptr);
    backend->RegisterChannel({.id = "channel_id", .importance = 4});
    const int id = backend->Send(At("Your reward is ready", kNow), "channel_id");

    Heard heard = standIns->heard();
    ASSERT_EQ(heard.notified.size(), 1u);
    EXPECT_EQ(heard.notified[0].summary, "Your reward is ready");
    EXPECT_EQ(heard.notified[0].body, "");
    EXPECT_EQ(heard.notified[0].icon, "");
    EXPECT_EQ(heard.notified[0].app, "Rushlane");
    EXPECT_EQ(heard.notified[0].urgency, 1);  // high importance, yet not past do-not-disturb
    EXPECT_EQ(id, 101);

    // Later ones cannot be timed without a manager: kept in the file, said once.
    backend->Send(At("Later", kNow.AddMinutes(10)), "channel_id");
    backend->Send(At("Evening", kNow.AddHours(1)), "channel_id");
    EXPECT_EQ(standIns->heard().notified.size(), 1u);
    EXPECT_EQ(Said("cannot fire while the game is closed"), 1);
    EXPECT_EQ(ReminderStore::Read().size(), 3u);

    backend->CancelAll();
    heard = standIns->heard();
    EXPECT_EQ(heard.closed, (std::vector<std::uint32_t>{101}));
    EXPECT_TRUE(ReminderStore::Read().empty());
}

TEST_F(DesktopNotificationsTest, ALaterReminderIsATimerThatRunsTheGameWithPlainArgumentsAndCancelStopsIt) {
    StartStandIns(true, true);
    std::unique_ptr<NotificationBackend> backend = DesktopNotifications::Open(bus->address());
    backend->Send(At("Back on the road? $HOME %h `x`", DateTime::FromCivil(2026, 12, 24, 18, 30, 5)),
                  "channel_id");

    Heard heard = standIns->heard();
    EXPECT_TRUE(heard.notified.empty());
    ASSERT_EQ(heard.started.size(), 2u);
    const std::vector<ReminderStore::Entry> stored = ReminderStore::Read();
    ASSERT_EQ(stored.size(), 1u);
    const std::string unit = "rushlane-reminder-" + stored[0].key;
    EXPECT_EQ(heard.started[0].name, unit + ".timer");
    EXPECT_EQ(heard.started[0].properties["TimersCalendar"], "OnCalendar=2026-12-24 18:30:05");
    EXPECT_EQ(heard.started[0].properties["RemainAfterElapse"], "false");
    EXPECT_EQ(heard.started[1].name, unit + ".service");
    // The title never reaches the command: the fired program reads it from the data folder.
    const std::string dataDir = fs::absolute(Storage::DataFolder()).string();
    EXPECT_EQ(heard.started[1].properties["ExecStartEx"],
              "/opt/rush lane/bin/rushlane|/opt/rush lane/bin/rushlane --notify " + stored[0].key +
                  " --data-dir " + dataDir + "|no-env-expand");
    EXPECT_EQ(stored[0].title, "Back on the road? $HOME %h `x`");
    // The reminder was in the file before the timer existed, so a timer never fires into nothing.
    EXPECT_NE(heard.storeWhenTimed.find(stored[0].key), std::string::npos);

    // The timer fires: the program it runs shows the stored reminder and keeps its id for cancelling.
    EXPECT_TRUE(DesktopNotifications::ShowStored(stored[0].key, bus->address()));
    heard = standIns->heard();
    ASSERT_EQ(heard.notified.size(), 1u);
    EXPECT_EQ(heard.notified[0].summary, "Back on the road? $HOME %h `x`");
    EXPECT_FALSE(DesktopNotifications::ShowStored("0000000000000000", bus->address()));

    // Cancelling stops the game's units and no one else's.
    standIns->Load("rushlane.service");
    standIns->Load("editor-reminder-1.timer");
    backend->CancelAll();
    heard = standIns->heard();
    EXPECT_EQ(heard.stopped, (std::vector<std::string>{unit + ".service", unit + ".timer"}));
    EXPECT_EQ(heard.loaded, (std::set<std::string>{"editor-reminder-1.timer", "rushlane.service"}));
    EXPECT_EQ(heard.closed, (std::vector<std::uint32_t>{101}));
    EXPECT_TRUE(ReminderStore::Read().empty());
}

TEST_F(DesktopNotificationsTest, WithNeitherServiceOnTheBusTheScheduleFileTakesOver) {
    StartStandIns(false, false);
    std::unique_ptr<NotificationBackend> backend = DesktopNotifications::Open(bus->address());
    EXPECT_EQ(dynamic_cast<DesktopNotifications*>(backend.get()), nullptr);
    backend->Send(At("Later", kNow.AddMinutes(10)), "channel_id");
    backend->CancelAll();
    EXPECT_EQ(Said("Reminders unavailable (neither a notification service nor a systemd user manager"), 1);

    std::unique_ptr<NotificationBackend> nowhere =
        DesktopNotifications::Open("unix:path=" + (dir / "none").string());
    EXPECT_EQ(dynamic_cast<DesktopNotifications*>(nowhere.get()), nullptr);
    nowhere->Send(At("Later", kNow.AddMinutes(10)), "channel_id");
    EXPECT_EQ(Said("Reminders unavailable (no session bus"), 1);
    EXPECT_EQ(ReminderStore::Read().size(), 1u);
}

}  // namespace
}  // namespace engine
