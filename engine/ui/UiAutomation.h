#pragma once
/// The UI's automation commands (see docs/automation.md): click, slide, drag, key, pad, expect-focus, back,
/// expect-visible, expect-hidden, wait-visible, expect-text, hold, press, dump, screenshot. They act on the
/// current UiSystem.

namespace engine {

/// Registers the commands with engine::ScriptCommands (once is enough; again is harmless).
void RegisterUiAutomation();

}  // namespace engine
