#pragma once
// The runtime record of one row of a registered community table, and the phase activation that makes it hold
// exactly its phase's quantity of actor stubs: kept stubs first, removed stubs from the end, new stubs reusing the
// ids of removed ones (a stack, last removed first). Game thread only.
#include "CommunityRow.h"
#include "Core/Delegate.h"
#include "Core/EnumFlags.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class UActorStub;
class UDataTable;
class UCommunitySystemInterface;
struct FCommunityEntry;

// The death count of one phase of an entry.
struct FCommunityMissingCount
{
    int16 PhaseIndex = 0;
    uint16 Count = 0;
    bool operator==(const FCommunityMissingCount&) const = default;
};

// Who fills the entry's stubs' community objects: the (tag, index) pair of a dynamic point, the object to take first
// and the work category to use.
struct FCommunityActivationContext
{
    FGameplayTag Tag;
    int32 TagIndex = 0;
    // The persistent id of the object to take first; 0 for none.
    int32 PreferredObjectId = 0;
    // None: the stub draws one from its life phase.
    FName WorkCategory;
};

// One activation of an entry's phase.
struct FCommunityPhaseActivation
{
    int16 PhaseIndex = 0;
    // The hour of day (0 to 23) whose life phase the stubs take.
    uint8 Hour = 0;
    EPhaseActivationMode Mode = EPhaseActivationMode::LeaveExistingStubsWhereTheyAre;
    // The stubs the activation makes are not saved.
    bool bNoSave = false;
    // The phase's death count does not lower how many stubs it holds.
    bool bIgnoreMissing = false;
    // Ids that no new stub may reuse (an area's dead stubs).
    std::span<const uint32> ExcludedStubIds;
    const FCommunityActivationContext* Context = nullptr;
    // Kept stubs keep their phase and assignment.
    bool bLeaveStubsUnchanged = false;
};

// What the create callback makes a stub from.
struct FStubCreationParams
{
    TSubclassOf<UActorStub> StubClass;
    FName RowName;
    const FCommunityRow* Row = nullptr;
    uint32 SourceId = 0;
    // The two stable per-NPC numbers; 0 when the entry does not use them.
    uint32 FirstRowId = 0;
    uint32 SecondRowId = 0;
    // The id of a removed stub to give the new one; 0 for a new id.
    uint32 ReuseId = 0;
    // The stub's record is saved (odd id).
    bool bSaved = false;
    FCommunityEntry* Entry = nullptr;
};

using FCommunityQuantityEvent = TMulticastDelegate<void(int32 /*Dead*/, int32 /*Remaining*/)>;
using FCommunityPhaseEvent = TMulticastDelegate<void(FName /*RowName*/, uint32 /*SourceId*/)>;

// What of an entry the save holds; the bit values are the saved byte's.
enum class ECommunityEntrySaveFlag : uint8
{
    // The stub ids and free ids are saved.
    Stubs = 0x1,
    // The respawn id and the death counts are saved.
    RespawnAndMissing = 0x2,
};
using FCommunityEntrySaveFlags = TEnumFlags<ECommunityEntrySaveFlag>;

struct FCommunityEntry
{
    FCommunityEntry() = default;
    FCommunityEntry(const FCommunityEntry&) = delete;
    FCommunityEntry& operator=(const FCommunityEntry&) = delete;

    UCommunitySystemInterface* CommunitySystem = nullptr;
    FName RowName;
    // The row in the source's table; the table outlives the entry.
    const FCommunityRow* Row = nullptr;
    // The data-source object the row came from, and the table that holds the row.
    TWeakObjectPtr<UObject> Source;
    const UDataTable* Table = nullptr;
    // The source's extension object for the row; null for none.
    UObject* ExtensionInstance = nullptr;
    uint32 SourceId = 0;
    // The row's index as the source numbers it; 65535 for none.
    uint16 RowIndex = 65535;
    // -1 while the entry is inactive.
    int16 CurrentPhaseIndex = -1;
    uint8 CurrentLifePhase = NoLifePhase;
    uint8 CurrentHour = 0;
    FCommunityEntrySaveFlags SaveFlags;
    // Whether the two stable per-NPC numbers are given to the stubs.
    bool bRowId0InUse = false;
    bool bRowId1InUse = false;
    bool bRestoredFromSave = false;
    // The last activation asked for unsaved stubs; the entry itself is then not saved either.
    bool bNoSave = false;
    bool bRespawnIdRegistered = false;
    // The entry's source takes part in respawning (set at registration).
    bool bRespawns = false;
    // Explicit per-NPC numbers from the source; 0 derives them from the source id and row index.
    uint32 FirstRowId = 0;
    uint32 SecondRowId = 0;
    // The entry's id at the respawn service; 0 for none.
    uint32 RespawnId = 0;
    std::vector<UActorStub*> Stubs;
    // Sorted by phase index.
    std::vector<FCommunityMissingCount> MissingCounts;
    std::vector<uint32> StubIds;
    // Ids of removed stubs, reused last first.
    std::vector<uint32> FreeStubIds;
    // The persistent GUID of the population area that owns the entry; all zero for none.
    std::array<uint32, 4> AreaGuid{};
    FCommunityQuantityEvent QuantityEvent;
    FCommunityPhaseEvent PhaseEvent;
    TWeakObjectPtr<UObject> Owner;

    bool IsActive() const { return CurrentPhaseIndex >= 0; }
    const FCommunityPhase* GetCurrentPhase() const { return Row ? Row->GetPhase(CurrentPhaseIndex) : nullptr; }
    bool HasAreaGuid() const { return AreaGuid != std::array<uint32, 4>{}; }
};

// The phase's death count; 0 when it has none.
uint16 GetMissingCount(const FCommunityEntry& Entry, int16 PhaseIndex);
// Whether the phase has a death count, and where it is or would be inserted.
std::pair<bool, size_t> FindMissingCountPosition(const FCommunityEntry& Entry, int16 PhaseIndex);
// Counts one more death for the phase (inserting it at its sorted place); answers the new count.
uint16 AddMissingCount(FCommunityEntry& Entry, int16 PhaseIndex);

// What a new stub of the entry is made of: the per-NPC numbers are the explicit ones, or SourceId * 1000 +
// RowIndex + 1 (a row without index counting as -1), each only when the entry uses it.
FStubCreationParams MakeStubCreationParams(FCommunityEntry& Entry, TSubclassOf<UActorStub> StubClass, uint32 ReuseId);

// The ids of the stubs an activation or a refill made, destroyed and kept (and kept without a pawn).
struct FCommunityActivationReport
{
    std::vector<uint32> Created;
    std::vector<uint32> Destroyed;
    std::vector<uint32> Kept;
    std::vector<uint32> KeptWithoutPawn;
};

// The three callbacks of an activation: make a stub (null when none could be made), a stub leaves the entry, a
// stub stays in it.
struct FCommunityStubCallbacks
{
    std::function<UActorStub*(const FStubCreationParams&)> Create;
    std::function<void(UActorStub*)> Remove;
    std::function<void(UActorStub*)> Keep;
    // A stub's phase changed, or a new stub takes its first phase (Initial); the stub is then queued for a new
    // assignment.
    std::function<void(UActorStub*, const FCommunityPhaseActivation&, bool bInitial, bool bTeleport)> SetPhase;
    std::function<void(UActorStub*)> RequestAssignment;
    // Optional. A new stub runs its first assignment update before it takes its phase.
    std::function<void(UActorStub*)> StartUpdate;
    // Optional. A stub recreated for an entry restored from a save takes its phase and saved object back; 2: done,
    // it needs no queued update.
    std::function<uint8(UActorStub*, const FCommunityPhaseActivation&)> RestorePhase;
};

// Makes the entry hold its phase's quantity (less its death count unless ignored) of stubs. On load (OnLoadGame)
// only an entry restored from the save is activated, and only new stubs are made (reusing the saved ids).
void ActivatePhase(FCommunityEntry& Entry, const FCommunityPhaseActivation& Activation, TSubclassOf<UActorStub> StubClass,
                   const FCommunityStubCallbacks& Callbacks);
// Takes every stub out of the entry, last first, and makes it inactive; the next activation recreates the living
// stubs under their ids in their old order, then the dead ones.
void RemoveAllStubs(FCommunityEntry& Entry, const std::function<void(UActorStub*)>& Remove);

// Replaces the entry's dead stubs with new ones up to its current phase's quantity. Unforced, a refill that finds
// dead stubs only removes them (their ids kept for reuse) and answers not done, so the next pass makes the new ones;
// forced, it does both at once. AreaDeadIds, when given, loses each id a new stub takes. False for an inactive entry.
bool RefillEntry(FCommunityEntry& Entry, bool bForce, TSubclassOf<UActorStub> StubClass, const FCommunityStubCallbacks& Callbacks,
                 std::vector<uint32>* AreaDeadIds = nullptr);
