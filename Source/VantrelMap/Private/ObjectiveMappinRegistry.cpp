/*
 * Mirrors the journal's active objectives as quest pins in the owning service. Journal events run
 * Refresh, which compares the objectives now active with the previous list, builds entries for the
 * newcomers through CreateEntries and RegisterEntry, and removes the pins of those that ended.
 * ReferencesByObjective leads from an objective to its references and Entries from a reference to
 * its pins, so the two maps have to change together.
 */
#include "ObjectiveMappinRegistry.h"
#include "Journal.h"
#include "MappinSource.h"
#include "MappinSourcePins.h"
#include "MappinSystemInterface.h"
#include "Quest.h"
#include "Framework/Actor.h"

#include <algorithm>

namespace
{
EMappinType ObjectiveMappinType(ENewQuestType QuestType)
{
    // Quest types other than these two give None, which is still handed to the owner as the pin's
    // type.
    return QuestType == ENewQuestType::Story ? EMappinType::StoryQuest : QuestType == ENewQuestType::NanoPOI ? EMappinType::NanoPOIQuest : EMappinType::None;
}
} // namespace

FObjectiveMappinRegistry::FObjectiveMappinRegistry(UMappinSystemInterface& InOwner, UJournal* InJournal) : Owner(InOwner), Journal(InJournal)
{
    if (InJournal)
    {
        // The handlers capture this, which is why the destructor must remove them. Binding builds
        // nothing by itself: the first pins come with the first event or an explicit Refresh.
        JournalChangedHandle = InJournal->OnJournalChanged.AddLambda([this](bool) { Refresh(); });
        TrackedChangedHandle = InJournal->OnTrackedObjectiveChanged.AddLambda([this](UQuest*, const FGuid&) { Refresh(); });
    }
}

FObjectiveMappinRegistry::~FObjectiveMappinRegistry()
{
    // The journal is held weakly; if it is already gone, there is nothing left to unbind.
    if (UJournal* Bound = Journal.Get())
    {
        Bound->OnJournalChanged.Remove(JournalChangedHandle);
        Bound->OnTrackedObjectiveChanged.Remove(TrackedChangedHandle);
    }
}

void FObjectiveMappinRegistry::Refresh()
{
    const UJournal* Bound = Journal.Get();
    if (!Bound)
    {
        return;
    }
    // Ended starts as the old list and loses every objective that is still active, so what remains
    // has ended. With A and B before and B and C now, B is struck out, C gets entries and A loses
    // its pins.
    std::vector<FGuid> Ended = std::move(ActiveObjectives);
    // A moved-from vector has unspecified content, so it is emptied explicitly.
    ActiveObjectives.clear();
    Bound->ForEachOpenedQuest([&](UQuest* Quest) {
        // Objectives of a finished quest are not collected, so they stay in Ended and are removed
        // below.
        if (!Quest || Quest->State == EQuestState::EQS_Success || Quest->State == EQuestState::EQS_Failure)
        {
            return;
        }
        for (const FObjective& Objective : Quest->Objectives)
        {
            if (Objective.State != EObjectiveState::EOS_Active)
            {
                continue;
            }
            ActiveObjectives.push_back(Objective.Id);
            if (const auto Kept = std::find(Ended.begin(), Ended.end(), Objective.Id); Kept != Ended.end())
            {
                Ended.erase(Kept);
            }
            else
            {
                CreateEntries(*Quest, Objective);
            }
        }
    });
    for (const FGuid& ObjectiveGuid : Ended)
    {
        const auto References = ReferencesByObjective.find(ObjectiveGuid);
        if (References == ReferencesByObjective.end())
        {
            continue;
        }
        for (const FGuid& ReferenceGuid : References->second)
        {
            if (const auto Found = Entries.find(ReferenceGuid); Found != Entries.end())
            {
                // The pins go before the entry, because the entry holds the only list of their ids
                // here.
                for (const FMappinInstanceId Id : Found->second.Ids)
                {
                    Owner.RemoveMappin(Id);
                }
                Entries.erase(Found);
            }
        }
        ReferencesByObjective.erase(References);
    }
}

void FObjectiveMappinRegistry::CreateEntries(const UQuest& Quest, const FObjective& Objective)
{
    std::vector<FGuid>& References = ReferencesByObjective[Objective.Id];
    for (const FMappin& Reference : Objective.Mappins)
    {
        References.push_back(Reference.Id);
        FObjectiveMappinEntry Entry;
        // A stored switch wins over the authored default, which applies only while no switch has
        // been stored.
        Entry.bEnabled = Owner.FindQuestMappinEnabled(Reference.Id).value_or(Reference.bInitiallyEnabled);
        Entry.Type = ObjectiveMappinType(Quest.NewType);
        Entry.ReferenceGuid = Reference.Id;
        Entry.Name = Objective.Text;
        Entry.Source = Reference.MappinSource;
        Entry.Area = Reference.MappinArea;
        Entry.QuestGuid = Quest.Id;
        Entry.ObjectiveGuid = Objective.Id;
        Entry.DayPhase = MappinDayPhaseFromSource(uint8(Objective.DayPhase));
        Entry.bTimeSensitive = Objective.bIsTimeSensitive;
        Entry.bUseOwnLocation = Reference.bDisableGuidance;
        // Stored first and registered afterwards, so that the new ids land in the map's entry and
        // not in the local one.
        FObjectiveMappinEntry& Stored = Entries[Reference.Id] = std::move(Entry);
        RegisterEntry(Stored);
    }
}

void FObjectiveMappinRegistry::RegisterEntry(FObjectiveMappinEntry& Entry)
{
    const UMappinSource* Source = Entry.Source.Get();
    const auto Add = [&](int32 Index, const FVector& Location) {
        const FMappinInstanceId Id =
            Owner.AddQuestMappin(Entry.Type, Entry.bEnabled, Entry.ReferenceGuid, Index, Location, Entry.Name, Entry.Area.Get(), Entry.QuestGuid,
                                 Entry.ObjectiveGuid, Entry.DayPhase, Entry.bTimeSensitive, Entry.bUseOwnLocation);
        // An invalid id is not kept, so later removals and switches touch only pins the owner
        // really made.
        if (Id.IsValid())
        {
            Entry.Ids.push_back(Id);
        }
    };
    if (IsMovingMappinSource(Source))
    {
        // Tick comes through here again for the same entry, so the placement receives the ids
        // already held as well as the function that adds new ones.
        PlaceMovingSourcePins(Owner, Source, Entry.ReferenceGuid, Entry.Ids, Add);
    }
    else if (const auto* Placed = Cast<UStaticActorMappinSource>(Source))
    {
        // The cached location comes first because it needs no loaded actor. A placed source has a
        // single pin, at index 0.
        FVector Location = FVector::ZeroVector();
        if (const FQuestMappinCacheRow* Row = Owner.FindQuestMappinCacheRow(Entry.ReferenceGuid))
        {
            Location = Row->MappinLocation;
        }
        else if (const AActor* Actor = Placed->Actor.Get())
        {
            Location = Actor->GetActorLocation();
        }
        Add(0, Location);
    }
}

void FObjectiveMappinRegistry::Tick()
{
    for (auto& [ReferenceGuid, Entry] : Entries)
    {
        const UMappinSource* Source = Entry.Source.Get();
        // Only moving sources are registered again; a second pass over a placed source would
        // append to its id list once more.
        if (IsMovingMappinSource(Source))
        {
            RegisterEntry(Entry);
        }
    }
}

void FObjectiveMappinRegistry::ReapplySwitches(const FGuid& ObjectiveGuid)
{
    const auto References = ReferencesByObjective.find(ObjectiveGuid);
    if (References == ReferencesByObjective.end())
    {
        return;
    }
    for (const FGuid& ReferenceGuid : References->second)
    {
        const auto Found = Entries.find(ReferenceGuid);
        const std::optional<bool> Switch = Owner.FindQuestMappinEnabled(ReferenceGuid);
        // No stored switch leaves the authored flag in force, and an unchanged one is skipped so
        // that the owner is not called for nothing.
        if (Found == Entries.end() || !Switch || *Switch == Found->second.bEnabled)
        {
            continue;
        }
        Found->second.bEnabled = *Switch;
        for (const FMappinInstanceId Id : Found->second.Ids)
        {
            Owner.SetMappinInstanceEnabled(Id, *Switch);
        }
    }
}

const FObjectiveMappinEntry* FObjectiveMappinRegistry::FindEntry(const FGuid& ReferenceGuid) const
{
    // The pointer refers into the map and holds only until a Refresh removes the entry.
    const auto Found = Entries.find(ReferenceGuid);
    return Found == Entries.end() ? nullptr : &Found->second;
}
