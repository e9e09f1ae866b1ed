#pragma once
// The loading screen as the game's loading system runs it: every state it enters, in order, and at the end of the run
// whether each console variable its loading mode changes has the value it had at start-up again.
class UGameInstance;

namespace QuillstoneLoadingLog
{
// Before the map loads: the run starts a game, so it lifts the main menu's block as the main menu's script does when
// the player starts one, then follows the states.
void StartGame(UGameInstance* GameInstance);
// After the frames: one line for the loading mode's variables.
void Report();
} // namespace QuillstoneLoadingLog
