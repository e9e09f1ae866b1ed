/*
 * Matches one actor against an actor reference, and keeps two id lists, spawned and unspawned, for
 * the stubs behind a set of community entries. The observer is filled through AddEntries and then
 * bound: Bind takes a snapshot with Refresh and subscribes to the population service, after which
 * an accepted spawn event moves an id between the lists and calls back. Both services are
 * null-tested at each use, so without a world the lists stay empty.
 */
#include "Conditions/QuestConditionFilters.h"
#include "ActorStub.h"
#include "CommunityEntry.h"
#include "CommunitySystemInterface.h"
#include "Conditions/QuestStubSetObserver.h"
#include "Content/DataTable.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/AbstractStruct.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_STRUCT(FQuestConditionActorFilter, "VantrelQuest")
QS_IMPLEMENT_ABSTRACT_STRUCT(FQuestConditionItemFilter, "VantrelQuest")
QS_IMPLEMENT_STRUCT(FQuestConditionActorFilter_ActorReference, "VantrelQuest", [](auto& S) { QS_PROPERTY(S, ActorReference); })
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestConditionActorFilterType, "VantrelQuest")
QS_IMPLEMENT_CLASS(UQuestConditionActorFilterType_ActorReference, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, ActorReference); })

EQuestConditionFilterResult MatchActorReference(const FActorReference& Reference, const AActor* Actor)
{
    if (!Actor)
    {
        return EQuestConditionFilterResult::Rejected;
    }
    bool bFound = false;
    // The visitor answers 1 on a match to end the walk. If the walk went on, the next candidate
    // would overwrite bFound and lose the match.
    FActorReferenceResolveContext(Actor->GetWorld(), Reference).ResolveActors([&](AActor* Candidate) -> uint8 {
        bFound = Candidate == Actor;
        return bFound ? 1 : 0;
    });
    return bFound ? EQuestConditionFilterResult::Accepted : EQuestConditionFilterResult::Rejected;
}

FQuestStubSetObserver::FQuestStubSetObserver(UWorld* World)
    : Communities(World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr),
      Population(World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr)
{
}

// The handler registered in Bind captures this, so it has to be removed before the observer's
// memory goes.
FQuestStubSetObserver::~FQuestStubSetObserver()
{
    if (UPopulationSystemInterface* Service = Population.Get(); Service && SpawnEventHandle.IsValid())
    {
        Service->RemoveSpawnEventHandler(SpawnEventHandle);
    }
}

// Entries accumulate over calls. They have to be present before Bind, which does not subscribe
// while the list is empty. A reference of another type adds nothing.
void FQuestStubSetObserver::AddEntries(const FActorReference& Reference)
{
    if (const auto* Stubs = Cast<UBaseStubReference>(Reference.ReferenceType))
    {
        Stubs->ForEachCommunityEntry([this](const UDataTable* Table, FName Row) -> uint8 {
            Entries.emplace_back(Table, Row);
            return 0;
        });
    }
}

void FQuestStubSetObserver::Refresh()
{
    SpawnedIds.clear();
    UnspawnedIds.clear();
    UCommunitySystemInterface* Service = Communities.Get();
    if (!Service)
    {
        return;
    }
    const UDataTable* LastTable = nullptr;
    uint32 CommunityId = 0;
    for (const auto& [Table, Row] : Entries)
    {
        // Consecutive rows of one table share its community.
        if (Table != LastTable || CommunityId == 0)
        {
            // An id of 0 counts as not found, so the lookup is repeated for the next row even when
            // the table is the same.
            CommunityId = Service->GetDataSourceId(Table);
            LastTable = Table;
        }
        Service->ForEachStubOfEntry(CommunityId, Row, [this](UActorStub* Stub) -> uint8 {
            if (Stub)
            {
                (Stub->GetPawn() ? SpawnedIds : UnspawnedIds).push_back(Stub->Id);
            }
            return 0;
        });
    }
}

// Stubs already spawned at this point land in SpawnedIds without a callback. A second call
// refreshes the lists and swaps the callbacks but keeps the one subscription.
void FQuestStubSetObserver::Bind(FCallback InSpawned, FCallback InDespawned)
{
    Refresh();
    Spawned = std::move(InSpawned);
    Despawned = std::move(InDespawned);
    UPopulationSystemInterface* Service = Population.Get();
    if (Service && !SpawnEventHandle.IsValid() && !Entries.empty())
    {
        SpawnEventHandle = Service->AddSpawnEventHandler([this](UPopulationSystemInterface::FOnSpawnEvent& Event) {
            return Event.AddLambda([this](ESpawnEventType Type, uint32 StubId) { HandleSpawnEvent(Type == ESpawnEventType::Spawn, StubId); });
        });
    }
}

// Needed for stubs that appeared after Refresh and are in neither list. Table and row must both
// match, because row names can repeat across tables.
bool FQuestStubSetObserver::IsStubOfEntries(uint32 StubId) const
{
    const UPopulationSystemInterface* Service = Population.Get();
    const UActorStub* Stub = Service ? Service->FindStub(StubId) : nullptr;
    const FCommunityEntry* Entry = Stub ? Stub->EntryRecord : nullptr;
    return Entry && std::any_of(Entries.begin(), Entries.end(), [Entry](const auto& Pair) { return Pair.first == Entry->Table && Pair.second == Entry->RowName; });
}

// Stub 7 in UnspawnedIds moves to SpawnedIds on its spawn event; a second spawn event finds it
// there and returns without a callback.
void FQuestStubSetObserver::HandleSpawnEvent(bool bSpawned, uint32 StubId)
{
    std::vector<uint32>& From = bSpawned ? UnspawnedIds : SpawnedIds;
    std::vector<uint32>& To = bSpawned ? SpawnedIds : UnspawnedIds;
    if (std::find(To.begin(), To.end(), StubId) != To.end())
    {
        return;
    }
    if (const auto Found = std::find(From.begin(), From.end(), StubId); Found != From.end())
    {
        From.erase(Found);
    }
    else if (!IsStubOfEntries(StubId))
    {
        return;
    }
    // The lists are updated before the callback, so code it runs sees the new state.
    To.push_back(StubId);
    const FCallback& Callback = bSpawned ? Spawned : Despawned;
    if (Callback)
    {
        const UPopulationSystemInterface* Service = Population.Get();
        Callback(StubId, Service ? Service->GetStubPawn(StubId) : nullptr);
    }
}
