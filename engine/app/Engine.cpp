/*
 * Builds the engine's services, publishes them through their static pointers and hooks them into
 * the frame loop, then undoes all of it in an order that keeps each service alive while others
 * still use it. The constructor and destructor wrap Start and Stop, and Restart runs the two back
 * to back.
 */
#include "engine/app/Engine.h"

#include <optional>

#include "engine/app/Automation.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Loop.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Assert.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalizationTable.h"
#include "engine/services/Notifications.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleManager.h"

namespace engine {

namespace {

bool engineAlive = false;

// Steps the main mixer once a frame, after drawing, in real time.
class MixerDriver : public Subsystem {
public:
    // Keeps only a reference, so the mixer must outlive the driver.
    explicit MixerDriver(AudioMixer& mixer) : mixer_(mixer) {}
    // Unscaled time keeps the mixer moving at its normal pace when game time is slowed or stopped.
    void EndFrame() override { mixer_.Update(Time::unscaledDeltaTime()); }

private:
    AudioMixer& mixer_;
};

// The platform's statics that no service owns, back to their start values.
void ResetPlatformStatics() {
    Input::Reset();
    Clock::UseSystem();
    SystemInfo::OverrideLanguage(std::nullopt);
    SystemInfo::OverrideMemoryMb(std::nullopt);
    LocalizationTable::Clear();
    AdService::Reset();
    Analytics::Reset();
    Notifications::Reset();
    VehicleManager::Reset();
    Automation::Reset();
}

}  // namespace

struct Engine::Services {
    std::unique_ptr<Scheduler> scheduler{new Scheduler()};
    std::unique_ptr<PhysicsSystem> physics{new PhysicsSystem()};
    UiSystem ui;
    AudioMixer mixer;
    // Declared after mixer because it binds to it: members are built in this order and destroyed
    // in reverse.
    MixerDriver mixerDriver{mixer};
    std::unique_ptr<AudioSystem> audio;  // made once the mixer it reads is published
};

Engine::Engine() {
    RL_ASSERT(!engineAlive, "only one engine::Engine may live at a time");
    engineAlive = true;
    Start();
}

Engine::~Engine() {
    Stop();
    engineAlive = false;
}

// Every service is destroyed and built anew, so pointers to services taken before the call are no
// longer valid. The alive flag stays set throughout.
void Engine::Restart() {
    Stop();
    Start();
}

bool Engine::alive() {
    return engineAlive;
}

void Engine::Start() {
    services_ = std::make_unique<Services>();
    Services& s = *services_;
    Scheduler::current_ = s.scheduler.get();
    PhysicsSystem::current_ = s.physics.get();
    UiSystem::current_ = &s.ui;
    // The layout is built before the mixer is published, so nobody reaches it through main_ half
    // made.
    s.mixer.BuildGameLayout();
    AudioMixer::main_ = &s.mixer;
    s.audio.reset(new AudioSystem());
    AudioSystem::current_ = s.audio.get();
    Loop::Reset();
    ResetPlatformStatics();
    Loop::AddSubsystem(&s.ui);
    Loop::AddSubsystem(s.physics.get());
    Loop::AddSubsystem(&s.mixerDriver);
    Loop::AddSubsystem(s.audio.get());
}

void Engine::Stop() {
    Services& s = *services_;
    // Scenes go first, while every service their components call on is still there.
    Loop::Reset();
    ResetPlatformStatics();
    Loop::RemoveSubsystem(s.audio.get());
    Loop::RemoveSubsystem(&s.mixerDriver);
    Loop::RemoveSubsystem(s.physics.get());
    Loop::RemoveSubsystem(&s.ui);
    // Reverses Start: the audio system goes while the mixer it reads is still published, and the
    // loop has already let go of every subsystem by the time the services are freed.
    AudioSystem::current_ = nullptr;
    s.audio.reset();
    AudioMixer::main_ = nullptr;
    UiSystem::current_ = nullptr;
    PhysicsSystem::current_ = nullptr;
    Scheduler::current_ = nullptr;
    services_.reset();
}

}  // namespace engine
