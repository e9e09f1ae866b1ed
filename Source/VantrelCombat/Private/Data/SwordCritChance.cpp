/*
 * Works out the crit chance of the first player's pawn with no attack tags at all, so nothing
 * marks the query as one for a particular weapon. The context leads to the world, its first
 * controller and the pawn's ability system, and if that chain breaks the result is 0.
 * FClawsCritChance follows the same path but passes a claw tag.
 */
#include "Data/SwordCritChance.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Calculations/MMC_CombatDamage.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSwordCritChance, "VantrelCombat", [](auto&) {})

float FSwordCritChance::GetValue(const UObject* WorldContext) const
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr);
    return AbilitySystem ? ComputeCritChance(AbilitySystem, nullptr, FGameplayTagContainer(), FGameplayTagContainer()) : 0.0f;
}
