// The spawn watcher, the spawn-and-wait utility and the despawn watcher.
#include "StubSpawnWatcher.h"
#include "SpawnAndWaitUtility.h"
#include "StubDespawnWatcher.h"
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "Activators/Community_SinleEntry_FirstPhase_PhaseActivator.h"
#include "Actors/SpawnPoint.h"
#include "CommunityDataSource.h"
#include "Content/DataTable.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "PopulationSystemInterface.h"
#include "PopulationTags.h"

#include <algorithm>

namespace
{
// Removes every occurrence, moving the last id into each freed place; answers how many went.
int32 RemoveWatchedId(TInlineArray<uint32, 16>& Ids, uint32 Id)
{
    int32 Removed = 0;
    // Index stays put after a removal, because the id moved into the place needs checking too.
    // Removing 7 from 7, 5, 7 leaves 7, 5 and then 5, and answers 2.
    for (int32 Index = 0; Index < Ids.Num();)
    {
        if (Ids[Index] == Id)
        {
            // The last id takes the freed place.
            Ids[Index] = Ids[Ids.Num() - 1];
            TInlineArray<uint32, 16> Shorter;
            for (int32 Kept = 0; Kept < Ids.Num() - 1; ++Kept)
                Shorter.Add(Ids[Kept]);
            Ids = Shorter;
            ++Removed;
        }
        else
        {
            ++Index;
        }
    }
    return Removed;
}

bool ContainsWatchedId(const TInlineArray<uint32, 16>& Ids, uint32 Id) { return std::find(Ids.begin(), Ids.end(), Id) != Ids.end(); }

template <typename TWorldSubsystem>
TWorldSubsystem* WatcherService(UWorld* World)
{
    return World ? World->GetSubsystem<TWorldSubsystem>() : nullptr;
}
} // namespace

// --- spawn watcher ---

FStubSpawnWatcher::FStubSpawnWatcher(UWorld* World)
    : CommunitySystem(WatcherService<UCommunitySystemInterface>(World)), PopulationSystem(WatcherService<UPopulationSystemInterface>(World)),
      StubSystem(WatcherService<UActorStubSystemInterface>(World))
{
}

// The spawn handler is bound to a raw pointer to this watcher, so it must be unregistered before
// the object goes.
FStubSpawnWatcher::~FStubSpawnWatcher() { Stop(); }

// The watcher passes itself to the community system, with CurrentSource holding the object the
// question is about, so that field must be set before the call. The methods that look ids up in a
// loop clear it when they finish. Callers take 0 as no community, which is also the answer without
// a community system.
uint32 FStubSpawnWatcher::LookUpCommunityId(UObject* Source)
{
    UCommunitySystemInterface* Community = CommunitySystem.Get();
    CurrentSource = Source;
    return Community ? Community->GetDataSourceId(*this) : 0;
}

// Takes only ids whose stub has no pawn yet, each once; an id that already has a pawn is dropped,
// not counted as spawned. Without a population system no pawn can be found, so the ids all count
// as waiting.
void FStubSpawnWatcher::AddWaitIds(std::span<const uint32> Ids)
{
    const UPopulationSystemInterface* Population = PopulationSystem.Get();
    for (uint32 Id : Ids)
    {
        if (!(Population && Population->GetStubPawn(Id)) && !ContainsWatchedId(WaitingIds, Id))
        {
            WaitingIds.Add(Id);
        }
    }
}

void FStubSpawnWatcher::CollectMembers()
{
    // Without entries, the ids from AddWaitIds are the whole watch list and must survive. With
    // entries, both lists are rebuilt from the community and ids added by hand are lost.
    if (Entries.IsEmpty() && !WaitingIds.IsEmpty())
    {
        return;
    }
    WaitingIds.Reset();
    SpawnedIds.Reset();
    UCommunitySystemInterface* Community = CommunitySystem.Get();
    const UObject* PreviousSource = nullptr;
    uint32 CommunityId = 0;
    for (const FStubWatchEntry& Entry : Entries)
    {
        if (!Entry.Source || Entry.RowName.IsNone() || !Community)
        {
            continue;
        }
        // Runs of one source ask once.
        if (Entry.Source != PreviousSource)
        {
            // Entries from sources A, A, B cost two lookups, but A, B, A cost three, as only the
            // previous source is remembered.
            CommunityId = LookUpCommunityId(Entry.Source);
            PreviousSource = Entry.Source;
        }
        if (CommunityId == 0)
        {
            continue;
        }
        Community->ForEachStubOfEntry(CommunityId, Entry.RowName, [this](UActorStub* Stub) -> uint8 {
            if (Stub)
            {
                (Stub->GetPawn() ? SpawnedIds : WaitingIds).Add(Stub->GetStubId());
            }
            return 0;
        });
    }
    CurrentSource = nullptr;
}

// Covers both lists, so that a stub flagged while waiting is still found for unflagging after it
// has moved to the spawned ones.
void FStubSpawnWatcher::FlagStubs(bool bSet)
{
    const UActorStubSystemInterface* Stubs = StubSystem.Get();
    if (!Stubs)
    {
        return;
    }
    for (const auto* List : {&SpawnedIds, &WaitingIds})
    {
        for (uint32 Id : *List)
        {
            if (UActorStub* Stub = Stubs->FindStubById(Id))
            {
                Stub->SetActorStubFlags(bSet, StubStateFlag_QuestWaiting);
            }
        }
    }
}

// Collects the members and, if none is waiting, calls back at once from inside this call, leaving
// no flags, parked stubs or subscription behind. That includes a watcher with nothing to watch,
// which completes with an empty list. Otherwise the callback is stored and HandleSpawnEvent
// reports later.
void FStubSpawnWatcher::Wait(FAllSpawnedCallback Callback, bool bFlagStubs)
{
    CollectMembers();
    if (WaitingIds.IsEmpty())
    {
        if (Callback)
        {
            Callback(GetSpawnedIds());
        }
        return;
    }
    if (bFlagStubs)
    {
        FlagStubs(true);
        bStubsFlagged = true;
    }
    ParkWaitingStubs();
    OnAllSpawned = std::move(Callback);
    bCompletionReported = false;
    UPopulationSystemInterface* Population = PopulationSystem.Get();
    // A further Wait replaces the callback but keeps the existing subscription, so an event is not
    // handled twice.
    if (Population && !SpawnEventHandle.IsValid())
    {
        SpawnEventHandle = Population->AddSpawnEventHandler(
            [this](UPopulationSystemInterface::FOnSpawnEvent& Event) { return Event.AddRaw(this, &FStubSpawnWatcher::HandleSpawnEvent); });
    }
}

void FStubSpawnWatcher::HandleSpawnEvent(ESpawnEventType Type, uint32 StubId)
{
    UPopulationSystemInterface* Population = PopulationSystem.Get();
    if (Type == ESpawnEventType::Spawn)
    {
        // Events of stubs that are not watched remove nothing here and change neither list.
        if (RemoveWatchedId(WaitingIds, StubId) == 1)
        {
            SpawnedIds.Add(StubId);
            if (OnStubSpawned)
            {
                OnStubSpawned(StubId, Population ? Population->GetStubPawn(StubId) : nullptr);
            }
        }
    }
    else if (RemoveWatchedId(SpawnedIds, StubId) == 1)
    {
        const UActorStub* Stub = Population ? Population->FindStub(StubId) : nullptr;
        // A stub that died or left the population is not waited for again.
        if (Stub && !Stub->Flags.Has(EActorStubFlag::Dead))
        {
            // Going back to waiting rearms the report. If stubs 1 and 2 have spawned and been
            // reported, losing 2 and getting it back reports a second time.
            WaitingIds.Add(StubId);
            bCompletionReported = false;
        }
        if (OnStubDespawned)
        {
            OnStubDespawned(StubId);
        }
    }
    // Once per completion: a quest node or a scene start-up must not complete twice.
    if (WaitingIds.IsEmpty() && OnAllSpawned && !bCompletionReported)
    {
        // Set before the call, so that a spawn event raised from inside the callback does not
        // report the same completion again.
        bCompletionReported = true;
        // A copy of the callback: it may stop or destroy the watcher.
        const FAllSpawnedCallback Callback = OnAllSpawned;
        // Has to stay the last statement, because the watcher may no longer exist when the
        // callback returns.
        Callback(GetSpawnedIds());
    }
}

// Ends the watch and returns to an empty state. Unsubscribing comes first, so that events caused
// by releasing stubs no longer reach the handler. The id lists are cleared only after FlagStubs,
// which finds its stubs through them.
void FStubSpawnWatcher::Stop()
{
    if (SpawnEventHandle.IsValid())
    {
        if (UPopulationSystemInterface* Population = PopulationSystem.Get())
        {
            Population->RemoveSpawnEventHandler(SpawnEventHandle);
        }
        SpawnEventHandle = FDelegateHandle();
    }
    ReleaseParkedStubs();
    if (bStubsFlagged)
    {
        FlagStubs(false);
    }
    WaitingIds.Reset();
    SpawnedIds.Reset();
    OnAllSpawned = nullptr;
    OnStubSpawned = nullptr;
    bCompletionReported = false;
}

// --- spawn and wait ---

FSpawnAndWaitUtility::FSpawnAndWaitUtility(UWorld* World) : FStubSpawnWatcher(World) {}

// The base's destructor cannot reach this class's release of the parked stubs.
FSpawnAndWaitUtility::~FSpawnAndWaitUtility() { Stop(); }

// Registers sources the community system does not know, activates entries that are not active yet,
// and then waits with flagging and parking. Only entries activated here go into ActivatedEntries,
// so a later deactivation leaves alone those that were already running. The transform is used only
// if a temporary spawn point is needed.
void FSpawnAndWaitUtility::Start(FAllSpawnedCallback Callback, const FTransform& Transform)
{
    SpawnTransform = Transform;
    UCommunitySystemInterface* Community = CommunitySystem.Get();
    if (Community)
    {
        // Comes before the loop, whose IsEntryActive answers decide which entries are activated
        // here.
        Community->ProcessPendingActivations();
        auto* Activator = NewObject<UCommunity_SinleEntry_FirstPhase_PhaseActivator>(Community);
        Activator->Mode = ECommunityEntryOperation::Activate;
        const UObject* PreviousSource = nullptr;
        uint32 CommunityId = 0;
        for (const FStubWatchEntry& Entry : Entries)
        {
            if (!Entry.Source || Entry.RowName.IsNone())
            {
                continue;
            }
            if (Entry.Source != PreviousSource)
            {
                PreviousSource = Entry.Source;
                CommunityId = LookUpCommunityId(Entry.Source);
                // A known source keeps its id and is not noted in RegisteredCommunities. One that
                // is neither a data source nor a table stays at 0, and its entries are skipped.
                if (CommunityId == 0)
                {
                    if (auto* Source = dynamic_cast<ICommunityDataSource*>(Entry.Source))
                    {
                        CommunityId = Community->RegisterDataSource(*Source);
                    }
                    else if (auto* Table = Cast<UDataTable>(Entry.Source))
                    {
                        FCommunityTableSource TableSource(Table);
                        CommunityId = Community->RegisterDataSource(TableSource);
                    }
                    if (CommunityId != 0)
                    {
                        RegisteredCommunities.Add(int32(CommunityId));
                    }
                }
            }
            if (CommunityId == 0 || Community->IsEntryActive(CommunityId, Entry.RowName))
            {
                continue;
            }
            Activator->EntryName = Entry.RowName;
            FCommunityActivationReport Report;
            FCommunityActivationParams Params;
            Params.CommunityId = CommunityId;
            Params.Activator = Activator;
            Params.Report = &Report;
            Community->ApplyActivation(Params);
            ActivatedEntries.Add(Entry);
        }
    }
    CurrentSource = nullptr;
    // Reached without a community system too: if entries are set, no members are found then and
    // the callback runs at once.
    Wait(std::move(Callback), true);
}

// Gives waiting stubs without a usable place a shared temporary spawn point. Wait calls this after
// collecting the ids, and ReleaseParkedStubs undoes it.
void FSpawnAndWaitUtility::ParkWaitingStubs()
{
    UCommunitySystemInterface* Community = CommunitySystem.Get();
    const UActorStubSystemInterface* Stubs = StubSystem.Get();
    if (!Community || !Stubs)
    {
        return;
    }
    for (uint32 Id : WaitingIds)
    {
        UActorStub* Stub = Stubs->FindStubById(Id);
        if (!Stub)
        {
            continue;
        }
        // A queued stub gets its assignment updated first, because the result decides in the next
        // check whether it needs parking at all.
        if (Stub->Flags.Has(EActorStubFlag::Queued))
        {
            Community->UpdateCommunityAssignment(*Stub);
        }
        if (Stub->IsReady() && Stub->IsAssignmentResolved())
        {
            continue;
        }
        // Created for the first stub that needs it and reused for the rest. If spawning the point
        // fails, that stub is skipped and the next one tries again.
        if (!TemporarySpawnPoint.IsValid())
        {
            UWorld* World = Community->GetWorld();
            auto* Point = World ? World->SpawnActor<ASpawnPoint>(nullptr, SpawnTransform) : nullptr;
            if (!Point)
            {
                continue;
            }
            Point->CommunityTags.AddTag(TAG_Internal_FSpawnAndWaitUtility);
            Community->RegisterSpawnPoint(Point);
            TemporarySpawnPoint = Point;
        }
        // The two last arguments are opposites: a ready stub passes false and true, one that is
        // not ready passes true and false. Only successful assignments are noted, so the release
        // does not touch other stubs.
        const bool bReady = Stub->IsReady();
        if (Community->AssignStubToObject(*Stub, *TemporarySpawnPoint.Get(), !bReady, bReady))
        {
            ParkedIds.Add(Id);
        }
    }
}

// Stubs give up their assignment and ask for a new one before the point they were parked on is
// destroyed. Stubs that are gone or have no resolved assignment are passed over. With no parked
// ids and no point it does nothing, so repeated calls are fine.
void FSpawnAndWaitUtility::ReleaseParkedStubs()
{
    UCommunitySystemInterface* Community = CommunitySystem.Get();
    const UActorStubSystemInterface* Stubs = StubSystem.Get();
    for (uint32 Id : ParkedIds)
    {
        UActorStub* Stub = Stubs ? Stubs->FindStubById(Id) : nullptr;
        if (Stub && Stub->IsAssignmentResolved())
        {
            Stub->ReleaseAssignment();
            if (Community)
            {
                Community->RequestAssignmentUpdate(*Stub);
            }
        }
    }
    ParkedIds.Reset();
    if (ASpawnPoint* Point = TemporarySpawnPoint.Get())
    {
        // Unregisters itself as it ends play.
        Point->Destroy();
    }
    TemporarySpawnPoint = nullptr;
}

// Applies one operation to the entries that Start activated. Ids are looked up afresh, and a
// source that has become unknown is skipped, not registered again. Unlike in Start, the activation
// is marked with bNoSave.
void FSpawnAndWaitUtility::ApplyToActivatedEntries(ECommunityEntryOperation Mode)
{
    UCommunitySystemInterface* Community = CommunitySystem.Get();
    if (!Community || ActivatedEntries.IsEmpty())
    {
        return;
    }
    auto* Activator = NewObject<UCommunity_SinleEntry_FirstPhase_PhaseActivator>(Community);
    Activator->Mode = Mode;
    for (const FStubWatchEntry& Entry : ActivatedEntries)
    {
        const uint32 CommunityId = LookUpCommunityId(Entry.Source);
        if (CommunityId == 0)
        {
            continue;
        }
        Activator->EntryName = Entry.RowName;
        FCommunityActivationReport Report;
        FCommunityActivationParams Params;
        Params.CommunityId = CommunityId;
        Params.bNoSave = true;
        Params.Activator = Activator;
        Params.Report = &Report;
        Community->ApplyActivation(Params);
    }
    CurrentSource = nullptr;
}

// Empties the list afterwards, so a second call does nothing and ReactivateWithTeleport has
// nothing left to act on. ReactivateWithTeleport itself keeps the list and can be repeated.
void FSpawnAndWaitUtility::DeactivateActivatedEntries()
{
    ApplyToActivatedEntries(ECommunityEntryOperation::Deactivate);
    ActivatedEntries.Reset();
}

void FSpawnAndWaitUtility::ReactivateWithTeleport() { ApplyToActivatedEntries(ECommunityEntryOperation::ActivateWithTeleport); }

// --- despawn watcher ---

FStubDespawnWatcher::FStubDespawnWatcher(UWorld* World) : PopulationSystem(WatcherService<UPopulationSystemInterface>(World)) {}

// The raw binding must not outlive the watcher; if the population system went first, there is
// nothing to unregister from.
FStubDespawnWatcher::~FStubDespawnWatcher()
{
    if (UPopulationSystemInterface* Population = PopulationSystem.Get(); Population && SpawnEventHandle.IsValid())
    {
        Population->RemoveSpawnEventHandler(SpawnEventHandle);
    }
}

// The counterpart of AddWaitIds: takes only ids whose stub has a pawn now, each once, and none at
// all without a population system.
void FStubDespawnWatcher::AddPresentIds(std::span<const uint32> Ids)
{
    const UPopulationSystemInterface* Population = PopulationSystem.Get();
    for (uint32 Id : Ids)
    {
        if (Population && Population->GetStubPawn(Id) && !ContainsWatchedId(PresentIds, Id))
        {
            PresentIds.Add(Id);
        }
    }
}

// Does not call back itself, unlike Wait: completion is checked only in HandleSpawnEvent.
void FStubDespawnWatcher::Watch(FAllDespawnedCallback Callback)
{
    OnAllDespawned = std::move(Callback);
    bCompletionReported = false;
    UPopulationSystemInterface* Population = PopulationSystem.Get();
    if (Population && !SpawnEventHandle.IsValid())
    {
        SpawnEventHandle = Population->AddSpawnEventHandler(
            [this](UPopulationSystemInterface::FOnSpawnEvent& Event) { return Event.AddRaw(this, &FStubDespawnWatcher::HandleSpawnEvent); });
    }
}

// Moves watched ids between the two lists and reports when none is present. With 1 and 2 present,
// despawning both reports 1 and 2 as absent; if 1 returns before 2 has gone, it has to leave again
// first.
void FStubDespawnWatcher::HandleSpawnEvent(ESpawnEventType Type, uint32 StubId)
{
    if (Type == ESpawnEventType::Spawn)
    {
        if (RemoveWatchedId(AbsentIds, StubId) == 1)
        {
            PresentIds.Add(StubId);
            bCompletionReported = false;
        }
    }
    else if (RemoveWatchedId(PresentIds, StubId) == 1)
    {
        AbsentIds.Add(StubId);
    }
    if (PresentIds.IsEmpty() && OnAllDespawned && !bCompletionReported)
    {
        // The flag precedes the call because the callback may start a new Watch, which clears it;
        // setting it afterwards would suppress that watch's report.
        bCompletionReported = true;
        const FAllDespawnedCallback Callback = OnAllDespawned;
        Callback(GetAbsentIds());
    }
}
