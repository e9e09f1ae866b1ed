/*
 * Works out two claw numbers on request: the crit chance of the first player's pawn, and the claw
 * damage multiplier of a new game plus. Both GetValue methods walk from the context object to its
 * world and on to what they need, testing each link. A missing link ends in a neutral result, 0
 * for the chance and 1 for the multiplier, so callers can ask before a world or pawn exists.
 * Nothing is cached here, so a repeated call reads the current state again.
 */
#include "Data/ClawsStatValues.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Calculations/MMC_CombatDamage.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "NewGamePlusConfig.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"

QS_IMPLEMENT_STRUCT(FClawsCritChance, "VantrelCombat", [](auto&) {})
QS_IMPLEMENT_STRUCT(FClawsDamageMultiplierNGP, "VantrelCombat", [](auto&) {})

namespace
{
constexpr const FNativeGameplayTag& TAG_Weapon_Claws_Stats = TAG_OstraAI_Weapon_Claws;
}

float FClawsCritChance::GetValue(const UObject* WorldContext) const
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr);
    FGameplayTagContainer AttackTags;
    // This tag is the only thing that marks the query as one about claws; FSwordCritChance makes
    // the same call with an empty container.
    AttackTags.AddTag(TAG_Weapon_Claws_Stats);
    return AbilitySystem ? ComputeCritChance(AbilitySystem, nullptr, AttackTags, FGameplayTagContainer()) : 0.0f;
}

float FClawsDamageMultiplierNGP::GetValue(const UObject* WorldContext) const
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const UNewGamePlusSystemInterface* NewGamePlus = GameInstance ? GameInstance->GetSubsystem<UNewGamePlusSystemInterface>() : nullptr;
    // The result is a factor, so outside a new game plus it has to be 1, which leaves a product
    // unchanged, where 0 would wipe it out.
    if (!NewGamePlus || !NewGamePlus->IsNewGamePlus())
    {
        return 1.0f;
    }
    const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    return Stats && Stats->NewGamePlusConfig ? Stats->NewGamePlusConfig->BramClawDamageMultiplier : 1.0f;
}
