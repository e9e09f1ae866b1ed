#pragma once
// The player's character development: level and experience, trait and time points, the skill-tree modes and the
// mutation charges, and the record a save keeps of them. A game-instance service; StartGame runs at the start of
// every game (new or loaded) before a save is read into the record. Game thread only.
//
// The experience operations are virtual so that tests of their callers can note the calls.
#include "CharDevPersistentData.h"
#include "TraitAsset.h"
#include "QuestRewardTypes.h"
#include "SaveGameInterface.h"
#include "Interfaces/LevelProgressSource.h"
#include "Interfaces/LootGenerationInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class APawn;
class UAbilitySystemComponent;
class UGameplayAbility;
class UItemBaseDataAsset;
class UMediaSource;
class UStatsConfig;

// The experience for killing an enemy, scaled by the enemy's level above the player's.
struct FCombatReward : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCombatReward, FTableRowBase)
    int32 XP = 0;
    // Multiplier by (enemy level - player level); a curve without keys gives 0.
    FRuntimeFloatCurve RewardMultiplierForLevelDifference;
};

// Names the kill-experience kinds for designers; the kill rewards go by the combat rewards' row names instead.
QS_ENUM(ECombatExperienceRewardType, uint8, None = 0, XP_HumanEasy = 1, XP_WolfEasy = 2, XP_UndeadEasy = 3)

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

// How the interface presents experience and trait points: their names, descriptions and images. Only the screens
// read it.
struct FXPTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FXPTypeRow, FTableRowBase)
    FText XPName;
    FText XPDescription;
    FText TraitPointName;
    FText TraitPointDescription;
    UTexture2D* XPImage = nullptr;
    UTexture2D* TraitPointImage = nullptr;
};

// A row of the abilities' skill tabs: an equippable trait and its background.
struct FCharDevAbilitySkillTabRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCharDevAbilitySkillTabRow, FTableRowBase)
    UTraitAsset* Trait = nullptr;
    TSoftObjectPtr<UTexture2D> DescriptionBackground;
};

// An item a debug character preset gives, between its lowest and highest item level, equipped or not.
struct FDebugItemPresetEntry
{
    QS_STRUCT(FDebugItemPresetEntry)
    UItemBaseDataAsset* Item = nullptr;
    uint8 MinItemLevel = 0;
    uint8 MaxItemLevel = 0;
    bool bEquip = false;
};

// A character the debug tools set the player up as: level, coin, points, items and traits. Only tools read it.
struct FDebugCharacterPreset : public FTableRowBase
{
    QS_DERIVED_STRUCT(FDebugCharacterPreset, FTableRowBase)
    uint8 PlayerLevel = 0;
    int32 Currency = 0;
    int32 TraitPoints = 0;
    std::vector<FDebugItemPresetEntry> Items;
    std::vector<FDebugTraitPresetEntry> PurchasedTraits;
    std::vector<FDebugTraitPresetEntry> UnlockedTraits;
};

// The unblock videos of one key.
struct FTraitUnblockVideos
{
    QS_STRUCT(FTraitUnblockVideos)
    std::vector<UMediaSource*> Videos;
};

enum class ECharacterDevelopmentModeUndiscoveredType : uint8
{
    None = 0,
    Unvisited = 1,
    Unseen = 2,
};

class UCharacterDevelopmentSubsystem : public UGameInstanceSubsystem, public ISaveGameInterface, public ILootGenerationInterface, public ILevelProgressSource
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
    float GetCurrentLevelXPPercentage() const override;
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

    // --- traits: queries (a null trait answers false, 0 or none) ---
    // By Skill_ID; null until the traits have loaded (a later frame than Initialize) or for an unknown id.
    UTraitAsset* GetTrait(FName TraitName) const;
    // Every trait asset, in the asset manager's order.
    std::vector<UTraitAsset*> GetAllTraits() const { return AllTraits; }
    // Lists a loaded trait under its Skill_ID (the completion of the start-up load; tests).
    void AddTrait(UTraitAsset* Trait);
    int32 GetTraitLevel(const UTraitAsset* Trait) const;
    int32 GetOnceBoughtTraitLevel(const UTraitAsset* Trait) const;
    int32 GetBoughtTraitsCount() const { return PersistentData.TraitLevels.Num(); }
    bool PlayerHasTrait(FName TraitID) const { return PersistentData.TraitLevels.Contains(TraitID); }
    // True for an empty list, so a trait without parents is never held back by them.
    bool PlayerHasAnyTrait(const std::vector<FName>& TraitIDs) const;
    // Trait points of every applied level of the tree.
    int32 GetUnlockedTraitPointCosts(ECharacterDevelopmentMode Mode) const;
    // Traits of the type that reached level 1.
    int32 GetBoughtAbilitiesCountByType(ECharacterDevelopmentAbilityType Type) const;
    bool IsTraitLevelAvailableAtCurrentTraitPointSpent(const UTraitAsset* Trait, int32 TraitLevel) const;
    bool IsTraitLevelAvailableAtCurrentPlayerLevel(const UTraitAsset*, int32) const { return true; }
    bool IsTraitLevelLocked(int32) const { return true; }
    // Level 1 of an UnlockWithQuest trait that is not owned.
    bool IsLockedByQuest(const UTraitAsset* Trait, int32 Level) const;
    // An ultimate, not owned, whose tree already has one.
    bool IsAnotherUltimateAlreadyUnlocked(const UTraitAsset* Trait) const;
    // Every reason at once; a level beyond the trait gives TraitLevelDoesntExist alone.
    bool IsTraitAvailable(const UTraitAsset* Trait, int32 Level, FTraitUnavailableReasons& OutUnavailableReasons) const;
    static bool IsMatchingUnavailabilityReason(FTraitUnavailableReasons Reasons, ETraitUnavailableReason Reason) { return Reasons.Has(Reason); }
    // Owned at exactly the level, not a quest's first level, not a "Dovor_" trait.
    bool CanResetTrait(const UTraitAsset* Trait, int32 TraitLevel) const;

    // --- traits: commands ---
    // Applies the level when every requirement holds, then pays its points and time. The bought events fire only
    // for a level that was applied.
    bool TryBuyTrait(UTraitAsset* Trait, int32 Level, bool bConfirmed);
    // Applies the level without paying or testing requirements (the first parent first, when asked).
    bool UnlockTrait(UTraitAsset* Trait, int32 Level, bool bTriggerBoughtEvent, bool bUnlockParent, bool bShowNotification, bool bConfirmed);
    // Takes the owned top level back and refunds it (silently while resetting all).
    bool ResetTrait(UTraitAsset* Trait, int32 CurrentTraitLevel, bool bResettingAll);
    // The respec: every resettable level back, the tree totals emptied, SpentTraitPoints 0.
    void ResetAllTraits();
    void OnRespecCompleted();
    void CacheUnlockedTraits();
    void RestoreCachedUnlockedTraits();
    // Once every trait has loaded (a later frame).
    void UnlockAllTraits(bool bUnlock, bool bUnblock, bool bUnhide, bool bUnblockNextLevelOnly);
    void UnlockRandomTrait(ECharacterDevelopmentMode SkillTree, ECharacterDevelopmentAbilityType SkillType);
    // Facts, effects, level state, tree totals, equipping and unblocking of one level; false without a level effect,
    // or (unless forced) at the owned level.
    bool ApplyTraitLevel(UTraitAsset* Trait, int32 Level, bool bForce, bool bConfirmed);
    void ApplyTraitLevelEffects(const FTraitLevel& Level);
    void RemoveTraitLevelEffects(const FTraitLevel& Level);
    // Every owned level again from empty totals, and the equipped traits equipped again.
    void ReapplyOwnedTraits();

    // --- unblocking and hiding ---
    bool IsTraitLevelBlocked(const UTraitAsset* Trait, int32 InLevel) const;
    // The first blocked level, 0 when none.
    int32 GetNextBlockedTraitLevel(const UTraitAsset* Trait) const;
    // The level the book would unblock counting the copies the player holds: the next blocked level plus the books
    // owned; 0 when that is beyond the trait or nothing is left to unblock (the book is of no use then).
    int32 GetNextBlockedTraitLevelWithBooks(const UObject* SkillBookAsset) const;
    // Pays the item's trait points; a book opens its level's reading screen (queued, first in first out) and
    // unblocks the level when the screen closes, or at once without a readable for it.
    void OnCharDevItemUsed(UObject* CharDevItemUsed);
    // Binds OnCharDevItemUsed on the player inventory's used-item event (true) or removes that binding (false);
    // binding again first removes the earlier binding, and nothing is bound without a player inventory.
    void SetCharDevItemUsedBinding(bool bBind);
    // Unblocked plus pending (books being read).
    int32 GetTraitUnblockedLevel(FName InTraitID) const;
    void UnblockTraitNextLevel(FName InTraitID, bool bCanShowVideo, bool bShowNotification, const class UItemBaseDataAsset* ItemToRemove = nullptr);
    void UnblockTraitToLevel(FName InTraitID, int32 TargetLevel, bool bCanShowVideo, bool bShowNotification);
    bool IsTraitHidden(const UTraitAsset* Trait) const;
    bool UnhideTrait(const UTraitAsset* Trait);
    void RegisterTraitUnblockAsDiscovered(FName InTraitID, int32 TargetLevel);
    void RegisterTraitUnblockAsViewed(FName InTraitID, int32 TargetLevel);
    bool HasTraitUnblockBeenDiscovered(FName InTraitID, int32 TargetLevel) const;
    bool HasTraitUnblockBeenViewed(FName InTraitID, int32 TargetLevel) const;
    // At most one video per 0.1 s of world time.
    void TryPlayTraitUnblockVideo(const UTraitAsset* Trait);
    virtual void ReceiveQuestSkillRewards(const std::vector<FQuestSkillReward>& Rewards);

    // --- loadouts ---
    bool SetTraitEquipped(UTraitAsset* Trait, bool bEquipped, bool bForce, int32 SlotId);
    bool IsTraitEquipped(const UTraitAsset* Trait) const;
    bool IsTraitSlotEquipped(ECharacterDevelopmentAbilityType Type, int32 SlotId) const;
    // The slot-limit attribute of the type (0 without the player's component).
    int32 GetEquippedAbilityTypeLimit(ECharacterDevelopmentAbilityType Type) const;
    int32 GetEquippedAbilityTypeCount(ECharacterDevelopmentAbilityType Type) const;
    int32 GetEquippedAbilitiesCount() const;
    static int32 GetEquippedQuantityLimit() { return 4; }
    void GetUserEquippedAbilities(ECharacterDevelopmentAbilityType Type, std::vector<UGameplayAbility*>& OutAbilities) const;
    void GetAlwaysEquippedAbilities(ECharacterDevelopmentAbilityType Type, std::vector<UGameplayAbility*>& OutAbilities) const;
    void GetEquippedAbilities(ECharacterDevelopmentAbilityType Type, bool bUserEquipped, std::vector<UGameplayAbility*>& OutAbilities) const;
    // Slots 0..3 are the user's, 4 and up the always-equipped abilities.
    UGameplayAbility* GetEquippedAbility(ECharacterDevelopmentAbilityType Type, int32 SlotIdx) const;
    int32 GetEquippedAbilityIdx(const UTraitAsset* Trait) const;
    void GetEquippableTraits(ECharacterDevelopmentAbilityType Type, std::vector<UTraitAsset*>& OutTraits) const;
    void GetEquippableAbilities(ECharacterDevelopmentAbilityType Type, std::vector<UGameplayAbility*>& OutAbilities) const;
    void GetRandomEquippableAbility(ECharacterDevelopmentAbilityType Type, UGameplayAbility*& OutAbility, int32& OutAbilityLevel) const;
    UGameplayAbility* GetTraitGameplayAbility(const UTraitAsset* Trait) const;
    TSoftObjectPtr<UPaperSprite> GetTraitIconSprite(FName TraitID) const;
    FCharDevAbilitySkillTabRow GetAbilitySkillDataByActiveAbility(const UGameplayAbility* Ability) const;
    // Grants (again, at the owned level) or clears the trait's focus ability.
    void SetCombatFocusAbilityActive(UTraitAsset* Trait, bool bActive, bool bDemo);
    void TryAutoEquipSlot(ECharacterDevelopmentAbilityType Type, int32 SlotId);
    bool CanAutoEquipAbilities() const;
    void SetBoundToAutoEquipEvents(bool bBound);
    void SetUseDemoActiveAbilities(bool bDemoAA);
    bool IsUsingDemoActiveAbilities() const { return PersistentData.bUseDemoActiveAbilities; }
    // Ability class to level; skipped for a save that already holds them.
    void SetDefaultFocusAbilities(const std::map<TSubclassOf<UGameplayAbility>, int32>& DefaultFocusAbilities);
    void SetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType Mode, bool bEnabled);
    bool GetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType Mode) const;
    void NotifySlotEquipmentActiveChanged(bool bActive) { OnSlotEquipmentActiveChanged.Broadcast(bActive); }
    void SetMeleeActionsUnlocked(bool bValue);
    bool HasMeleeActionsUnlocked() const;
    // The player pawn is ready: its component, the respec and slam triggers, level cap and statistics, the owned
    // traits, the pawn's notification and auto-equip.
    void SetupPlayerPawn(APawn* Pawn);

    // --- skill-book loot ---
    // Takes useless books out of a container's loot and may drop one book of the pool, by its weights. The roll's
    // stream is seeded from the inventory's loot seed and the request's storage id (a request without one gets
    // nothing); its first draw is the drop chance (unless the drop is forced), the next the pick.
    void GenerateItemLoot(FLootGenerationData& GenerationData) override;
    // The entry's weight under a (tree, type) filter; 0 excludes it.
    int32 GetSkillBookEntryWeight(const struct FSkillBookLootEntry& Entry, ECharacterDevelopmentMode TreeFilter, ECharacterDevelopmentAbilityType TypeFilter) const;
    class USkillBookPoolDataAsset* SkillBookPool = nullptr;
    class UCurveFloat* SkillsToLevelCurve = nullptr;
    // Added to the drop chance after every roll without a book; 0 after a drop.
    float BookPity = 0.0f;
    // Rolls until a book of the focus tree is guaranteed.
    int32 ActiveAbilityCountdown = 0;

    // --- saving ---
    UObject* _getUObject() const override { return const_cast<UCharacterDevelopmentSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingCharacterDevelopment; }
    bool Save(SaveArchiveBase& Archive) override;
    // Also notes whether the save's persistent effects already hold the default focus abilities.
    bool Load(SaveArchiveBase& Archive) override;

    const FCharDevPersistentData& GetPersistentData() const { return PersistentData; }
    // Replaces the record (loading, New Game+).
    void SetPersistentData(const FCharDevPersistentData& Data) { PersistentData = Data; }
    bool ShouldSkipDefaultFocusAbilities() const { return bSkipDefaultFocusAbilities; }

    // --- events ---
    TScriptMulticastDelegate<void(int32)> OnLevelUp;
    // Raised by scripts only: (mutation level, the traits it unblocked), and a mutation charge gained.
    TScriptMulticastDelegate<void(int32, const std::vector<FName>&)> OnMutationLevelUp;
    TScriptMulticastDelegate<void()> OnMutationGained;
    TScriptMulticastDelegate<void()> OnExperienceChanged;
    TScriptMulticastDelegate<void(int32)> OnExperienceGained;
    TScriptMulticastDelegate<void(int32)> OnTraitPointsChanged;
    TScriptMulticastDelegate<void(int32)> OnTimePointsChanged;
    TScriptMulticastDelegate<void(ECharacterDevelopmentMode, bool)> OnSkillTreeActiveChanged;
    TScriptMulticastDelegate<void()> OnTraitsReset;
    TScriptMulticastDelegate<void(UTraitAsset*, int32, bool, bool)> OnTraitLevelAvailable;
    TScriptMulticastDelegate<void(UTraitAsset*)> OnTraitBought;
    TScriptMulticastDelegate<void(UTraitAsset*, int32)> OnTraitBoughtConfirmed;
    TScriptMulticastDelegate<void(UTraitAsset*)> OnTraitReset;
    TScriptMulticastDelegate<void(UTraitAsset*, bool, int32)> OnTraitEquippedChanged;
    TScriptMulticastDelegate<void(UMediaSource*)> OnPlayVideo;
    TScriptMulticastDelegate<void(UTraitAsset*)> OnTraitUnlocked;
    TScriptMulticastDelegate<void(UTraitAsset*, int32)> OnTraitUnlockedConfirmed;
    TScriptMulticastDelegate<void(UTraitAsset*)> OnTraitObtainedFromQuestReward;
    // (passive focus abilities granted, abilities in user slots)
    TScriptMulticastDelegate<void(int32, int32)> OnActiveAbilityChanged;
    TScriptMulticastDelegate<void(bool)> OnSlotEquipmentActiveChanged;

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

    // The settings' unblock videos, loaded at Initialize.
    std::map<ECharacterDevelopmentAbilityType, FTraitUnblockVideos> LoadedTraitUnblockVideos;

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

    // Runtime totals of the applied levels, rebuilt by ReapplyOwnedTraits.
    std::map<ECharacterDevelopmentMode, int32> UnlockedTraitsPointCostsPerTree;
    std::set<ECharacterDevelopmentMode> UnlockedUltimates;
    std::map<ECharacterDevelopmentAbilityType, int32> BoughtAbilityTypeCounter;
    struct FTraitSnapshot
    {
        FTraitLevelMap TraitLevels;
        FInsertionOrderNameSet EquippedTraits;
        TInsertionOrderMap<ECharacterDevelopmentAbilityType, std::vector<FName>> UserEquippedTraits;
        int32 TraitPoints = 0;
        int32 SpentTraitPoints = 0;
    } CachedTraits;

    // Ability-skill rows by their trait's Skill_ID, in table order.
    TInsertionOrderMap<FName, FCharDevAbilitySkillTabRow> AbilitySkillRows;
    std::unordered_map<const UGameplayAbility*, UTraitAsset*> AbilityToTraitMap;
    std::unordered_map<const UTraitAsset*, UGameplayAbility*> TraitToGrantedAbilityMap;
    bool bBoundToAutoEquipEvents = false;
    std::vector<std::pair<FGameplayAttribute, FDelegateHandle>> SlotLimitHandles;
    FDelegateHandle RespecTriggerHandle;
    // The used-item event of the set-up pawn's inventory.
    TWeakObjectPtr<class UInventoryComponent> PlayerInventory;
    FDelegateHandle CharDevItemUsedHandle;
    FDelegateHandle AntigravSlamHandle;

    // Books whose reading screen is open, oldest first, and their count per trait.
    std::deque<FName> PendingUnblockQueue;
    std::unordered_map<FName, int32> PendingTraitUnblocks;
    // World seconds of the last unblock video; -1 before the first.
    float LastVideoTime = -1.0f;

    // Loads the trait by id on a later frame and calls back with it (null when it is no trait) while this exists.
    void LoadTraitAsync(FName TraitID, std::function<void(UTraitAsset*)> OnLoaded);
    // Every trait loaded, on a later frame, while this exists.
    void LoadAllTraitsAsync(std::function<void(const std::vector<UTraitAsset*>&)> OnLoaded);
    void CompleteUnblockTraitNextLevel(UTraitAsset* Trait, bool bCanShowVideo, bool bShowNotification, const UItemBaseDataAsset* ItemToRemove);
    void ClearTraitTotals();
    void OnReadableClosed();
    FDelegateHandle ReadableClosedHandle;
    // A uniform pick of 0..Count-1 from the shared 15-bit generator (Count above 0).
    static int32 PickIndex(int32 Count);
    void OnSlotLimitChanged(ECharacterDevelopmentAbilityType Type, float NewLimit);
};
