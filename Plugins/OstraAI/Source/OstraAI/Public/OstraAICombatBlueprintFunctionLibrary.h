#pragma once
// Starting and stopping an NPC's combat behaviours and writing the combat fields of its board, as logic graphs and
// the game's AI code reach them. A null agent or one without a board makes every function do nothing.
#include "Core/Math.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

class UOstraAIStub;
struct FFloatRange;
struct FOstraAIRunningReactionContext;

class UOstraAICombatBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraAICombatBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Refused (false, nothing changed) for a board that may fight and is alive, one already in combat, and a dead one.
    // Otherwise the target is cleared and chosen again; without one the answer is false with target and focus
    // cleared. With one: the target is seen now, movement stops, the forced-combat flag goes, the board may fight and
    // is in combat, the target is set and the combat origin placed, the combat service starts, the agent joins the
    // combatants, hears "OstraAI.Event.Combat.Started" and its pawn is told.
    static bool StartCombatBehaviors(UOstraAIStub* AIStub);
    // Nothing at all for a board not in combat. Otherwise the combat flags go, the board leaves combat and may no
    // longer fight, its actions stop, the combat service stops, the weapon is stowed, a forced return to the guard area
    // ends, the character state is the default one, the target is cleared, the attitude towards the instigator is
    // restored when asked and remembered, the instigator is forgotten, the agent leaves the combatants, hears
    // "OstraAI.Event.Combat.Stopped", is stamped active now and its pawn is told; police walk away and despawn.
    static void StopCombatBehaviors(UOstraAIStub* AIStub, bool bShouldSwitchToIdlePhase, bool bShouldRestorePreCombatAttitudeToInstigator, bool bIgnoreAnimations);
    // Remembers the instigator and the attitude towards it, then turns hostile on it (for good unless it is the
    // player) and counts it among the hostiles. A null instigator only forgets (the attitude remembered as Neutral).
    static void SetCombatInstigator(UOstraAIStub* AIStub, UOstraAIStub* Instigator);

    static void BP_EnableGuardAnimation(UOstraAIStub* AIStub, bool bEnable);
    // An attack is chosen: the selection names its action.
    static bool BP_IsAttackSelected(UOstraAIStub* AIStub);
    // The range's own bound types decide (inclusive, exclusive, open).
    static bool BP_IsValueInFloatRange(float Value, const FFloatRange& Range);
    static bool BP_IsWeaponEquipped(UOstraAIStub* AIStub);
    static void BP_ReadyForFinisher(UOstraAIStub* AIStub, bool bEnable);
    static void BP_SetBlockingDirection(UOstraAIStub* AIStub, const FGameplayTag& Direction);
    static void BP_SetDestinationLocationOnOrbit(UOstraAIStub* AIStub, const FVector& Location);
    static void BP_SetPreferredLocation(UOstraAIStub* AIStub, const FVector& Location);
    static void BP_SetPreferredOrbitAngle(UOstraAIStub* AIStub, float NewAngle);
};

// Runs the saved reaction once more after a behaviour change: its processor tries the context's entry alone for the
// context's owner, with fresh parameters naming the saved instigator. Nothing without a processor or an owner.
void RestartSavedReaction(const FOstraAIRunningReactionContext& SavedContext);
