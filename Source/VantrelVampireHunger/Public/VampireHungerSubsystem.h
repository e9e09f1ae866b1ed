#pragma once
// The vampire's hunger: while the player is a vampire, the blood left on the blood bar sets the hunger level, whose
// row drives the hunger screen effects, the urge widget and the chance of losing control while drinking. Nothing is
// saved: the level is computed again from the blood bar. Game thread only.
//
// Bound to the player from BindToPlayerBlood (the framework's start of play) to UnbindFromPlayerBlood (its end of
// play); between them the blood bar, pawn and ability system may go stale, and every use checks them.
#include "VampireHungerTypes.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class APawn;
class UBloodBarComponent;
class UDataTable;
class UGameplayAbility;
class UVampireHungerEffectDataAsset;
class UVantrelAbilitySystemComponent;
class UWorld;

class UVampireHungerSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UVampireHungerSubsystem, UGameInstanceSubsystem)
public:
    // The game instance's subsystem of the context's world; null without world or game instance.
    static UVampireHungerSubsystem* Get(const UObject* WorldContextObject);

    void Initialize(FSubsystemCollectionBase& Collection) override;

    EVampireHunger GetVampireHungerLevel() const { return VampireHungerLevel; }
    // Below: level < RequiredHunger; any other condition: level >= RequiredHunger.
    bool CheckVampireHungerThreshold(EVampireHunger RequiredHunger, EVampireHungerCondition Condition) const;
    // The level's row, or the shared default row (level Low, chance 1, aberration 1, no urge effects).
    FVampireHungerRow GetVampireHungerRow(EVampireHunger InLevel) const;
    FVampireHungerRow GetCurrentVampireHungerRow() const { return GetVampireHungerRow(VampireHungerLevel); }
    UVampireHungerEffectDataAsset* GetVampireHungerEffectData() const { return LoadedVampireHungerEffectData; }

    // Show a blend of two levels' effects (A to B by the alpha) instead of the current level's; announced even when
    // nothing changed. Also console commands, which reach the running game's subsystem.
    void OverrideHungerEffects(float InLerpAlpha, EVampireHunger InHungerEffectA, EVampireHunger InHungerEffectB);
    // Only an active override is cleared and announced.
    void ClearHungerEffectsOverride();

    // Connects to the world's first player: its state's blood bar, its pawn's ability system and the pawn's
    // "Player.IsVampire" tag. Stops quietly at the first missing controller, state or pawn.
    void BindToPlayerBlood(UWorld* World);
    void UnbindFromPlayerBlood();
    // Recomputes the level from the blood bar without announcing it.
    void UpdateHungerLevel();
    // Whether this drink turns uncontrolled, by the current level's chance; reports the achievement when it does. A
    // level without a row never loses control.
    static bool RollLoseControl(const UObject* WorldContextObject);

    TScriptMulticastDelegate<void(bool bIsVampire)> OnIsPlayerVampireChanged;
    TScriptMulticastDelegate<void(EVampireHunger VampireHungerLevel)> OnVampireHungerLevelChanged;
    TScriptMulticastDelegate<void()> OnActiveHungerEffectsOverrideChanged;

    std::map<EVampireHunger, FVampireHungerRow> HungerLevelEntryMap;
    bool bIsPlayerVampire = false;
    EVampireHunger VampireHungerLevel = EVampireHunger::Low;
    bool bOverrideHungerEffects = false;
    EVampireHunger HungerEffectsOverrideLerpA = EVampireHunger::Low;
    EVampireHunger HungerEffectsOverrideLerpB = EVampireHunger::High;
    float HungerEffectsOverrideLerpValue = 0.5f;
    UDataTable* LoadedVampireHungerTable = nullptr;
    TSubclassOf<UGameplayAbility> LoadedVampireHungerAbility;
    UVampireHungerEffectDataAsset* LoadedVampireHungerEffectData = nullptr;

protected:
    // Bound to the blood bar: announces a change of level.
    void OnBloodValueChanged();

private:
    void OnIsVampireTagChanged(const FGameplayTag Tag, int32 NewCount);
    void TryActivateHungerAbility() const;

    TWeakObjectPtr<UBloodBarComponent> BloodBar;
    TWeakObjectPtr<APawn> PlayerPawn;
    TWeakObjectPtr<UVantrelAbilitySystemComponent> PlayerAbilitySystem;
    FDelegateHandle BloodValueHandle;
    FDelegateHandle VampireTagHandle;
};
