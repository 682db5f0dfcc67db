#pragma once
/// Automation commands that listen to the mix:
///
///     expect-audio GROUP OP DB          the group's level over the last quarter second (Master: the whole
///     mix)
///                                       against a level in dB full scale; OP is >, >= or <
///     expect-sound PATH playing|silent  the AudioSource on PATH plays its clip or a one-shot, or neither
///     expect-snapshot NAME              the mix the mixer was last moved to
///     record-audio start | save FILE    records what is mixed, then writes it as a WAV file

namespace engine {

void RegisterAudioAutomation();

}  // namespace engine
