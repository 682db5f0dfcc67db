#pragma once
/// The connectivity check: probes the primary address (HTTP) and, when it fails, the fallback (HTTPS) at
/// start-up and every 10 s of game time, and shows the small no-connection banner while neither answers.
/// Each request gives up after 8 s and at most two probes are in flight, so a black-holed network cannot
/// pile them up. Addresses come from `probe.primary` and `probe.fallback`; with no primary the check is off.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/Initialization.h"

namespace engine {
class GameObject;
}

namespace game {

class CheckConnect : public engine::Component, public Initialization {
public:
    static constexpr float kPeriodSeconds = 10.0f;
    static constexpr float kRequestSeconds = 8.0f;
    static constexpr int kMaxProbes = 2;

    engine::GameObject* panel = nullptr;  ///< the banner
    bool noConnect = false;

    void Init() override;
    void Update() override;
    void Check();
    void No_connect();
    void Connect();

    int probesInFlight() const { return probes_; }

private:
    engine::Routine ICheck();
    engine::Routine ICheck_connect();
    engine::Routine ICheck_connect_2();

    std::string primary_, fallback_;
    bool on_ = false;
    int probes_ = 0;
};

}  // namespace game
