// The trait half of character development: owning, buying, unlocking, resetting and re-applying trait levels,
// and their blocking and hiding.
#include "FactsDB.h"
#include "QuestSystemInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Content/AssetManager.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"

#include <algorithm>

namespace
{
// Gives null when the game instance, the quest subsystem or its facts database is absent; callers
// then skip the fact tags and carry on with the trait change.
UFactsDB* FindFactsOf(const UGameInstance* GameInstance)
{
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}

// A null class is refused too, which lets callers use this one check before they touch any state.
bool IsEffectClass(const TSubclassOf<UGameplayEffect>& Class) { return Class && Class->IsChildOf(UGameplayEffect::StaticClass()); }

// Looks up with find rather than operator[], so asking about a key that was never counted gives 0
// and does not insert an entry.
template <typename K>
int32 FindOr0(const std::map<K, int32>& Map, K Key)
{
    auto It = Map.find(Key);
    return It == Map.end() ? 0 : It->second;
}

// Level 0 means "not present": the level maps hold no entry for a trait that is not owned.
int32 LevelOr0(const FTraitLevelMap& Map, FName Key)
{
    const int32* Found = Map.Find(Key);
    return Found ? *Found : 0;
}
} // namespace

// Null is ignored, so callers can pass the result of an asset lookup unchecked. A second trait
// with a known Skill_ID does not lengthen AllTraits; it only replaces the map entry. The list test
// must run before the map write, because afterwards the key would be found every time and nothing
// would be listed.
void UCharacterDevelopmentSubsystem::AddTrait(UTraitAsset* Trait)
{
    if (Trait && !AllTraitsMap.contains(Trait->Skill_ID))
    {
        AllTraits.push_back(Trait);
    }
    if (Trait)
    {
        AllTraitsMap[Trait->Skill_ID] = Trait;
    }
}

void UCharacterDevelopmentSubsystem::LoadTraitAsync(FName TraitID, std::function<void(UTraitAsset*)> OnLoaded)
{
    const FPrimaryAssetId Id(UTraitAsset::PrimaryAssetType(), TraitID);
    // The weak lambda is tied to this subsystem, so OnLoaded does not run if the subsystem is gone
    // when the load ends. Id is captured by value because the function has returned by then.
    UAssetManager::Get().LoadPrimaryAsset(Id, {}, FStreamableDelegate::CreateWeakLambda(this, [this, Id, OnLoaded = std::move(OnLoaded)] {
        UTraitAsset* Trait = UAssetManager::Get().GetPrimaryAssetObject<UTraitAsset>(Id);
        // A trait listed at start-up (or by a test) is the one the asset manager gave then.
        OnLoaded(Trait ? Trait : GetTrait(Id.PrimaryAssetName));
    }));
}

// Loads every asset of the trait type, registers each through AddTrait and then hands over the
// whole AllTraits list, which also holds traits registered earlier. The callback gets a reference
// to the member itself, so it should not keep it or add traits while looping over it.
void UCharacterDevelopmentSubsystem::LoadAllTraitsAsync(std::function<void(const std::vector<UTraitAsset*>&)> OnLoaded)
{
    UAssetManager::Get().LoadPrimaryAssetsWithType(UTraitAsset::PrimaryAssetType(), {}, FStreamableDelegate::CreateWeakLambda(this, [this, OnLoaded = std::move(OnLoaded)] {
        std::vector<FPrimaryAssetId> Ids;
        UAssetManager::Get().GetPrimaryAssetIdList(UTraitAsset::PrimaryAssetType(), Ids);
        for (const FPrimaryAssetId& Id : Ids)
        {
            AddTrait(UAssetManager::Get().GetPrimaryAssetObject<UTraitAsset>(Id));
        }
        OnLoaded(AllTraits);
    }));
}

// --- queries ---

int32 UCharacterDevelopmentSubsystem::GetTraitLevel(const UTraitAsset* Trait) const { return Trait ? LevelOr0(PersistentData.TraitLevels, Trait->Skill_ID) : 0; }

// The highest level ever applied, not the current one: ApplyTraitLevel only raises it and
// ResetTrait leaves it alone. A trait taken to level 3 and then fully reset still gives 3 here and
// 0 from GetTraitLevel.
int32 UCharacterDevelopmentSubsystem::GetOnceBoughtTraitLevel(const UTraitAsset* Trait) const
{
    return Trait ? LevelOr0(PersistentData.OnceBoughtTraitLevels, Trait->Skill_ID) : 0;
}

bool UCharacterDevelopmentSubsystem::PlayerHasAnyTrait(const std::vector<FName>& TraitIDs) const
{
    // An empty list counts as satisfied, so a trait without parents is never held back by the
    // parent rule. With several parents, one owned parent is enough.
    return TraitIDs.empty() || std::any_of(TraitIDs.begin(), TraitIDs.end(), [this](FName Id) { return PlayerHasTrait(Id); });
}

int32 UCharacterDevelopmentSubsystem::GetUnlockedTraitPointCosts(ECharacterDevelopmentMode Mode) const { return FindOr0(UnlockedTraitsPointCostsPerTree, Mode); }

int32 UCharacterDevelopmentSubsystem::GetBoughtAbilitiesCountByType(ECharacterDevelopmentAbilityType Type) const { return FindOr0(BoughtAbilityTypeCounter, Type); }

bool UCharacterDevelopmentSubsystem::IsTraitLevelAvailableAtCurrentTraitPointSpent(const UTraitAsset* Trait, int32 TraitLevel) const
{
    // Compares points already put into the trait's own tree, not points in hand. With SPToAccess
    // 5, a tree total of 4 keeps the level shut and 5 opens it.
    return Trait && GetUnlockedTraitPointCosts(Trait->SkillTree) >= Trait->GetLevel(TraitLevel).SPToAccess;
}

// Only the first level can be locked by a quest. Once the trait is owned the lock no longer
// applies, and higher levels follow the normal rules.
bool UCharacterDevelopmentSubsystem::IsLockedByQuest(const UTraitAsset* Trait, int32 Level) const
{
    return Trait && Level == 1 && !PlayerHasTrait(Trait->Skill_ID) && Trait->UnlockWithQuest;
}

// One ultimate is allowed per skill tree. The ownership test exempts the ultimate the player
// already has, which would otherwise lock itself out of its own higher levels.
bool UCharacterDevelopmentSubsystem::IsAnotherUltimateAlreadyUnlocked(const UTraitAsset* Trait) const
{
    return Trait && Trait->IsUltimateTier() && !PlayerHasTrait(Trait->Skill_ID) && UnlockedUltimates.contains(Trait->SkillTree);
}

// Collects every reason that applies instead of stopping at the first, so that callers can remove
// the ones they tolerate, as UnlockRandomTrait does. A null trait returns false with no reasons
// set, so an empty set alone does not prove the trait is available.
bool UCharacterDevelopmentSubsystem::IsTraitAvailable(const UTraitAsset* Trait, int32 Level, FTraitUnavailableReasons& OutUnavailableReasons) const
{
    OutUnavailableReasons = {};
    if (!Trait)
    {
        return false;
    }
    // Has to return early: the checks below read the data of this level, which a level above the
    // maximum does not have.
    if (Trait->MaxTraitLevel < Level)
    {
        OutUnavailableReasons = ETraitUnavailableReason::TraitLevelDoesntExist;
        return false;
    }
    const FTraitLevel& Data = Trait->GetLevel(Level);
    auto Add = [&OutUnavailableReasons](bool bApplies, ETraitUnavailableReason Reason) {
        if (bApplies)
        {
            OutUnavailableReasons.Add(Reason);
        }
    };
    Add(IsTraitHidden(Trait), ETraitUnavailableReason::TraitIsHidden);
    Add(IsTraitLevelBlocked(Trait, Level), ETraitUnavailableReason::TraitLevelIsBlocked);
    Add(PersistentData.TraitPoints < Data.SkillPointsCost, ETraitUnavailableReason::AvailableTraitPoints);
    Add(IsAnotherUltimateAlreadyUnlocked(Trait), ETraitUnavailableReason::UltimateAlreadyUnlocked);
    Add(IsLockedByQuest(Trait, Level), ETraitUnavailableReason::UnlockableWithQuest);
    Add(GetUnlockedTraitPointCosts(Trait->SkillTree) < Data.SPToAccess, ETraitUnavailableReason::TraitPointsSpent);
    Add(!PlayerHasAnyTrait(Trait->ParentSkills), ETraitUnavailableReason::TraitParent);
    return OutUnavailableReasons.IsEmpty();
}

// Levels come off from the top only: a trait at level 3 can reset 3, but not 2 or 1 until the
// level above is gone. Level 1 of a quest trait stays for good, and so do traits whose ID starts
// with the prefix below.
bool UCharacterDevelopmentSubsystem::CanResetTrait(const UTraitAsset* Trait, int32 TraitLevel) const
{
    return Trait && GetTraitLevel(Trait) == TraitLevel && PlayerHasTrait(Trait->Skill_ID) && !(TraitLevel == 1 && Trait->UnlockWithQuest) &&
           !QS::StartsWith(Trait->Skill_ID.ToString(), "Dovor_", true);
}

// --- commands ---

bool UCharacterDevelopmentSubsystem::TryBuyTrait(UTraitAsset* Trait, int32 Level, bool bConfirmed)
{
    if (!Trait || Level > Trait->MaxTraitLevel)
    {
        return false;
    }
    FTraitUnavailableReasons Reasons;
    IsTraitAvailable(Trait, Level, Reasons);
    Reasons.Remove(ETraitUnavailableReason::TraitParent);
    // ApplyTraitLevel stands last in the chain because it changes state; short-circuiting keeps it
    // from running unless every other check has passed.
    if (!Reasons.IsEmpty() || !PlayerHasAnyTrait(Trait->ParentSkills) || !ApplyTraitLevel(Trait, Level, false, bConfirmed))
    {
        return false;
    }
    const FTraitLevel& Data = Trait->GetLevel(Level);
    // Payment follows a successful apply, so a level that ApplyTraitLevel refuses costs neither
    // points nor time.
    SpendTraitPoints(Data.SkillPointsCost);
    SpendTime(Data.TimeCost);
    // Only a level that was applied is bought.
    OnTraitBought.Broadcast(Trait);
    if (bConfirmed)
    {
        OnTraitBoughtConfirmed.Broadcast(Trait, Level);
    }
    return true;
}

// Grants a level without the availability checks and without charging points or time, unlike
// TryBuyTrait. With bUnlockParent set, a missing first parent is unlocked at level 1 beforehand,
// and its own first parent before that, so the chain is granted from the root down. If a parent
// fails, this trait is not applied.
bool UCharacterDevelopmentSubsystem::UnlockTrait(UTraitAsset* Trait, int32 Level, bool bTriggerBoughtEvent, bool bUnlockParent, bool bShowNotification,
                                                 bool bConfirmed)
{
    if (!Trait)
    {
        return false;
    }
    // Only the first listed parent is considered, even if the player owns another one that would
    // satisfy PlayerHasAnyTrait.
    if (bUnlockParent && !Trait->ParentSkills.empty() && !PlayerHasTrait(Trait->ParentSkills.front()))
    {
        UTraitAsset* Parent = GetTrait(Trait->ParentSkills.front());
        // A parent chain that comes back to this trait stops at it.
        if (Parent == Trait || !UnlockTrait(Parent, 1, bTriggerBoughtEvent, bUnlockParent, false, true))
        {
            return false;
        }
    }
    if (!ApplyTraitLevel(Trait, Level, true, true))
    {
        return false;
    }
    if (bTriggerBoughtEvent)
    {
        OnTraitBought.Broadcast(Trait);
        if (bConfirmed)
        {
            OnTraitBoughtConfirmed.Broadcast(Trait, Level);
        }
    }
    OnTraitLevelAvailable.Broadcast(Trait, Level, true, bShowNotification);
    return true;
}

// The single place where a level becomes owned; buying, unlocking, restoring and the unlock-all
// command all pass through it. It charges nothing itself. Both refusals come before the first
// change, so a false result means that no fact, effect, level or total was touched.
bool UCharacterDevelopmentSubsystem::ApplyTraitLevel(UTraitAsset* Trait, int32 Level, bool bForce, bool bConfirmed)
{
    // Without bForce, applying the level already held is refused. ReapplyOwnedTraits needs bForce
    // because the saved map already holds the levels it applies again.
    if (!Trait || (!bForce && Level == GetTraitLevel(Trait)))
    {
        return false;
    }
    const FTraitLevel& Data = Trait->GetLevel(Level);
    if (!IsEffectClass(Data.LevelEffect))
    {
        return false;
    }
    if (UFactsDB* Facts = FindFactsOf(GetGameInstance()))
    {
        for (const FGameplayTag& Tag : Data.AddedTags)
        {
            Facts->FactSetInt(Tag, 1);
        }
    }
    if (UAbilitySystemComponent* Component = PlayerASC.Get())
    {
        // Effects of replaced levels go before the new one is applied, so the two are not active
        // together. The -1 removes all stacks.
        for (int32 Replaced : Data.ReplacesLevel)
        {
            Component->RemoveActiveGameplayEffectBySourceEffect(Trait->GetLevel(Replaced).LevelEffect, Component, -1);
        }
    }
    ApplyTraitLevelEffects(Data);
    const FName Id = Trait->Skill_ID;
    // Add overwrites the stored level, so this is the level just applied, even if it is lower than
    // before. The once-bought record below takes the maximum instead: applying level 1 after a
    // past level 3 stores 1 here and keeps 3 there.
    PersistentData.TraitLevels.Add(Id, Level);
    PersistentData.OnceBoughtTraitLevels.Add(Id, std::max(LevelOr0(PersistentData.OnceBoughtTraitLevels, Id), Level));
    // The cost of each applied level is summed per tree, and this sum is what SPToAccess is
    // compared with. Levels costing 1 and 2 bring an empty tree to 3. A tree not seen before
    // starts at 0.
    UnlockedTraitsPointCostsPerTree[Trait->SkillTree] += Data.SkillPointsCost;
    // Counts traits rather than levels, so going on to level 2 or 3 does not add to the type
    // count.
    if (Level == 1)
    {
        ++BoughtAbilityTypeCounter[Trait->SkillType];
    }
    if (Trait->IsUltimateTier())
    {
        UnlockedUltimates.insert(Trait->SkillTree);
    }
    const UClass* Ability = Trait->CombatFocusAbility.Get();
    // Traits without a slot cost are equipped regardless of the auto-equip setting; the rest need
    // a real gameplay ability class and auto-equip allowed.
    if (Trait->AlwaysEquippedWithoutSlotCost || (Ability && Ability->IsChildOf(UGameplayAbility::StaticClass()) && CanAutoEquipAbilities()))
    {
        SetTraitEquipped(Trait, true, false, -1);
    }
    // Tested after the step above, so it covers a trait equipped just now as well as one that was
    // equipped at a lower level.
    if (IsTraitEquipped(Trait))
    {
        SetCombatFocusAbilityActive(Trait, true, PersistentData.bUseDemoActiveAbilities);
    }
    // The stored number opens all levels up to it. Writing it only while this level still counts
    // as blocked keeps a higher number from being lowered: with 3 stored, applying level 2 leaves
    // 3.
    if (IsTraitLevelBlocked(Trait, Level))
    {
        PersistentData.UnblockedTraitLevels.Add(Id, Level);
    }
    if (IsTraitHidden(Trait))
    {
        UnhideTrait(Trait);
    }
    OnTraitUnlocked.Broadcast(Trait);
    if (bConfirmed)
    {
        OnTraitUnlockedConfirmed.Broadcast(Trait, Level);
    }
    return true;
}

// Does nothing without a player ability component; ApplyTraitLevel still records the level in that
// case.
void UCharacterDevelopmentSubsystem::ApplyTraitLevelEffects(const FTraitLevel& Level)
{
    UAbilitySystemComponent* Component = PlayerASC.Get();
    // The level effect acts as the marker for the whole set. If it is active already, the custom
    // effects are skipped too, so re-applying owned levels does not stack them a second time.
    if (!Component || Component->GetGameplayEffectCount(Level.LevelEffect, nullptr) > 0)
    {
        return;
    }
    FGameplayEffectContextHandle Context = Component->MakeEffectContext();
    Context.AddSourceObject(this);
    Component->ApplyGameplayEffectToSelf(Level.LevelEffect.GetDefaultObject(), 1.0f, Context);
    for (const FTraitLevelCustomGEOrGA& Custom : Level.CustomGEOrGAs)
    {
        // The list may hold effects or abilities; only effect classes are applied here, and the
        // cast below relies on this check.
        if (Custom.GEOrGA && Custom.GEOrGA->IsChildOf(UGameplayEffect::StaticClass()))
        {
            Component->ApplyGameplayEffectToSelf(static_cast<const UGameplayEffect*>(Custom.GEOrGA->GetDefaultObject()), 1.0f, Context);
        }
    }
}

void UCharacterDevelopmentSubsystem::RemoveTraitLevelEffects(const FTraitLevel& Level)
{
    UAbilitySystemComponent* Component = PlayerASC.Get();
    if (!Component)
    {
        return;
    }
    // Takes off one stack, the counterpart of the single application in ApplyTraitLevelEffects,
    // whereas replaced levels lose all their stacks.
    Component->RemoveActiveGameplayEffectBySourceEffect(Level.LevelEffect, Component, 1);
    for (const FTraitLevelCustomGEOrGA& Custom : Level.CustomGEOrGAs)
    {
        if (Custom.GEOrGA && Custom.GEOrGA->IsChildOf(UGameplayEffect::StaticClass()) && Custom.GEOrGA->GetDefaultObject())
        {
            Component->RemoveActiveGameplayEffectBySourceEffect(TSubclassOf<UGameplayEffect>(Custom.GEOrGA), Component, 1);
        }
    }
}

// Takes off exactly one level, the current one, and refunds its points and time. To remove a trait
// completely, call it from the top level down, as ResetAllTraits does. With bResettingAll the
// refund is added without any event, and the caller must announce the total.
bool UCharacterDevelopmentSubsystem::ResetTrait(UTraitAsset* Trait, int32 CurrentTraitLevel, bool bResettingAll)
{
    if (!Trait)
    {
        return false;
    }
    if (!CanResetTrait(Trait, CurrentTraitLevel))
    {
        // A trait that may not be reset can still be unequipped: a quest trait at level 1 stays
        // owned but leaves its slot, and the result is still false.
        if (CurrentTraitLevel == 1 && !Trait->AlwaysEquippedWithoutSlotCost)
        {
            SetTraitEquipped(Trait, false, true, -1);
        }
        return false;
    }
    const FTraitLevel& Data = Trait->GetLevel(CurrentTraitLevel);
    if (GetTraitLevel(Trait) < CurrentTraitLevel || !IsEffectClass(Data.LevelEffect))
    {
        return false;
    }
    if (UFactsDB* Facts = FindFactsOf(GetGameInstance()))
    {
        for (const FGameplayTag& Tag : Data.AddedTags)
        {
            Facts->RemoveFact(Tag);
        }
    }
    RemoveTraitLevelEffects(Data);
    const int32 Lower = CurrentTraitLevel - 1;
    // Removing the entry at level 1, rather than storing 0, keeps the map to owned traits, which
    // the IsEmpty test in ResetAllTraits depends on.
    if (Lower <= 0)
    {
        PersistentData.TraitLevels.Remove(Trait->Skill_ID);
    }
    else
    {
        PersistentData.TraitLevels.Add(Trait->Skill_ID, Lower);
    }
    if (IsTraitEquipped(Trait))
    {
        // Losing level 1 means losing the trait, so it is unequipped; from level 2 upwards it
        // stays equipped and its ability is set active again after the level has dropped.
        if (CurrentTraitLevel < 2)
        {
            SetTraitEquipped(Trait, false, true, -1);
        }
        else
        {
            SetCombatFocusAbilityActive(Trait, true, PersistentData.bUseDemoActiveAbilities);
        }
    }
    if (Trait->IsUltimateTier())
    {
        UnlockedUltimates.erase(Trait->SkillTree);
    }
    UnlockedTraitsPointCostsPerTree[Trait->SkillTree] -= Data.SkillPointsCost;
    if (bResettingAll)
    {
        TimePoints += Data.TimeCost;
        PersistentData.TraitPoints += Data.SkillPointsCost;
    }
    else
    {
        ReceiveTimePoints(Data.TimeCost);
        // A negative cost is how points are given back on a single reset.
        SpendTraitPoints(-Data.SkillPointsCost);
        OnTraitReset.Broadcast(Trait);
    }
    return true;
}

// These totals are derived from the owned levels, so they can be thrown away and rebuilt by
// applying the levels again.
void UCharacterDevelopmentSubsystem::ClearTraitTotals()
{
    UnlockedTraitsPointCostsPerTree.clear();
    UnlockedUltimates.clear();
    BoughtAbilityTypeCounter.clear();
}

void UCharacterDevelopmentSubsystem::ResetAllTraits()
{
    if (PersistentData.TraitLevels.IsEmpty())
    {
        return;
    }
    // A copy, because ResetTrait changes and removes entries of the live map during the loop.
    const FTraitLevelMap Owned = PersistentData.TraitLevels;
    const int32 TraitPointsBefore = PersistentData.TraitPoints;
    const int32 TimePointsBefore = TimePoints;
    for (const auto& [Id, Level] : Owned)
    {
        if (UTraitAsset* Trait = GetTrait(Id))
        {
            // Has to count down, since CanResetTrait accepts only the level currently held. A
            // trait at level 3 is reset as 3, 2, 1.
            for (int32 N = Level; N >= 1; --N)
            {
                ResetTrait(Trait, N, true);
            }
        }
    }
    UnlockedTraitsPointCostsPerTree.clear();
    BoughtAbilityTypeCounter.clear();
    PersistentData.SpentTraitPoints = 0;
    // One event carries the whole refund: with 2 points before and 7 after, listeners get 5.
    // ResetTrait sent none of its own because it was called with bResettingAll.
    OnTraitPointsChanged.Broadcast(PersistentData.TraitPoints - TraitPointsBefore);
    OnTimePointsChanged.Broadcast(TimePoints - TimePointsBefore);
    OnTraitsReset.Broadcast();
}

// Changes no trait state; it replays the confirmed events for the final set of levels, lowest
// first. Traits that cannot be found are skipped.
void UCharacterDevelopmentSubsystem::OnRespecCompleted()
{
    const FTraitLevelMap Owned = PersistentData.TraitLevels;
    for (const auto& [Id, Level] : Owned)
    {
        UTraitAsset* Trait = GetTrait(Id);
        for (int32 N = 1; Trait && N <= Level; ++N)
        {
            OnTraitUnlockedConfirmed.Broadcast(Trait, N);
            // The first level of a quest trait was not bought, so it is reported as unlocked only.
            // Such a trait at level 2 sends unlocked 1, unlocked 2 and bought 2.
            if (!(N == 1 && Trait->UnlockWithQuest))
            {
                OnTraitBoughtConfirmed.Broadcast(Trait, N);
            }
        }
    }
}

// Holds one snapshot, and a later call overwrites it. Unblocked levels, unhidden traits and time
// points are not part of it, so a restore leaves those to the current state.
void UCharacterDevelopmentSubsystem::CacheUnlockedTraits()
{
    CachedTraits = {PersistentData.TraitLevels, PersistentData.EquippedTraits, PersistentData.UserEquippedTraits, PersistentData.TraitPoints,
                    PersistentData.SpentTraitPoints};
}

void UCharacterDevelopmentSubsystem::RestoreCachedUnlockedTraits()
{
    // The maps go back first because ReapplyOwnedTraits reads the owned levels and the equipped
    // traits from them.
    PersistentData.TraitLevels = CachedTraits.TraitLevels;
    PersistentData.EquippedTraits = CachedTraits.EquippedTraits;
    PersistentData.UserEquippedTraits = CachedTraits.UserEquippedTraits;
    // Restoring does not auto-equip.
    SetBoundToAutoEquipEvents(false);
    ReapplyOwnedTraits();
    SetBoundToAutoEquipEvents(true);
    // Points are written after the re-apply, so the cached numbers stand whatever event listeners
    // did to them meanwhile.
    PersistentData.TraitPoints = CachedTraits.TraitPoints;
    PersistentData.SpentTraitPoints = CachedTraits.SpentTraitPoints;
}

// Rebuilds facts, effects and totals from the saved levels. Nothing is charged, but the unlock
// events are sent again for each level.
void UCharacterDevelopmentSubsystem::ReapplyOwnedTraits()
{
    // Every owned level is counted again below: totals kept from before would count it twice and open gates the
    // player has not earned.
    ClearTraitTotals();
    // A copy is needed: applying level 1 first writes 1 over the stored level, which then climbs
    // back. For a trait at level 3 the live map goes 1, 2, 3, while the loop limit stays at 3.
    const FTraitLevelMap Owned = PersistentData.TraitLevels;
    for (const auto& [Id, Level] : Owned)
    {
        UTraitAsset* Trait = GetTrait(Id);
        for (int32 N = 1; Trait && N <= Level; ++N)
        {
            ApplyTraitLevel(Trait, N, true, true);
        }
        if (Trait && PersistentData.EquippedTraits.Contains(Id))
        {
            SetTraitEquipped(Trait, true, true, -1);
        }
    }
}

// The work runs in the load callback, so traits may still be unchanged when this returns.
// Unlocking comes before unblocking, and since ApplyTraitLevel records blocked levels as
// unblocked, the later loop is left with levels that were not applied.
void UCharacterDevelopmentSubsystem::UnlockAllTraits(bool bUnlock, bool bUnblock, bool bUnhide, bool bUnblockNextLevelOnly)
{
    LoadAllTraitsAsync([this, bUnlock, bUnblock, bUnhide, bUnblockNextLevelOnly](const std::vector<UTraitAsset*>& Traits) {
        int64 Sum = 0;
        for (UTraitAsset* Trait : Traits)
        {
            for (int32 N = 1; bUnlock && N <= Trait->MaxTraitLevel; ++N)
            {
                if (ApplyTraitLevel(Trait, N, true, true))
                {
                    Sum += Trait->GetLevel(N).SPToAccess;
                }
            }
            if (bUnblock && bUnblockNextLevelOnly)
            {
                UnblockTraitNextLevel(Trait->Skill_ID, false, false);
            }
            for (int32 N = 1; bUnblock && !bUnblockNextLevelOnly && N <= Trait->MaxTraitLevel; ++N)
            {
                if (IsTraitLevelBlocked(Trait, N))
                {
                    UnblockTraitToLevel(Trait->Skill_ID, N, false, false);
                }
            }
            if (bUnhide && Trait->DescriptionHidden)
            {
                UnhideTrait(Trait);
            }
        }
        // Summed in 64 bits and clamped, so that a large set of traits cannot wrap the 32-bit
        // point amount. The same amount is then received and spent.
        const int32 Points = int32(std::clamp<int64>(Sum, INT32_MIN, INT32_MAX));
        ReceiveTraitPoints(Points);
        SpendTraitPoints(Points);
    });
}

// Passing None for the tree or the type leaves that filter open. Ultimates are never picked, and
// the level granted is the next one above what the player owns.
void UCharacterDevelopmentSubsystem::UnlockRandomTrait(ECharacterDevelopmentMode SkillTree, ECharacterDevelopmentAbilityType SkillType)
{
    LoadAllTraitsAsync([this, SkillTree, SkillType](const std::vector<UTraitAsset*>& Traits) {
        // A free grant need not be affordable, so missing points do not rule a trait out; the
        // tree's SPToAccess gate and the parent rule still do.
        constexpr FTraitUnavailableReasons Tolerated{ETraitUnavailableReason::AvailableTraitPoints, ETraitUnavailableReason::UltimateAlreadyUnlocked,
                                                     ETraitUnavailableReason::UnlockableWithQuest};
        std::vector<UTraitAsset*> Candidates;
        for (UTraitAsset* Trait : Traits)
        {
            const bool bTree = SkillTree == ECharacterDevelopmentMode::None || Trait->SkillTree == SkillTree;
            const bool bType = SkillType == ECharacterDevelopmentAbilityType::None || Trait->SkillType == SkillType;
            const int32 Owned = GetTraitLevel(Trait);
            FTraitUnavailableReasons Reasons;
            IsTraitAvailable(Trait, Owned + 1, Reasons);
            if (bTree && bType && !Trait->IsUltimateTier() && Owned < Trait->MaxTraitLevel && Reasons.Remove(Tolerated).IsEmpty())
            {
                Candidates.push_back(Trait);
            }
        }
        // The steps below need at least one candidate: min_element is dereferenced and an index is
        // drawn from the size.
        if (Candidates.empty())
        {
            return;
        }
        // Only the lowest tier present stays in the draw. Candidates of tiers 3, 1 and 1 leave the
        // two of tier 1, so at least one always remains.
        const int32 LowestTier = (*std::min_element(Candidates.begin(), Candidates.end(), [](auto* A, auto* B) { return A->Tier < B->Tier; }))->Tier;
        std::erase_if(Candidates, [LowestTier](const UTraitAsset* Trait) { return Trait->Tier != LowestTier; });
        UTraitAsset* Picked = Candidates[size_t(PickIndex(int32(Candidates.size())))];
        if (IsTraitHidden(Picked))
        {
            UnhideTrait(Picked);
        }
        UnlockTrait(Picked, GetTraitLevel(Picked) + 1, true, false, false, true);
        // The level is read again after the unlock, so a trait that went from 1 to 2 is announced
        // with 2, this time with the notification on.
        OnTraitLevelAvailable.Broadcast(Picked, GetTraitLevel(Picked), true, true);
    });
}

// --- blocking and hiding ---

bool UCharacterDevelopmentSubsystem::IsTraitLevelBlocked(const UTraitAsset* Trait, int32 InLevel) const
{
    if (!Trait)
    {
        return false;
    }
    // The quest lock is tested first, so a stored unblock level does not lift it.
    if (IsLockedByQuest(Trait, InLevel))
    {
        return true;
    }
    const int32* Unblocked = PersistentData.UnblockedTraitLevels.Find(Trait->Skill_ID);
    // One stored number covers all levels up to it: with 2 stored, levels 1 and 2 are open and a
    // level 3 marked Blocked is not. Levels not marked Blocked need no entry.
    return Trait->GetLevel(InLevel).Blocked && (!Unblocked || *Unblocked < InLevel);
}

// Gives the lowest blocked level, or 0 when none is blocked or the trait is null; real levels
// start at 1, so 0 is unambiguous.
int32 UCharacterDevelopmentSubsystem::GetNextBlockedTraitLevel(const UTraitAsset* Trait) const
{
    for (int32 N = 1; Trait && N <= Trait->MaxTraitLevel; ++N)
    {
        if (IsTraitLevelBlocked(Trait, N))
        {
            return N;
        }
    }
    return 0;
}

// Adds unblocks still pending to the saved level: 1 saved and 2 pending give 3.
// IsTraitLevelBlocked reads the saved number alone, so pending ones do not open a level yet.
int32 UCharacterDevelopmentSubsystem::GetTraitUnblockedLevel(FName InTraitID) const
{
    auto Pending = PendingTraitUnblocks.find(InTraitID);
    return LevelOr0(PersistentData.UnblockedTraitLevels, InTraitID) + (Pending == PendingTraitUnblocks.end() ? 0 : Pending->second);
}

// Only a trait authored with DescriptionHidden can be hidden; for others an entry in
// UnhiddenTraits makes no difference.
bool UCharacterDevelopmentSubsystem::IsTraitHidden(const UTraitAsset* Trait) const
{
    return Trait && Trait->DescriptionHidden && !PersistentData.UnhiddenTraits.Contains(Trait->Skill_ID);
}

// True means the trait was valid, not that it had been hidden before. No event is sent from here.
bool UCharacterDevelopmentSubsystem::UnhideTrait(const UTraitAsset* Trait)
{
    if (!Trait)
    {
        return false;
    }
    PersistentData.UnhiddenTraits.Add(Trait->Skill_ID);
    return true;
}
