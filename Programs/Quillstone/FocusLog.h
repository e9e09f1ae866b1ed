#pragma once
// The player's combat focus in a run, as it happens: focus mode entered (its mode and target) and left, targeting
// started with the time dilation it asks for, each action submitted, the plan's execution with the charges it
// spent, ability mode on each target and each combat focus ability started and finished with the target's health
// and the cooldown left.
class UWorld;

namespace QuillstoneFocusLog
{
// Follows the player's combat focus component and the world's focus-abilities service.
void Watch(UWorld* World);
} // namespace QuillstoneFocusLog
