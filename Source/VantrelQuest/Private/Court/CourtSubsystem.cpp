/*
 * Loads the court's entry tree from the settings, flattens it into a map from tag to entry, and
 * answers and changes entry status and alert level. The changing state lives in the facts
 * database, so getters read it again after a write. Initialize builds the map from which
 * StartCourt writes default facts, unless a save is loading. A status change recomputes the
 * compounds' threshold facts; an alert change is converted from points to bars, and crossing a bar
 * upward enacts edicts. Listeners are told after the facts are written.
 */
#include "Court/CourtSubsystem.h"
#include "Core/Log.h"
#include "Core/Text.h"
#include "FactsDB.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "SaveSystemInterface.h"
#include "VantrelWorldTags.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

QS_DEFINE_LOG_CATEGORY(LogCourt, Log);

QS_IMPLEMENT_STRUCT(FAlertLevelChangeInfo, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, PreviousAlertLevel);
    QS_PROPERTY(S, NewAlertLevel);
    QS_PROPERTY(S, PreviousDovorIndex);
    QS_PROPERTY(S, NewDovorIndex);
    QS_PROPERTY(S, ActivityTag);
    QS_PROPERTY(S, PreviousPowerState);
})
QS_IMPLEMENT_STRUCT(FCourtEntryData, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, EntryType);
    QS_PROPERTY(S, LoadedEntry);
})
QS_IMPLEMENT_CLASS(UCourtSubsystem, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, CourtEntryRoot, EPropertyFlags::Transient);
    QS_PROPERTY(C, EntriesDataMap, EPropertyFlags::Transient);
    QS_PROPERTY(C, LoadedEdictsStringTable, EPropertyFlags::Transient);
})

namespace
{
// A sprite that is unset or does not load leaves no key, so GetCourtIcon finds nothing for it and
// answers null.
std::map<ECourtAllegiance, UPaperSprite*> LoadIcons(const std::map<ECourtAllegiance, TSoftObjectPtr<UPaperSprite>>& Soft)
{
    std::map<ECourtAllegiance, UPaperSprite*> Loaded;
    for (const auto& [Allegiance, Sprite] : Soft)
    {
        if (UPaperSprite* Object = Sprite.IsNull() ? nullptr : Sprite.LoadSynchronous())
        {
            Loaded[Allegiance] = Object;
        }
    }
    return Loaded;
}
} // namespace

void UCourtSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UCourtSettings* Settings = GetDefault<UCourtSettings>();
    auto* Root = Settings->CourtRoot.IsNull() ? nullptr : Cast<UCompoundCourtEntry>(Settings->CourtRoot.LoadSynchronous());
    if (!Root)
    {
        QS_LOG(LogCourt, Log, "%s", QS_LOCTEXT("VantrelCourt", "NoCourtRootMessage", "No root court entry provided!").ToString().c_str());
        // Without a root the map stays empty: entry lookups find nothing and StartCourt has no
        // default facts to write.
        return;
    }
    CourtEntryRoot = Root;
    EntriesDataMap[Root->EntryTag] = {ECourtEntryType::Compound, Root};
    AddChildren(*Root);
    for (const auto& [Stage, Threshold] : Settings->AlertStagesThresholds)
    {
        // The largest threshold is also the number of bars that MaxAlertLevel is divided into.
        MaxPossibleThresholdLevel = std::max(MaxPossibleThresholdLevel, Threshold);
    }
    LoadedEdictsStringTable = Settings->EdictsStringTable.IsNull() ? nullptr : Settings->EdictsStringTable.LoadSynchronous();
    CourtAllegianceIcons = LoadIcons(Settings->CourtAllegianceIcons);
    CourtAllegianceIconsTracked = LoadIcons(Settings->CourtAllegianceIconsTracked);
    CourtFinalQuestIcons = LoadIcons(Settings->CourtFinalQuestIcons);
    CourtFinalQuestIconsTracked = LoadIcons(Settings->CourtFinalQuestIconsTracked);
}

void UCourtSubsystem::Deinitialize()
{
    EntriesDataMap.clear();
    CourtEntryRoot = nullptr;
    Super::Deinitialize();
}

void UCourtSubsystem::AddChildren(UCompoundCourtEntry& Root)
{
    // Depth first in Children order; a compound met again (authored as its own descendant) is not walked twice.
    std::set<const UCompoundCourtEntry*> Walked{&Root};
    std::vector<UCompoundCourtEntry*> Stack{&Root};
    const auto Walk = [&](auto& Self, UCompoundCourtEntry& Compound) -> void {
        for (UCourtEntry* Child : Compound.Children)
        {
            if (!Child)
            {
                continue;
            }
            // The type starts as None and is raised below for compounds and multiple-activity
            // entries. An entry of another class keeps None, and SetEntryStatus refuses its tag. A
            // tag used twice keeps the last row written.
            EntriesDataMap[Child->EntryTag] = {ECourtEntryType::None, Child};
            if (auto* ChildCompound = Cast<UCompoundCourtEntry>(Child))
            {
                EntriesDataMap[Child->EntryTag].EntryType = ECourtEntryType::Compound;
                if (Walked.insert(ChildCompound).second)
                {
                    Self(Self, *ChildCompound);
                }
            }
            else if (auto* Multiple = Cast<UMultipleActivityCourtEntry>(Child))
            {
                EntriesDataMap[Child->EntryTag].EntryType = ECourtEntryType::MultipleActivity;
                for (const auto& [SubTag, Quest] : Multiple->EntrySubTagsToQuests)
                {
                    // Sub-tags map to the entry that owns them, so a lookup by sub-tag reaches the
                    // owner's status, allegiance and tag.
                    EntriesDataMap[SubTag] = {ECourtEntryType::SubEntry, Multiple};
                }
            }
        }
    };
    Walk(Walk, Root);
}

UFactsDB* UCourtSubsystem::GetFacts() const
{
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}

void UCourtSubsystem::StartCourt(TSubclassOf<UQuestSketch> CourtSketchClass)
{
    const USaveSystemInterface* Saves = GEngine ? GEngine->GetEngineSubsystem<USaveSystemInterface>() : nullptr;
    // A loaded game brings the facts and the running court sketch back with the save.
    if (!Saves || !Saves->IsLoadingGame())
    {
        UGameInstance* GameInstance = GetGameInstance();
        auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
        if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
        {
            // A sub-activity's row names its owner, so the owner's default is what it writes.
            for (const auto& [Tag, Data] : EntriesDataMap)
            {
                // LoadedEntry needs no test: rows are made from the root and from non-null
                // children alone.
                Facts->FactSetInt(Data.LoadedEntry->EntryTag, int32(Data.LoadedEntry->DefaultStatus));
            }
            // The defaults are in place before the sketch starts, so its nodes can read them.
            if (CourtSketchClass && CourtSketchClass->IsChildOf(UQuestSketch::StaticClass()))
            {
                Quests->StartSketch(CourtSketchClass, nullptr);
            }
        }
    }
    ApplyEntryStatusFacts();
}

int32 UCourtSubsystem::GetAlertLevel() const
{
    const UFactsDB* Facts = GetFacts();
    // -1 stands for a missing facts database, as distinct from a level of 0.
    return Facts ? Facts->FactGetInt(TAG_Court_StoredAlertLevel) : -1;
}

float UCourtSubsystem::GetAlertLevelPercentage() const { return float(GetAlertLevel()) / float(GetDefault<UCourtSettings>()->MaxAlertLevel); }

float UCourtSubsystem::GetAlertLevelPercentageForArbitraryValue(float InAlertValue) const
{
    return std::clamp(InAlertValue / float(GetDefault<UCourtSettings>()->MaxAlertLevel), 0.0f, 1.0f);
}

float UCourtSubsystem::GetSingleAlertThresholdBarValue() const
{
    if (MaxPossibleThresholdLevel <= 0)
    {
        return std::numeric_limits<float>::infinity();
    }
    // Width of one bar in alert points: a maximum of 100 with a largest threshold of 5 gives 20.
    return float(GetDefault<UCourtSettings>()->MaxAlertLevel) / float(MaxPossibleThresholdLevel);
}

int32 UCourtSubsystem::ThresholdLevelOf(float AlertValue) const
{
    // Without thresholds a bar is infinitely wide: every value lies in bar 0.
    if (MaxPossibleThresholdLevel <= 0)
    {
        return 0;
    }
    const float Bars = AlertValue / GetSingleAlertThresholdBarValue();
    // With bars of 20 points, 59 gives 2.95 and is cut to bar 2. The clamp comes before the cast
    // because casting a float beyond int32 is undefined, and a zero-width bar, which gives
    // infinity or NaN, falls back to 0.
    return std::isfinite(Bars) ? int32(std::clamp(Bars, -float(MaxPossibleThresholdLevel), float(MaxPossibleThresholdLevel))) : 0;
}

int32 UCourtSubsystem::GetCurrentAlertThresholdLevel() const { return ThresholdLevelOf(float(GetAlertLevel())); }

int32 UCourtSubsystem::GetThresholdLevelForArbitraryValue(float InAlertValue) const { return ThresholdLevelOf(InAlertValue); }

EAlertStage UCourtSubsystem::GetAlertStage() const
{
    // The stage with the smallest threshold not below the bar, taken from the highest stage down so that equal
    // thresholds answer the higher stage; a threshold equal to the largest never beats the High default.
    const int32 Level = GetCurrentAlertThresholdLevel();
    EAlertStage Stage = EAlertStage::High;
    int32 Best = MaxPossibleThresholdLevel;
    const auto& Thresholds = GetDefault<UCourtSettings>()->AlertStagesThresholds;
    for (auto It = Thresholds.rbegin(); It != Thresholds.rend(); ++It)
    {
        // For thresholds 1, 3 and 5, bar 1 gives the stage of 1, bar 2 the stage of 3, and bar 4
        // keeps High because 5 is not below the starting Best.
        if (Level <= It->second && It->second < Best)
        {
            Stage = It->first;
            Best = It->second;
        }
    }
    return Stage;
}

int32 UCourtSubsystem::GetAlertChangeAmount(EAlertChange Change) const
{
    const UCourtSettings* Settings = GetDefault<UCourtSettings>();
    switch (Change)
    {
    // A full range in either direction reaches the end because SetAlertLevelByInt clamps: from 30
    // of 100, -100 leads to -70 and is stored as 0.
    case EAlertChange::ToMinimum: return -Settings->MaxAlertLevel;
    case EAlertChange::ToMaximum: return Settings->MaxAlertLevel;
    default: break;
    }
    const auto It = Settings->AlertChanges.find(Change);
    if (It == Settings->AlertChanges.end() || !std::isfinite(It->second))
    {
        return 0;
    }
    // Clamped as double, because the int32 maximum has no exact float value. The fraction is cut
    // toward zero, so 2.9 becomes 2.
    return int32(std::clamp(double(It->second), double(std::numeric_limits<int32>::min()), double(std::numeric_limits<int32>::max())));
}

void UCourtSubsystem::ChangeAlertLevel(EAlertChange Change) { ChangeAlertLevelByInt(GetAlertChangeAmount(Change)); }

void UCourtSubsystem::ChangeAlertLevelByInt(int32 Amount, FAlertLevelChangeInfo ChangeInfo)
{
    // The 64-bit sum keeps a large Amount from overflowing before the clamp.
    const int64 Target = int64(GetAlertLevel()) + Amount;
    SetAlertLevelByInt(int32(std::clamp<int64>(Target, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max())), ChangeInfo);
}

void UCourtSubsystem::SetAlertLevelByInt(int32 NewAlertLevel, FAlertLevelChangeInfo ChangeInfo)
{
    UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    const UCourtSettings* Settings = GetDefault<UCourtSettings>();
    const int32 NewValue = NewAlertLevel < 1 ? 0 : std::min(NewAlertLevel, Settings->MaxAlertLevel);
    // Old level and old bar have to be read before the write below, since both getters read the
    // fact it changes.
    const int32 OldValue = GetAlertLevel();
    const int32 PreviousLevel = GetCurrentAlertThresholdLevel();
    Facts->FactSetInt(TAG_Court_StoredAlertLevel, NewValue);
    // ActivityTag and PreviousPowerState stay as the caller set them; levels and bars are filled
    // in here. Both bar fields start equal and differ in the broadcast only if a bar was crossed.
    ChangeInfo.PreviousDovorIndex = ChangeInfo.NewDovorIndex = PreviousLevel;
    ChangeInfo.NewAlertLevel = float(NewValue);
    ChangeInfo.PreviousAlertLevel = float(OldValue);
    if (NewValue != OldValue)
    {
        const int32 NewLevel = GetCurrentAlertThresholdLevel();
        if (NewLevel != PreviousLevel)
        {
            // With bars of 20 points, going from 35 to 85 moves bar 1 to 4: the level fact becomes
            // 4, the fact of levels to handle grows by 3, and edicts 1, 2 and 3 are enacted. Edict
            // N thus belongs to reaching bar N + 1. A drop adds a negative number to the second
            // fact.
            Facts->FactSetInt(Settings->AlertLevelTag, NewLevel);
            Facts->AddToFactInt(Settings->AlertLevelsToHandleTag, NewLevel - PreviousLevel);
            // Edicts are enacted on the way up only; nothing is undone when the level drops.
            for (int32 Index = std::max(PreviousLevel, 0); Index < std::min(NewLevel, int32(Settings->Edicts.size())); ++Index)
            {
                for (const FDovorFact& Fact : Settings->Edicts[size_t(Index)].DovorFacts)
                {
                    Facts->FactSetInt(Fact.Tag, Fact.Value);
                    QS_LOG(LogCourt, Display, "Court edict %d enacted: %s = %d", Index, Fact.Tag.ToString().c_str(), Fact.Value);
                }
            }
            ChangeInfo.NewDovorIndex = NewLevel;
        }
    }
    QS_LOG(LogCourt, Display, "Court alert level: %d -> %d, bar %d -> %d, stage %s%s%s", OldValue, NewValue, ChangeInfo.PreviousDovorIndex,
           ChangeInfo.NewDovorIndex, StaticEnum<EAlertStage>()->GetNameStringByValue(int64(GetAlertStage())).c_str(),
           ChangeInfo.ActivityTag.IsValid() ? ", activity " : "", ChangeInfo.ActivityTag.IsValid() ? ChangeInfo.ActivityTag.ToString().c_str() : "");
    // Sent even when the level did not change, so listeners have to compare the old and new
    // values.
    OnAlertLevelChanged.Broadcast(ChangeInfo);
}

void UCourtSubsystem::SetAlertLevel(int32 Bars)
{
    const int32 Max = GetDefault<UCourtSettings>()->MaxAlertLevel;
    if (MaxPossibleThresholdLevel <= 0)
    {
        SetAlertLevelByInt(Bars <= 0 ? 0 : Max);
        return;
    }
    // With 5 bars of 20 points, 3 bars give 60 points and 7 bars end at the maximum of 100.
    const double Points = double(Bars) * double(GetSingleAlertThresholdBarValue());
    SetAlertLevelByInt(int32(std::clamp(Points, 0.0, double(Max))));
}

FCourtEntryData UCourtSubsystem::FindEntryData(const FGameplayTag& EntryTag) const
{
    const auto It = EntriesDataMap.find(EntryTag);
    return It != EntriesDataMap.end() ? It->second : FCourtEntryData{};
}

ECourtEntryType UCourtSubsystem::GetEntryType(const FGameplayTag& EntryTag) const { return FindEntryData(EntryTag).EntryType; }

ECourtEntryStatus UCourtSubsystem::GetEntryStatusDirectlyFromFact(const FGameplayTag& EntryTag) const
{
    const UFactsDB* Facts = GetFacts();
    // Bypasses the entry classes. UMultipleActivityCourtEntry relies on this to read its sub-tags
    // without being called back.
    return Facts ? ECourtEntryStatus(uint8(Facts->FactGetInt(EntryTag))) : ECourtEntryStatus::Revealed;
}

ECourtEntryStatus UCourtSubsystem::GetEntryStatus(const FGameplayTag& EntryTag) const
{
    const FCourtEntryData Data = FindEntryData(EntryTag);
    if (!Data.LoadedEntry)
    {
        return ECourtEntryStatus::Hidden;
    }
    if (Data.EntryType != ECourtEntryType::SubEntry)
    {
        return Data.LoadedEntry->GetCourtEntryStatus(this);
    }
    const UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return ECourtEntryStatus::Revealed;
    }
    // A sub-activity's own fact decides only when it says Resolved. Otherwise the owner's status
    // is given, so an unresolved sub-activity shows as Revealed once a sibling has revealed the
    // owner.
    if (Facts->FactGetInt(EntryTag) == int32(ECourtEntryStatus::Resolved))
    {
        return ECourtEntryStatus::Resolved;
    }
    return Data.LoadedEntry->GetCourtEntryStatus(this);
}

FGameplayTag UCourtSubsystem::GetSubEntryParentTag(const FGameplayTag& EntryTag) const
{
    const FCourtEntryData Data = FindEntryData(EntryTag);
    return Data.EntryType == ECourtEntryType::SubEntry && Data.LoadedEntry ? Data.LoadedEntry->EntryTag : FGameplayTag();
}

bool UCourtSubsystem::SetEntryStatus(const FGameplayTag& EntryTag, ECourtEntryStatus NewStatus)
{
    if (GetEntryType(EntryTag) == ECourtEntryType::None)
    {
        return false;
    }
    bool bChanged = false;
    if (UFactsDB* Facts = GetFacts())
    {
        // Compared before the write, which would make the two equal. False is returned both for a
        // refused tag and for an unchanged status.
        bChanged = Facts->FactGetInt(EntryTag) != int32(NewStatus);
        Facts->FactSetInt(EntryTag, int32(NewStatus));
    }
    // A new status can carry a compound above it over its threshold, so the threshold facts are
    // recomputed at once.
    ApplyEntryStatusFacts();
    return bChanged;
}

bool UCourtSubsystem::SetEntryStatusComplete(const FGameplayTag& EntryTag, ECourtEntryStatus NewStatus, int32 AlertChange)
{
    const FCourtEntryData Data = FindEntryData(EntryTag);
    // Taken before the status changes, because a resolved entry answers Depleted.
    const ECourtEntryPowerState PowerBefore = Data.LoadedEntry ? Data.LoadedEntry->GetCourtEntryPowerState(this) : ECourtEntryPowerState::Full;
    const bool bChanged = SetEntryStatus(EntryTag, NewStatus);
    if (bChanged && NewStatus == ECourtEntryStatus::Resolved)
    {
        FAlertLevelChangeInfo Info;
        Info.ActivityTag = EntryTag;
        Info.PreviousPowerState = PowerBefore;
        ChangeAlertLevelByInt(AlertChange, Info);
    }
    else if (AlertChange >= 1)
    {
        // Without a fresh resolution a positive change still applies, but carries no activity;
        // zero and negative amounts are dropped.
        ChangeAlertLevelByInt(AlertChange);
    }
    return bChanged;
}

void UCourtSubsystem::ApplyEntryStatusFacts()
{
    UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    for (const auto& [Tag, Data] : EntriesDataMap)
    {
        const auto* Compound = Cast<UCompoundCourtEntry>(Data.LoadedEntry);
        if (!Compound || !Compound->ThresholdFactTag.IsValid())
        {
            continue;
        }
        // Same fallback as in GetAngerLevel, so the fact turns 1 at the count where the anger
        // reaches 1.0.
        const int32 Threshold = Compound->ChildEntryFactThreshold >= 1 ? Compound->ChildEntryFactThreshold : Compound->GetChildActivityCount();
        const int32 Old = Facts->FactDoesExist(Compound->ThresholdFactTag) ? Facts->FactGetInt(Compound->ThresholdFactTag) : 0;
        const bool bReached = Compound->GetResolvedChildActivityCount(this) >= Threshold;
        // The fact goes back to 0 when the count drops below the threshold, so a later rise
        // announces the officer again.
        Facts->FactSetInt(Compound->ThresholdFactTag, bReached ? 1 : 0);
        // Announces the step to reached alone; a fact already at 1, for example from a save, stays
        // silent.
        if (bReached && Old != 1)
        {
            FAlertLevelChangeInfo Info;
            Info.PreviousAlertLevel = Info.NewAlertLevel = float(GetAlertLevel());
            Info.PreviousDovorIndex = Info.NewDovorIndex = GetCurrentAlertThresholdLevel();
            Info.ActivityTag = Compound->EntryTag;
            Info.PreviousPowerState = Compound->GetCourtEntryPowerState(this);
            OnOfficerAngered.Broadcast(Info);
        }
    }
}

UPaperSprite* UCourtSubsystem::GetCourtIcon(const FGameplayTag& CourtEntryTag, bool IsFinalQuest, bool IsTracked) const
{
    const FCourtEntryData Data = FindEntryData(CourtEntryTag);
    if (!Data.LoadedEntry)
    {
        return nullptr;
    }
    const auto& Icons = IsFinalQuest ? (IsTracked ? CourtFinalQuestIconsTracked : CourtFinalQuestIcons)
                                     : (IsTracked ? CourtAllegianceIconsTracked : CourtAllegianceIcons);
    // A sub-activity takes its owner's allegiance, because its row points to the owner.
    const auto It = Icons.find(Data.LoadedEntry->Allegiance);
    return It != Icons.end() ? It->second : nullptr;
}
