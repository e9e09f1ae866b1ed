#pragma once
// Waits until the stubs of community entries (or of given ids) have their pawns. A quest node or a dialogue makes
// one for its world, fills Entries (or adds ids), calls Wait and is called back once each time the last waiting
// stub spawns; a watched stub that despawns waits again, unless it died or left the population.
//
//   idle --Wait (something to wait for)--> waiting --last waiting stub spawns--> complete (callback, once)
//     ^                                        ^                                     |
//     +------------------ Stop ----------------+---- a spawned stub despawns --------+
//
// The watcher is the community service's resolve context while it looks its sources' ids up. Game thread only;
// the owner destroys it to stop (the destructor runs Stop).
#include "CommunitySystemInterface.h"
#include "Core/Delegate.h"
#include "Core/InlineArray.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"
#include "PopulationTypes.h"

#include <functional>
#include <span>

class APawn;
class UActorStubSystemInterface;
class UObject;
class UPopulationSystemInterface;
class UWorld;

// A community entry whose members are watched: its data source (a community table, an area...) and row.
struct FStubWatchEntry
{
    UObject* Source = nullptr;
    FName RowName;
};

class FStubSpawnWatcher : public ICommunityResolveContext
{
public:
    using FAllSpawnedCallback = std::function<void(std::span<const uint32> /*SpawnedIds*/)>;
    using FStubSpawnedCallback = std::function<void(uint32 /*StubId*/, APawn*)>;
    using FStubDespawnedCallback = std::function<void(uint32 /*StubId*/)>;

    // Takes the world's community, population and actor-stub services (any may be missing: nothing is watched).
    explicit FStubSpawnWatcher(UWorld* World);
    ~FStubSpawnWatcher() override;
    FStubSpawnWatcher(const FStubSpawnWatcher&) = delete;
    FStubSpawnWatcher& operator=(const FStubSpawnWatcher&) = delete;

    // The community service's questions while a source's id is looked up.
    const UObject* GetCommunityDefinition() const override { return CurrentSource; }
    const FActorStubFilter* GetStubFilter() const override { return nullptr; }
    UCommunitySystemInterface* GetCommunitySystem() const override { return CommunitySystem.Get(); }
    UObject* GetResolveOwner() const override { return nullptr; }

    // Appends each id in order that has no pawn and is not waited for already.
    void AddWaitIds(std::span<const uint32> Ids);
    // Sorts the watched stubs into waiting and spawned. With nothing to wait for, calls Callback at once with the
    // spawned ids and subscribes nothing. Otherwise flags the stubs to stay spawned when asked, parks the waiting
    // ones (nothing here) and listens to the population's spawn events.
    void Wait(FAllSpawnedCallback Callback, bool bFlagStubs);
    // Unsubscribes, releases the parked stubs, clears the keep-spawned flags it set and forgets the ids and the
    // callbacks of the wait; Entries and OnStubDespawned stay.
    void Stop();
    // What a spawn event does to the lists (public for the population's flush and for tests).
    void HandleSpawnEvent(ESpawnEventType Type, uint32 StubId);

    std::span<const uint32> GetWaitingIds() const { return {WaitingIds.begin(), WaitingIds.end()}; }
    std::span<const uint32> GetSpawnedIds() const { return {SpawnedIds.begin(), SpawnedIds.end()}; }
    bool IsSubscribed() const { return SpawnEventHandle.IsValid(); }
    bool AreStubsFlagged() const { return bStubsFlagged; }

    // Filled by the user before Wait or Start. Inline room, not a limit.
    TInlineArray<FStubWatchEntry, 8> Entries;
    // Called when a watched stub gets its pawn, and when it loses it.
    FStubSpawnedCallback OnStubSpawned;
    FStubDespawnedCallback OnStubDespawned;

protected:
    // Run by Wait once there are stubs to wait for, and by Stop; nothing here.
    virtual void ParkWaitingStubs() {}
    virtual void ReleaseParkedStubs() {}
    // The source's community id through this watcher as resolve context; 0 when it is not registered.
    uint32 LookUpCommunityId(UObject* Source);
    // Sets or clears the keep-spawned flag on the spawned, then the waiting stubs the stub service finds.
    void FlagStubs(bool bSet);

    TWeakObjectPtr<UCommunitySystemInterface> CommunitySystem;
    TWeakObjectPtr<UPopulationSystemInterface> PopulationSystem;
    TWeakObjectPtr<UActorStubSystemInterface> StubSystem;
    UObject* CurrentSource = nullptr;
    TInlineArray<uint32, 16> WaitingIds;
    TInlineArray<uint32, 16> SpawnedIds;

private:
    void CollectMembers();

    FAllSpawnedCallback OnAllSpawned;
    FDelegateHandle SpawnEventHandle;
    bool bStubsFlagged = false;
    // The callback ran for the current completion; a despawn that makes the watcher wait again re-arms it.
    bool bCompletionReported = false;
};
