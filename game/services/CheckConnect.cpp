/*
 * Drives the no-connection banner from HTTP probes run as coroutines. Init probes once and leaves
 * ICheck looping, and both go through Check, which decides whether another probe may start. A
 * probe asks the primary address, hands over to the fallback on an error, and ends in Connect or
 * No_connect. Update has to keep polling the client while the coroutines wait for their answers.
 */
#include "game/services/CheckConnect.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/services/HttpClient.h"

namespace game {

using engine::HttpClient;

void CheckConnect::Init() {
    primary_ = engine::Config::Get("probe.primary").value_or("");
    fallback_ = engine::Config::Get("probe.fallback").value_or("");
    on_ = !primary_.empty();
    if (!on_) {
        engine::Log::InfoOnce("probe.off", "Connectivity check: off (probe.primary is not configured)");
        return;
    }
    Check();
    StartCoroutine("ICheck", ICheck());
}

void CheckConnect::Update() {
    HttpClient::Poll();  // nothing when no probe is in flight
}

void CheckConnect::Check() {
    // Probes can overlap: a primary and a fallback of up to 8 s each take about 16 s, longer than
    // the 10 s period.
    if (!on_ || probes_ >= kMaxProbes)
        return;  // the probes still running will report
    StartCoroutine("ICheck_connect", ICheck_connect());
}

engine::Routine CheckConnect::ICheck() {
    for (;;) {
        co_await engine::WaitForSeconds{kPeriodSeconds};
        Check();
    }
}

engine::Routine CheckConnect::ICheck_connect() {
    ++probes_;
    const HttpClient::Id id = HttpClient::Get(primary_, kRequestSeconds);
    HttpClient::Status status;
    while ((status = HttpClient::Take(id)) == HttpClient::Status::Pending) co_await engine::NextFrame{};
    if (status == HttpClient::Status::Error && !fallback_.empty()) {
        // Gives the slot back first, because ICheck_connect_2 counts itself; keeping it would
        // count one check twice.
        --probes_;
        StartCoroutine("ICheck_connect_2", ICheck_connect_2());
        co_return;
    }
    --probes_;
    if (status == HttpClient::Status::Ok)
        Connect();
    else
        No_connect();
}

engine::Routine CheckConnect::ICheck_connect_2() {
    ++probes_;
    const HttpClient::Id id = HttpClient::Get(fallback_, kRequestSeconds);
    HttpClient::Status status;
    while ((status = HttpClient::Take(id)) == HttpClient::Status::Pending) co_await engine::NextFrame{};
    --probes_;
    if (status == HttpClient::Status::Ok)
        Connect();
    else
        No_connect();
}

void CheckConnect::No_connect() {
    // The banner is touched on a change of state, so repeated failures leave it alone.
    if (noConnect)
        return;
    noConnect = true;
    if (panel)
        panel->SetActive(true);
}

void CheckConnect::Connect() {
    if (!noConnect)
        return;
    noConnect = false;
    if (panel)
        panel->SetActive(false);
}

}  // namespace game
