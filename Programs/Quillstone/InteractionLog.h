#pragma once
// The player's interaction in a run, as it happens: each change of the interactable the activator targets, with its
// prompt, and each interaction triggered on it.
class UWorld;

namespace QuillstoneInteractionLog
{
// Follows the activator of player 0's pawn.
void Watch(UWorld* World);
} // namespace QuillstoneInteractionLog
