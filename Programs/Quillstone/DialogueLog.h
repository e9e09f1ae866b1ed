#pragma once
// The dialogues the game plays, as the cinematic subsystem reports them: each dialogue's start with its speakers,
// for a cinematic one its phases, stage, startup tasks and the participants entering and leaving cinematic mode,
// its lines as they start and end with their speaker, each choice node's lines with their availability, the line
// taken, the facts its fact nodes set, and its end (the exit a gameplay dialogue ended at).
class UWorld;

namespace QuillstoneDialogueLog
{
// Follows the dialogues of the world (again after a map load, which makes a new world).
void Watch(UWorld* World);
} // namespace QuillstoneDialogueLog
