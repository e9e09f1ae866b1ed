#pragma once
// The world's authority on whether the player is in combat. It keeps the NPCs that are aggressive towards the player,
// starts and ends combat (with the equipment lock), tells when a boss fight begins and ends, relays the AI's deaths
// as combat-component events, holds the action and RPG difficulty rows, and blocks saving and time skips while the
// player fights. Game thread only.
//
// Out of combat --(forced fact, a reachable aggressive NPC, or a running focus ability)--> in combat, and back when
// none holds; only UpdateCombatState moves between the two, at the end of a tick that found the state dirty or
// when the forcing fact changes.
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "DifficultyConfig.h"
#include "Framework/Subsystems.h"
#include "InventorySubsystem.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSettingsTypes.h"
#include "SaveBlocker.h"
#include "Tags/GameplayTagContainer.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UISystem/HUD/CombatHUDSignals.h"

#include <limits>
#include <vector>

class ADroppedWeaponBase;
class AActor;
class UCombatComponentBase;
class UCombatConfig;
class UCommunityNPCDefinitionBase;
class UDataTable;
class UFocusAbilityBase;
class UNPCCombatComponent;
class UOstraAIStub;
class UOstraAISubsystem;
enum class ELoadingScreenState : uint8;
enum class EOstraSettingChangeMode : uint8;

// The RPG difficulty row as the characters apply it.
using FCombatDifficultyEntry = FVantrelRPGDifficulty;

// An equipment lock held in the inventory service: its type and its process-wide id.
struct FEquipmentLockHandle
{
    EEquipmentLockType Type = EEquipmentLockType::None;
    int32 Id = 0;
    bool IsValid() const { return Type != EEquipmentLockType::None; }
    bool operator==(const FEquipmentLockHandle&) const = default;
};

class UCombatSubsystem : public UTickableWorldSubsystem, public ISaveBlocker, public ITimeSkipBlocker, public ICombatHUDSignals
{
    QS_CLASS(UCombatSubsystem, UTickableWorldSubsystem)
public:
    // --- events ---
    TScriptMulticastDelegate<void(UNPCCombatComponent* BossEnemy)> OnBossfightStarted;
    TScriptMulticastDelegate<void()> OnBossfightEnded;
    TScriptMulticastDelegate<void()> OnCombatStarted;
    // The first ordinary enemy's and the first boss's definition and faction (none and the empty tag when absent).
    TScriptMulticastDelegate<void(const UCommunityNPCDefinitionBase* NPCDefinition, FGameplayTag EnemyAIFaction,
                                  const UCommunityNPCDefinitionBase* BossDefinition, FGameplayTag BossFaction)>
        OnCombatStartedWithDefinition;
    TScriptMulticastDelegate<void(UOstraAIStub* Guard)> OnPreCombat;
    TScriptMulticastDelegate<void(UOstraAIStub* Guard)> OnPreCombatEnd;
    TScriptMulticastDelegate<void(bool bAggressiveState, UOstraAIStub* Guard)> OnPreCombatAggressionChange;
    TScriptMulticastDelegate<void()> OnCombatEnded;
    // Relayed AI deaths: the combat components of the victim and of the killer, either may be null.
    TScriptMulticastDelegate<void(UCombatComponentBase* Victim, UCombatComponentBase* Killer)> OnCharacterPreDeath;
    TScriptMulticastDelegate<void(UCombatComponentBase* Victim, UCombatComponentBase* Killer)> OnCharacterDied;
    TScriptMulticastDelegate<void(UOstraAIStub* Attacker, UOstraAIStub* Defender)> OnNewAiAttackerRegistered;
    TScriptMulticastDelegate<void(bool bEnabled)> OnHUDProgressBarToggled;
    TScriptMulticastDelegate<void(float Percentage)> OnHUDProgressBarPercentageSet;
    TScriptMulticastDelegate<void(float Percentage)> OnHUDProgressBarPercentageSubtracted;
    TScriptMulticastDelegate<void(const FText& Text)> OnHUDProgressBarTextSet;
    TScriptMulticastDelegate<void(UOstraAIStub* Attacker, UOstraAIStub* Defender)> OnNewAiAttackerUnregistered;

    // --- state ---
    bool bDrawGuardAreas = false;
    bool bDebugTickets = false;
    // Set while the player's combat component is active.
    bool bHasCombatComponentActive = false;
    UDataTable* GlobalBlendTimes = nullptr;
    // In the configuration's order; an entry that did not load is null.
    std::vector<UDataTable*> CustomBlendTimes;
    TSubclassOf<ADroppedWeaponBase> LoadedDroppedWeaponClass;
    bool bIsInCombat = false;
    // The player took part in the fight: set by the player's reaction to a hit.
    bool bPlayerEngaged = false;
    // The player's lock-on leaves civilians ("OstraAI.Def.IsCivilian") out while set; nothing sets it yet.
    bool bCiviliansExcluded = false;
    EOstraGameDifficulty ActionDifficultyLevel = EOstraGameDifficulty::Story;
    EOstraGameDifficulty RPGDifficultyLevel = EOstraGameDifficulty::Story;
    UDifficultyConfig* DifficultyConfig = nullptr;

    // Raised just before OnCombatStarted and OnCombatEnded.
    TMulticastDelegate<void()> CombatStartedEvent;
    TMulticastDelegate<void()> CombatEndedEvent;
    // The new row, once per change of the level.
    TMulticastDelegate<void(const FVantrelActionDifficulty&)> OnActionDifficultyChanged;
    TMulticastDelegate<void(const FVantrelRPGDifficulty&)> OnRPGDifficultyChanged;
    // Horizontal distance (units) from the player's agent to the nearest aggressive NPC, refreshed each frame in
    // combat; the largest float without one.
    float NearestAggressiveNPCDistance = std::numeric_limits<float>::max();
    bool bDisableOnLastOpponent = false;
    bool bLoadingScreenBlockActive = false;
    bool bCombatStateDirty = false;
    // In the order they became aggressive.
    std::vector<TWeakObjectPtr<UNPCCombatComponent>> AggressiveNPCs;
    UCombatConfig* CombatConfig = nullptr;
    TWeakObjectPtr<UNPCCombatComponent> CurrentBossNPC;
    TWeakObjectPtr<UOstraAIStub> CurrentBossStub;
    FEquipmentLockHandle CombatEquipmentLock;
    TWeakObjectPtr<UOstraAISubsystem> AISubsystem;
    TWeakObjectPtr<AActor> LastAggressiveNPCOwner;
    bool bFocusAbilityWasRunning = false;
    // The NPCs registered as attackers, in the order they registered, and the opponent the fight came down to (the
    // owner of the last attacker that was alone); the slow-motion notifies read them.
    std::vector<TWeakObjectPtr<UNPCCombatComponent>> RegisteredAttackers;
    TWeakObjectPtr<AActor> LastOpponent;
    int32 GetAttackersCount() const;
    // The first registered attacker; null without one (or when it is gone).
    UCombatComponentBase* GetFirstAttacker() const;
    // Aggressive NPCs that can reach the player, leaving out those the player can easily escape.
    int32 ReachableAggressiveNPCCount = 0;

    // --- lifecycle ---
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    // --- queries ---
    bool GetIsInCombat() const override { return bIsInCombat; }
    // A registered attacker whose board is in combat, else the in-combat flag.
    bool IsCombatOn() const override;

    // ICombatHUDSignals: the events above, for the HUD's compass and damage numbers.
    FGuardEvent& GetPreCombatEvent() override { return OnPreCombat; }
    FGuardEvent& GetPreCombatEndEvent() override { return OnPreCombatEnd; }
    FAggressionEvent& GetPreCombatAggressionChangeEvent() override { return OnPreCombatAggressionChange; }
    FAttackerEvent& GetAttackerRegisteredEvent() override { return OnNewAiAttackerRegistered; }
    FAttackerEvent& GetAttackerUnregisteredEvent() override { return OnNewAiAttackerUnregistered; }
    FCombatEndedEvent& GetCombatEndedEvent() override { return OnCombatEnded; }
    int32 GetAggressiveNpcCount() const { return int32(AggressiveNPCs.size()); }
    std::vector<AActor*> GetAllAggressiveNPCActors() const;
    // The owner of the aggressive NPC nearest to ActorOrigin (3D, ties keep the first met) among those other than it
    // whose stub is targetable, which the ability allows and whose collision is on; none when none qualifies.
    AActor* FindNearestAliveTargetForAbility(const AActor* ActorOrigin, const UFocusAbilityBase* Ability) const;
    UCombatComponentBase* GetCurrentBossNPC() const;
    UCombatConfig* GetCombatConfig() const { return CombatConfig; }
    EOstraGameDifficulty GetActionDifficultyLevel() const { return ActionDifficultyLevel; }
    // The rows of the current levels: the Normal row when the level has none, a default row without either.
    FVantrelActionDifficulty GetActionDifficultySettings() const;
    FVantrelRPGDifficulty GetRPGDifficultySettings() const;
    // The same rows in place; null only without a difficulty configuration.
    virtual const FCombatDifficultyEntry* GetCurrentDifficultyEntry() const;
    virtual const FVantrelActionDifficulty* GetCurrentActionDifficulty() const;
    bool GetBlockInputHasHigherPriorityThanAttackSettings() const;
    // Consumables are blocked in combat unless the player's setting allows them.
    bool IsInventoryConsumptionBlockedInCombat() const;
    bool IsOnLastOpponentDisabled() const { return bDisableOnLastOpponent; }
    // The settings' dropped-weapon class when it is in memory and a dropped weapon; none otherwise (asked again next
    // time).
    TSubclassOf<ADroppedWeaponBase> GetLoadedDroppedWeaponClass();
    // "Attacker count: N" (with at least one aggressive NPC with a live agent... counted unfiltered) and "Player in
    // combat", on its own line when both show; empty when neither does.
    FString GetDebugDescription() const;

    // --- changes ---
    void SetActionDifficulty(EOstraGameDifficulty NewDifficultyLevel);
    void SetRPGDifficulty(EOstraGameDifficulty NewDifficultyLevel);
    void BroadcastOnPreCombat(UOstraAIStub* Guard) { OnPreCombat.Broadcast(Guard); }
    void BroadcastOnPreCombatEnd(UOstraAIStub* Guard) { OnPreCombatEnd.Broadcast(Guard); }
    void BroadcastOnPreCombatAggressionChange(bool bState, UOstraAIStub* Guard) { OnPreCombatAggressionChange.Broadcast(bState, Guard); }

    // --- handlers ---
    void OnNewAICharacterPreDeath(UOstraAIStub* Victim, UOstraAIStub* Killer);
    void OnNewAICharacterDied(UOstraAIStub* Victim, UOstraAIStub* Killer);
    void OnAttackerRegistered(UOstraAIStub* Attacker, UOstraAIStub* Defender);
    void OnAttackerUnregistered(UOstraAIStub* Attacker, UOstraAIStub* Defender);
    // Called by the NPC's component after every change of its attitude.
    void OnNPCAttitudeChanged(UNPCCombatComponent* NPC);
    void OnFactEntryChanged(FGameplayTag FactName) { UpdateCombatState(); }
    // The binding that follows the force-combat fact.
    TScriptDelegate<void(FGameplayTag)> ForceCombatFactObserver()
    {
        return TScriptDelegate<void(FGameplayTag)>::Create(this, FName("OnFactEntryChanged"), &UCombatSubsystem::OnFactEntryChanged);
    }
    void OnSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode);
    void OnLoadingScreenStateChanged(ELoadingScreenState State);

    // --- the combat state ---
    void UpdateCombatState();
    int32 CountAggressiveNPCs(bool bCheckPath, bool bForcePathRecheck, bool bSkipEasyEscapes);
    bool HasCombatPathWithinRange(float Range, bool bSkipOpenWorldEncounters);
    // One path query per frame at most: the due NPC checked least recently.
    void CheckPathToBramForAggressiveNPCs_OnePerFrame();
    void UpdateNearestAggressiveNPCDistance();
    void PurgeInvalidAggressiveNPCs();
    void RecountAggressiveNPCs();

    // ISaveBlocker: an aggressive NPC with a live agent, or the player in combat.
    bool IsBlockingSave() const override;
    FString GetSaveBlockDescription() const override { return GetDebugDescription(); }
    // ITimeSkipBlocker
    bool IsBlockingTimeSkip() const override { return bIsInCombat; }

protected:
    void StartCombat();
    void EndCombat();
    // Whether a focus ability runs in the world, by the world's focus-abilities service (none without it).
    bool IsFocusAbilityRunning() const;

private:
    UOstraAIStub* GetPlayerStub() const;
    // Drops gone attackers; a single one left is the last opponent.
    void RememberLastOpponent();
    void AddAggressive(UNPCCombatComponent* NPC, UOstraAIStub* Stub);
    // Whether a boss joined (and was announced).
    bool TakeBoss(UNPCCombatComponent* NPC, UOstraAIStub* Stub);

    FDelegateHandle QuestSystemReadyHandle;
    FDelegateHandle SettingChangedHandle;
    FDelegateHandle LoadingScreenHandle;
    FDelegateHandle PreDeathHandle;
    FDelegateHandle DiedHandle;
    FDelegateHandle AttackerAddedHandle;
    FDelegateHandle AttackerRemovedHandle;
};

// Whether the agent lives: valid, its pawn without "Character.State.Dead" and its board not dead.
bool IsStubAlive(const UOstraAIStub* Stub);
