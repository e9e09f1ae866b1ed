/*
 * Holds the player's progression record and carries out the changes to level, experience, trait
 * points and enabled skill trees. Initialize loads the tables and turns their rows into maps for
 * the lookups; StartGame then resets the record and joins the save, quickslot, time and loot
 * subsystems. Quest rewards and forced level-ups all pass through AddExperience, which settles the
 * levels step by step and applies the stats. The player's ability component is set separately and
 * may be absent, in which case the methods that need it do nothing or return 0. Save and Load
 * handle the record as a whole.
 */
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "FactsDB.h"
#include "Interfaces/CharacterInterfaces.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Settings/VantrelSystemSettings.h"
#include "StatsConfig.h"
#include "TraitAsset.h"
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VampireAttributeSet.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Loot/SkillBookPoolDataAsset.h"
#include "VantrelInventorySettings.h"
#include "Content/Curves.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Content/AssetManager.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogCharacterDevelopment);
QS_DEFINE_LOG_CATEGORY(LogCharacterDevelopment, Log);

QS_IMPLEMENT_STRUCT(FCombatReward, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, XP);
    QS_PROPERTY(S, RewardMultiplierForLevelDifference);
})
QS_IMPLEMENT_STRUCT(FLevelUpXPRequirementRow, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, Level);
    QS_PROPERTY(S, LevelUpXPRequirement);
    QS_PROPERTY(S, LevelUpTraitPointReward);
})
QS_IMPLEMENT_STRUCT(FXPQuestRewardTypeRow, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, QuestXPRewardType);
    QS_PROPERTY(S, QuestXPRewardNormal);
})
QS_IMPLEMENT_STRUCT(FXPTypeRow, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, XPName);
    QS_PROPERTY(S, XPDescription);
    QS_PROPERTY(S, TraitPointName);
    QS_PROPERTY(S, TraitPointDescription);
    QS_PROPERTY(S, XPImage);
    QS_PROPERTY(S, TraitPointImage);
})
QS_IMPLEMENT_STRUCT(FCharDevAbilitySkillTabRow, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, Trait);
    QS_PROPERTY(S, DescriptionBackground);
})
QS_IMPLEMENT_STRUCT(FDebugItemPresetEntry, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, MinItemLevel);
    QS_PROPERTY(S, MaxItemLevel);
    QS_PROPERTY(S, bEquip);
})
QS_IMPLEMENT_STRUCT(FDebugCharacterPreset, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, PlayerLevel);
    QS_PROPERTY(S, Currency);
    QS_PROPERTY(S, TraitPoints);
    QS_PROPERTY(S, Items);
    QS_PROPERTY(S, PurchasedTraits);
    QS_PROPERTY(S, UnlockedTraits);
})
QS_IMPLEMENT_STRUCT(FTraitUnblockVideos, "VantrelCharacterDevelopment", [](auto& S) { QS_PROPERTY(S, Videos); })
QS_IMPLEMENT_CLASS(UCharacterDevelopmentSubsystem, "VantrelCharacterDevelopment", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    C.template Interface<ILootGenerationInterface>();
    C.template Interface<ILevelProgressSource>();
    QS_PROPERTY(C, LoadedCombatRewardsTable);
    QS_PROPERTY(C, LoadedQuestXPRewardTable);
    QS_PROPERTY(C, LoadedLevelUpXPRequirementTable);
    QS_PROPERTY(C, LoadedAbilitySkillsTable);
    QS_PROPERTY(C, StatsConfig);
})

namespace
{
// Rewards of a table of 50 levels repeat every 50 levels.
constexpr int32 RewardRepeatLevels = 50;

// Experience sums stay in int32 whatever the table or the callers give.
int32 SaturatingAdd(int32 A, int64 B) { return int32(std::clamp<int64>(int64(A) + B, INT32_MIN, INT32_MAX)); }

// Loads at once and checks the real class, since the soft reference's own type doesn't prove it is
// a gameplay effect. A missing or unsuitable class gives an empty result.
template <typename T>
TSubclassOf<UGameplayEffect> LoadEffectClass(const TSoftClassPtr<T>& Reference)
{
    UClass* Class = Reference.LoadSynchronous();
    return Class && Class->IsChildOf(UGameplayEffect::StaticClass()) ? TSubclassOf<UGameplayEffect>(Class) : TSubclassOf<UGameplayEffect>();
}

// Returns null if any link of the chain is missing, so callers have to test the result.
UFactsDB* FindFacts(const UGameInstance* GameInstance)
{
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}
} // namespace

void UCharacterDevelopmentSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    const auto* Settings = GetDefault<UVantrelCharacterDevelopmentSettings>();
    StatsConfig = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    LoadedVampireMutationDisabledEffectClass = LoadEffectClass(Settings->VampireMutationDisabledEffectClass);
    LoadedShadowstepDisabledEffectClass = LoadEffectClass(Settings->ShadowstepDisabledEffectClass);
    LoadedAntiGravDisabledEffectClass = LoadEffectClass(Settings->AntiGravDisabledEffectClass);
    LoadedClawRideDisabledEffectClass = LoadEffectClass(Settings->ClawRideDisabledEffectClass);
    LoadedAllowHumanAbilitiesEffectClass = LoadEffectClass(Settings->AllowHumanAbilitiesEffectClass);
    LoadedAllowVampireAbilitiesEffectClass = LoadEffectClass(Settings->AllowVampireAbilitiesEffectClass);
    LoadedAbilitySkillsTable = Settings->AbilitySkillsTable.LoadSynchronous();
    LoadedQuestXPRewardTable = Settings->ExperienceQuestRewardTable.LoadSynchronous();
    LoadedLevelUpXPRequirementTable = Settings->LevelExperienceRequirementTable.LoadSynchronous();
    LoadedCombatRewardsTable = Settings->CombatRewardsTable.LoadSynchronous();
    // Needs the tables loaded above; a table that is null leaves its map empty.
    BuildRowMaps();
    LoadedTraitUnblockVideos.clear();
    for (const auto& [Type, References] : Settings->TraitUnblockVideos)
    {
        // The entry is created even for a type without references, so the type is then present
        // with an empty list.
        FTraitUnblockVideos& Videos = LoadedTraitUnblockVideos[Type];
        for (const TSoftObjectPtr<UMediaSource>& Reference : References.Videos)
        {
            Videos.Videos.push_back(Reference.LoadSynchronous());
        }
    }

    const UVantrelInventorySettings* InventorySettings = UVantrelInventorySettings::Get();
    // GenerateItemLoot can't add a book while the pool or the curve is null, though it still takes
    // out useless ones.
    SkillBookPool = InventorySettings->SkillBookPoolAsset.LoadSynchronous();
    SkillsToLevelCurve = InventorySettings->SkillBooksOwnedPerLevelCurve.LoadSynchronous();
    ActiveAbilityCountdown = InventorySettings->SkillBookActiveAbilityGuaranteeCounter;
    // Emptied before the asynchronous load starts, so the new registrations begin from nothing.
    AllTraits.clear();
    AllTraitsMap.clear();
    // Completes on a later frame; a subsystem gone by then registers nothing.
    LoadAllTraitsAsync([](const std::vector<UTraitAsset*>&) {});
}

// Null for an unknown name, and also as long as the load started in Initialize hasn't registered
// the trait; callers must handle both.
UTraitAsset* UCharacterDevelopmentSubsystem::GetTrait(FName TraitName) const
{
    auto It = AllTraitsMap.find(TraitName);
    return It == AllTraitsMap.end() ? nullptr : It->second;
}

void UCharacterDevelopmentSubsystem::BuildRowMaps()
{
    LevelUpXPRequirementRows.clear();
    QuestXPRewardRows.clear();
    AbilitySkillRows.Empty();
    if (LoadedAbilitySkillsTable)
    {
        LoadedAbilitySkillsTable->ForeachRow<FCharDevAbilitySkillTabRow>("UCharacterDevelopmentSubsystem::Initialize", [this](FName, const FCharDevAbilitySkillTabRow& Row) {
            if (Row.Trait)
            {
                AbilitySkillRows.Add(Row.Trait->Skill_ID, Row);
                // The key is the class default object, so a lookup with an ability instance has to
                // go through its class first.
                if (const UClass* Ability = Row.Trait->CombatFocusAbility.Get(); Ability && Ability->IsChildOf(UGameplayAbility::StaticClass()))
                {
                    AbilityToTraitMap[static_cast<const UGameplayAbility*>(Ability->GetDefaultObject())] = Row.Trait;
                }
            }
        });
    }
    if (LoadedLevelUpXPRequirementTable)
    {
        // Rows are keyed by their Level field and not by row name, and a later row with the same
        // level replaces the earlier one. The lookup needs the sorted order of the map.
        LoadedLevelUpXPRequirementTable->ForeachRow<FLevelUpXPRequirementRow>(
            "UCharacterDevelopmentSubsystem::Initialize", [this](FName, const FLevelUpXPRequirementRow& Row) { LevelUpXPRequirementRows[Row.Level] = Row; });
    }
    if (LoadedQuestXPRewardTable)
    {
        LoadedQuestXPRewardTable->ForeachRow<FXPQuestRewardTypeRow>(
            "UCharacterDevelopmentSubsystem::Initialize", [this](FName, const FXPQuestRewardTypeRow& Row) { QuestXPRewardRows[Row.QuestXPRewardType] = Row; });
    }
}

// Without the new game plus subsystem the normal cap applies. StartGame copies the result into
// PlayerLevelCap, and the other methods compare against that copy.
uint8 UCharacterDevelopmentSubsystem::GetBalanceLevelCap() const
{
    const auto* Balance = GetDefault<UVantrelBalanceSettings>();
    const UGameInstance* GameInstance = GetGameInstance();
    const auto* NewGamePlus = GameInstance ? GameInstance->GetSubsystem<UNewGamePlusSystemInterface>() : nullptr;
    return NewGamePlus && NewGamePlus->IsNewGamePlus() ? Balance->NewGamePlusLevelCap : Balance->LevelCap;
}

void UCharacterDevelopmentSubsystem::StartGame()
{
    PlayerLevelCap = GetBalanceLevelCap();
    // The record is reset before the save system gets to know this object, so nothing from a
    // previous game can be written.
    PersistentData = FCharDevPersistentData();
    ClearTraitTotals();
    TimePoints = 0;
    LastVideoTime = -1.0f;
    bSkipDefaultFocusAbilities = false;
    OpenedSkillTree = ECharacterDevelopmentMode::None;
    // Guards against a second registration when StartGame runs again before OnEndPlay. Without a
    // save system the flag stays false and the next start tries again.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && !bRegisteredWithSaveSystem)
    {
        SaveSystem->RegisterSavable(this);
        bRegisteredWithSaveSystem = true;
    }
    UGameInstance* GameInstance = GetGameInstance();
    if (auto* Quickslots = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>() : nullptr)
    {
        Quickslots->RegisterWithSaveSystem();
    }
    auto* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (Time && !DayPhaseHandle.IsValid())
    {
        DayPhaseHandle = Time->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateWeakLambda(this, [this](EDayPhase Phase) { OnDayPhaseChanged(Phase); }));
        // OnDayPhaseChanged compares with this value to notice a skipped phase, so it has to start
        // at the real phase.
        LastDayPhase = Time->GetCurrentDayPhase();
    }
    // Books join every container's loot after the inventory's own roll.
    if (UInventorySubsystem* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr)
    {
        Inventories->RegisterLootGenerator(this);
    }
}

void UCharacterDevelopmentSubsystem::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && bRegisteredWithSaveSystem)
    {
        SaveSystem->UnregisterSavable(this);
    }
    // Reset so that the next StartGame registers again. The day phase binding is kept, which is
    // why StartGame checks its handle.
    bRegisteredWithSaveSystem = false;
    UGameInstance* GameInstance = GetGameInstance();
    if (auto* Quickslots = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>() : nullptr)
    {
        Quickslots->UnregisterFromSaveSystem();
    }
}

// Only stores the component; stats are applied by the next level change and not here.
void UCharacterDevelopmentSubsystem::SetPlayerAbilitySystemComponent(UAbilitySystemComponent* Component) { PlayerASC = Component; }

// --- experience and levels ---

int32 UCharacterDevelopmentSubsystem::GetNextLevel() const { return std::min(PersistentData.CurrentLevel + 1, int32(PlayerLevelCap)); }

// At the cap the bar is full, and otherwise the result is limited to 1 at the top only: 30 of 120
// gives 0.25, and negative experience gives a negative share.
float UCharacterDevelopmentSubsystem::GetCurrentLevelXPPercentage() const
{
    if (PersistentData.CurrentLevel >= int32(PlayerLevelCap))
    {
        return 1.0f;
    }
    const int32 Requirement = FindLevelUpXPRequirementValue(PersistentData.CurrentLevel + 1);
    if (Requirement == 0)
    {
        // Nothing to collect: done, or not begun while the experience is below zero.
        return PersistentData.CurrentXP >= 0 ? 1.0f : 0.0f;
    }
    return std::min(float(PersistentData.CurrentXP) / float(Requirement), 1.0f);
}

int32 UCharacterDevelopmentSubsystem::FindLevelUpXPRequirementValue(int32 Level) const
{
    if (LevelUpXPRequirementRows.empty())
    {
        return 0;
    }
    // The table may have gaps. With rows 1, 5 and 10 and key 7, upper_bound finds 10 and the step
    // back gives row 5.
    const int32 Key = AdjustByStartingLevel(Level);
    // The nearest row at or below the key, but not below key 1 unless the key itself is lower.
    auto It = LevelUpXPRequirementRows.upper_bound(Key);
    if (It == LevelUpXPRequirementRows.begin())
    {
        return 0;
    }
    --It;
    return It->first == Key || It->first >= 1 ? It->second.LevelUpXPRequirement : 0;
}

// Steps down by 50 until a row is found: level 120 tries 120, 70 and 20, then gives 0. Unlike the
// requirement, the level is used without the starting level adjustment, and gaps aren't filled
// from the row below.
int32 UCharacterDevelopmentSubsystem::FindLevelUpXPRequirementReward(int32 Level) const
{
    for (int32 Key = Level;; Key -= RewardRepeatLevels)
    {
        if (auto It = LevelUpXPRequirementRows.find(Key); It != LevelUpXPRequirementRows.end())
        {
            return It->second.LevelUpTraitPointReward;
        }
        if (Key <= RewardRepeatLevels)
        {
            return 0;
        }
    }
}

// A type without a row is worth 0, which AddExperience then ignores.
int32 UCharacterDevelopmentSubsystem::GetXPAmountByRewardType(EQuestExperienceRewardAmount RewardAmount) const
{
    auto It = QuestXPRewardRows.find(RewardAmount);
    return It == QuestXPRewardRows.end() ? 0 : It->second.QuestXPRewardNormal;
}

void UCharacterDevelopmentSubsystem::AddExperience(int32 Amount, bool bGrantRewards)
{
    FCharDevPersistentData& Data = PersistentData;
    // Exactly at the cap experience is neither gained nor lost, so none piles up there. A level
    // above the cap passes this test and is brought back by the clamp below.
    if (Amount == 0 || Data.CurrentLevel == int32(PlayerLevelCap) || !IsAnyCharacterDevelopmentModeEnabled())
    {
        return;
    }
    // The steps below are bounded by the level table: a level outside it (a lowered cap) starts from its end.
    Data.CurrentLevel = std::clamp(Data.CurrentLevel, 1, PlayerLevelCap > 0 ? int32(PlayerLevelCap) : FCharDevPersistentData::MaxLevelCap);
    // Both events fire before the levels are settled, so listeners may briefly see more experience
    // than the level needs, or less than zero.
    Data.CurrentXP = SaturatingAdd(Data.CurrentXP, Amount);
    OnExperienceChanged.Broadcast();
    OnExperienceGained.Broadcast(Amount);

    int32 Gained = 0;
    bool bChanged = false;
    // One amount can cover several levels. At level 1 with 250 experience and requirements of 100
    // and 120, 150 is left at level 2 and 30 at level 3. A requirement of 0 is met at once, so the
    // cap is what ends the loop over such levels.
    while (Data.CurrentLevel < int32(PlayerLevelCap))
    {
        const int32 Requirement = FindLevelUpXPRequirementValue(Data.CurrentLevel + 1);
        if (Data.CurrentXP < Requirement)
        {
            break;
        }
        ++Data.CurrentLevel;
        // Widened before the sign is turned, so that the negation can't overflow.
        Data.CurrentXP = SaturatingAdd(Data.CurrentXP, -int64(Requirement));
        const int32 Reward = bGrantRewards ? FindLevelUpXPRequirementReward(Data.CurrentLevel) : 0;
        if (bGrantRewards)
        {
            // Points are paid and announced level by level, while Gained collects them for the
            // single level event at the end.
            ReceiveTraitPoints(Reward);
        }
        ApplyLevelStats();
        bChanged = true;
        Gained += Reward;
    }
    // Gives back the requirement of the level being left: level 3 with -20 and a requirement of
    // 120 becomes level 2 with 100. Trait points aren't taken back, and at level 1 the experience
    // stays negative.
    while (Data.CurrentXP < 0 && Data.CurrentLevel > 1)
    {
        Data.CurrentXP = SaturatingAdd(Data.CurrentXP, FindLevelUpXPRequirementValue(Data.CurrentLevel));
        --Data.CurrentLevel;
        ApplyLevelStats();
        bChanged = true;
    }
    // Fires once however many levels were passed, and also after a loss, then with 0 points.
    // Listeners can't take it as proof of a higher level.
    if (bChanged)
    {
        OnLevelUp.Broadcast(Gained);
    }
}

int32 UCharacterDevelopmentSubsystem::AddQuestXP(EQuestExperienceRewardAmount RewardAmount)
{
    if (RewardAmount == EQuestExperienceRewardAmount::None)
    {
        return 0;
    }
    const int32 XP = GetXPAmountByRewardType(RewardAmount);
    AddExperience(XP, true);
    // The table's amount is returned even if AddExperience refused it, for example at the cap.
    return XP;
}

void UCharacterDevelopmentSubsystem::ForceLevelUp()
{
    if (PersistentData.CurrentLevel != int32(PlayerLevelCap))
    {
        // Adds just what is missing: with 40 of 100 that is 60, which leaves the new level at 0
        // experience.
        AddExperience(FindLevelUpXPRequirementValue(PersistentData.CurrentLevel + 1) - PersistentData.CurrentXP, true);
    }
}

void UCharacterDevelopmentSubsystem::ForceLevelUpTo(int32 Level, bool bReceiveTraitPoints)
{
    const int32 Target = std::max(std::min(Level, int32(PlayerLevelCap)), 1);
    // Starting from minus the current experience makes the target level begin at 0. From level 2
    // with 30 to level 4, with requirements of 100 and 120, the change is -30 + 100 + 120 = 190.
    int64 Delta = -int64(PersistentData.CurrentXP);
    int32 Current = PersistentData.CurrentLevel;
    while (Current < Target)
    {
        Delta += FindLevelUpXPRequirementValue(++Current);
    }
    while (Current > Target)
    {
        // Going down takes off the requirement of the level being left, hence the decrement after
        // the call, while going up adds that of the level being entered. This mirrors the two
        // loops of AddExperience.
        Delta -= FindLevelUpXPRequirementValue(Current--);
    }
    AddExperience(int32(std::clamp<int64>(Delta, INT32_MIN, INT32_MAX)), bReceiveTraitPoints);
}

void UCharacterDevelopmentSubsystem::ApplyLevelStats()
{
    if (UAbilitySystemComponent* Component = PlayerASC.Get(); Component && StatsConfig)
    {
        // Runs after every single step in AddExperience, so the profile is applied for each level
        // passed and not just the last.
        StatsConfig->ApplyPlayerStatProfile(*Component, PersistentData.CurrentLevel);
    }
}

// --- trait and time points ---

void UCharacterDevelopmentSubsystem::ReceiveTraitPoints(int32 Value)
{
    // The total is held within int32, while the event carries the requested value, also when that
    // is 0.
    PersistentData.TraitPoints = SaturatingAdd(PersistentData.TraitPoints, Value);
    OnTraitPointsChanged.Broadcast(Value);
}

// The balance isn't checked here, so the caller has to do that before spending. The spent total
// grows along with the deduction.
void UCharacterDevelopmentSubsystem::SpendTraitPoints(int32 Value)
{
    PersistentData.TraitPoints = SaturatingAdd(PersistentData.TraitPoints, -int64(Value));
    PersistentData.SpentTraitPoints = SaturatingAdd(PersistentData.SpentTraitPoints, Value);
    OnTraitPointsChanged.Broadcast(-Value);
}

void UCharacterDevelopmentSubsystem::SetTraitPointsAmount(int32 Value)
{
    // Worked out before the old amount is overwritten: from 5 to 8 listeners get 3. The spent
    // total isn't touched.
    const int32 Change = SaturatingAdd(Value, -int64(PersistentData.TraitPoints));
    PersistentData.TraitPoints = Value;
    OnTraitPointsChanged.Broadcast(Change);
}

void UCharacterDevelopmentSubsystem::ReceiveTimePoints(int32 Value)
{
    if (Value > 0)
    {
        TimePoints += Value;
        OnTimePointsChanged.Broadcast(Value);
    }
}

// Takes the full value without looking at the balance; SpendTime is the method that limits itself
// to the points at hand.
void UCharacterDevelopmentSubsystem::SpendTimePoints(int32 Value)
{
    if (Value > 0)
    {
        TimePoints -= Value;
        OnTimePointsChanged.Broadcast(-Value);
    }
}

void UCharacterDevelopmentSubsystem::SpendTime(int32 Value)
{
    if (Value <= 0)
    {
        return;
    }
    // With 3 points and a value of 5, 3 are covered and 2 pass as game time. A negative balance
    // covers nothing.
    const int32 Covered = std::clamp(TimePoints, 0, Value);
    const int32 Rest = Value - Covered;
    if (Covered > 0)
    {
        TimePoints -= Covered;
        OnTimePointsChanged.Broadcast(-Covered);
    }
    UGameInstance* GameInstance = GetGameInstance();
    if (auto* Time = Rest > 0 && GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        // Only the time the points did not cover passes.
        Time->PassGameTime(float(Rest));
    }
}

// --- skill-tree modes ---

bool UCharacterDevelopmentSubsystem::GetCharacterDevelopmentMode(ECharacterDevelopmentMode Mode) const
{
    // A value combining several modes counts as enabled only when all its bits are set.
    return (PersistentData.EnabledModes & uint8(Mode)) == uint8(Mode);
}

void UCharacterDevelopmentSubsystem::SetCharacterDevelopmentMode(ECharacterDevelopmentMode Mode, bool bEnabled)
{
    // Enabling a mode that is already on must stop here, or its tree would be marked unseen again.
    if (bEnabled == GetCharacterDevelopmentMode(Mode))
    {
        return;
    }
    if (bEnabled)
    {
        PersistentData.EnabledModes |= uint8(Mode);
        SetModeUndiscoveredState(Mode, ECharacterDevelopmentModeUndiscoveredType::Unseen);
    }
    else
    {
        // Clears only the bits of this mode; the undiscovered state in the facts stays as it is.
        PersistentData.EnabledModes &= uint8(~uint8(Mode));
    }
    OnExperienceChanged.Broadcast();
}

FGameplayTag UCharacterDevelopmentSubsystem::GetModeUndiscoveredStateTag(ECharacterDevelopmentMode Mode)
{
    switch (Mode)
    {
    case ECharacterDevelopmentMode::Shared:
        return TAG_Fact_CharDev_TreeUndiscovered_Shared;
    case ECharacterDevelopmentMode::Human:
        return TAG_Fact_CharDev_TreeUndiscovered_Human;
    case ECharacterDevelopmentMode::Vampire:
        return TAG_Fact_CharDev_TreeUndiscovered_Vampire;
    // Modes without a tag get an invalid one, and both state methods test for that before touching
    // the facts.
    default:
        return FGameplayTag();
    }
}

ECharacterDevelopmentModeUndiscoveredType UCharacterDevelopmentSubsystem::GetModeUndiscoveredState(ECharacterDevelopmentMode Mode) const
{
    const FGameplayTag Tag = GetModeUndiscoveredStateTag(Mode);
    const UFactsDB* Facts = FindFacts(GetGameInstance());
    // The state lives in the facts database and not in the persistent record, so loading the
    // record doesn't change it. None is returned when there is no database or tag.
    return Facts && Tag.IsValid() ? ECharacterDevelopmentModeUndiscoveredType(uint8(Facts->FactGetInt(Tag))) : ECharacterDevelopmentModeUndiscoveredType::None;
}

void UCharacterDevelopmentSubsystem::SetModeUndiscoveredState(ECharacterDevelopmentMode Mode, ECharacterDevelopmentModeUndiscoveredType State)
{
    const FGameplayTag Tag = GetModeUndiscoveredStateTag(Mode);
    if (UFactsDB* Facts = FindFacts(GetGameInstance()); Facts && Tag.IsValid())
    {
        Facts->FactSetInt(Tag, int32(State));
    }
}

void UCharacterDevelopmentSubsystem::SetOpenedSkillTree(ECharacterDevelopmentMode SkillTree)
{
    if (SkillTree == OpenedSkillTree)
    {
        return;
    }
    const ECharacterDevelopmentMode Old = OpenedSkillTree;
    // Listeners of the closing event still find the old tree in OpenedSkillTree, those of the
    // opening event the new one. Moving the assignment would break that.
    OnSkillTreeActiveChanged.Broadcast(Old, false);
    OpenedSkillTree = SkillTree;
    OnSkillTreeActiveChanged.Broadcast(SkillTree, true);
}

void UCharacterDevelopmentSubsystem::SetPhaseChangeRewardsEnabled(bool bEnabled)
{
    if (UFactsDB* Facts = FindFacts(GetGameInstance()))
    {
        // The fact stores the opposite of the argument: 1 locks the rewards, 0 frees them.
        Facts->FactSetInt(TAG_Character_Development_PhaseChangeRewards_Locked, bEnabled ? 0 : 1);
    }
}

void UCharacterDevelopmentSubsystem::OnDayPhaseChanged(EDayPhase NewPhase)
{
    const UFactsDB* Facts = FindFacts(GetGameInstance());
    // Without a facts database, or before the fact has ever been set, the rewards are paid.
    const bool bLocked = Facts && Facts->FactDoesExist(TAG_Character_Development_PhaseChangeRewards_Locked) &&
                         Facts->FactGetInt(TAG_Character_Development_PhaseChangeRewards_Locked) != 0;
    if (!bLocked)
    {
        const auto& Rewards = GetDefault<UVantrelCharacterDevelopmentSettings>()->PhaseChangeReward;
        // A phase without an entry in the settings pays nothing and fires no event.
        auto Pay = [this, &Rewards](EDayPhase Phase) {
            if (auto It = Rewards.find(Phase); It != Rewards.end())
            {
                ReceiveTraitPoints(It->second);
            }
        };
        // The same phase twice means the other one lay between them: Day after Day pays Night
        // first and then Day.
        if (NewPhase == LastDayPhase)
        {
            // A whole phase went by unseen.
            Pay(NewPhase == EDayPhase::Night ? EDayPhase::Day : EDayPhase::Night);
        }
        Pay(NewPhase);
    }
    // Updated even while the rewards are locked, so that unlocking them later doesn't mistake the
    // next change for a skipped phase.
    LastDayPhase = NewPhase;
}

// --- mutation and effect switches ---

void UCharacterDevelopmentSubsystem::AddMutationCharges(int32 ChargeValue)
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = GetGameInstance();
    if (!World && !GameInstance)
    {
        return;
    }
    // The game instance's timers serve as the fallback where there is no world.
    FTimerManager& Timers = World ? World->GetTimerManager() : GameInstance->GetTimerManager();
    // The component is looked up when the timer fires, so one set in the meantime gets the
    // charges. If there is none by then, the charges are dropped, and the weak lambda does nothing
    // once this object is gone.
    Timers.SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this, ChargeValue] {
        if (UAbilitySystemComponent* Component = PlayerASC.Get())
        {
            const FGameplayAttribute Charged = UVampireAttributeSet::GetMutationChargedAttribute();
            Component->SetNumericAttributeBase(Charged, Component->GetNumericAttribute(Charged) + float(ChargeValue));
        }
    }));
}

float UCharacterDevelopmentSubsystem::GetCurrentMutationCharges() const
{
    const UAbilitySystemComponent* Component = PlayerASC.Get();
    return Component ? Component->GetNumericAttribute(UVampireAttributeSet::GetMutationChargedAttribute()) : 0.0f;
}

int32 UCharacterDevelopmentSubsystem::GetCurrentMutationLevel() const
{
    const UAbilitySystemComponent* Component = PlayerASC.Get();
    // Cut off and not rounded, so 2.9 counts as level 2.
    return Component ? FMath::TruncToInt32(Component->GetNumericAttribute(UVampireAttributeSet::GetMutationLevelAttribute())) : 0;
}

// The effect is the one that disables mutation, hence the negation: enabling removes it and
// disabling applies it.
void UCharacterDevelopmentSubsystem::SetVampireMutationEnabled(bool bValue) { SetGameplayEffectActive(LoadedVampireMutationDisabledEffectClass, !bValue); }

void UCharacterDevelopmentSubsystem::SetGameplayEffectActive(TSubclassOf<UGameplayEffect> EffectClass, bool bActive)
{
    UAbilitySystemComponent* Component = PlayerASC.Get();
    if (!Component)
    {
        return;
    }
    if (bActive)
    {
        Component->ApplyGameplayEffectToSelf(EffectClass.GetDefaultObject(), 1.0f, Component->MakeEffectContext());
    }
    else
    {
        // Applying uses this component as well, so it is the source to look for when removing.
        Component->RemoveActiveGameplayEffectBySourceEffect(EffectClass, Component, -1);
    }
}

// --- vampire state ---

ICharacterVampireStateProvider* UCharacterDevelopmentSubsystem::FindPlayerVampireState() const
{
    // The state is found through the owner of the ability component, so it is null until a
    // component is set, and also if the owner doesn't implement the interface.
    const UAbilitySystemComponent* Component = PlayerASC.Get();
    AActor* Owner = Component ? Component->GetOwnerActor() : nullptr;
    return Owner ? Cast<ICharacterVampireStateProvider>(Owner) : nullptr;
}

float UCharacterDevelopmentSubsystem::GetVampireStateBloodFill() const
{
    const ICharacterVampireStateProvider* State = FindPlayerVampireState();
    return State ? State->GetBloodFraction() : 0.0f;
}

float UCharacterDevelopmentSubsystem::GetVampireStateNightStartSegments() const
{
    const ICharacterVampireStateProvider* State = FindPlayerVampireState();
    return State ? State->GetBloodSegmentsAtNightStart() : 0.0f;
}

float UCharacterDevelopmentSubsystem::GetVampireStateBloodBarLength() const
{
    const ICharacterVampireStateProvider* State = FindPlayerVampireState();
    return State ? State->GetBloodBarLength() : 0.0f;
}

void UCharacterDevelopmentSubsystem::RestoreVampireState()
{
    if (ICharacterVampireStateProvider* State = FindPlayerVampireState())
    {
        State->ResetBloodSegmentsOnNightStart();
    }
}

// --- saving ---

namespace
{
void LogRecord(const SaveArchiveBase& Archive, const char* What, const FCharDevPersistentData& Data)
{
    // Archives that don't ask for record reports are passed over, which keeps the log free of
    // their reads and writes.
    if (!Archive.ReportsRecords())
    {
        return;
    }
    QS_LOG(LogCharacterDevelopment, Display, "Character development %s: level %d, experience %d, trait points %d, %d traits owned", What,
           Data.CurrentLevel, Data.CurrentXP, Data.TraitPoints, Data.TraitLevels.Num());
}
} // namespace

bool UCharacterDevelopmentSubsystem::Save(SaveArchiveBase& Archive)
{
    PersistentData.Write(Archive);
    // One check after the whole record is enough, because the archive keeps the error until it is
    // asked.
    if (Archive.IsError())
    {
        QS_LOG(LogCharacterDevelopment, Warning, "UCharacterDevelopmentSubsystem::Save: %s", Archive.GetErrorText().c_str());
        return false;
    }
    LogRecord(Archive, "written", PersistentData);
    return true;
}

bool UCharacterDevelopmentSubsystem::Load(SaveArchiveBase& Archive)
{
    const ESaveVersion Version = Archive.GetSaveVersion();
    // StartGame clears this flag, so its value depends on the version loaded since then.
    if (Version >= ESaveVersion::SavingPersistentGamplayEffects)
    {
        bSkipDefaultFocusAbilities = true;
    }
    // Read beside the current record, so that a refused one leaves it as it was.
    FCharDevPersistentData Read = PersistentData;
    // Until StartGame has set a cap, PlayerLevelCap may be 0, and the general maximum is passed as
    // the limit instead.
    Read.Read(Archive, uint16(Version), PlayerLevelCap > 0 ? int32(PlayerLevelCap) : FCharDevPersistentData::MaxLevelCap);
    if (Archive.IsError())
    {
        // The save system reports the refusal, with the archive's reason, in one line naming the section.
        return false;
    }
    // Replaces the record only after the error check. No event fires here, so listeners don't
    // learn of the new values from this method.
    PersistentData = std::move(Read);
    LogRecord(Archive, "read", PersistentData);
    return true;
}
