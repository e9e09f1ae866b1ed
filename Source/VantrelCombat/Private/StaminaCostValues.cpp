/*
 * Works out what a player action costs in stamina by running a magnitude calculation directly,
 * without applying an effect. GetValue captures the player's attributes into a spec of its own,
 * lets the subclass put in the base cost through SetSpecParameters, and evaluates the calculation.
 * Subclasses choose the calculation class and where in the combat config the base cost comes from.
 * Calculation and Spec are kept between calls, so SetSpecParameters runs on each evaluation to
 * refresh its inputs.
 */
#include "StaminaCostValues.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Calculations/MMC_StaminaCost.h"
#include "Data/CombatAction.h"
#include "Data/CombatMode.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"

QS_IMPLEMENT_STRUCT(FMmcValue, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FBlockStaminaCostValue, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FDodgeStaminaCostValue, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FStaminaCostValue, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FClawsAttackStaminaCostValue, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FSwordAttackStaminaCostValue, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FVampireSwordAttackStaminaCostValue, "VantrelCombat")

FMmcValue::~FMmcValue() = default;

float FMmcValue::GetValue(const UObject* WorldContextObject)
{
    const APawn* Player = UGameplayStatics::GetPlayerPawn(WorldContextObject, 0);
    UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Player);
    if (!AbilitySystem)
    {
        return 0.0f;
    }
    // Reuse needs both objects. If the calculation has been marked as garbage, the spec is rebuilt
    // along with it.
    if (Calculation && !Calculation->IsGarbage() && Spec)
    {
        // The player's attributes may have changed since the last call, so they are captured
        // again. The capture definitions are still in the spec from when it was built.
        Spec->CaptureAttributes(AbilitySystem, EGameplayEffectAttributeCaptureSource::Source);
        Spec->CaptureAttributes(AbilitySystem, EGameplayEffectAttributeCaptureSource::Target);
        SetSpecParameters(AbilitySystem);
    }
    else
    {
        Calculation = CreateCalculation();
        if (!Calculation)
        {
            return 0.0f;
        }
        Spec = std::make_shared<FGameplayEffectSpec>(GetDefault<UGameplayEffect>(), AbilitySystem->MakeEffectContext(), 1.0f);
        // The definitions have to be in the spec before the captures below, which fill in the
        // attributes they name.
        for (const FGameplayEffectAttributeCaptureDefinition& Definition : Calculation->GetAttributeCaptureDefinitions())
        {
            Spec->AddCaptureDefinition(Definition);
        }
        // The player pays itself: its attributes are both sides of the cost.
        Spec->CaptureAttributes(AbilitySystem, EGameplayEffectAttributeCaptureSource::Source);
        Spec->CaptureAttributes(AbilitySystem, EGameplayEffectAttributeCaptureSource::Target);
        SetSpecParameters(AbilitySystem);
    }
    return Calculation->CalculateBaseMagnitude(*Spec);
}

void FMmcValue::SetSpecParameters(UAbilitySystemComponent* AbilitySystem) {}

// A missing ability system, world or subsystem gives null, which the callers turn into a base cost
// of 0.
const UCombatConfig* FMmcValue::FindCombatConfig(const UAbilitySystemComponent* AbilitySystem)
{
    const UWorld* World = AbilitySystem ? AbilitySystem->GetWorld() : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    return Combat ? Combat->GetCombatConfig() : nullptr;
}

// Passes the base cost to the calculation as a set-by-caller magnitude; it does nothing until
// GetValue has built the spec.
void FMmcValue::SetStaminaCost(float Cost)
{
    if (Spec)
    {
        Spec->SetSetByCallerMagnitude(TAG_OstraAI_Parameter_StaminaCost, Cost);
    }
}

UGameplayModMagnitudeCalculation* FBlockStaminaCostValue::CreateCalculation() const { return NewObject<UMMC_OmniblockStaminaDamage>(GetTransientPackage()); }

void FBlockStaminaCostValue::SetSpecParameters(UAbilitySystemComponent* AbilitySystem)
{
    const UCombatConfig* Config = FindCombatConfig(AbilitySystem);
    SetStaminaCost(Config ? Config->OmniblockStaminaLost : 0.0f);
}

UGameplayModMagnitudeCalculation* FDodgeStaminaCostValue::CreateCalculation() const { return NewObject<UMMC_DodgeStaminaCost>(GetTransientPackage()); }

void FDodgeStaminaCostValue::SetSpecParameters(UAbilitySystemComponent* AbilitySystem)
{
    const UCombatConfig* Config = FindCombatConfig(AbilitySystem);
    // The cost comes from the Sword mode, whichever mode the player is in. Without a config Mode
    // is an empty iterator; the next line tests Config first, so that iterator is never compared
    // or dereferenced.
    const auto Mode = Config ? Config->CombatModes.find(ECombatModeType::Sword) : decltype(Config->CombatModes)::const_iterator();
    SetStaminaCost(Config && Mode != Config->CombatModes.end() && Mode->second ? Mode->second->DodgeStaminaCost : 0.0f);
}

UGameplayModMagnitudeCalculation* FStaminaCostValue::CreateCalculation() const { return NewObject<UMMC_AttackStaminaCost>(GetTransientPackage()); }

void FStaminaCostValue::SetSpecParameters(UAbilitySystemComponent* AbilitySystem)
{
    const UCombatConfig* Config = FindCombatConfig(AbilitySystem);
    // The subclass names the action; without a config or an action the base cost is 0.
    const UCombatAction* Action = Config ? GetAction(*Config) : nullptr;
    SetStaminaCost(Action ? Action->GetStaminaCost(AbilitySystem) : 0.0f);
}

void FClawsAttackStaminaCostValue::SetSpecParameters(UAbilitySystemComponent* AbilitySystem)
{
    // The base class still has to set the attack cost; the claws tag only comes on top of it.
    FStaminaCostValue::SetSpecParameters(AbilitySystem);
    if (Spec)
    {
        Spec->DynamicAssetTags.AddTag(TAG_OstraAI_Weapon_Claws);
    }
}

const UCombatAction* FClawsAttackStaminaCostValue::GetAction(const UCombatConfig& Config) const { return Config.StandardClawsAttackCombatAction; }
const UCombatAction* FSwordAttackStaminaCostValue::GetAction(const UCombatConfig& Config) const { return Config.StandardSwordAttackCombatAction; }
const UCombatAction* FVampireSwordAttackStaminaCostValue::GetAction(const UCombatConfig& Config) const
{
    return Config.StandardVampireSwordAttackCombatAction;
}
