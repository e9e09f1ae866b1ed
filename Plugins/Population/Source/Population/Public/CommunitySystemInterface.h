#pragma once
// The world's community service: the NPCs of community tables, their stubs and their daily hours.
// Declared with the operations the game's framework uses; the implementation lives with the population
// system.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"

#include <functional>
#include <optional>

class AActor;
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
};

// An event of the community service about one entry of a community definition table.
struct FCommunityEntryEvent
{
    ECommunityEntryEventType Type = ECommunityEntryEventType::Activated;
    const UDataTable* Table = nullptr;
    // The entry's row index in Table; INDEX_NONE when the event names no entry.
    int32 EntryIndex = INDEX_NONE;
};

// Watches the stubs of one community entry while it is registered with the community service.
class ICommunityEntryObserver
{
public:
    virtual ~ICommunityEntryObserver() = default;
    // A stub of the entry died; LivingStubs is how many of the entry's stubs still live.
    virtual void OnEntryStubDied(uint32 StubId, int32 LivingStubs) = 0;
};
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
    // The community of the context's definition and filter; 0 for none.
    virtual uint32 FindCommunity(const ICommunityResolveContext& Context) = 0;
    // Calls StubCallback with each stub of a row of the community until it answers 1; answers the row's status.
    virtual ECommunityEntryStatus ForEachStubOfEntry(uint32 CommunityId, const UDataTable* Table, FName RowName,
                                                     const std::function<uint8(UActorStub*)>& StubCallback) = 0;

    // The provider of the total game hours that the daily routines follow.
    virtual void BindCurrentHoursProvider(FCurrentHoursProvider Provider) = 0;
    virtual void UnbindCurrentHoursProvider() = 0;
    // Bound, and to an object that still lives.
    virtual bool IsCurrentHoursProviderBound() const = 0;

    // The hour of day the routines start at (ignored once the community system has locked its hour).
    virtual void SetInitialHour(uint8 Hour) = 0;
    // A new hour of day, and whether gameplay is visible.
    virtual void SetCurrentHour(uint8 Hour, bool bVisible) = 0;
    // A day-phase change is pending; whether gameplay is visible.
    virtual void NotifyDayPhaseChanged(bool bVisible) = 0;
    // Runs the activator for the phase of the entry; Reason names who asked.
    virtual void RunActivator(UCommunitySingleEntryPhaseActivator* Activator, FName EntryName, int64 PhaseIndex, FName Reason) = 0;

    // The state of the stub's community assignment: 0 still open, 1 failed for good (the crowd gives the stub up);
    // 0 until the community exists.
    virtual uint8 GetStubAssignmentState(const UActorStub& Stub) const { return 0; }

    // The stub of a community-stub definition row; 0 when there is no such stub.
    virtual uint32 ResolveStubDefinition(const FDataTableRowHandle& Definition) = 0;
    // Calls Callback once for each member of the stub before it returns.
    virtual void ForEachStubMember(uint32 StubId, const FDataTableRowHandle& Definition,
                                   const std::function<void(const FCommunityStubMember&)>& Callback) = 0;

    // --- Quest-side watching of community entries ---
    // Raised on the game thread for events about community entries; listeners bind and unbind by handle.
    TMulticastDelegate<void(const FCommunityEntryEvent&)> OnEntryEvent;
    // Whether Event is about the row of Table: the event's table is Table and its index is the row's.
    virtual bool IsEventOfEntry(const FCommunityEntryEvent& Event, const UDataTable* Table, FName RowName) const;
    // Registers Observer for the entry of the community; false (nothing registered) for a community or entry
    // the service does not have. The observer must stay alive until it is unregistered.
    virtual bool RegisterEntryObserver(uint32 CommunityId, FName EntryName, ICommunityEntryObserver& Observer) { return false; }
    // Removes that registration; nothing when there is none.
    virtual void UnregisterEntryObserver(uint32 CommunityId, FName EntryName, ICommunityEntryObserver& Observer) {}
    // --- end ---
};
