#pragma once
// What the combat nodes look up through the tree that runs them: the NPC (the NPC combat component of the
// controller's pawn), the fighter whose actor is stored under a key, the pawn's ability system, and the test of
// standing in front of a target that several nodes share.
#include "Core/Name.h"

class UAbilitySystemComponent;
class UBehaviorTreeComponent;
class UCombatComponentBase;
class UNPCCombatComponent;

namespace CombatBT
{
// None without a pawn or without such a component.
UNPCCombatComponent* GetNPC(const UBehaviorTreeComponent& OwnerComp);
// The combat component of the actor under Key; none without a blackboard, an actor or a component.
UCombatComponentBase* GetTargetInKey(const UBehaviorTreeComponent& OwnerComp, FName Key);
UAbilitySystemComponent* GetAbilitySystem(const UBehaviorTreeComponent& OwnerComp);
// The horizontal distance between the two fighters' owners.
double HorizontalDistance(const UCombatComponentBase& Npc, const UCombatComponentBase& Target);
// The enemy configuration allows attacks from behind, or the NPC stands in front of the target (the horizontal
// target-to-NPC vector points along the target's combat forward direction).
bool MayAttackFromWhereItStands(const UNPCCombatComponent& Npc, const UCombatComponentBase& Target);
} // namespace CombatBT
