#pragma once
// The player's character development: level and experience, trait and time points, the skill-tree modes and the
// mutation charges, and the record a save keeps of them. A game-instance service; StartGame runs at the start of
// every game (new or loaded) before a save is read into the record. Game thread only.
//
// The experience operations are virtual so that tests of their callers can note the calls.
#include "CharDevPersistentData.h"
#include "QuestRewardTypes.h"
#include "SaveGameInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <map>
#include <unordered_map>
#include <vector>

class UAbilitySystemComponent;
class UStatsConfig;
class UTraitAsset;

// The experience for killing an enemy, scaled by the enemy's level above the player's.
struct FCombatReward : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCombatReward, FTableRowBase)
    int32 XP = 0;
    // Multiplier by (enemy level - player level); a curve without keys gives 0.
    FRuntimeFloatCurve RewardMultiplierForLevelDifference;
};

// One level of the level table; the row name is not used.
struct FLevelUpXPRequirementRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FLevelUpXPRequirementRow, FTableRowBase)
    // The level counted from the starting level (1 is the starting level itself).
    int32 Level = 0;
    // Experience from the previous level to this one.
    int32 LevelUpXPRequirement = 0;
    // Trait points on reaching this level.
    int32 LevelUpTraitPointReward = 0;
};

// The experience of one quest reward size.
struct FXPQuestRewardTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FXPQuestRewardTypeRow, FTableRowBase)
    EQuestExperienceRewardAmount QuestXPRewardType = EQuestExperienceRewardAmount::None;
    int32 QuestXPRewardNormal = 0;
};

enum class ECharacterDevelopmentModeUndiscoveredType : uint8
{
    None = 0,
    Unvisited = 1,
    Unseen = 2,
};

class UCharacterDevelopmentSubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(UCharacterDevelopmentSubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // --- start-up ---
    // Takes the cap, resets the record and the runtime state, registers this and the quick-slot presets with the
    // save system and binds the day phase (once).
    void StartGame();
    // Unregisters what StartGame registered with the save system (this and the quick-slot presets).
    void OnEndPlay();
    // The player's ability-system component (null clears it); set at the pawn's set-up.
    void SetPlayerAbilitySystemComponent(UAbilitySystemComponent* Component);
    UAbilitySystemComponent* GetPlayerASC() const { return PlayerASC.Get(); }

    // --- experience and levels ---
    int32 GetCurrentLevel() const { return PersistentData.CurrentLevel; }
    int32 GetCurrentXP() const { return PersistentData.CurrentXP; }
    // The next level, never above the cap (0 before a game starts).
    int32 GetNextLevel() const;
    // Progress to the next level in [.., 1]; 1 at the cap.
    float GetCurrentLevelXPPercentage() const;
    // Experience from Level - 1 to Level; the nearest lower row answers a level without one, 0 without any.
    int32 FindLevelUpXPRequirementValue(int32 Level) const;
    int32 GetCurrentLevelXPRequirement(int32 Level) const { return FindLevelUpXPRequirementValue(Level); }
    // Trait points on reaching Level (not adjusted by the starting level); the rewards repeat every 50 levels.
    int32 FindLevelUpXPRequirementReward(int32 Level) const;
    int32 AdjustByStartingLevel(int32 AbsoluteLevel) const { return AbsoluteLevel - PersistentData.StartingLevel + 1; }
    // 0 for a size without a row.
    int32 GetXPAmountByRewardType(EQuestExperienceRewardAmount RewardAmount) const;
    // The only writer of level and experience besides loading: adds Amount (may be negative), levels up and down;
    // bGrantRewards gives each level's trait points. Nothing at the cap, for 0, or with every mode disabled.
    virtual void AddExperience(int32 Amount, bool bGrantRewards);
    // Grants the experience of the size and answers it (0 for None).
    virtual int32 AddQuestXP(EQuestExperienceRewardAmount RewardAmount);
    // One level up, experience 0.
    void ForceLevelUp();
    // To Level clamped into [1, cap], experience 0.
    void ForceLevelUpTo(int32 Level, bool bReceiveTraitPoints);
    // Puts the statistics of the current level on the player's component (nothing without one).
    void ApplyLevelStats();

    // --- trait and time points ---
    int32 GetTraitPointAmount() const { return PersistentData.TraitPoints; }
    int32 GetSpentTraitPointAmount() const { return PersistentData.SpentTraitPoints; }
    // Any value, also 0 or negative.
    virtual void ReceiveTraitPoints(int32 Value);
    // No check against the balance.
    void SpendTraitPoints(int32 Value);
    void SetTraitPointsAmount(int32 Value);
    int32 GetTimePointAmount() const { return TimePoints; }
    // Only positive values.
    void ReceiveTimePoints(int32 Value);
    // Only positive values; may go negative.
    void SpendTimePoints(int32 Value);
    // Spends time points first; the game clock passes only the time they did not cover.
    void SpendTime(int32 Value);

    // --- skill-tree modes ---
    // Every bit of Mode enabled (None: true).
    bool GetCharacterDevelopmentMode(ECharacterDevelopmentMode Mode) const;
    void SetCharacterDevelopmentMode(ECharacterDevelopmentMode Mode, bool bEnabled);
    bool IsAnyCharacterDevelopmentModeEnabled() const { return PersistentData.EnabledModes != 0; }
    // The fact of a single tree's marker; the empty tag for CombatFocus, None and combinations.
    static FGameplayTag GetModeUndiscoveredStateTag(ECharacterDevelopmentMode Mode);
    ECharacterDevelopmentModeUndiscoveredType GetModeUndiscoveredState(ECharacterDevelopmentMode Mode) const;
    void SetModeUndiscoveredState(ECharacterDevelopmentMode Mode, ECharacterDevelopmentModeUndiscoveredType State);
    ECharacterDevelopmentMode GetOpenedSkillTree() const { return OpenedSkillTree; }
    void SetOpenedSkillTree(ECharacterDevelopmentMode SkillTree);
    void SetPhaseChangeRewardsEnabled(bool bEnabled);
    // Pays the trait points of the phase (and of a phase that went by unseen) unless the rewards are locked.
    void OnDayPhaseChanged(EDayPhase NewPhase);

    // --- mutation and effect switches ---
    // Adds the charges on the next tick, if the subsystem and the player's component still exist then.
    virtual void AddMutationCharges(int32 ChargeValue);
    // 0 without a player component.
    float GetCurrentMutationCharges() const;
    int32 GetCurrentMutationLevel() const;
    void SetVampireMutationEnabled(bool bValue);
    // Applies the class's default object to the player (active) or removes its effects that the player instigated.
    void SetGameplayEffectActive(TSubclassOf<UGameplayEffect> EffectClass, bool bActive);

    // --- the player's vampire state, for the character-development quest node (0 and nothing without the
    // player's component or its owner's vampire state) ---
    float GetVampireStateBloodFill() const;
    float GetVampireStateNightStartSegments() const;
    float GetVampireStateBloodBarLength() const;
    void RestoreVampireState();

    // --- traits ---
    // By Skill_ID; null until the traits have loaded (a later frame than Initialize) or for an unknown id.
    UTraitAsset* GetTrait(FName TraitName) const;
    // Every trait asset, in the asset manager's order.
    std::vector<UTraitAsset*> GetAllTraits() const { return AllTraits; }

    // Traits that quest rewards grant (built with the trait half).
    virtual void ReceiveQuestSkillRewards(const std::vector<FQuestSkillReward>& Rewards) {}

    // --- saving ---
    UObject* _getUObject() const override { return const_cast<UCharacterDevelopmentSubsystem*>(this); }
    bool Save(SaveArchiveBase& Archive) override;
    // Also notes whether the save's persistent effects already hold the default focus abilities.
    bool Load(SaveArchiveBase& Archive) override;

    const FCharDevPersistentData& GetPersistentData() const { return PersistentData; }
    // Replaces the record (loading, New Game+).
    void SetPersistentData(const FCharDevPersistentData& Data) { PersistentData = Data; }
    bool ShouldSkipDefaultFocusAbilities() const { return bSkipDefaultFocusAbilities; }

    // --- events ---
    TScriptMulticastDelegate<void(int32)> OnLevelUp;
    TScriptMulticastDelegate<void()> OnExperienceChanged;
    TScriptMulticastDelegate<void(int32)> OnExperienceGained;
    TScriptMulticastDelegate<void(int32)> OnTraitPointsChanged;
    TScriptMulticastDelegate<void(int32)> OnTimePointsChanged;
    TScriptMulticastDelegate<void(ECharacterDevelopmentMode, bool)> OnSkillTreeActiveChanged;

    // The highest reachable level (the balance settings' cap, every value of its byte); 0 until a game starts.
    uint8 PlayerLevelCap = 0;
    // Rows of FCombatReward by the names the NPC definitions' kill rewards give.
    UDataTable* LoadedCombatRewardsTable = nullptr;
    UDataTable* LoadedQuestXPRewardTable = nullptr;
    UDataTable* LoadedLevelUpXPRequirementTable = nullptr;
    UDataTable* LoadedAbilitySkillsTable = nullptr;
    UStatsConfig* StatsConfig = nullptr;
    TSubclassOf<UGameplayEffect> LoadedVampireMutationDisabledEffectClass;
    TSubclassOf<UGameplayEffect> LoadedShadowstepDisabledEffectClass;
    TSubclassOf<UGameplayEffect> LoadedAntiGravDisabledEffectClass;
    TSubclassOf<UGameplayEffect> LoadedClawRideDisabledEffectClass;
    TSubclassOf<UGameplayEffect> LoadedAllowHumanAbilitiesEffectClass;
    TSubclassOf<UGameplayEffect> LoadedAllowVampireAbilitiesEffectClass;

    // Fills the level and quest rows from the loaded tables (a later row of one key replaces an earlier one);
    // Initialize calls it.
    void BuildRowMaps();

protected:
    class ICharacterVampireStateProvider* FindPlayerVampireState() const;
    // The cap of the running game: the New Game+ cap in a New Game+ playthrough.
    uint8 GetBalanceLevelCap() const;

    FCharDevPersistentData PersistentData;
    // Not saved; 0 at every game start.
    int32 TimePoints = 0;
    bool bSkipDefaultFocusAbilities = false;
    EDayPhase LastDayPhase = EDayPhase::Day;
    FDelegateHandle DayPhaseHandle;
    ECharacterDevelopmentMode OpenedSkillTree = ECharacterDevelopmentMode::None;
    std::map<int32, FLevelUpXPRequirementRow> LevelUpXPRequirementRows;
    std::map<EQuestExperienceRewardAmount, FXPQuestRewardTypeRow> QuestXPRewardRows;
    TWeakObjectPtr<UAbilitySystemComponent> PlayerASC;
    std::vector<UTraitAsset*> AllTraits;
    std::unordered_map<FName, UTraitAsset*> AllTraitsMap;
    bool bRegisteredWithSaveSystem = false;
};
