#pragma once
// What the quest runtime holds at the end of a run: each top-level sketch with the readable path of each node it
// waits at, and the facts of the demo content (the tags under "Demo.Quest") that are set.
class UGameInstance;

namespace QuillstoneQuestLog
{
void Report(UGameInstance* GameInstance);
} // namespace QuillstoneQuestLog
