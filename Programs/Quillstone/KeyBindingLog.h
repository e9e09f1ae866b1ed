#pragma once
// The key-binding screen in a run: each key it captures for a mapping ("Key binding: <mapping name> -> <key>", the
// key the input mapping subsystem now holds pending for it).
//
// Beside it, the demo's designer script (a stand-in for the settings screen's script): F11 builds the demo controls
// page (Content/UI/Settings/WBP_DemoSettingsTab over DT_DemoControlsSettings, one line per rebindable input), shows it
// below the front end and clicks its first key-binding line, which opens the key-binding screen on the modal layer. The page, the line's click, the screen and its capture
// are the game's; the script only clicks and logs.
class UWorld;

namespace QuillstoneKeyBindingLog
{
// After each map load, once the player controller has begun play.
void Watch(UWorld* World);
} // namespace QuillstoneKeyBindingLog
