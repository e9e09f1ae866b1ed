#pragma once
// The demo greeting: two seconds into a run without scripted input (a cinematic dialogue holds the player), the
// demo map's villager greets the player with the bundled dialogue /Game/Dialogues/DLG_DemoGreeting; the run logs its
// phases, its startup tasks, the participants entering and leaving cinematic mode, its end and the fact it sets.
class UWorld;

namespace QuillstoneDialogueLog
{
void StartDemoGreeting(UWorld* World, bool bScriptedInput);
// The run's frames are over: a greeting not started yet is not started (a save's own frames take real time).
void StopDemoGreeting();
} // namespace QuillstoneDialogueLog
