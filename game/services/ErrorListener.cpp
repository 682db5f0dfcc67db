#include "game/services/ErrorListener.h"

#include "engine/platform/Config.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MailClient.h"

namespace game {

using engine::HttpClient;
using engine::MailClient;

ErrorListener::ErrorListener() = default;
ErrorListener::~ErrorListener() = default;

void ErrorListener::Init() {
    std::string why;
    probe_ = engine::Config::Get("probe.primary").value_or("");
    std::optional<MailClient::Account> account = MailClient::FromConfig(why);
    if (probe_.empty())
        why = why.empty() ? "probe.primary is not configured" : "probe.primary is not configured; " + why;
    if (!account || probe_.empty()) {
        mail_.reset();
        NoteOnce("Error reports: off (" + why + ")");
        return;
    }
    mail_ = std::make_unique<MailClient>(std::move(*account));
    // Messages logged before the configuration was read (the record's load comes first) go out now.
    if (handled_ > reported_ && !sending_)
        StartCoroutine("ISend", ISend());
}

void ErrorListener::OnEnable() {
    hook_ = engine::Log::AddHook([this](std::string_view message, std::string_view stackTrace,
                                        engine::LogType type) { HandleLog(message, stackTrace, type); });
}

void ErrorListener::OnDisable() {
    engine::Log::RemoveHook(hook_);
    hook_ = 0;
    StopCoroutine("ISend");  // a mail it started finishes on the mail layer's thread
    sending_ = false;
}

void ErrorListener::HandleLog(std::string_view message, std::string_view stackTrace, engine::LogType) {
    if (noting_)
        return;
    for (const std::string& entry : ignore)
        if (message.find(entry) != std::string_view::npos)
            return;
    error_text.assign(message);
    error_text += "\n\n";
    error_text += stackTrace;
    ++handled_;
    // One mail at a time: a routine already running sends this message in its next mail.
    if (!mail_ || sending_ || mails_ >= kMaxMails)
        return;
    StartCoroutine("ISend", ISend());
}

engine::Routine ErrorListener::ISend() {
    sending_ = true;
    for (;;) {
        const HttpClient::Id fetch = HttpClient::Get(probe_, kFetchSeconds);
        // The answer is read from the next frame on, so every message of this frame goes into the mail.
        HttpClient::Status reach;
        do {
            co_await engine::NextFrame{};
            HttpClient::Poll();
        } while ((reach = HttpClient::Take(fetch)) == HttpClient::Status::Pending);
        // Everything handled so far goes into this mail, or is dropped with the network down.
        reported_ = handled_;
        if (reach == HttpClient::Status::Error)
            break;

        MailClient::Mail mail{"Car", Body()};
        ++mails_;
        while (!mail_->Send(mail)) {
            (void)mail_->Poll();  // a send left over from before the component was last disabled
            co_await engine::NextFrame{};
        }
        MailClient::Status sent;
        while ((sent = mail_->Poll()) == MailClient::Status::Sending) co_await engine::NextFrame{};
        if (sent == MailClient::Status::Failed)
            Note(engine::LogType::Warning, "Error report not sent: " + mail_->error());
        co_await engine::NextFrame{};

        if (mails_ >= kMaxMails) {
            NoteOnce("Error reports: " + std::to_string(kMaxMails) +
                     " mails sent in this run, no more until the next launch");
            break;
        }
        if (handled_ == reported_)
            break;
    }
    sending_ = false;
}

std::string ErrorListener::Body() const {
    std::string body = "Version: ";
    body += engine::SystemInfo::ApplicationVersion();
    body += "\nError: ";
    body += error_text;
    body += "\n\nDeviceModel: ";
    body += engine::SystemInfo::DeviceModel();
    body += "\nOperatingSystem: ";
    body += engine::SystemInfo::OperatingSystem();
    body += "\nSystemLanguage: ";
    body += engine::SystemInfo::SystemLanguage();
    return body;
}

void ErrorListener::Note(engine::LogType type, std::string_view line) {
    noting_ = true;
    engine::Log::Write(type, line);
    noting_ = false;
}

void ErrorListener::NoteOnce(std::string_view line) {
    noting_ = true;
    engine::Log::InfoOnce(line, line);
    noting_ = false;
}

}  // namespace game
