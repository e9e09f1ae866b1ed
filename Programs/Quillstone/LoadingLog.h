#pragma once
// The loading screen as the game's loading system runs it: every state it enters, in order, and at the end of the run
// whether each console variable its loading mode changes has the value it had at start-up again.
class UGameInstance;

namespace QuillstoneLoadingLog
{
// Before the map loads: follows the states (the main menu's block is the game's own: its menu holds and lifts it).
void StartGame(UGameInstance* GameInstance);
// After the frames: one line for the loading mode's variables.
void Report();
} // namespace QuillstoneLoadingLog
