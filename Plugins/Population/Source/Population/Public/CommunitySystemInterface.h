#pragma once
// The world's community service: the NPCs of community tables (data sources), one entry per row, the stubs
// each entry holds for its active phase, the hour that moves entries between life phases, and the events that
// tell of entries and of their deaths. Callers look up UCommunitySystemInterface; the implementation lives under
// Private/. Game thread only.
#include "CommunityDataSource.h"
#include "CommunityEntry.h"
#include "CommunityObjectUsableInterface.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <functional>
#include <map>
#include <vector>
#include <optional>
#include <span>

class AActor;
class AActionPoint;
class ACommunityObject;
class ASpawnPoint;
class AWayPoint;
class UActorStub;
struct FDataTableRowHandle;
class UCommunitySystemInterface;
class UDataTable;

// Which stubs a resolution wants; the base takes every stub.
class FActorStubFilter
{
public:
    virtual ~FActorStubFilter() = default;
    virtual bool Accepts(const UActorStub& Stub) const { return true; }
};

// What the community service asks of whoever resolves stubs through it (actor-reference contexts,
// stub-resolution waiters).
class ICommunityResolveContext
{
public:
    virtual ~ICommunityResolveContext() = default;
    // The data source being resolved (a community table is one kind); null when there is none.
    virtual const UObject* GetCommunityDefinition() const = 0;
    virtual const FActorStubFilter* GetStubFilter() const = 0;
    virtual UCommunitySystemInterface* GetCommunitySystem() const = 0;
    virtual UObject* GetResolveOwner() const = 0;
};

// What a stub asks the selection for.
struct FCommunityObjectRequest
{
    UActorStub* Stub = nullptr;
    FCommunityObjectKey Key;
    // The work category an action point's slot must offer (None or "AnyCategory": any).
    FName WorkCategory;
    bool bCheckSlots = false;
    // The persistent id of the object to take first when it is a candidate; 0 for none.
    int32 PreferredObjectId = 0;
};

// Status of one community entry's stubs.
enum class ECommunityEntryStatus : uint8
{
    Resolved = 0,
    Pending = 1,
    Invalid = 2,
};

using FCurrentHoursProvider = TDelegate<int32()>;

// --- Quest-side watching of community entries ---
// What happened to a community entry: it became active, or one of its NPCs suffered a hostile action (hit,
// bitten, attacked from above).
enum class ECommunityEntryEventType : uint8
{
    Activated,
    HostileAction,
    // The community system registered the entry with its data source.
    Registered,
};

// An event of the community service about one entry of a community definition table.
struct FCommunityEntryEvent
{
    ECommunityEntryEventType Type = ECommunityEntryEventType::Activated;
    const UDataTable* Table = nullptr;
    // The entry's row index in Table; INDEX_NONE when the event names no entry.
    int32 EntryIndex = INDEX_NONE;
};

using FCommunityEventDelegate = TDelegate<void(const FCommunityEntryEvent&)>;
using FCommunityEventMulticast = TMulticastDelegate<void(const FCommunityEntryEvent&)>;
using FCommunityQuantityDelegate = TDelegate<void(int32 /*Dead*/, int32 /*Remaining*/)>;
// --- end ---

class UCommunityBaseActivator;
class UCommunity_SinleEntry_SinglePhase_PhaseActivator;

// One application of an activator to the entries of a community. Everything but the community id and the activator
// reaches the entries' phase activation unchanged.
struct FCommunityActivationParams
{
    uint32 CommunityId = 0;
    // The stubs made are not saved (a population area whose entries are all unsaved).
    bool bNoSave = false;
    // The phase's death count does not lower how many stubs it holds.
    bool bIgnoreMissing = false;
    UCommunityBaseActivator* Activator = nullptr;
    // Filled with the ids of the stubs made, destroyed and kept; null for none.
    FCommunityActivationReport* Report = nullptr;
    // Ids no new stub may take (an area's dead).
    std::span<const uint32> ExcludedStubIds;
    // The dynamic points' (tag, index) pair, the object to take first and the work category; null for none.
    const FCommunityActivationContext* Context = nullptr;
    // Kept stubs keep their phase and assignment.
    bool bLeaveStubsUnchanged = false;
    // Who asked ("APopulationSimpleSpawner::Start"), for logs.
    FName Reason;
};

// An activation queued for the next tick.
struct FCommunityActivationRequest
{
    uint32 CommunityId = 0;
    TWeakObjectPtr<UCommunityBaseActivator> Activator;
    // The (tag, index) pair, present when its tag is set.
    FCommunityActivationContext Context;
};

// One NPC of a community stub, as a report of the stub's members gives it.
struct FCommunityStubMember
{
    // While the NPC's actor is loaded.
    AActor* Actor = nullptr;
    // Where the community system keeps the NPC; none when it keeps no place.
    std::optional<FVector> KeptLocation;
    // The member's index in its stub.
    int32 Index = 0;
};

// What the community system keeps of a population area, by the area's persistent GUID, across the area's stops,
// its streaming out and in, and (the packed entries and dead ids) saves and loads.
struct FCommunityAreaRecord
{
    bool bInUse = false;
    // The area's packed entries (see PackAreaEntries) and the ids of its dead stubs.
    std::vector<int32> PackedData;
    std::vector<uint32> DeadStubIds;
    // Not saved. The table the area generated, reused while its row count matches the area's entries, and the
    // area's community id; none and 0 once the area released its community.
    TWeakObjectPtr<UDataTable> GeneratedTable;
    uint32 CommunityId = 0;
};

class UCommunitySystemInterface : public UWorldSubsystem
{
    QS_CLASS(UCommunitySystemInterface, UWorldSubsystem)
public:
    // Registers the source and makes one entry per row of its table; answers its id (the one it already has when
    // registered before), 0 when it made no entry.
    virtual uint32 RegisterDataSource(ICommunityDataSource& Source) = 0;
    // Forgets the source's id; its entries stay until the community is removed.
    virtual void UnregisterDataSource(const UObject* Source) = 0;
    // Deactivates and removes every entry of the community; true when one was removed.
    virtual bool RemoveCommunity(uint32 CommunityId) = 0;
    // The id of a registered source object; 0 when it is not registered.
    virtual uint32 GetDataSourceId(const UObject* Source) const = 0;
    // The id under which the context's data source is registered; 0 when it is not.
    virtual uint32 GetDataSourceId(const ICommunityResolveContext& Context) = 0;
    // Calls StubCallback with each stub of the entry named RowName of the data source until it answers 1; answers
    // Resolved (visited), Pending (the entry has no stubs) or Invalid (no such entry).
    virtual ECommunityEntryStatus ForEachStubOfEntry(uint32 CommunityId, FName RowName, const std::function<uint8(UActorStub*)>& StubCallback) = 0;

    // --- population areas' records (null until the community system keeps them) ---
    // The area's record under its GUID: found or made, and marked in use.
    virtual FCommunityAreaRecord* FindOrAddAreaRecord(const std::array<uint32, 4>& Guid) { return nullptr; }
    // Null when the GUID has none.
    virtual FCommunityAreaRecord* FindAreaRecord(const std::array<uint32, 4>& Guid) { return nullptr; }
    // The area let its record go (it stays for the area's next load and the save); nothing without one.
    virtual void ReleaseAreaRecord(const std::array<uint32, 4>& Guid) {}

    // --- community objects: registered in BeginPlay, unregistered in EndPlay ---
    // Enters the point under (tag, area key) for each of its tags (and a point of a population area under the
    // area's dynamic tag with its hash too) and queues the stubs waiting for them; false for a point without tags.
    virtual bool RegisterSpawnPoint(ASpawnPoint* Point) = 0;
    virtual bool RegisterActionPoint(AActionPoint* Point) = 0;
    virtual bool RegisterWayPoint(AWayPoint* Point) = 0;
    // True when every key the point had held it once.
    virtual bool UnregisterSpawnPoint(ASpawnPoint* Point) = 0;
    virtual bool UnregisterActionPoint(AActionPoint* Point) = 0;
    virtual bool UnregisterWayPoint(AWayPoint* Point) = 0;
    // The object lost the stub: the stub drops its assignment and is queued for a new one.
    virtual void EvictStubFromObject(ACommunityObject& Object, uint32 StubId) = 0;
    // The community object of a persistent id (odd, at least 1000000000); null for any other id, without a lookup.
    virtual ACommunityObject* FindCommunityObjectById(uint32 Id) const { return nullptr; }
    // The object of the id when its slot could be reserved for the stub (filling Out); null otherwise.
    virtual ACommunityObject* ReserveCommunityObjectSlotById(const UActorStub& Stub, uint32 Id, uint8 SlotIndex, FCommunityObjectReservation& Out)
    {
        return nullptr;
    }
    // The choice among the points registered under the request's key, by the stub's selection policy; null for none.
    virtual AActionPoint* SelectActionPoint(const FCommunityObjectRequest& Request) { return nullptr; }
    virtual AWayPoint* SelectWayPoint(const FCommunityObjectRequest& Request) { return nullptr; }
    // A spawn point under the key, never a busy one while a free one is there; null for none.
    virtual ASpawnPoint* PickSpawnPoint(const FGameplayTag& Tag, uint32 AreaKey) const { return nullptr; }
    // Reserves the object for the stub in place of what it held: with bAtSpawn the stub appears there as its pawn
    // spawns, with bTeleport it is moved there at once. False when the object refuses the stub (nothing here).
    virtual bool AssignStubToObject(UActorStub& Stub, ACommunityObject& Object, bool bAtSpawn, bool bTeleport) { return false; }
    // The stub's assignment update: finds and reserves an object for what it wants and places a stub that waits for
    // its place; 0 try again, 1 wait for a point to register, 2 done.
    virtual uint8 UpdateCommunityAssignment(UActorStub& Stub) { return 2; }

    // --- members and entries ---
    // The community object that carries the tag (a combat arena); none for a tag nothing registered.
    virtual UObject* FindCommunityByTag(const FGameplayTag& Tag) const { return nullptr; }
    // Calls Callback on the members of each entry of the community in turn, an entry's until one answers true: 2 for a
    // community without entries, 1 when an entry had members, else 0.
    virtual uint8 ForEachMember(uint32 CommunityId, const std::function<bool(UActorStub*)>& Callback) { return 2; }
    // The members of the community's first entry that Filter accepts: 2 for none, 1 when it has no members, else 0
    // after calling Callback on each until one answers true.
    virtual uint8 ForEachMemberOfMatchingEntry(uint32 CommunityId, const std::function<bool(const FCommunityEntry&)>& Filter,
                                               const std::function<bool(UActorStub*)>& Callback)
    {
        return 2;
    }
    // The stub ids of the entry (its members' even while they have no stubs): 2 without the entry, 1 when it has no
    // ids, else 0 after calling Callback on each until one answers true.
    virtual uint8 ForEachEntryId(uint32 CommunityId, FName EntryName, const std::function<bool(uint32)>& Callback) { return 2; }
    // Binds, for each entry of the community that Filter accepts, the delegate Bind makes to the entry's event (told of
    // each activation of the entry's phase); a handle Handles already holds for the entry's source is unbound first,
    // and the new one is kept under the source.
    virtual void BindEntryEvent(uint32 CommunityId, const std::function<bool(const FCommunityEntry&)>& Filter,
                                const std::function<FDelegateHandle(FCommunityPhaseEvent&)>& Bind, std::map<const UObject*, FDelegateHandle>& Handles)
    {
    }
    // False when the entry or the binding is not there.
    virtual bool UnbindEntryEvent(uint32 CommunityId, FName EntryName, FDelegateHandle Handle) { return false; }
    // Appends the community's entries, in registration order.
    virtual void GetEntries(uint32 CommunityId, std::vector<FCommunityEntry*>& OutEntries) const {}

    // Visits the registered points of the kind until Callback answers true, after gathering them: with bAll every
    // registration (a point once per key it holds), with a valid tag those under (Tag, AreaKey), with no tag the
    // points that carry none.
    virtual void ForEachActionPoint(const FGameplayTag& Tag, uint32 AreaKey, const std::function<bool(AActionPoint*)>& Callback, bool bAll) {}
    virtual void ForEachWayPoint(const FGameplayTag& Tag, uint32 AreaKey, const std::function<bool(AWayPoint*)>& Callback, bool bAll) {}

    // Whether the entry exists and is in a phase; whether every entry of the community is (true without entries).
    virtual bool IsEntryActive(uint32 CommunityId, FName EntryName) const = 0;
    virtual bool AreAllEntriesActive(uint32 CommunityId) const = 0;
    // Queues the stub for a new assignment on the next tick, once while it waits.
    virtual void RequestAssignmentUpdate(UActorStub& Stub) = 0;
    // A member of the community died: the death counts for its entry's current phase, and the entry's quantity
    // listeners hear of it.
    virtual void OnMemberDied(uint32 CommunityId, uint32 StubId) = 0;
    // Reports (dead, remaining) of the entry's current phase, or summed over every phase when bAllPhases and all
    // phases hold the same quantity; false when nothing was reported.
    virtual bool GetDeathCount(uint32 CommunityId, FName EntryName, bool bAllPhases, const std::function<void(int32, int32)>& Callback) const = 0;

    // The provider of the total game hours that the daily routines follow.
    virtual void BindCurrentHoursProvider(FCurrentHoursProvider Provider) = 0;
    virtual void UnbindCurrentHoursProvider() = 0;
    // Bound, and to an object that still lives.
    virtual bool IsCurrentHoursProviderBound() const = 0;

    // The hour of day (0 to 23) the routines start at: both the applied and the requested hour (ignored while the
    // hour is locked).
    virtual void SetCurrentHour(uint8 Hour) = 0;
    // A new hour of day, applied on the next tick; with bOnlyChanged the entries whose life phase stays are left alone.
    virtual void SetRequestedHour(uint8 Hour, bool bOnlyChanged) = 0;
    // The next tick recomputes every entry's life phase even when the hour did not change.
    virtual void ForceLifePhaseRefresh(bool bOnlyChanged) = 0;
    // The debug views' activation of one phase of the entries of the name: the activator takes the entry's and the
    // phase's names and is applied to every community that has such an entry; Reason names who asked.
    virtual void RunActivator(UCommunity_SinleEntry_SinglePhase_PhaseActivator* Activator, FName EntryName, int64 PhaseIndex, FName Reason) = 0;

    // --- activations ---
    // Queues the activator for the community's entries on the next tick; Pair's tag, when set, names the dynamic
    // points. The reason is not kept.
    virtual void QueueActivation(uint32 CommunityId, UCommunityBaseActivator* Activator, const FCommunityActivationContext* Pair, FName Reason) {}
    // Applies the activator to each entry of the community it accepts: Deactivate deactivates, Respawn respawns the
    // entry's dead now, the other modes move the entry into the activator's phase (-1: left as it is).
    virtual void ApplyActivation(const FCommunityActivationParams& Params) {}
    // Whether every accepted entry is already where the activator puts it (inactive for Deactivate, active for the
    // rest); true for a community without entries.
    virtual bool IsActivationApplied(const FCommunityActivationParams& Params) const { return true; }
    // Applies the queued activations whose activator still lives, in queue order, then empties the queue.
    virtual void ProcessPendingActivations() {}

    // The state of the stub's community assignment: 0 still open, 1 failed for good (more than 5 attempts in a row
    // found nothing: the stub waits for a point to register, and the crowd gives it up).
    virtual uint8 GetStubAssignmentState(const UActorStub& Stub) const = 0;
    // Marks the stub with the code (4: a map pin revealed it near the player); the community keeps its marks until it
    // ends.
    virtual void MarkStub(UActorStub& Stub, uint8 MarkCode) = 0;

    // The stub of a community-stub definition row; 0 when there is no such stub.
    virtual uint32 ResolveStubDefinition(const FDataTableRowHandle& Definition) = 0;
    // Calls Callback once for each member of the stub before it returns.
    virtual void ForEachStubMember(uint32 StubId, const FDataTableRowHandle& Definition,
                                   const std::function<void(const FCommunityStubMember&)>& Callback) = 0;

    // The system-wide community event, raised on the game thread for events about community entries.
    virtual FDelegateHandle AddCommunityListener(FCommunityEventDelegate Listener) = 0;
    virtual void RemoveCommunityListener(FDelegateHandle Handle) = 0;
    // Whether Event is about the row of Table: the event's table is Table and its index is the row's.
    bool IsEventOfEntry(const FCommunityEntryEvent& Event, const UDataTable* Table, FName RowName) const;
    // Binds Listener to the quantity event of the entry (dead count of the current phase, its quantity less that
    // count), told of each counted death; an empty handle for a community or entry the service does not have.
    virtual FDelegateHandle AddQuantityListener(uint32 CommunityId, FName EntryName, FCommunityQuantityDelegate Listener) = 0;
    // False when the entry or the binding is not there.
    virtual bool RemoveQuantityListener(uint32 CommunityId, FName EntryName, FDelegateHandle Handle) = 0;
};
