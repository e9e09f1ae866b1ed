#pragma once
// The world's community service: the NPCs of community tables (data sources), one entry per row, the stubs
// each entry holds for its active phase, the hour that moves entries between life phases, and the events that
// tell of entries and of their deaths. Callers look up UCommunitySystemInterface; the implementation lives under
// Private/. Game thread only.
#include "CommunityDataSource.h"
#include "CommunityEntry.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"

#include <functional>
#include <optional>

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
    // The community definition table being resolved; null when there is none.
    virtual const UDataTable* GetCommunityDefinition() const = 0;
    virtual const FActorStubFilter* GetStubFilter() const = 0;
    virtual UCommunitySystemInterface* GetCommunitySystem() const = 0;
    virtual UObject* GetResolveOwner() const = 0;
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

// What a single-entry, single-phase activator does with the entry's stubs.
enum class ECommunityActivatorOperation : uint8
{
    Activate,
    ActivateWithTeleport,
};

// Activates one phase of one community entry when the community system runs it.
class UCommunitySingleEntryPhaseActivator : public UObject
{
    QS_CLASS(UCommunitySingleEntryPhaseActivator, UObject)
public:
    ECommunityActivatorOperation Operation = ECommunityActivatorOperation::Activate;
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
    // The id under which the context's data source (its community table) is registered; 0 when it is not.
    virtual uint32 GetDataSourceId(const ICommunityResolveContext& Context) = 0;
    // Calls StubCallback with each stub of the entry named RowName of the data source until it answers 1; answers
    // Resolved (visited), Pending (the entry has no stubs) or Invalid (no such entry).
    virtual ECommunityEntryStatus ForEachStubOfEntry(uint32 CommunityId, FName RowName, const std::function<uint8(UActorStub*)>& StubCallback) = 0;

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
    // Runs the activator for the phase of the entry; Reason names who asked.
    virtual void RunActivator(UCommunitySingleEntryPhaseActivator* Activator, FName EntryName, int64 PhaseIndex, FName Reason) = 0;

    // The state of the stub's community assignment: 0 still open, 1 failed for good (the crowd gives the stub up);
    // 0 until the community objects exist.
    virtual uint8 GetStubAssignmentState(const UActorStub& Stub) const { return 0; }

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
