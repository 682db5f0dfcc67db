#pragma once
/// Error reports: every message the game logs (any kind) that contains no entry of `ignore` becomes
/// `error_text` and is mailed, with the version and a few facts about the machine, to the report mailbox,
/// once the probe address answers. The mail goes over SMTP submission with STARTTLS and a verified
/// certificate, on the mail layer's own thread.
///
/// A burst cannot flood the mailbox: one mail is in flight at a time, messages logged meanwhile go out
/// together as the next mail (which carries the latest `error_text`), and a run sends at most 20. The
/// component's own lines (a failed send, the cap, "off") are never reported, so a failing server cannot
/// feed further sends. Off, saying so once, when the probe address, mail host, account or password is not
/// configured.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/platform/Log.h"
#include "game/core/Initialization.h"

namespace engine {
class MailClient;
}

namespace game {

class ErrorListener : public engine::Component, public Initialization {
public:
    static constexpr float kFetchSeconds = 8.0f;  ///< the reachability fetch gives up after this
    static constexpr int kMaxMails = 20;          ///< mails a run may send

    ErrorListener();
    ~ErrorListener() override;

    std::string error_text;
    std::vector<std::string> ignore{"Screen position out of view frustum", "[EGL]"};

    /// Reads the configuration: the mail account and the probe address (`probe.primary`).
    void Init() override;
    void OnEnable() override;   ///< subscribes to the log
    void OnDisable() override;  ///< unsubscribes

    void HandleLog(std::string_view message, std::string_view stackTrace, engine::LogType type);

    bool on() const { return mail_ != nullptr; }
    /// Mails handed to the server this run, sent or failed.
    int mailsSent() const { return mails_; }
    bool sending() const { return sending_; }

private:
    engine::Routine ISend();
    std::string Body() const;
    /// Logs one line of the component's own, which the hook does not report.
    void Note(engine::LogType type, std::string_view line);
    void NoteOnce(std::string_view line);

    std::unique_ptr<engine::MailClient> mail_;
    std::string probe_;
    int hook_ = 0;
    bool sending_ = false;
    bool noting_ = false;
    std::uint64_t handled_ = 0;   // messages that passed the ignore list
    std::uint64_t reported_ = 0;  // of those, the ones already in a mail (or dropped with the network down)
    int mails_ = 0;
};

}  // namespace game
