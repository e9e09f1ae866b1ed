#pragma once
// The fights of a run, as they happen: each hit with the defender's answer and the health it cost (a hit the combat
// module resolves, or the damage an agent's damaged reaction applies for a hit on it), an NPC's change of attitude
// and each death.
class UWorld;

namespace QuillstoneCombatLog
{
// Follows every combat component of the world's characters.
void Watch(UWorld* World);
} // namespace QuillstoneCombatLog
