#pragma once
// The player's front end in a run: whether the UI manager made one, every change of its fade overlay's state and of
// what each layer shows; and, at the end of a run that dumps its widgets, its layers by tag and the fade state.
//
// Beside it, the demo's designer script (a stand-in until the game's screens bind their own keys): F8 pushes the demo
// popup onto "UI.Layer.Modal" and closes it again, and a tap of Escape opens the pause menu, which Escape closes as
// its back action. All the work is the front end's and the screens'; the script only presses their buttons.
class UGameInstance;
class UWorld;

namespace QuillstoneFrontEndLog
{
// After each map load, once the player controller has begun play.
void Watch(UWorld* World);
void Report(const UGameInstance* GameInstance);
} // namespace QuillstoneFrontEndLog
