#pragma once
// Waits until the NPC stubs of community entries are resolved. A quest node, condition or the community code
// makes one per use for a world, adds the (table, row) entries it acts on, and is called back: once when every
// stub is resolved (CallOrBindOnResolved), or per stub that resolves or is lost (BindResolveCallbacks). The
// waiter is the community service's resolve context while it walks its entries.
//
// Game thread only. The owner deletes the waiter to stop waiting; its binding on the stub event goes with it.
#include "CommunitySystemInterface.h"
#include "Core/Delegate.h"
#include "Core/InlineArray.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"
#include "PopulationSystemInterface.h"

#include <functional>
#include <span>

class UActorReferenceType;
class UActorStubSystemInterface;
class UDataTable;
class UPopulationSystemInterface;
class UWorld;
enum class EActorStubEvent : uint8;

// A community entry whose stubs a waiter waits for.
struct FStubWaiterEntry
{
    const UDataTable* Table = nullptr;
    FName RowName;
};

class FStubResolutionWaiter : public ICommunityResolveContext
{
public:
    using FAllResolvedCallback = std::function<void(std::span<const uint32> /*ResolvedStubIds*/)>;
    using FStubCallback = std::function<void(uint32 /*StubId*/)>;

    using FEntry = FStubWaiterEntry;

    // Takes the world's community, actor-stub and population services (any may be missing: nothing resolves).
    explicit FStubResolutionWaiter(UWorld* World);
    ~FStubResolutionWaiter() override;
    FStubResolutionWaiter(const FStubResolutionWaiter&) = delete;
    FStubResolutionWaiter& operator=(const FStubResolutionWaiter&) = delete;

    // The community service's questions while the entries are walked.
    const UDataTable* GetCommunityDefinition() const override { return CurrentDefinition; }
    const FActorStubFilter* GetStubFilter() const override { return nullptr; }
    UCommunitySystemInterface* GetCommunitySystem() const override { return CommunitySystem.Get(); }
    UObject* GetResolveOwner() const override { return nullptr; }

    void AddEntry(const UDataTable* Table, FName RowName) { Entries.Add(FEntry{Table, RowName}); }

    // Sorts the stubs of the entries into pending and resolved anew. Without entries, stubs added through
    // AddPendingStubs are kept.
    void RefreshPending();
    // Refreshes, keeps the two callbacks and listens to the stub event.
    void BindResolveCallbacks(FStubCallback OnResolved, FStubCallback OnLost);
    // Refreshes; with nothing pending calls Callback at once with the resolved stubs and binds nothing. Otherwise
    // marks the stubs when asked, starts waiting and calls Callback when the last pending stub resolves.
    void CallOrBindOnResolved(FAllResolvedCallback Callback, bool bMarkStubs);
    // Sets the quest-waiting state flag on the records of the resolved, then the pending stubs.
    void MarkStubs(bool bMark);
    // Appends the identifiers that are neither resolved nor pending yet.
    void AddPendingStubs(std::span<const uint32> Ids);

    // What the stub event does to the lists: a pending stub that resolves moves to the resolved list (the
    // per-stub callback runs, and the all-resolved one once nothing is pending); a resolved stub that is lost
    // moves back to pending.
    void HandleStubEvent(uint32 StubId, EActorStubEvent Event);

    std::span<const uint32> GetPendingStubIds() const { return {PendingStubIds.begin(), PendingStubIds.end()}; }
    std::span<const uint32> GetResolvedStubIds() const { return {ResolvedStubIds.begin(), ResolvedStubIds.end()}; }
    std::span<const FEntry> GetEntries() const { return {Entries.begin(), Entries.end()}; }
    bool AreStubsMarked() const { return bStubsMarked; }
    bool IsBoundToStubEvent() const { return StubEventHandle.IsValid(); }

protected:
    // Runs when the waiter starts waiting for pending stubs.
    virtual void OnWaitStarted() {}

    UWorld* World = nullptr;

private:
    void BindStubEvent();

    TWeakObjectPtr<UCommunitySystemInterface> CommunitySystem;
    TWeakObjectPtr<UActorStubSystemInterface> StubSystem;
    TWeakObjectPtr<UPopulationSystemInterface> PopulationSystem;
    FAllResolvedCallback OnAllResolved;
    FStubCallback OnStubResolved;
    FStubCallback OnStubLost;
    // Inline rooms, not limits: longer lists move to the heap.
    TInlineArray<FEntry, 8> Entries;
    const UDataTable* CurrentDefinition = nullptr;
    TInlineArray<uint32, 16> PendingStubIds;
    TInlineArray<uint32, 16> ResolvedStubIds;
    FDelegateHandle StubEventHandle;
    bool bStubsMarked = false;
};

// A waiter that starts from an actor reference that its owner holds.
class FReferenceStubResolutionWaiter : public FStubResolutionWaiter
{
public:
    FReferenceStubResolutionWaiter(UWorld* InWorld, UActorReferenceType* InReference) : FStubResolutionWaiter(InWorld), Reference(InReference) {}

    // Community references wait for their entries' stubs (unmarked). Every other kind calls Callback at once
    // with the stubs of the live actors it resolves to, or not at all when there are none.
    void StartFromReference(FAllResolvedCallback Callback);

    TWeakObjectPtr<UActorReferenceType> Reference;
};
