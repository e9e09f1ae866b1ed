/*
 * Computes the status, power and anger of court entries from integer facts, keyed by tags, and
 * from encounter records. A compound entry asks its children and combines their answers, so a
 * query on it runs down the tree. A multiple-activity entry derives its values from the facts of
 * its sub-tags, partly through the court subsystem, which in turn calls into the entries for their
 * status. These methods cache nothing and read the current facts on each query.
 */
#include "Court/CourtEntry.h"
#include "Court/CourtSettings.h"
#include "Court/CourtSubsystem.h"
#include "Encounters/EncounterSubsystem.h"
#include "FactsDB.h"
#include "Quest.h"
#include "QuestSystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UCourtEntry, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, DisplayName);
    QS_PROPERTY(C, Description);
    QS_PROPERTY(C, Allegiance);
    QS_PROPERTY(C, TileIcon);
    QS_PROPERTY(C, DetailsPortrait);
    QS_PROPERTY(C, EntryTag);
    QS_PROPERTY(C, DefaultStatus);
    QS_PROPERTY(C, RevealThreshold);
})
QS_IMPLEMENT_CLASS(UCompoundCourtEntry, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, TargetQuest);
    QS_PROPERTY(C, Children);
    QS_PROPERTY(C, ChildEntryFactThreshold);
    QS_PROPERTY(C, ThresholdFactTag);
    QS_PROPERTY(C, AlliedFactTag);
})
QS_IMPLEMENT_CLASS(UEncounterCourtEntry, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, EncounterTag);
    QS_PROPERTY(C, MaxCompletionCount);
})
QS_IMPLEMENT_CLASS(UMultipleActivityCourtEntry, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, EntrySubTagsToQuests); })

namespace
{
UGameInstance* GameInstanceOf(const UObject* WorldContextObj)
{
    // The court service hands itself as the context; it has a game instance but may have no world.
    if (const auto* Service = Cast<UGameInstanceSubsystem>(WorldContextObj))
    {
        return Service->GetGameInstance();
    }
    const UWorld* World = WorldContextObj ? WorldContextObj->GetWorld() : nullptr;
    return World ? World->GetGameInstance() : nullptr;
}

const UFactsDB* FactsOf(const UObject* WorldContextObj)
{
    UGameInstance* GameInstance = GameInstanceOf(WorldContextObj);
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetFactsDB() : nullptr;
}

const UCourtSubsystem* CourtOf(const UObject* WorldContextObj)
{
    UGameInstance* GameInstance = GameInstanceOf(WorldContextObj);
    return GameInstance ? GameInstance->GetSubsystem<UCourtSubsystem>() : nullptr;
}
} // namespace

ECourtEntryStatus UCourtEntry::GetCourtEntryStatus(const UObject* WorldContextObj) const
{
    const UFactsDB* Facts = FactsOf(WorldContextObj);
    if (!Facts)
    {
        return ECourtEntryStatus::Revealed;
    }
    // StartCourt and SetEntryStatus store the status as the enum's number under the entry's tag,
    // so it is cast straight back.
    return ECourtEntryStatus(uint8(Facts->FactGetInt(EntryTag)));
}

ECourtEntryPowerState UCourtEntry::GetCourtEntryPowerState(const UObject* WorldContextObj) const
{
    // The thresholds are single-precision constants compared with the double power level.
    constexpr float FullThreshold = 0.67f;
    // Widening puts both limits slightly above their decimal values: a level of exactly 0.67 as a
    // double is below 0.67f and answers Mid, and exactly 0.34 is below 0.34f and answers Low.
    constexpr float LowThreshold = 0.34f;
    // Status comes before power: a hidden entry answers Full whatever its level, and a resolved
    // one Depleted.
    if (GetCourtEntryStatus(WorldContextObj) == ECourtEntryStatus::Hidden)
    {
        return ECourtEntryPowerState::Full;
    }
    if (GetCourtEntryStatus(WorldContextObj) == ECourtEntryStatus::Resolved)
    {
        return ECourtEntryPowerState::Depleted;
    }
    if (GetPowerLevel(WorldContextObj) >= double(FullThreshold))
    {
        return ECourtEntryPowerState::Full;
    }
    if (GetPowerLevel(WorldContextObj) < double(LowThreshold))
    {
        return ECourtEntryPowerState::Low;
    }
    return ECourtEntryPowerState::Mid;
}



double UCompoundCourtEntry::GetPowerLevel(const UObject* WorldContextObj) const
{
    if (GetCourtEntryStatus(WorldContextObj) == ECourtEntryStatus::Resolved)
    {
        return 0.0;
    }
    // An officer without children has nothing that weakens it.
    if (Children.empty())
    {
        return 1.0;
    }
    const double FromUnresolved = double(GetDefault<UCourtSettings>()->PowerFromUnresolvedChild);
    double Sum = 0.0;
    for (const UCourtEntry* Child : Children)
    {
        if (Child && Child->GetCourtEntryStatus(WorldContextObj) != ECourtEntryStatus::Resolved)
        {
            // An unresolved child gives at least FromUnresolved, and its own level fills the rest.
            // With FromUnresolved 0.5 and two children, one resolved and one at 0.4, the sum is
            // 0.5 * 0.4 + 0.5 = 0.7 and the result 0.35.
            Sum += (1.0 - FromUnresolved) * std::clamp(Child->GetPowerLevel(WorldContextObj), 0.0, 1.0) + FromUnresolved;
        }
    }
    // The divisor counts resolved and null children too, so a resolved child lowers the average
    // instead of dropping out of it.
    return Sum / double(Children.size());
}

double UCompoundCourtEntry::GetAngerLevel(const UObject* WorldContextObj) const
{
    // A configured threshold below 1 is replaced by the number of activities under this entry.
    // With a threshold of 4 and 3 resolved activities the anger is 0.75.
    const int32 Threshold = ChildEntryFactThreshold >= 1 ? ChildEntryFactThreshold : GetChildActivityCount();
    if (Threshold <= 0)
    {
        // With no activities the threshold counts as reached, as it does in ApplyEntryStatusFacts,
        // where 0 >= 0 holds.
        return 1.0;
    }
    return std::clamp(double(GetResolvedChildActivityCount(WorldContextObj)) / double(Threshold), 0.0, 1.0);
}

int32 UCompoundCourtEntry::GetResolvedChildActivityCount(const UObject* WorldContextObj) const
{
    int32 Count = 0;
    for (const UCourtEntry* Child : Children)
    {
        Count += Child ? Child->GetResolvedChildActivityCount(WorldContextObj) : 0;
    }
    return Count;
}

int32 UCompoundCourtEntry::GetChildActivityCount() const
{
    int32 Count = 0;
    for (const UCourtEntry* Child : Children)
    {
        Count += Child ? Child->GetChildActivityCount() : 0;
    }
    return Count;
}

bool UCompoundCourtEntry::IsAllied(const UObject* WorldContextObj) const
{
    const UFactsDB* Facts = FactsOf(WorldContextObj);
    return Facts && Facts->FactGetInt(AlliedFactTag) > 0;
}

double UEncounterCourtEntry::GetPowerLevel(const UObject* WorldContextObj) const
{
    // Avoids a division by zero; such an entry has no power.
    if (MaxCompletionCount == 0)
    {
        return 0.0;
    }
    const UWorld* World = WorldContextObj ? WorldContextObj->GetWorld() : nullptr;
    const UEncounterSubsystem* Encounters = World ? World->GetSubsystem<UEncounterSubsystem>() : nullptr;
    const UFactsDB* Facts = FactsOf(WorldContextObj);
    // The encounter subsystem's count wins; without it, for example when the context has no world,
    // the fact under EncounterTag is read. With 3 completions of 4 the power is 0.25, and from 4
    // on it is 0.
    const int32 Completions = Encounters ? Encounters->GetCompletedEncounterData(EncounterTag).CompletionCount : Facts ? Facts->FactGetInt(EncounterTag) : 0;
    return 1.0 - std::clamp(double(Completions) / double(MaxCompletionCount), 0.0, 1.0);
}

int32 UMultipleActivityCourtEntry::GetResolvedChildActivityCount(const UObject* WorldContextObj) const
{
    const UCourtSubsystem* Court = CourtOf(WorldContextObj);
    if (!Court)
    {
        return 0;
    }
    int32 Count = 0;
    for (const auto& [SubTag, Quest] : EntrySubTagsToQuests)
    {
        Count += Court->GetEntryStatusDirectlyFromFact(SubTag) == ECourtEntryStatus::Resolved ? 1 : 0;
    }
    return Count;
}

double UMultipleActivityCourtEntry::GetPowerLevel(const UObject* WorldContextObj) const
{
    const UFactsDB* Facts = FactsOf(WorldContextObj);
    if (!Facts || EntrySubTagsToQuests.empty())
    {
        return 1.0;
    }
    double Sum = 0.0;
    for (const auto& [SubTag, Quest] : EntrySubTagsToQuests)
    {
        // A fact of 0 or 1 adds 1.0 and one of 2 or more adds 0.0. Facts 0, 1 and 2 give 2 / 3,
        // about 0.667, which is just below the Full limit.
        Sum += 1.0 - std::clamp(double(Facts->FactGetInt(SubTag)) - 1.0, 0.0, 1.0);
    }
    return std::clamp(Sum / double(EntrySubTagsToQuests.size()), 0.0, 1.0);
}

ECourtEntryStatus UMultipleActivityCourtEntry::GetCourtEntryStatus(const UObject* WorldContextObj) const
{
    const UCourtSubsystem* Court = CourtOf(WorldContextObj);
    if (GetPowerLevel(WorldContextObj) <= 0.0 || !Court)
    {
        return ECourtEntryStatus::Resolved;
    }
    bool bAllResolved = true;
    bool bAnyShown = Court->GetEntryStatusDirectlyFromFact(EntryTag) != ECourtEntryStatus::Hidden;
    for (const auto& [SubTag, Quest] : EntrySubTagsToQuests)
    {
        // The raw fact is needed here. GetEntryStatus on an unresolved sub-tag asks the owning
        // entry, which is this one, and the two would call each other without end.
        const ECourtEntryStatus Status = Court->GetEntryStatusDirectlyFromFact(SubTag);
        bAllResolved = bAllResolved && Status == ECourtEntryStatus::Resolved;
        bAnyShown = bAnyShown || Status != ECourtEntryStatus::Hidden;
    }
    if (bAllResolved)
    {
        return ECourtEntryStatus::Resolved;
    }
    return bAnyShown ? ECourtEntryStatus::Revealed : ECourtEntryStatus::Hidden;
}
