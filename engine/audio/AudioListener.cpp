/*
 * Keeps the last enabled listener; disabling an older one changes nothing.
 */
#include "engine/audio/AudioListener.h"

namespace engine {

void AudioListener::OnEnable() {
    active_ = this;
}

void AudioListener::OnDisable() {
    if (active_ == this)
        active_ = nullptr;
}

}  // namespace engine
