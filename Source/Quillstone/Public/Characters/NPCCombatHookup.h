#pragma once
// What the humanoid NPCs and the quadrupeds do with their NPC combat component as they begin and end play.
#include "Core/Delegate.h"

class AQuillstoneCharacterBase;
class UNPCCombatComponent;

namespace NPCCombatHookup
{
// The world's action-difficulty row goes to the component (when the world has a combat service), and the
// component's own notification is bound to the character base's hook; answers the binding's handle.
FDelegateHandle Attach(AQuillstoneCharacterBase& Character, UNPCCombatComponent& Combat);
// Drops the binding that Attach made; the handle is reset.
void Detach(UNPCCombatComponent* Combat, FDelegateHandle& Handle);
} // namespace NPCCombatHookup
