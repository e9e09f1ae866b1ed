#pragma once
// The journal's events as its listeners hear them, and what the quest runtime holds at the end of a run: each
// top-level sketch with the readable path of each node it waits at, the journal's opened and finished quests with
// the tracked quest and objective, and the facts of the demo content (the tags under "Demo.Quest") that are set;
// after a quest ends, what its reward put into the player's inventory.
class UGameInstance;
class UWorld;

namespace QuillstoneQuestLog
{
// Follows the journal of the world's game instance (again after a map load, when play has made a new one).
void Watch(UWorld* World);
void Report(UGameInstance* GameInstance);
} // namespace QuillstoneQuestLog
