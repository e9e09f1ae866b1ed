/*
 * Keeps the ids of awaited stubs in a pending and a resolved list and reports when one resolves,
 * one is lost or none is pending any more. RefreshPending builds the lists from community entries,
 * AddPendingStubs adds ids directly, and HandleStubEvent moves ids between the lists as the stub
 * system sends events. FReferenceStubResolutionWaiter starts such a wait from an actor reference.
 */
#include "Actors/StubResolutionWaiter.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "ActorStubSystemInterface.h"
#include "Actors/ActorReference.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "PopulationSystemInterface.h"

#include <algorithm>

namespace
{
template <typename TArray>
bool Contains(const TArray& Ids, uint32 Id)
{
    return std::find(Ids.begin(), Ids.end(), Id) != Ids.end();
}

// Rebuilds the array in its old order without the id, so an id listed twice is gone after one
// call.
template <typename TArray>
void RemoveId(TArray& Ids, uint32 Id)
{
    TArray Kept;
    for (uint32 Each : Ids)
    {
        if (Each != Id)
        {
            Kept.Add(Each);
        }
    }
    Ids = Kept;
}
} // namespace

FStubResolutionWaiter::FStubResolutionWaiter(UWorld* InWorld) : World(InWorld)
{
    if (World)
    {
        CommunitySystem = World->GetSubsystem<UCommunitySystemInterface>();
        StubSystem = World->GetSubsystem<UActorStubSystemInterface>();
        PopulationSystem = World->GetSubsystem<UPopulationSystemInterface>();
    }
}

FStubResolutionWaiter::~FStubResolutionWaiter()
{
    if (UActorStubSystemInterface* Stubs = StubSystem.Get(); Stubs && StubEventHandle.IsValid())
    {
        // The event holds a raw pointer to this waiter, so it has to be unbound before the waiter
        // goes away.
        Stubs->OnStubEvent.Remove(StubEventHandle);
    }
}

void FStubResolutionWaiter::RefreshPending()
{
    // Without entries the pending ids were added directly, and a rebuild would lose them. Once
    // there are entries, the lists come from those alone.
    if (Entries.IsEmpty() && !PendingStubIds.IsEmpty())
    {
        return;
    }
    PendingStubIds.Reset();
    ResolvedStubIds.Reset();
    UCommunitySystemInterface* Community = CommunitySystem.Get();
    const UActorStubSystemInterface* Stubs = StubSystem.Get();
    if (!Community)
    {
        return;
    }
    const UDataTable* PreviousTable = nullptr;
    uint32 CommunityId = 0;
    for (int32 Index = 0; Index < Entries.Num(); ++Index)
    {
        const FEntry Entry = Entries[Index];
        // The id is looked up again only when the table changes: entries from tables A, A, B need
        // two lookups, A, B, A three. CurrentDefinition must be set first, since the waiter passes
        // itself as the context of that lookup.
        if (Index == 0 || Entry.Table != PreviousTable)
        {
            PreviousTable = Entry.Table;
            CurrentDefinition = Entry.Table;
            CommunityId = Community->GetDataSourceId(*this);
        }
        if (CommunityId == 0)
        {
            continue;
        }
        // Returns 0 throughout so that no stub is skipped. Without a stub system each one counts
        // as pending.
        Community->ForEachStubOfEntry(CommunityId, Entry.RowName, [this, Stubs](UActorStub* Stub) -> uint8 {
            if (Stub)
            {
                const uint32 Id = Stub->GetStubId();
                (Stubs && Stubs->IsStubResolved(Id) ? ResolvedStubIds : PendingStubIds).Add(Id);
            }
            return 0;
        });
    }
    CurrentDefinition = nullptr;
}

void FStubResolutionWaiter::BindStubEvent()
{
    UActorStubSystemInterface* Stubs = StubSystem.Get();
    // A valid handle means the event is already bound; binding again would deliver each event
    // twice.
    if (!Stubs || StubEventHandle.IsValid())
    {
        return;
    }
    StubEventHandle = Stubs->OnStubEvent.AddRaw(this, &FStubResolutionWaiter::HandleStubEvent);
}

void FStubResolutionWaiter::BindResolveCallbacks(FStubCallback OnResolved, FStubCallback OnLost)
{
    // Stubs that are already resolved are only sorted into their list here; the callbacks report
    // later events.
    RefreshPending();
    OnStubResolved = std::move(OnResolved);
    OnStubLost = std::move(OnLost);
    BindStubEvent();
}

void FStubResolutionWaiter::CallOrBindOnResolved(FAllResolvedCallback Callback, bool bMarkStubs)
{
    RefreshPending();
    // With nothing pending, the callback runs inside this call, and no stub is marked and no event
    // bound. This includes the case where no stub was found at all.
    if (PendingStubIds.IsEmpty())
    {
        if (Callback)
        {
            Callback(GetResolvedStubIds());
        }
        return;
    }
    MarkStubs(bMarkStubs);
    OnWaitStarted();
    OnAllResolved = std::move(Callback);
    BindStubEvent();
}

void FStubResolutionWaiter::MarkStubs(bool bMark)
{
    if (!bMark)
    {
        return;
    }
    if (UPopulationSystemInterface* Population = PopulationSystem.Get())
    {
        for (const auto* List : {&ResolvedStubIds, &PendingStubIds})
        {
            for (uint32 Id : *List)
            {
                Population->SetStubStateFlag(Id, StubStateFlag_QuestWaiting);
            }
        }
    }
    bStubsMarked = true;
}

void FStubResolutionWaiter::AddPendingStubs(std::span<const uint32> Ids)
{
    const UActorStubSystemInterface* Stubs = StubSystem.Get();
    for (uint32 Id : Ids)
    {
        // Ids that are already resolved go into neither list, and an id that is already pending is
        // not added twice.
        if (!(Stubs && Stubs->IsStubResolved(Id)) && !Contains(PendingStubIds, Id))
        {
            PendingStubIds.Add(Id);
        }
    }
}

void FStubResolutionWaiter::HandleStubEvent(uint32 StubId, EActorStubEvent Event)
{
    if (Event == EActorStubEvent::Resolved && Contains(PendingStubIds, StubId))
    {
        RemoveId(PendingStubIds, StubId);
        ResolvedStubIds.Add(StubId);
        if (OnStubResolved)
        {
            // Runs before the check for an empty list, so a stub that this callback adds keeps the
            // wait open. It must not delete the waiter, whose members are read right after.
            OnStubResolved(StubId);
        }
        if (PendingStubIds.IsEmpty() && OnAllResolved)
        {
            // Called once: the callback may delete the waiter.
            FAllResolvedCallback Callback = std::move(OnAllResolved);
            // A moved-from callback is not guaranteed to be empty, so it is cleared explicitly to
            // keep a later event from calling it again.
            OnAllResolved = nullptr;
            Callback(GetResolvedStubIds());
        }
    }
    else if (Event == EActorStubEvent::Lost && Contains(ResolvedStubIds, StubId))
    {
        // A lost stub has to resolve again before the wait can end. With 7 resolved and 9 pending,
        // losing 7 leaves 9 and 7 pending.
        RemoveId(ResolvedStubIds, StubId);
        PendingStubIds.Add(StubId);
        if (OnStubLost)
        {
            OnStubLost(StubId);
        }
    }
}

void FReferenceStubResolutionWaiter::StartFromReference(FAllResolvedCallback Callback)
{
    UActorReferenceType* Ref = Reference.Get();
    if (!Ref || !Ref->IsValid())
    {
        // The callback is dropped without a call when there is no usable reference.
        return;
    }
    if (const auto* StubRef = Cast<UBaseStubReference>(Ref))
    {
        StubRef->ForEachCommunityEntry([this](const UDataTable* Table, FName Row) -> uint8 {
            AddEntry(Table, Row);
            return 0;
        });
        CallOrBindOnResolved(std::move(Callback), false);
        return;
    }
    // Other reference types are resolved once, on the spot, without waiting for stubs that appear
    // later.
    FActorReference Holder;
    Holder.ReferenceType = Ref;
    const FActorReferenceResolveContext Context(World, Holder);
    TInlineArray<uint32, 16> Ids;
    Context.ResolveActors([&Ids](AActor* Actor) -> uint8 {
        const auto* Component = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
        const UActorStub* Stub = Component ? Component->GetStub() : nullptr;
        // An id of 0 is treated as no stub.
        if (Stub && Stub->GetStubId() != 0)
        {
            Ids.Add(Stub->GetStubId());
        }
        return 0;
    });
    if (!Ids.IsEmpty() && Callback)
    {
        // The span points into a local array, so the callback must copy ids it wants to keep.
        Callback(std::span<const uint32>(Ids.begin(), Ids.end()));
    }
}
