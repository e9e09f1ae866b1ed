/*
 * Keeps the population's community entries and finds their stubs action, way and spawn points to
 * use. Data sources add entries under an id, and activators set an entry's phase, which creates,
 * keeps or removes stubs through a set of callbacks. Stubs in need of a place are queued by id; a
 * tick applies a changed hour, then pending activations, then that queue. A stub that keeps
 * failing waits on a list until a matching point registers. Loading restores the entries of asset
 * sources, and PostLoadGame must follow to register their respawn ids and bring their stubs back.
 */
#include "CommunitySystemImpl.h"

#include "ActorStub.h"
#include "Activators/CommunityBaseActivator.h"
#include "Activators/Community_SinleEntry_SinglePhase_PhaseActivator.h"
#include "ActorStubSystemInterface.h"
#include "Actors/ActionPoint.h"
#include "Actors/SpawnPoint.h"
#include "Actors/WayPoint.h"
#include "Core/Random.h"
#include "PersistencySystemInterface.h"
#include "PopulationTags.h"
#include "CommunityRespawnServiceInterface.h"
#include "Content/DataTable.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Animation/SkeletalMeshComponent.h"
#include "PopulationConsoleVariables.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "PopulationSystemInterface.h"
#include "StubCommunityAssignment.h"
#include "CommunityHelpers.h"
#include "Object/ClassRegistration.h"
#include "PopulationLog.h"
#include "PopulationSettings.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"

#include <algorithm>

// The class is registered with the save game interface. The lambda's parameter is generic, so the
// word template is needed for the call to parse.
QS_IMPLEMENT_CLASS(UCommunitySystemImpl, "Population", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
// Room the queue gets after every swap, so that a level's stubs queue without reallocating.
constexpr size_t AssignmentQueueCapacity = 1000;

// Whether the object is an asset of the content: a live object directly inside a package that is not transient.
bool IsAssetObject(const UObject* Object)
{
    if (!Object || Object->HasAnyFlags(EObjectFlags::Transient | EObjectFlags::ClassDefaultObject | EObjectFlags::Garbage | EObjectFlags::BeginDestroyed))
    {
        return false;
    }
    // The outer must be the package itself. An object nested deeper, such as an actor inside a
    // level, fails the cast and does not count as an asset.
    const auto* Package = Cast<UPackage>(Object->GetOuter());
    return Package && Package != GetTransientPackage() && !Package->HasAnyFlags(EObjectFlags::Transient);
}
} // namespace

// Asking the collection for the two services initializes them first, so both can be used from here
// on. The queue and the pass buffer get the same room because ProcessAssignmentQueue swaps them.
void UCommunitySystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    StubSystem = Collection.InitializeDependency<UActorStubSystemInterface>();
    RespawnService = Collection.InitializeDependency<UCommunityRespawnServiceInterface>();
    // The persistency system is looked up by its class path, so its absence is tolerated: the
    // pointer then stays null, GetPersistentId answers 0 and FindCommunityObjectById finds
    // nothing.
    if (UClass* Persistency = UClass::FindClass("/Script/Persistency.PersistencySystemImpl"))
    {
        PersistencySystem = Cast<UPersistencySystemInterface>(Collection.InitializeDependency(Persistency));
    }
    SpawnPoints.reserve(256);
    ActionPoints.reserve(2048);
    WayPoints.reserve(1024);
    DataSources.reserve(256);
    AssignmentQueue.reserve(AssignmentQueueCapacity);
    AssignmentPass.reserve(AssignmentQueueCapacity);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    // Only the controller is noted when the view target changes; the work is left to the next
    // tick. The handle is kept because Deinitialize removes the listener with it.
    ViewTargetChangedHandle = GetViewTargetChangedDelegate().AddWeakLambda(this, [this](APlayerController* Controller, AActor*, AActor*) { OnViewTargetChanged(Controller); });
}

// The outside connections, the view target delegate and the save system, are cut before the state
// is emptied, so that neither calls into a half cleared system. The entries are owned by
// EntriesBySource: any FCommunityEntry pointer handed out earlier dangles after the clear.
void UCommunitySystemImpl::Deinitialize()
{
    GetViewTargetChangedDelegate().Remove(ViewTargetChangedHandle);
    ViewTargetChangedHandle.Reset();
    CameraChangedController.Reset();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    for (auto& [Id, Entry] : EntriesBySource)
    {
        Entry->QuantityEvent.Clear();
        Entry->PhaseEvent.Clear();
    }
    EntriesBySource.clear();
    DataSources.clear();
    AreaRecords.clear();
    StubMarks.clear();
    SpawnPoints.clear();
    ActionPoints.clear();
    WayPoints.clear();
    SpawnPointWaiters.clear();
    ActionPointWaiters.clear();
    WayPointWaiters.clear();
    AreaWaiters.clear();
    PersistencySystem = nullptr;
    AssignmentQueue.clear();
    PendingEntryOperations.clear();
    // Ids start over at 1 after this, so an id kept from before may later name a different source.
    NextDataSourceId = 0;
    PersistentDataSourceCount = 0;
    AppliedCommunityHour = 0;
    CommunityHour = 0;
    bForceHourUpdate = false;
    bTicked = false;
    bHourLocked = false;
    bCommunitiesLoaded = false;
    StubSystem = nullptr;
    RespawnService = nullptr;
    HoursProvider.Unbind();
}

// The order matters: the hour comes first, so that activations run with the hour just applied, and
// activations come before the queue, so that stubs they queue are given a place in the same tick.
void UCommunitySystemImpl::Tick(float)
{
    // SetRequestedHour changes CommunityHour alone, and that difference starts the refresh here.
    // SetCurrentHour and a load write both hours, so they start none. With 8 applied and 9
    // requested, the entries are refreshed once and both hold 9 afterwards.
    if (CommunityHour != AppliedCommunityHour || bForceHourUpdate)
    {
        AppliedCommunityHour = CommunityHour;
        // The first tick refreshes every entry; later ones only those whose life phase changed, unless forced.
        const bool bSkipUnchanged = bTicked && bOnlyChanged;
        for (auto& [Id, Entry] : EntriesBySource)
        {
            // With bOnlyChanged false two things change: entries whose life phase stays the same
            // are refreshed too, and their stubs give up the points they hold.
            UpdateEntryForHour(*Entry, AppliedCommunityHour, bSkipUnchanged, !bOnlyChanged);
        }
        bForceHourUpdate = false;
    }
    bTicked = true;
    // The request for a full refresh lasts for one tick; without this reset every later hour
    // change would take the stubs' points away again.
    bOnlyChanged = true;
    ProcessPendingActivations();
    ProcessAssignmentQueue();
    if (CameraChangedController.IsValid())
    {
        RefreshUnseenActionPointAnimations();
    }
}

void UCommunitySystemImpl::OnViewTargetChanged(APlayerController* Controller)
{
    // The delegate is shared by all worlds, so controllers of another world are ignored.
    if (Controller && Controller->GetWorld() == GetWorld())
    {
        CameraChangedController = Controller;
    }
}

// After a view change, pawns on action points that lie within the view but were not drawn lately
// get their bones refreshed once, so that they do not appear in an old pose. Points that animate
// even when not visible need none of this.
void UCommunitySystemImpl::RefreshUnseenActionPointAnimations()
{
    APlayerController* Controller = CameraChangedController.Get();
    // Reset before the early return, so that a view change is handled once even when the camera or
    // the population system is missing.
    CameraChangedController.Reset();
    UWorld* World = GetWorld();
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!Controller || !Controller->PlayerCameraManager || !Population)
    {
        return;
    }
    const FVector ViewPoint = Controller->PlayerCameraManager->GetCameraLocation();
    const double MaxDistance = PopulationCVars::ForceAnimRefreshMaxDistance;
    Population->ForEachSpawnedPawn([&](APawn& Pawn, UActorStub& Stub) {
        const auto* Point = Cast<AActionPoint>(Stub.Assignment.Object.Get());
        // Squares are compared to avoid a root: with a limit of 3000, a pawn 2000 away passes, as
        // 4000000 is below 9000000. The distance is tested before the meshes, whose bounds cost
        // more.
        if (!Point || Point->bPlayAnimationEvenWhenNotVisible || FVector::DistSquared(Pawn.GetActorLocation(), ViewPoint) > MaxDistance * MaxDistance)
        {
            return;
        }
        for (USkeletalMeshComponent* Mesh : Pawn.GetComponents<USkeletalMeshComponent>())
        {
            const FBox Bounds = Mesh->CalcWorldBounds();
            // A mesh drawn within the last 0.2 seconds has a current pose already, and one outside
            // the view frustum cannot be seen, so both are left alone.
            if (Mesh->WasRecentlyRendered(0.2f) || !Population->IsBoxInViewFrustum(Bounds.GetCenter(), Bounds.GetExtent()))
            {
                continue;
            }
            // Cloth is stepped as well once the platform simulates it ("ov.ap.ForceAnimRefresh.ClothSimDeltaTime").
            Mesh->RefreshBoneTransforms();
        }
    });
}

// Turns each row of a source into an entry, then announces them. Returns the source's id, the old
// one when the object is registered already, or 0 when it has no object or yields no entry.
// Callers treat 0 as no source, so ids start at 1.
uint32 UCommunitySystemImpl::RegisterDataSource(ICommunityDataSource& Source)
{
    UObject* Object = Source.GetDataSourceObject();
    if (!Object)
    {
        return 0;
    }
    if (const uint32 Existing = GetDataSourceId(Object))
    {
        return Existing;
    }
    // The id is only tried here. NextDataSourceId moves on once an entry was made, so an empty
    // source uses up no id.
    const uint32 Id = NextDataSourceId + 1;
    std::vector<FCommunityEntry*> Made;
    VisitCommunityEntries(Source, [&](std::unique_ptr<FCommunityEntry> Entry) {
        Entry->CommunitySystem = this;
        Entry->SourceId = Id;
        // The entry lives on the heap behind its unique_ptr, so the reference stays valid while
        // further entries are put into the container.
        FCommunityEntry& Kept = *EntriesBySource.emplace(Id, std::move(Entry))->second;
        Made.push_back(&Kept);
    });
    if (Made.empty())
    {
        return 0;
    }
    NextDataSourceId = Id;
    // Saved ids derive from SourceId * 1000 + row: a thousandth row would take the next source's ids.
    if (Made.size() >= 999)
    {
        QS_LOG(LogPopulation, Warning, "UCommunitySystemImpl::RegisterDataSource: %s has %d rows; ids past 999 overlap the next source's",
               Object->GetName().c_str(), int32(Made.size()));
    }
    // During a load the saved respawn ids are registered again after every entry is read.
    UCommunityRespawnServiceInterface* Respawns = Source.TakesPartInRespawning() && !bLoadingCommunities ? RespawnService : nullptr;
    // A second pass, run when all rows are in the container: a listener told of the first entry
    // can already find its siblings by id.
    for (FCommunityEntry* Entry : Made)
    {
        Entry->bRespawns = Source.TakesPartInRespawning();
        if (Respawns)
        {
            // The respawn id is set before OnEntryCreated and the event, so both see an entry that
            // is registered in full. During a load bRespawnIdRegistered stays false, which is how
            // PostLoadGame knows what is left to do.
            Entry->RespawnId = Respawns->RegisterEntry(*Entry);
            Entry->bRespawnIdRegistered = true;
        }
        Source.OnEntryCreated(*Entry);
        // The event names a row by its position in the table, as IsEventOfEntry expects. An entry
        // without a table sends INDEX_NONE, which that test rejects.
        const int32 RowPosition = Entry->Table ? [&] {
            const std::vector<FName> Rows = Entry->Table->GetRowNames();
            return int32(std::find(Rows.begin(), Rows.end(), Entry->RowName) - Rows.begin());
        }()
                                               : INDEX_NONE;
        CommunityEvent.Broadcast(FCommunityEntryEvent{ECommunityEntryEventType::Registered, Entry->Table, RowPosition});
    }
    // The object gets its id in the map last, so GetDataSourceId still answers 0 for it while the
    // entries are being announced above.
    DataSources[Object] = Id;
    if (IsAssetObject(Object))
    {
        ++PersistentDataSourceCount;
    }
    return Id;
}

// Forgets the object but leaves its entries in place; RemoveCommunity is what takes those away.
// The erase result guards the count, so unregistering a source twice lowers it once.
void UCommunitySystemImpl::UnregisterDataSource(const UObject* Source)
{
    if (DataSources.erase(Source) != 0 && IsAssetObject(Source))
    {
        --PersistentDataSourceCount;
    }
}

bool UCommunitySystemImpl::RemoveCommunity(uint32 CommunityId)
{
    const auto [First, Last] = EntriesBySource.equal_range(CommunityId);
    if (First == Last)
    {
        return false;
    }
    for (auto It = First; It != Last; ++It)
    {
        // The stubs must go first: the entry is destroyed by the erase below, and after that
        // nothing could reach them. The respawn service is told for the same reason while the
        // entry still exists.
        DeactivateEntry(*It->second);
        if (RespawnService && It->second->RespawnId != 0)
        {
            RespawnService->UnregisterEntry(It->second->RespawnId);
        }
    }
    EntriesBySource.erase(CommunityId);
    return true;
}

uint32 UCommunitySystemImpl::GetDataSourceId(const UObject* Source) const
{
    const auto It = DataSources.find(Source);
    return It != DataSources.end() ? It->second : 0;
}

uint32 UCommunitySystemImpl::GetDataSourceId(const ICommunityResolveContext& Context) { return GetDataSourceId(Context.GetCommunityDefinition()); }

// Walks the entries of one source, so the cost grows with its row count. The pointer belongs to
// the system and is valid until the community is removed or the system shuts down.
FCommunityEntry* UCommunitySystemImpl::FindEntry(uint32 CommunityId, FName EntryName) const
{
    const auto [First, Last] = EntriesBySource.equal_range(CommunityId);
    for (auto It = First; It != Last; ++It)
    {
        if (It->second->RowName == EntryName)
        {
            return It->second.get();
        }
    }
    return nullptr;
}

void UCommunitySystemImpl::GetAllEntries(std::vector<std::pair<uint32, FCommunityEntry*>>& OutEntries) const
{
    for (const auto& [Id, Entry] : EntriesBySource)
    {
        OutEntries.emplace_back(Id, Entry.get());
    }
}

// Tells apart an unknown entry (Invalid), a known one without stubs (Pending) and one whose stubs
// were visited (Resolved). The callback returns 1 to stop; other values go on.
ECommunityEntryStatus UCommunitySystemImpl::ForEachStubOfEntry(uint32 CommunityId, FName RowName, const std::function<uint8(UActorStub*)>& StubCallback)
{
    FCommunityEntry* Entry = FindEntry(CommunityId, RowName);
    if (!Entry)
    {
        return ECommunityEntryStatus::Invalid;
    }
    if (Entry->Stubs.empty())
    {
        return ECommunityEntryStatus::Pending;
    }
    // A copy: the callback may change the entry.
    const std::vector<UActorStub*> Stubs = Entry->Stubs;
    for (UActorStub* Stub : Stubs)
    {
        if (StubCallback(Stub) == 1)
        {
            break;
        }
    }
    return ECommunityEntryStatus::Resolved;
}

// Returns 2 when the community has no entries, 1 when at least one entry has stubs and 0 when all
// are empty. These codes differ from those of ForEachMemberOfMatchingEntry, where 0 means visited.
uint8 UCommunitySystemImpl::ForEachMember(uint32 CommunityId, const std::function<bool(UActorStub*)>& Callback)
{
    std::vector<FCommunityEntry*> Entries;
    GetEntries(CommunityId, Entries);
    if (Entries.empty())
    {
        return 2;
    }
    uint8 Result = 0;
    for (FCommunityEntry* Entry : Entries)
    {
        if (!Entry->Stubs.empty())
        {
            Result = 1;
        }
        const std::vector<UActorStub*> Stubs = Entry->Stubs;
        for (UActorStub* Stub : Stubs)
        {
            // Returning true ends the walk over this entry's stubs; the loop then goes on with the
            // next entry.
            if (Callback(Stub))
            {
                break;
            }
        }
    }
    return Result;
}

// Takes the first entry the filter accepts and visits its stubs. Returns 2 when none matches, 1
// when the match has no stubs and 0 when they were visited, even if the callback stopped early.
uint8 UCommunitySystemImpl::ForEachMemberOfMatchingEntry(uint32 CommunityId, const std::function<bool(const FCommunityEntry&)>& Filter,
                                                         const std::function<bool(UActorStub*)>& Callback)
{
    const auto [First, Last] = EntriesBySource.equal_range(CommunityId);
    const auto Found = std::find_if(First, Last, [&](const auto& Pair) { return Filter(*Pair.second); });
    if (Found == Last)
    {
        return 2;
    }
    const std::vector<UActorStub*> Stubs = Found->second->Stubs;
    if (Stubs.empty())
    {
        return 1;
    }
    for (UActorStub* Stub : Stubs)
    {
        if (Callback(Stub))
        {
            break;
        }
    }
    return 0;
}

// Uses the same codes as ForEachMemberOfMatchingEntry, but walks a copy of the entry's id list and
// needs no stub objects.
uint8 UCommunitySystemImpl::ForEachEntryId(uint32 CommunityId, FName EntryName, const std::function<bool(uint32)>& Callback)
{
    const FCommunityEntry* Entry = FindEntry(CommunityId, EntryName);
    if (!Entry)
    {
        return 2;
    }
    if (Entry->StubIds.empty())
    {
        return 1;
    }
    const std::vector<uint32> Ids = Entry->StubIds;
    for (const uint32 Id : Ids)
    {
        if (Callback(Id))
        {
            break;
        }
    }
    return 0;
}

void UCommunitySystemImpl::BindEntryEvent(uint32 CommunityId, const std::function<bool(const FCommunityEntry&)>& Filter,
                                          const std::function<FDelegateHandle(FCommunityPhaseEvent&)>& Bind, std::map<const UObject*, FDelegateHandle>& Handles)
{
    const auto [First, Last] = EntriesBySource.equal_range(CommunityId);
    for (auto It = First; It != Last; ++It)
    {
        FCommunityEntry& Entry = *It->second;
        if (!Filter(Entry))
        {
            continue;
        }
        const UObject* SourceObject = Entry.Source.Get();
        // A handle already held for the source object is removed first, so that binding the same
        // entry again replaces its listener instead of adding a second that would hear each phase
        // change too.
        if (const auto Held = Handles.find(SourceObject); Held != Handles.end())
        {
            Entry.PhaseEvent.Remove(Held->second);
        }
        Handles[SourceObject] = Bind(Entry.PhaseEvent);
    }
}

bool UCommunitySystemImpl::UnbindEntryEvent(uint32 CommunityId, FName EntryName, FDelegateHandle Handle)
{
    FCommunityEntry* Entry = FindEntry(CommunityId, EntryName);
    return Entry && Entry->PhaseEvent.Remove(Handle);
}

void UCommunitySystemImpl::GetEntries(uint32 CommunityId, std::vector<FCommunityEntry*>& OutEntries) const
{
    const auto [First, Last] = EntriesBySource.equal_range(CommunityId);
    for (auto It = First; It != Last; ++It)
    {
        OutEntries.push_back(It->second.get());
    }
}

bool UCommunitySystemImpl::IsEntryActive(uint32 CommunityId, FName EntryName) const
{
    const FCommunityEntry* Entry = FindEntry(CommunityId, EntryName);
    return Entry && Entry->IsActive();
}

bool UCommunitySystemImpl::AreAllEntriesActive(uint32 CommunityId) const
{
    const auto [First, Last] = EntriesBySource.equal_range(CommunityId);
    // True for an unknown id as well, since a test over an empty range holds. A caller that cares
    // must check that the community exists.
    return std::all_of(First, Last, [](const auto& Pair) { return Pair.second->IsActive(); });
}

void UCommunitySystemImpl::RequestAssignmentUpdate(UActorStub& Stub)
{
    // The queued flag is set for dead stubs too, so that repeated requests queue a stub once.
    if (Stub.Flags.Has(EActorStubFlag::Queued))
    {
        return;
    }
    Stub.Flags |= EActorStubFlag::Queued;
    // The queue holds ids, not pointers: a stub destroyed before its turn is simply not found by
    // ProcessAssignmentQueue.
    AssignmentQueue.push_back(Stub.GetStubId());
}

// Gives each queued stub one try per tick. Result 0 queues it again, 1 puts it on a waiting list,
// and 2 means there is nothing more to do.
void UCommunitySystemImpl::ProcessAssignmentQueue()
{
    // Stubs queued again during the pass go to the emptied queue, for the next tick.
    AssignmentPass.clear();
    // The swap hands the queue the emptied pass buffer with its room intact, so the two vectors
    // trade places each tick without allocating. It also keeps the loop below off the vector that
    // RequestAssignmentUpdate appends to.
    AssignmentPass.swap(AssignmentQueue);
    for (const uint32 Id : AssignmentPass)
    {
        UActorStub* Stub = StubSystem ? StubSystem->FindStubById(Id) : nullptr;
        if (!Stub)
        {
            continue;
        }
        switch (UpdateCommunityAssignment(*Stub))
        {
        case 0:
            RequestAssignmentUpdate(*Stub);
            break;
        case 1:
            AddStubToWaitingList(*Stub);
            break;
        default:
            break;
        }
    }
}

// One step of a stub's way to its place: resolve a point, put the stub there if it has to be
// placed, and go on from its spawn object to what its phase wants. ProcessAssignmentQueue acts on
// the returned code.
uint8 UCommunitySystemImpl::UpdateCommunityAssignment(UActorStub& Stub)
{
    // Cleared before anything else, as a stub that still carries the flag would be refused by
    // RequestAssignmentUpdate and never be tried again.
    Stub.Flags.Remove(EActorStubFlag::Queued);
    if (Stub.Flags.Has(EActorStubFlag::Dead))
    {
        return 2;
    }
    FStubCommunityAssignment& Assignment = Stub.Assignment;
    bool bPlaced = false;
    if (ResolveCommunityAssignment(Stub))
    {
        ACommunityObject* Object = Assignment.Object.Get();
        // Resolving succeeds without an object when nothing is wanted, so the object is tested as
        // well before it is recorded.
        if (Object && Assignment.WantedType != ECommunityObjectType::None && Stub.PersistentRecord)
        {
            Stub.PersistentRecord->CommunityObjectId = GetPersistentId(*Object);
            // The slot is stored in one byte, with 255 for whatever does not fit: slot 3 is kept
            // as 3, while -1 and 300 both become 255.
            Stub.PersistentRecord->SlotIndex = Assignment.Reservation.SlotIndex >= 0 && Assignment.Reservation.SlotIndex < 255 ? uint8(Assignment.Reservation.SlotIndex) : 255;
        }
        // A stub that is ready and not told to teleport is not moved; it merely holds the
        // reservation.
        if (Object && (!Stub.IsReady() || Assignment.bTeleport))
        {
            PlaceAtAssignment(Stub);
            bPlaced = true;
        }
    }
    else if (Stub.Row && Stub.Row->SpawnPlace == ECommunityObjectType::None && Stub.IsPlacementValid())
    {
        Stub.SetStubLocation(Stub.GetStubLocation());
        return 2;
    }
    if (Stub.IsReady() && (bPlaced || Assignment.Object.IsValid() || Assignment.WantedType == ECommunityObjectType::None))
    {
        // A stub on an action or way point has arrived, and one without a life phase has nothing
        // further to go to.
        if (Stub.IsAssignedActionPoint() || Stub.IsAssignedWayPoint() || Stub.LifePhaseIndex == NoLifePhase)
        {
            return 2;
        }
        if (Assignment.WantedType != ECommunityObjectType::ActionPoint && Assignment.WantedType != ECommunityObjectType::WayPoint)
        {
            // Placed at its spawn object: the stub goes on to what its phase wants.
            Stub.DeriveAssignmentFromPhase(Stub.PhaseIndex, Stub.GetDefinitionWorkCategory(), false, false);
            // When the phase wants an action or way point the code falls through to the end, and
            // the stub is queued for another try in the next tick.
            if (Assignment.WantedType != ECommunityObjectType::ActionPoint && Assignment.WantedType != ECommunityObjectType::WayPoint)
            {
                return 2;
            }
        }
    }
    // Code 1 with an invalid type also ends the matter: AddStubToWaitingList ignores such a stub,
    // so it stays off the lists until something requests it again.
    if (Assignment.WantedType == ECommunityObjectType::Invalid)
    {
        return 1;
    }
    if (Assignment.WantedType == ECommunityObjectType::None)
    {
        return 2;
    }
    // Each failed resolve adds one to the count, so failures one to five return 0 and the sixth
    // returns 1. A stub thus gets six tries in six ticks before it is made to wait.
    return Assignment.FailedAttempts <= 5 ? 0 : 1;
}

// Marks are bits that add up: code 1 followed by 4 leaves 5. They are kept by id, apart from the
// stub object.
void UCommunitySystemImpl::MarkStub(UActorStub& Stub, uint8 MarkCode) { StubMarks[Stub.GetStubId()] |= MarkCode; }

uint8 UCommunitySystemImpl::GetStubMarks(uint32 StubId) const
{
    const auto Found = StubMarks.find(StubId);
    return Found != StubMarks.end() ? Found->second : 0;
}

// Returns 1 when the stub has given up or is waiting for a point, and 0 otherwise. The choice of
// list must stay the same as in AddStubToWaitingList, or waiting stubs would be looked for in the
// wrong place.
uint8 UCommunitySystemImpl::GetStubAssignmentState(const UActorStub& Stub) const
{
    const FStubCommunityAssignment& Wanted = Stub.Assignment;
    if (Wanted.FailedAttempts > 5)
    {
        return 1;
    }
    // A stub that gave up waits on the list of its area or of its tag, as AddStubToWaitingList put it there.
    const auto Holds = [Id = Stub.GetStubId()](const auto& Lists, const auto& Key) {
        const auto Found = Lists.find(Key);
        return Found != Lists.end() && std::find(Found->second.begin(), Found->second.end(), Id) != Found->second.end();
    };
    const bool bSpawn = Wanted.WantedType == ECommunityObjectType::SpawnPoint;
    if (const uint32 AreaKey = bSpawn ? Wanted.SpawnAreaKey : Wanted.AreaKey; AreaKey != 0)
    {
        return Holds(AreaWaiters, AreaKey) ? 1 : 0;
    }
    const auto& Waiters = bSpawn ? SpawnPointWaiters : Wanted.WantedType == ECommunityObjectType::WayPoint ? WayPointWaiters : ActionPointWaiters;
    return Holds(Waiters, Wanted.Tag) ? 1 : 0;
}

// Gives the stub a chosen object directly, without the queue or a selection policy. It returns
// false when the object cannot be used or refuses the reservation.
bool UCommunitySystemImpl::AssignStubToObject(UActorStub& Stub, ACommunityObject& Object, bool bAtSpawn, bool bTeleport)
{
    auto* Usable = Cast<ICommunityObjectUsableInterface>(&Object);
    FCommunityObjectReservation Point;
    // The new place is reserved before the old assignment is released, so a stub that is refused
    // keeps what it had.
    if (!Usable || !Usable->Reserve(Stub.GetStubId(), FName(), Stub.GetBodyTypeName(), Point, false))
    {
        return false;
    }
    Stub.ReleaseAssignment();
    FStubCommunityAssignment& Assignment = Stub.Assignment;
    Assignment.Object = &Object;
    Assignment.Reservation = Point;
    Assignment.ObjectType = Object.GetCommunityObjectType();
    // The wanted type follows the object, so that later updates see a stub whose wish is fulfilled
    // and not one still looking for another kind.
    Assignment.WantedType = Assignment.ObjectType;
    Assignment.bInitialPlacement = bAtSpawn;
    Assignment.bTeleport = bTeleport;
    Assignment.FailedAttempts = 0;
    if (!Stub.IsReady() || bTeleport)
    {
        PlaceAtAssignment(Stub);
    }
    ApplyCommunityAssignment(Stub, Assignment.Reservation, bAtSpawn);
    return true;
}

// Moves the stub, and its pawn if it has one, to the reserved place. Both callers see to it that
// the assignment holds an object first.
void UCommunitySystemImpl::PlaceAtAssignment(UActorStub& Stub)
{
    const FStubCommunityAssignment& Assignment = Stub.Assignment;
    const FCommunityObjectReservation& Point = Assignment.Reservation;
    const ACommunityObject* Object = Assignment.Object.Get();
    // The stand place faces along the slot (or the object), a quarter turn from its yaw.
    FVector Location;
    float Yaw = 0.0f;
    if (Object)
    {
        // The slot's own location counts only when a slot was given and exact locations are asked
        // for; otherwise the reservation's general location is used. The yaw gets a quarter turn
        // either way, so 30 becomes 120.
        Location = Point.SlotIndex >= 0 && Point.bUseExactLocations ? Point.SlotLocation : Point.Location;
        Yaw = Point.Yaw + 90.0f;
    }
    Stub.SetStubLocationAndYaw(Location, Yaw);
    if (APawn* Pawn = Stub.GetPawn())
    {
        const auto* Character = Cast<ACharacter>(Pawn);
        const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
        // The stub's place is on the ground, while a character is positioned by the middle of its
        // capsule, hence the lift: a place at height 200 and a half height of 90 put the pawn at
        // 290. Other pawns are not lifted.
        Pawn->SetActorLocationAndRotation(Location + FVector(0.0, 0.0, Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0), FRotator(0.0, Yaw, 0.0));
    }
    // Ready where it stands: the population's record takes the place.
    Stub.SetStubLocation(Location);
}

// Finds and reserves a point for what the assignment wants. True means that the stub holds an
// object or wants none; false means that this try failed and was counted.
bool UCommunitySystemImpl::ResolveCommunityAssignment(UActorStub& Stub)
{
    FStubCommunityAssignment& Assignment = Stub.Assignment;
    // A live object ends the search at once. Code that wants a stub to look for another point must
    // therefore reset Object first, as EvictStubFromObject does.
    if (Assignment.Object.IsValid())
    {
        return true;
    }
    const bool bCheckSlots = !Assignment.HasPlacementFlag();
    const int32 PreferredId = Assignment.PreferredObjectId;
    // The preference holds for this one try. If the preferred object is not among the candidates,
    // the stub's own policy decides now and in later tries.
    Assignment.PreferredObjectId = 0;
    const FCommunityObjectRequest Request{&Stub, FCommunityObjectKey{Assignment.Tag, Assignment.AreaKey}, Assignment.WorkCategory, bCheckSlots, PreferredId};
    ACommunityObject* Object = nullptr;
    switch (Assignment.WantedType)
    {
    case ECommunityObjectType::ActionPoint:
        Object = SelectActionPoint(Request);
        break;
    case ECommunityObjectType::WayPoint:
        Object = SelectWayPoint(Request);
        break;
    case ECommunityObjectType::SpawnPoint:
        // Spawn points are chosen by SpawnAreaKey, not by the AreaKey in the request, so one stub
        // can spawn in one area and work in another.
        if (ASpawnPoint* Point = PickSpawnPoint(Assignment.Tag, Assignment.SpawnAreaKey))
        {
            Point->PrepareSpawnPoint();
            Object = Point;
        }
        break;
    case ECommunityObjectType::None:
        return true;
    default:
        break;
    }
    if (auto* Usable = Object ? Cast<ICommunityObjectUsableInterface>(Object) : nullptr)
    {
        FCommunityObjectReservation Point;
        // Only a reservation that succeeded makes the object the stub's: otherwise it would use a slot it does not hold.
        if (Usable->Reserve(Stub.GetStubId(), Assignment.WorkCategory, Stub.GetBodyTypeName(), Point, bCheckSlots))
        {
            // These two policies remember where the stub has been. The selection methods leave
            // remembered objects out, so the stub moves around all candidates before it returns to
            // one.
            if (Stub.SelectionPolicy == ECommunityObjectSelectionPolicy::Crowd || Stub.SelectionPolicy == ECommunityObjectSelectionPolicy::NearestUnused)
            {
                Stub.SetCommunityObjectUsed(Object);
            }
            Assignment.Object = Object;
            Assignment.ObjectType = Object->GetCommunityObjectType();
            Assignment.Reservation = Point;
            if (Assignment.HasPlacementFlag())
            {
                // On initial placement the stub is to be there already rather than arrive, and on
                // an action point it starts at a random time, so that stubs placed together do not
                // move in step.
                Assignment.Reservation.bPlacement = true;
                Assignment.Reservation.bStartAtRandomTime = Assignment.ObjectType == ECommunityObjectType::ActionPoint;
            }
            Assignment.FailedAttempts = 0;
            ApplyCommunityAssignment(Stub, Assignment.Reservation, Assignment.HasPlacementFlag());
        }
    }
    else if (!Object && Assignment.WantedType == ECommunityObjectType::ActionPoint)
    {
        // No action point was found for the current work category, so the next try uses the one
        // from the stub's definition. If a point was found but refused the reservation, the
        // category stays.
        Assignment.WorkCategory = Stub.GetDefinitionWorkCategory();
    }
    if (!Assignment.Object.IsValid())
    {
        ++Assignment.FailedAttempts;
        return false;
    }
    return true;
}

FCommunityEntry* UCommunitySystemImpl::FindEntryOfStub(uint32 CommunityId, uint32 StubId) const
{
    const auto [First, Last] = EntriesBySource.equal_range(CommunityId);
    for (auto It = First; It != Last; ++It)
    {
        const std::vector<uint32>& Ids = It->second->StubIds;
        if (std::find(Ids.begin(), Ids.end(), StubId) != Ids.end())
        {
            return It->second.get();
        }
    }
    return nullptr;
}

// Counts a death under the entry's current phase and tells the listeners. The entry is found by
// the stub's id, so the id must still be in StubIds when this is called.
void UCommunitySystemImpl::OnMemberDied(uint32 CommunityId, uint32 StubId)
{
    FCommunityEntry* Entry = FindEntryOfStub(CommunityId, StubId);
    const FCommunityPhase* Phase = Entry ? Entry->GetCurrentPhase() : nullptr;
    // An inactive entry has no phase to count the death under.
    if (!Phase)
    {
        return;
    }
    const uint16 Dead = AddMissingCount(*Entry, Entry->CurrentPhaseIndex);
    // Listeners get the dead and the remaining number: quantity 5 with 2 dead gives 2 and 3. The
    // subtraction is done in 64 bits, so more deaths than the quantity give a negative number
    // instead of wrapping around.
    Entry->QuantityEvent.Broadcast(Dead, int32(int64(Phase->Quantity) - Dead));
    if (Entry->HasAreaGuid())
    {
        // Indexing creates the area's record if there is none yet. RefillEntry hands these ids on
        // when the entry is filled again.
        AreaRecords[Entry->AreaGuid].DeadStubIds.push_back(StubId);
    }
}

// Reports dead and remaining members through the callback, and returns false without calling it
// when there is nothing to report.
bool UCommunitySystemImpl::GetDeathCount(uint32 CommunityId, FName EntryName, bool bAllPhases, const std::function<void(int32, int32)>& Callback) const
{
    const FCommunityEntry* Entry = FindEntry(CommunityId, EntryName);
    if (!Entry || !Entry->Row)
    {
        return false;
    }
    const std::vector<FCommunityPhase>& Phases = Entry->Row->Phases;
    // Deaths of all phases can be set against one quantity only if every phase has the same one.
    // With quantity 4 and counts of 1 and 2 the callback gets 3 and 1; with differing quantities
    // the current phase alone is reported.
    if (bAllPhases && !Phases.empty() &&
        std::all_of(Phases.begin(), Phases.end(), [&](const FCommunityPhase& Phase) { return Phase.Quantity == Phases.front().Quantity; }))
    {
        int64 Sum = 0;
        for (const FCommunityMissingCount& Count : Entry->MissingCounts)
        {
            Sum += Count.Count;
        }
        Callback(int32(Sum), int32(int64(Phases.front().Quantity) - Sum));
        return true;
    }
    const FCommunityPhase* Phase = Entry->GetCurrentPhase();
    const auto [bFound, Position] = FindMissingCountPosition(*Entry, Entry->CurrentPhaseIndex);
    // A phase without a count gives false here, whereas the sum above reports 0 dead. A caller
    // that reads false as an unknown entry would be mistaken.
    if (!Phase || !bFound)
    {
        return false;
    }
    const int32 Dead = Entry->MissingCounts[Position].Count;
    Callback(Dead, int32(int64(Phase->Quantity) - Dead));
    return true;
}

// Writes both hours, so the next tick sees no difference and refreshes no entry. A locked hour is
// left as it is.
void UCommunitySystemImpl::SetCurrentHour(uint8 Hour)
{
    if (!bHourLocked)
    {
        AppliedCommunityHour = Hour;
        CommunityHour = Hour;
    }
}

// Writes the wanted hour alone and leaves the refresh to the next tick. Asking for the hour that
// is already applied starts none; ForceLifePhaseRefresh is there for that.
void UCommunitySystemImpl::SetRequestedHour(uint8 Hour, bool bInOnlyChanged)
{
    CommunityHour = Hour;
    bOnlyChanged = bInOnlyChanged;
}

void UCommunitySystemImpl::ForceLifePhaseRefresh(bool bInOnlyChanged)
{
    bForceHourUpdate = true;
    bOnlyChanged = bInOnlyChanged;
}

// Moves an active entry to the life phase of the given hour and queues its living stubs. An entry
// without a current phase is inactive and is skipped.
void UCommunitySystemImpl::UpdateEntryForHour(FCommunityEntry& Entry, uint8 Hour, bool bSkipUnchanged, bool bForceNewAssignments)
{
    const FCommunityPhase* Phase = Entry.GetCurrentPhase();
    if (!Phase)
    {
        return;
    }
    const uint8 LifePhase = GetLifePhaseForHour(*Phase, Hour);
    // Both must hold for the entry to be skipped. Unforced refreshes after the first tick thus
    // leave stubs alone whose routine does not change between, say, 9 and 10.
    if (LifePhase == Entry.CurrentLifePhase && bSkipUnchanged)
    {
        return;
    }
    Entry.CurrentLifePhase = LifePhase;
    for (UActorStub* Stub : Entry.Stubs)
    {
        if (Stub->Flags.Has(EActorStubFlag::Dead))
        {
            continue;
        }
        // The stub takes the life phase; an assignment that no longer fits it (or any, when forced) is dropped.
        Stub->SetCommunityPhase(Entry.CurrentPhaseIndex, Hour, false, false, nullptr);
        if (bForceNewAssignments && Stub->Assignment.Object.IsValid())
        {
            // The held point must be released before a new wish is derived, or the stub would keep
            // it and ResolveCommunityAssignment would return at once.
            ReleaseCommunityAssignment(Stub->Assignment, *Stub, false);
            Stub->DeriveAssignmentFromPhase(Entry.CurrentPhaseIndex, Stub->GetDefinitionWorkCategory(), false, false);
        }
        RequestAssignmentUpdate(*Stub);
    }
}

// Builds the functions through which the activation code creates, removes and updates stubs, so
// that this code needs no knowledge of the system. They hold the report's plain pointer, so the
// report must outlive them; a null report records nothing.
FCommunityStubCallbacks UCommunitySystemImpl::MakeStandardCallbacks(FCommunityActivationReport* Report)
{
    FCommunityStubCallbacks Callbacks;
    Callbacks.Create = [this, Report](const FStubCreationParams& Params) -> UActorStub* {
        if (!StubSystem)
        {
            return nullptr;
        }
        FActorStubCreateParams Create;
        Create.StubClass = Params.StubClass;
        Create.BaseName = Params.RowName;
        Create.Row = Params.Row;
        Create.CommunityNumber = int32(Params.SourceId);
        Create.IdentityNumbers[0] = int32(Params.FirstRowId);
        Create.IdentityNumbers[1] = int32(Params.SecondRowId);
        // An id handed in here brings a stub back under its former number, which is how saved
        // stubs return as themselves.
        Create.RequestedId = Params.ReuseId;
        Create.bOddId = Params.bSaved;
        Create.EntryRecord = Params.Entry;
        UActorStub* Stub = StubSystem->CreateStub(Create);
        if (Stub && Params.Entry)
        {
            // The rows of population areas and spawners give their per-NPC numbers as the keys of the points their
            // stubs use; no other source uses them.
            Stub->Assignment.SpawnAreaKey = Params.Entry->bRowId0InUse ? Params.FirstRowId : 0;
            Stub->Assignment.AreaKey = Params.Entry->bRowId1InUse ? Params.SecondRowId : 0;
        }
        if (Stub && Report)
        {
            Report->Created.push_back(Stub->GetStubId());
        }
        return Stub;
    };
    Callbacks.Remove = [this, Report](UActorStub* Stub) {
        if (Report)
        {
            // The id is noted before the stub is destroyed, since the stub must not be read
            // afterwards.
            Report->Destroyed.push_back(Stub->GetStubId());
        }
        if (StubSystem)
        {
            StubSystem->DestroyStub(Stub);
        }
    };
    Callbacks.Keep = [Report](UActorStub* Stub) {
        if (Report)
        {
            Report->Kept.push_back(Stub->GetStubId());
            // Kept stubs without a pawn are listed a second time on their own, so a caller can
            // tell them from those that are present in the world.
            if (!Stub->GetPawn())
            {
                Report->KeptWithoutPawn.push_back(Stub->GetStubId());
            }
        }
    };
    Callbacks.SetPhase = [](UActorStub* Stub, const FCommunityPhaseActivation& Activation, bool bInitial, bool bTeleport) {
        Stub->SetCommunityPhase(Activation.PhaseIndex, Activation.Hour, bInitial, bTeleport, Activation.Context);
    };
    Callbacks.StartUpdate = [this](UActorStub* Stub) { Stub->StartCommunityUpdate(this); };
    Callbacks.RestorePhase = [this](UActorStub* Stub, const FCommunityPhaseActivation& Activation) {
        return Stub->SetCommunityEntryPhase(Activation.PhaseIndex, Activation.Hour, this);
    };
    Callbacks.RequestAssignment = [this](UActorStub* Stub) { RequestAssignmentUpdate(*Stub); };
    return Callbacks;
}

TSubclassOf<UActorStub> UCommunitySystemImpl::GetStubClass() const
{
    // The configured class is loaded on the spot if need be, which can block. A class not derived
    // from UActorStub is passed over for the base class, so the result can be used for creating
    // stubs in either case.
    if (UClass* Configured = GetDefault<UPopulationSettings>()->DefaultStubClass.LoadSynchronous(); Configured && Configured->IsChildOf(UActorStub::StaticClass()))
    {
        return Configured;
    }
    return UActorStub::StaticClass();
}

// Fills up an entry through the free function of the same name; the leading colons are needed, as
// the plain name would call this method. It returns false when that function did not refill the
// entry.
bool UCommunitySystemImpl::RefillEntry(FCommunityEntry& Entry, bool bForce, FCommunityActivationReport* Report)
{
    FCommunityAreaRecord* Record = Entry.HasAreaGuid() ? FindAreaRecord(Entry.AreaGuid) : nullptr;
    if (!::RefillEntry(Entry, bForce, GetStubClass(), MakeStandardCallbacks(Report), Record ? &Record->DeadStubIds : nullptr))
    {
        return false;
    }
    // An area that keeps its entries packed keeps them as refilled, so that a save taken now brings the new members
    // back under their ids. An area that never packed them (all its entries unsaved) is left so.
    if (Record && Record->CommunityId != 0 && !Record->PackedData.empty())
    {
        std::vector<FCommunityEntry*> Entries;
        GetEntries(Record->CommunityId, Entries);
        Record->PackedData = PackAreaEntries(std::vector<const FCommunityEntry*>(Entries.begin(), Entries.end()));
    }
    return true;
}

void UCommunitySystemImpl::ActivateEntryPhase(FCommunityEntry& Entry, const FCommunityPhaseActivation& Activation, FCommunityActivationReport* Report)
{
    // Noted before the phase is set, so that Activated is sent only when an inactive entry becomes
    // active. A change from one phase to another sends no such event.
    const bool bWasActive = Entry.IsActive();
    ActivatePhase(Entry, Activation, GetStubClass(), MakeStandardCallbacks(Report));
    if (!bWasActive && Entry.IsActive())
    {
        int32 RowPosition = INDEX_NONE;
        if (Entry.Table)
        {
            const std::vector<FName> Rows = Entry.Table->GetRowNames();
            RowPosition = int32(std::find(Rows.begin(), Rows.end(), Entry.RowName) - Rows.begin());
        }
        CommunityEvent.Broadcast(FCommunityEntryEvent{ECommunityEntryEventType::Activated, Entry.Table, RowPosition});
    }
}

// Removes the stubs through the same Remove callback as an activation does, so the report lists
// them as destroyed in the same way.
void UCommunitySystemImpl::DeactivateEntry(FCommunityEntry& Entry, FCommunityActivationReport* Report)
{
    RemoveAllStubs(Entry, MakeStandardCallbacks(Report).Remove);
}

// Applies one activator to each community that has an entry of this name with a phase at this
// index. The index must fit 16 bits, since the entry stores it as such; others do nothing.
void UCommunitySystemImpl::RunActivator(UCommunity_SinleEntry_SinglePhase_PhaseActivator* Activator, FName EntryName, int64 PhaseIndex, FName Reason)
{
    if (!Activator || PhaseIndex < 0 || PhaseIndex > INT16_MAX)
    {
        return;
    }
    // By id, so that the communities are activated in registration order.
    std::vector<uint32> Communities;
    for (auto& [Id, Entry] : EntriesBySource)
    {
        const FCommunityPhase* Phase = Entry->Row ? Entry->Row->GetPhase(int32(PhaseIndex)) : nullptr;
        // Entries of one source follow each other, so comparing with the last id is enough to take
        // each community once.
        if (Entry->RowName != EntryName || !Phase || (!Communities.empty() && Communities.back() == Id))
        {
            continue;
        }
        Communities.push_back(Id);
        Activator->EntryName = EntryName;
        // The activator is reused from one community to the next and goes by phase name. The same
        // index can have another name in another row, so the name is set anew before each use.
        Activator->PhaseName = Phase->PhaseName;
        FCommunityActivationParams Params;
        Params.CommunityId = Id;
        Params.Activator = Activator;
        Params.Reason = Reason;
        ApplyActivation(Params);
    }
}

// Puts the activation off until the next tick. The context's fields are copied into the request,
// because the caller's object may be gone by then.
void UCommunitySystemImpl::QueueActivation(uint32 CommunityId, UCommunityBaseActivator* Activator, const FCommunityActivationContext* Pair, FName)
{
    FCommunityActivationRequest& Request = PendingEntryOperations.emplace_back();
    Request.CommunityId = CommunityId;
    Request.Activator = Activator;
    if (Pair)
    {
        Request.Context.Tag = Pair->Tag;
        Request.Context.TagIndex = Pair->TagIndex;
    }
}

void UCommunitySystemImpl::ProcessPendingActivations()
{
    std::vector<FCommunityActivationRequest> Pending;
    // The list is emptied by the swap before the requests run, so activations queued by one of
    // them wait for the next tick and do not disturb this loop.
    Pending.swap(PendingEntryOperations);
    for (const FCommunityActivationRequest& Request : Pending)
    {
        UCommunityBaseActivator* Activator = Request.Activator.Get();
        if (!Activator)
        {
            continue;
        }
        FCommunityActivationParams Params;
        Params.CommunityId = Request.CommunityId;
        Params.Activator = Activator;
        // The pointer leads into the local list, which lives until the loop is done. A request
        // made without a context has an invalid tag and passes null.
        Params.Context = Request.Context.Tag.IsValid() ? &Request.Context : nullptr;
        ApplyActivation(Params);
    }
}

// Runs the activator's operation on the entries it accepts in one community, at once. An activator
// that accepts none changes nothing.
void UCommunitySystemImpl::ApplyActivation(const FCommunityActivationParams& Params)
{
    UCommunityBaseActivator* Activator = Params.Activator;
    if (!Activator)
    {
        return;
    }
    const auto [First, Last] = EntriesBySource.equal_range(Params.CommunityId);
    // The entries are gathered first, so the loop does not hold iterators into the container while
    // stubs are created and listeners are called.
    std::vector<FCommunityEntry*> Entries;
    for (auto It = First; It != Last; ++It)
    {
        Entries.push_back(It->second.get());
    }
    for (FCommunityEntry* Entry : Entries)
    {
        if (!Activator->AcceptsEntry(*Entry))
        {
            continue;
        }
        switch (Activator->Mode)
        {
        case ECommunityEntryOperation::Deactivate:
            DeactivateEntry(*Entry, Params.Report);
            break;
        case ECommunityEntryOperation::Respawn:
            // An entry that was never given a respawn id holds 0 and is passed over.
            if (RespawnService && Entry->RespawnId != 0)
            {
                RespawnService->RespawnNow(Entry->RespawnId, Params.Report);
            }
            break;
        default:
        {
            const int32 PhaseIndex = Activator->GetPhaseIndex(*Entry);
            // The activator may find no phase for this entry; the index is checked before it is
            // narrowed to 16 bits, where 40000 would turn into a negative number.
            if (PhaseIndex < 0 || PhaseIndex > INT16_MAX)
            {
                break;
            }
            FCommunityPhaseActivation Activation;
            Activation.PhaseIndex = int16(PhaseIndex);
            // The applied hour is used, not the requested one, so new stubs agree with those that
            // the last refresh has set.
            Activation.Hour = AppliedCommunityHour;
            Activation.Mode = Activator->Mode == ECommunityEntryOperation::ActivateWithTeleport ? EPhaseActivationMode::TeleportExistingStubs
                              : Activator->Mode == ECommunityEntryOperation::PopulationArea     ? EPhaseActivationMode::PopulationArea
                                                                                                : EPhaseActivationMode::LeaveExistingStubsWhereTheyAre;
            Activation.bNoSave = Params.bNoSave;
            Activation.bIgnoreMissing = Params.bIgnoreMissing;
            Activation.ExcludedStubIds = Params.ExcludedStubIds;
            Activation.Context = Params.Context;
            Activation.bLeaveStubsUnchanged = Params.bLeaveStubsUnchanged;
            ActivateEntryPhase(*Entry, Activation, Params.Report);
            break;
        }
        }
    }
}

// Tells whether the accepted entries are in the state the activator leads to: inactive for a
// deactivation, active for the other modes. The phase is not compared. Without an activator or an
// accepted entry the answer is true.
bool UCommunitySystemImpl::IsActivationApplied(const FCommunityActivationParams& Params) const
{
    const UCommunityBaseActivator* Activator = Params.Activator;
    if (!Activator)
    {
        return true;
    }
    const auto [First, Last] = EntriesBySource.equal_range(Params.CommunityId);
    for (auto It = First; It != Last; ++It)
    {
        const FCommunityEntry& Entry = *It->second;
        if (!Activator->AcceptsEntry(Entry))
        {
            continue;
        }
        const bool bDeactivating = Activator->Mode == ECommunityEntryOperation::Deactivate;
        // The two values must differ. Deactivating while the entry is active and activating while
        // it is inactive are the two cases where the work is still to be done.
        if (bDeactivating == Entry.IsActive())
        {
            return false;
        }
    }
    return true;
}

FDelegateHandle UCommunitySystemImpl::AddQuantityListener(uint32 CommunityId, FName EntryName, FCommunityQuantityDelegate Listener)
{
    FCommunityEntry* Entry = FindEntry(CommunityId, EntryName);
    return Entry ? Entry->QuantityEvent.Add(std::move(Listener)) : FDelegateHandle();
}

bool UCommunitySystemImpl::RemoveQuantityListener(uint32 CommunityId, FName EntryName, FDelegateHandle Handle)
{
    FCommunityEntry* Entry = FindEntry(CommunityId, EntryName);
    return Entry && Entry->QuantityEvent.Remove(Handle);
}

// Copies what has to outlast the session: the hour, the area records and the entries of asset
// sources. Sources that are no assets are left out, as a load finds sources again by their path.
FCommunitySaveRecord UCommunitySystemImpl::MakeSaveRecord() const
{
    FCommunitySaveRecord Record;
    Record.AppliedHour = AppliedCommunityHour;
    for (const auto& [Guid, Area] : AreaRecords)
    {
        Record.Areas.push_back(FCommunitySavedArea{Guid, Area.PackedData, Area.DeadStubIds});
    }
    // By id, so that the order of the save never follows addresses.
    std::map<uint32, const UObject*> Sources;
    for (const auto& [Object, Id] : DataSources)
    {
        if (IsAssetObject(Object))
        {
            Sources.emplace(Id, Object);
        }
    }
    for (const auto& [Id, Object] : Sources)
    {
        FCommunitySavedTable& Table = Record.Tables.emplace_back();
        Table.SourcePath = Object->GetPathName();
        const auto [First, Last] = EntriesBySource.equal_range(Id);
        for (auto It = First; It != Last; ++It)
        {
            const FCommunityEntry& Entry = *It->second;
            FCommunitySavedEntry& Saved = Table.Entries.emplace_back();
            Saved.RowName = Entry.RowName;
            // Skipped entries are written all the same, with this mark, and ApplySaveRecord then
            // leaves the entry as its table defines it.
            Saved.bSkipped = Entry.bNoSave;
            Saved.CurrentPhaseIndex = Entry.CurrentPhaseIndex;
            Saved.SaveFlags = Entry.SaveFlags;
            Saved.RespawnId = Entry.RespawnId;
            Saved.MissingCounts = Entry.MissingCounts;
            Saved.FreeStubIds = Entry.FreeStubIds;
            Saved.StubIds = Entry.StubIds;
        }
    }
    return Record;
}

bool UCommunitySystemImpl::Save(SaveArchiveBase& Archive) { return MakeSaveRecord().Write(Archive); }

bool UCommunitySystemImpl::Load(SaveArchiveBase& Archive)
{
    // A save from before communities were written has nothing to read here. That counts as
    // success, so that the rest of it can still load.
    if (uint16(Archive.GetSaveVersion()) < uint16(ESaveVersion::SavingCommunities))
    {
        return true;
    }
    FCommunitySaveRecord Record;
    if (!Record.Read(Archive))
    {
        return false;
    }
    ApplySaveRecord(Record);
    return true;
}

// Puts a read record into the system but creates no stubs. PostLoadGame does that once all entries
// are there.
void UCommunitySystemImpl::ApplySaveRecord(const FCommunitySaveRecord& Record)
{
    AppliedCommunityHour = Record.AppliedHour;
    CommunityHour = Record.AppliedHour;
    for (const FCommunitySavedArea& Saved : Record.Areas)
    {
        FCommunityAreaRecord& Area = AreaRecords[Saved.Guid];
        // The area is not in use yet; FindOrAddAreaRecord sets the flag when it asks for its
        // record.
        Area.bInUse = false;
        Area.PackedData = Saved.PackedData;
        Area.DeadStubIds = Saved.DeadStubIds;
    }
    // Keeps RegisterDataSource from drawing fresh respawn ids, which might take numbers that the
    // saved entries still have to claim.
    bLoadingCommunities = true;
    for (const FCommunitySavedTable& Table : Record.Tables)
    {
        UObject* Object = FSoftObjectPath(Table.SourcePath).ResolveObject();
        auto* TableObject = Cast<UDataTable>(Object);
        FCommunityTableSource TableSource(TableObject);
        // Tables go through a local adapter, while other objects must implement the source
        // interface themselves. A path that no longer resolves gives no source, and the table is
        // skipped.
        ICommunityDataSource* Source = TableObject ? &TableSource : dynamic_cast<ICommunityDataSource*>(Object);
        const uint32 Id = Source ? RegisterDataSource(*Source) : 0;
        if (Id == 0)
        {
            continue;
        }
        for (const FCommunitySavedEntry& Saved : Table.Entries)
        {
            FCommunityEntry* Entry = Saved.bSkipped ? nullptr : FindEntry(Id, Saved.RowName);
            if (!Entry || !Entry->Row)
            {
                continue;
            }
            const int32 Phases = int32(Entry->Row->Phases.size());
            // The content may have changed since the save. With two phases the indices 0 and 1 are
            // kept; a saved 2 becomes -1, which leaves the entry inactive instead of reading past
            // the list.
            Entry->CurrentPhaseIndex = Saved.CurrentPhaseIndex >= -1 && Saved.CurrentPhaseIndex < Phases ? Saved.CurrentPhaseIndex : int16(-1);
            Entry->RespawnId = Saved.RespawnId;
            Entry->MissingCounts = Saved.MissingCounts;
            Entry->FreeStubIds.clear();
            Entry->StubIds.clear();
            if (Saved.SaveFlags.Has(ECommunityEntrySaveFlag::Stubs))
            {
                // The next activation pops the ids last first: the saved stubs come back in their old order.
                Entry->FreeStubIds = Saved.FreeStubIds;
                // Saved stubs 10, 11, 12 with the free id 7 become 7, 12, 11, 10. Taken from the
                // back, this gives 10, 11, 12 and then 7.
                Entry->FreeStubIds.insert(Entry->FreeStubIds.end(), Saved.StubIds.rbegin(), Saved.StubIds.rend());
            }
            Entry->bRestoredFromSave = true;
        }
    }
    bLoadingCommunities = false;
    bCommunitiesLoaded = true;
}

// Finishes a load, so it must run after Load: it settles the respawn ids and then activates the
// restored entries that had a phase.
bool UCommunitySystemImpl::PostLoadGame()
{
    for (auto& [Id, EntryPtr] : EntriesBySource)
    {
        FCommunityEntry& Entry = *EntryPtr;
        if (RespawnService && Entry.bRespawns && !Entry.bRespawnIdRegistered)
        {
            // A restored entry asks for its saved respawn id back. If it has none, or the service
            // refuses it, it gets a new one like an entry that was not in the save.
            if (!Entry.bRestoredFromSave || Entry.RespawnId == 0 || !RespawnService->ReRegisterEntry(Entry.RespawnId, Entry))
            {
                Entry.RespawnId = RespawnService->RegisterEntry(Entry);
            }
            Entry.bRespawnIdRegistered = true;
        }
        if (Entry.bRestoredFromSave && Entry.IsActive())
        {
            FCommunityPhaseActivation Activation;
            Activation.PhaseIndex = Entry.CurrentPhaseIndex;
            Activation.Hour = AppliedCommunityHour;
            // The mode tells the activation that this is a return from a save, and the saved ids
            // put into FreeStubIds are there for it to use.
            Activation.Mode = EPhaseActivationMode::OnLoadGame;
            ActivateEntryPhase(Entry, Activation);
        }
    }
    return true;
}

FCommunityAreaRecord* UCommunitySystemImpl::FindOrAddAreaRecord(const std::array<uint32, 4>& Guid)
{
    FCommunityAreaRecord& Record = AreaRecords[Guid];
    Record.bInUse = true;
    return &Record;
}

// Only the flag is cleared. The packed entries and the dead ids stay, so an area that comes back
// finds its earlier state and a save still includes it.
void UCommunitySystemImpl::ReleaseAreaRecord(const std::array<uint32, 4>& Guid)
{
    if (FCommunityAreaRecord* Record = FindAreaRecord(Guid))
    {
        Record->bInUse = false;
    }
}

FCommunityAreaRecord* UCommunitySystemImpl::FindAreaRecord(const std::array<uint32, 4>& Guid)
{
    const auto It = AreaRecords.find(Guid);
    return It != AreaRecords.end() ? &It->second : nullptr;
}

namespace
{
// Candidates of one selection, held in place up to 32 (a selection allocates only past that).
template <typename T>
class TCandidates
{
public:
    void Add(T* Item)
    {
        if (Count < Inline.size())
        {
            Inline[Count] = Item;
        }
        else
        {
            Overflow.push_back(Item);
        }
        ++Count;
    }
    // Positions from 32 on are in the overflow, so index 32 is its element 0. The index is not
    // checked; callers stay below Num.
    T* operator[](size_t Index) const { return Index < Inline.size() ? Inline[Index] : Overflow[Index - Inline.size()]; }
    size_t Num() const { return Count; }
    // Any community object may be asked about: a stub's used objects mix the kinds.
    bool Contains(const ACommunityObject* Item) const
    {
        for (size_t Index = 0; Index < Count; ++Index)
        {
            if (static_cast<const ACommunityObject*>((*this)[Index]) == Item)
            {
                return true;
            }
        }
        return false;
    }
    // Old pointers stay in the inline array, but Count bounds all reads, so they are not seen
    // again.
    void Clear() { Count = 0, Overflow.clear(); }

private:
    std::array<T*, 32> Inline{};
    std::vector<T*> Overflow;
    size_t Count = 0;
};

// With these tags RegisterPoint files static points a second time, under the hash of their
// population area, so that stubs which know only an area key can find them.
FGameplayTag DynamicActionPointTag() { return TAG_Internal_DynamicActionPoint; }
FGameplayTag DynamicSpawnPointTag() { return TAG_Internal_DynamicSpawnPoint; }

bool IsUsed(const UActorStub& Stub, const ACommunityObject* Object)
{
    // References to destroyed objects yield null and match no candidate, so they need no cleaning
    // up beforehand.
    return std::any_of(Stub.UsedObjects.begin(), Stub.UsedObjects.end(), [&](const TWeakObjectPtr<ACommunityObject>& Used) { return Used.Get() == Object; });
}

// Forgets every candidate but the one the stub holds, so that all count as unused again.
template <typename T>
void ForgetCandidates(UActorStub& Stub, const TCandidates<T>& Candidates)
{
    const ACommunityObject* Current = Stub.Assignment.Object.Get();
    auto& Used = Stub.UsedObjects;
    Used.erase(std::remove_if(Used.begin(), Used.end(),
                              [&](const TWeakObjectPtr<ACommunityObject>& Object) {
                                  const ACommunityObject* Held = Object.Get();
                                  // Entries outside the candidates are kept: using up one tag's
                                  // points does not make the stub forget those of another.
                                  return Held != Current && Candidates.Contains(Held);
                              }),
               Used.end());
}

float SingleDistanceSquared(const FVector& A, const FVector& B)
{
    // The coordinates are narrowed before the subtraction, so the whole calculation is in single
    // precision. Very far from the origin small differences vanish: 16777216 and 16777217 come out
    // as the same place.
    const float X = float(A.X) - float(B.X);
    const float Y = float(A.Y) - float(B.Y);
    const float Z = float(A.Z) - float(B.Z);
    return X * X + Y * Y + Z * Z;
}

template <typename T>
T* Nearest(const TCandidates<T>& Candidates, const FVector& From)
{
    T* Best = nullptr;
    float BestDistance = 0.0f;
    for (size_t Index = 0; Index < Candidates.Num(); ++Index)
    {
        const float Distance = SingleDistanceSquared(Candidates[Index]->GetRootComponent() ? Candidates[Index]->GetActorLocation() : FVector(), From);
        // The comparison is strict, so of two equally near points the one registered earlier wins.
        // Null is returned only for an empty list.
        if (!Best || Distance < BestDistance)
        {
            Best = Candidates[Index];
            BestDistance = Distance;
        }
    }
    return Best;
}
} // namespace

int32 UCommunitySystemImpl::GetPersistentId(const ACommunityObject& Object) const { return PersistencySystem ? PersistencySystem->GetIdForActor(&Object) : 0; }

// Queues the ids only; the caller must erase the list afterwards, or the next registration would
// wake the same stubs again.
void UCommunitySystemImpl::WakeWaiters(std::vector<uint32>& Waiting)
{
    AssignmentQueue.insert(AssignmentQueue.end(), Waiting.begin(), Waiting.end());
}

// Enters a point under each of its tags and, if it has an area hash, under the dynamic tag as
// well, and wakes the stubs waiting for either. Tags A and B with hash 42 give three keys: A and B
// with the point's own area key, and the dynamic tag with 42. False means that no key was found.
bool UCommunitySystemImpl::RegisterPoint(ACommunityObject& Point, FObjectRegistry& Registry, std::unordered_map<FGameplayTag, std::vector<uint32>>& Waiters,
                                         const FGameplayTag& DynamicTag, uint32 AreaHash)
{
    bool bRegistered = false;
    const auto Enter = [&Point](std::vector<ACommunityObject*>& Objects) {
        // Registering a point twice must not list it twice: SelectActionPoint relies on that, and
        // a random choice would otherwise favour the point.
        if (std::find(Objects.begin(), Objects.end(), &Point) == Objects.end())
        {
            Objects.push_back(&Point);
        }
    };
    for (const FGameplayTag& Tag : Point.GetCommunityTags())
    {
        Enter(Registry[FCommunityObjectKey{Tag, Point.GetAreaKey()}]);
        bRegistered = true;
        if (const auto Waiting = Waiters.find(Tag); Waiting != Waiters.end())
        {
            WakeWaiters(Waiting->second);
            Waiters.erase(Waiting);
        }
    }
    if (AreaHash != 0 && DynamicTag.IsValid())
    {
        Enter(Registry[FCommunityObjectKey{DynamicTag, AreaHash}]);
        bRegistered = true;
        // Stubs with an area key wait by area and not by tag, so they are woken here, whatever tag
        // they want.
        if (const auto Waiting = AreaWaiters.find(AreaHash); Waiting != AreaWaiters.end())
        {
            WakeWaiters(Waiting->second);
            AreaWaiters.erase(Waiting);
        }
    }
    return bRegistered;
}

// Works out the same keys as RegisterPoint, so the point's tags and area key must not change while
// it is registered: the pointer would stay behind under the old key. True means that the point was
// found under each key.
bool UCommunitySystemImpl::UnregisterPoint(ACommunityObject& Point, FObjectRegistry& Registry, const FGameplayTag& DynamicTag, uint32 AreaHash)
{
    size_t Keys = 0;
    size_t Removed = 0;
    const auto RemoveFrom = [&](const FCommunityObjectKey& Key) {
        ++Keys;
        const auto It = Registry.find(Key);
        if (It == Registry.end())
        {
            return;
        }
        std::vector<ACommunityObject*>& Objects = It->second;
        const size_t Before = Objects.size();
        Objects.erase(std::remove(Objects.begin(), Objects.end(), &Point), Objects.end());
        Removed += Before - Objects.size();
        if (Objects.empty())
        {
            // Empty lists are dropped, so a key that is present has at least one point and the
            // selections can treat a missing key as having none.
            Registry.erase(It);
        }
    };
    for (const FGameplayTag& Tag : Point.GetCommunityTags())
    {
        RemoveFrom(FCommunityObjectKey{Tag, Point.GetAreaKey()});
    }
    if (AreaHash != 0 && DynamicTag.IsValid())
    {
        RemoveFrom(FCommunityObjectKey{DynamicTag, AreaHash});
    }
    return Keys > 0 && Removed == Keys;
}

bool UCommunitySystemImpl::RegisterSpawnPoint(ASpawnPoint* Point)
{
    // A dynamic point passes 0 as its hash and is filed under its tags alone. UnregisterSpawnPoint
    // has to decide this in the same way, or it would look for other keys.
    const bool bStatic = Point && !Point->IsA<ADynamicSpawnPoint>();
    return Point && RegisterPoint(*Point, SpawnPoints, SpawnPointWaiters, DynamicSpawnPointTag(), bStatic ? Point->PopulationAreaHash : 0);
}

bool UCommunitySystemImpl::RegisterActionPoint(AActionPoint* Point)
{
    // A dynamic point's tag index is its area key already.
    const bool bStatic = Point && !Point->IsA<ADynamicActionPoint>();
    return Point && RegisterPoint(*Point, ActionPoints, ActionPointWaiters, DynamicActionPointTag(), bStatic ? Point->PopulationAreaHash : 0);
}

// Way points have no dynamic tag, so the area part of RegisterPoint does not run for them, and
// they are found by their own tags and area key alone.
bool UCommunitySystemImpl::RegisterWayPoint(AWayPoint* Point) { return Point && RegisterPoint(*Point, WayPoints, WayPointWaiters, FGameplayTag(), 0); }

bool UCommunitySystemImpl::UnregisterSpawnPoint(ASpawnPoint* Point)
{
    const bool bStatic = Point && !Point->IsA<ADynamicSpawnPoint>();
    return Point && UnregisterPoint(*Point, SpawnPoints, DynamicSpawnPointTag(), bStatic ? Point->PopulationAreaHash : 0);
}

bool UCommunitySystemImpl::UnregisterActionPoint(AActionPoint* Point)
{
    const bool bStatic = Point && !Point->IsA<ADynamicActionPoint>();
    return Point && UnregisterPoint(*Point, ActionPoints, DynamicActionPointTag(), bStatic ? Point->PopulationAreaHash : 0);
}

bool UCommunitySystemImpl::UnregisterWayPoint(AWayPoint* Point) { return Point && UnregisterPoint(*Point, WayPoints, FGameplayTag(), 0); }

void UCommunitySystemImpl::EvictStubFromObject(ACommunityObject& Object, uint32 StubId)
{
    UActorStub* Stub = StubSystem ? StubSystem->FindStubById(StubId) : nullptr;
    // The stub may have moved on to another object in the meantime; without this test it would
    // lose a place that has nothing to do with this one.
    if (!Stub || Stub->Assignment.Object.Get() != &Object)
    {
        return;
    }
    if (auto* Usable = Cast<ICommunityObjectUsableInterface>(&Object))
    {
        Usable->Release(StubId);
    }
    // Object has to be empty before the request, since ResolveCommunityAssignment takes a stub
    // with a live object as settled.
    Stub->Assignment.Object.Reset();
    Stub->Assignment.Reservation = FCommunityObjectReservation();
    RequestAssignmentUpdate(*Stub);
}

// Has three ways to work. A valid tag without bAll gives exactly the points of that key; bAll
// gives the points of all keys, so a point with several keys comes once for each; an invalid tag
// without bAll gives the points that have no tags, once each.
void UCommunitySystemImpl::GatherPoints(const FObjectRegistry& Registry, const FGameplayTag& Tag, uint32 AreaKey, bool bAll, std::vector<ACommunityObject*>& Out) const
{
    if (!bAll && Tag.IsValid())
    {
        if (const auto Found = Registry.find(FCommunityObjectKey{Tag, AreaKey}); Found != Registry.end())
        {
            Out = Found->second;
        }
        return;
    }
    // The registry's own order follows its hashing: keys are visited in (tag name, area key) order instead.
    std::vector<const FObjectRegistry::value_type*> Keys;
    for (const auto& Pair : Registry)
    {
        Keys.push_back(&Pair);
    }
    std::sort(Keys.begin(), Keys.end(), [](const auto* A, const auto* B) {
        const FName& NameA = A->first.Tag.GetTagName();
        const FName& NameB = B->first.Tag.GetTagName();
        if (NameA != NameB)
        {
            return NameA.LexicalLess(NameB);
        }
        return A->first.AreaKey < B->first.AreaKey;
    });
    for (const auto* Pair : Keys)
    {
        for (ACommunityObject* Object : Pair->second)
        {
            if (bAll)
            {
                Out.push_back(Object);
            }
            else if (Object->GetCommunityTags().IsEmpty() && std::find(Out.begin(), Out.end(), Object) == Out.end())
            {
                Out.push_back(Object);
            }
        }
    }
}

void UCommunitySystemImpl::ForEachActionPoint(const FGameplayTag& Tag, uint32 AreaKey, const std::function<bool(AActionPoint*)>& Callback, bool bAll)
{
    std::vector<ACommunityObject*> Points;
    GatherPoints(ActionPoints, Tag, AreaKey, bAll, Points);
    for (ACommunityObject* Point : Points)
    {
        // The callback returns true to stop. It runs over a gathered copy, so registering further
        // points from within it does not disturb the loop. The cast relies on RegisterActionPoint
        // being what fills this registry.
        if (Callback(static_cast<AActionPoint*>(Point)))
        {
            return;
        }
    }
}

void UCommunitySystemImpl::ForEachWayPoint(const FGameplayTag& Tag, uint32 AreaKey, const std::function<bool(AWayPoint*)>& Callback, bool bAll)
{
    std::vector<ACommunityObject*> Points;
    GatherPoints(WayPoints, Tag, AreaKey, bAll, Points);
    for (ACommunityObject* Point : Points)
    {
        if (Callback(static_cast<AWayPoint*>(Point)))
        {
            return;
        }
    }
}

// Picks an action point in stages: those available for the work category, of these the ones the
// stub has not used, then the preferred one, and last the stub's policy. Null counts as a failed
// try in ResolveCommunityAssignment.
AActionPoint* UCommunitySystemImpl::SelectActionPoint(const FCommunityObjectRequest& Request)
{
    UActorStub* Stub = Request.Stub;
    const auto Found = ActionPoints.find(Request.Key);
    if (!Stub || Found == ActionPoints.end())
    {
        return nullptr;
    }
    // A key's list never holds a point twice (registration sees to it), so the candidates need no duplicate test.
    TCandidates<AActionPoint> All;
    for (ACommunityObject* Object : Found->second)
    {
        auto* Point = static_cast<AActionPoint*>(Object);
        if (Point->IsAvailable(Request.WorkCategory, true, Request.bCheckSlots))
        {
            All.Add(Point);
        }
    }
    TCandidates<AActionPoint> Unused;
    const auto KeepUnused = [&]() -> const TCandidates<AActionPoint>& {
        // With no used objects the full list is returned as it is, which saves copying it.
        if (Stub->UsedObjects.empty())
        {
            return All;
        }
        Unused.Clear();
        for (size_t Index = 0; Index < All.Num(); ++Index)
        {
            if (!IsUsed(*Stub, All[Index]))
            {
                Unused.Add(All[Index]);
            }
        }
        return Unused;
    };
    const TCandidates<AActionPoint>* KeptList = &KeepUnused();
    // All candidates have been used, so the round starts over. The one the stub holds stays
    // marked, so it is not chosen twice in a row; if it is the only one, the result is null.
    if (KeptList->Num() == 0 && All.Num() > 0)
    {
        ForgetCandidates(*Stub, All);
        KeptList = &KeepUnused();
    }
    const TCandidates<AActionPoint>& Kept = *KeptList;
    if (Kept.Num() == 0)
    {
        return nullptr;
    }
    if (Request.PreferredObjectId != 0)
    {
        for (size_t Index = 0; Index < Kept.Num(); ++Index)
        {
            if (GetPersistentId(*Kept[Index]) == Request.PreferredObjectId)
            {
                return Kept[Index];
            }
        }
    }
    switch (Stub->SelectionPolicy)
    {
    case ECommunityObjectSelectionPolicy::NearestUnused:
        // Nearness needs a place to measure from; a stub that has none yet gets a random point
        // instead.
        if (Stub->IsPlacementValid())
        {
            return Nearest(Kept, Stub->GetStubLocation());
        }
        return Kept[CommunityHelpers::RandomIndex(Kept.Num())];
    case ECommunityObjectSelectionPolicy::Route:
    {
        // The route goes on by one, from 2 to 3, and begins again at 0 once it has ended. If no
        // free point has the wanted index the result is null: the stub tries again and does not
        // skip a station.
        const int16 Wanted = Stub->bRouteEnded ? 0 : int16(Stub->RouteIndex + 1);
        for (size_t Index = 0; Index < Kept.Num(); ++Index)
        {
            if (Kept[Index]->IndexOnRoute == Wanted)
            {
                return Kept[Index];
            }
        }
        return nullptr;
    }
    case ECommunityObjectSelectionPolicy::None:
    case ECommunityObjectSelectionPolicy::Crowd:
        return Kept[0];
    case ECommunityObjectSelectionPolicy::Random:
    default:
        return Kept[CommunityHelpers::RandomIndex(Kept.Num())];
    }
}

// Picks a way point, never the one the stub holds. Unlike action points, the candidates are first
// sorted by distance when the policy looks at nearness.
AWayPoint* UCommunitySystemImpl::SelectWayPoint(const FCommunityObjectRequest& Request)
{
    UActorStub* Stub = Request.Stub;
    const auto Found = WayPoints.find(Request.Key);
    if (!Stub || Found == WayPoints.end())
    {
        return nullptr;
    }
    ECommunityObjectSelectionPolicy Policy = Stub->SelectionPolicy;
    bool bNearPolicy = Policy == ECommunityObjectSelectionPolicy::NearestUnused || Policy == ECommunityObjectSelectionPolicy::Crowd;
    if (bNearPolicy && !Stub->IsReady())
    {
        // Nearness needs the stub's place; a stub being placed has none and waits for none: it takes the first point.
        if (!Stub->Assignment.HasPlacementFlag())
        {
            return nullptr;
        }
        Policy = ECommunityObjectSelectionPolicy::None;
        bNearPolicy = false;
    }
    const FVector From = Stub->GetStubLocation();
    const ACommunityObject* Current = Stub->Assignment.Object.Get();
    TCandidates<AWayPoint> Main;
    TCandidates<AWayPoint> Near;
    TCandidates<AWayPoint> Far;
    for (ACommunityObject* Object : Found->second)
    {
        auto* Point = static_cast<AWayPoint*>(Object);
        if (Point == Current || !Point->IsAvailable(NAME_None, false, Request.bCheckSlots))
        {
            continue;
        }
        const float Distance = SingleDistanceSquared(Point->GetActorLocation(), From);
        if (bNearPolicy)
        {
            // The limits are squares of 1500, 5000 and 8000. Under the crowd policy a point 1000
            // away goes to Near, one at 3000 to Main, one at 6000 to Far, and one at 9000 is left
            // out. The nearest policy has no upper limit: what is not near is Main.
            if (Distance < 2250000.0f)
            {
                Near.Add(Point);
                continue;
            }
            if (Policy == ECommunityObjectSelectionPolicy::Crowd && Distance > 25000000.0f)
            {
                if (Distance <= 64000000.0f)
                {
                    Far.Add(Point);
                }
                continue;
            }
        }
        Main.Add(Point);
    }
    // The middle distance is preferred, so that stubs neither shuffle on the spot nor cross the
    // map. If it is empty a crowd stub goes far before it goes near; with other policies Near is
    // what remains.
    const TCandidates<AWayPoint>& All = Main.Num() > 0 ? Main : (Policy == ECommunityObjectSelectionPolicy::Crowd && Far.Num() > 0 ? Far : Near);
    TCandidates<AWayPoint> Kept;
    for (size_t Index = 0; Index < All.Num(); ++Index)
    {
        if (!IsUsed(*Stub, All[Index]))
        {
            Kept.Add(All[Index]);
        }
    }
    if (Kept.Num() == 0)
    {
        if (All.Num() == 0)
        {
            return nullptr;
        }
        // The stub has been to all of them, so they are forgotten and the full list is used. The
        // held point was left out above and cannot come back through this.
        ForgetCandidates(*Stub, All);
        for (size_t Index = 0; Index < All.Num(); ++Index)
        {
            Kept.Add(All[Index]);
        }
    }
    switch (Policy)
    {
    case ECommunityObjectSelectionPolicy::NearestUnused:
        return Nearest(Kept, From);
    case ECommunityObjectSelectionPolicy::Crowd:
    {
        // Points with a free slot first; among the better class the fewest users; among equal ones a random one.
        const auto Rank = [](const AWayPoint* Point) { return std::make_pair(Point->GetUserCount() < Point->GetSlotCount() ? 0 : 1, Point->GetUserCount()); };
        auto Best = Rank(Kept[0]);
        for (size_t Index = 1; Index < Kept.Num(); ++Index)
        {
            Best = std::min(Best, Rank(Kept[Index]));
        }
        TCandidates<AWayPoint> Equal;
        for (size_t Index = 0; Index < Kept.Num(); ++Index)
        {
            if (Rank(Kept[Index]) == Best)
            {
                Equal.Add(Kept[Index]);
            }
        }
        return Equal[CommunityHelpers::RandomIndex(Equal.Num())];
    }
    case ECommunityObjectSelectionPolicy::None:
    // A route has no order among way points; like no policy at all, it takes the first that is
    // left.
    case ECommunityObjectSelectionPolicy::Route:
        return Kept[0];
    case ECommunityObjectSelectionPolicy::Random:
    default:
        return Kept[CommunityHelpers::RandomIndex(Kept.Num())];
    }
}

ASpawnPoint* UCommunitySystemImpl::PickSpawnPoint(const FGameplayTag& Tag, uint32 AreaKey) const
{
    const auto Found = SpawnPoints.find(FCommunityObjectKey{Tag, AreaKey});
    if (Found == SpawnPoints.end())
    {
        return nullptr;
    }
    TCandidates<ASpawnPoint> Free;
    TCandidates<ASpawnPoint> All;
    for (ACommunityObject* Object : Found->second)
    {
        auto* Point = static_cast<ASpawnPoint*>(Object);
        All.Add(Point);
        if (!Point->IsSpawning())
        {
            Free.Add(Point);
        }
    }
    // Points busy with a spawn are avoided but not ruled out: if all are busy, any of them may be
    // taken. A stub is therefore not held up as long as its key has a spawn point.
    const TCandidates<ASpawnPoint>& From = Free.Num() > 0 ? Free : All;
    return From.Num() > 0 ? From[CommunityHelpers::RandomIndex(From.Num())] : nullptr;
}

UObject* UCommunitySystemImpl::FindCommunityByTag(const FGameplayTag& Tag) const
{
    const UWorld* World = GetWorld();
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    return Population ? Population->FindCommunityObject(Tag) : nullptr;
}

ACommunityObject* UCommunitySystemImpl::FindCommunityObjectById(uint32 Id) const
{
    // Community objects have odd persistent ids of at least 1000000000 that fit a signed 32-bit id.
    if (Id < 1000000000u || Id > uint32(INT32_MAX) || (Id & 1) == 0)
    {
        return nullptr;
    }
    if (PersistencySystem)
    {
        if (auto* Object = Cast<ACommunityObject>(PersistencySystem->GetObjectForId(int32(Id))))
        {
            return Object;
        }
    }
    // A slower search, used when the persistency system does not know the object under this id: it
    // compares the ids of the registered points one by one.
    for (const FObjectRegistry* Registry : {&SpawnPoints, &ActionPoints, &WayPoints})
    {
        for (const auto& [Key, Objects] : *Registry)
        {
            for (ACommunityObject* Object : Objects)
            {
                if (uint32(GetPersistentId(*Object)) == Id)
                {
                    return Object;
                }
            }
        }
    }
    return nullptr;
}

// Returns the object only if that very slot could be reserved for the stub; an unknown id, an
// object that cannot be used and a refused slot all give null.
ACommunityObject* UCommunitySystemImpl::ReserveCommunityObjectSlotById(const UActorStub& Stub, uint32 Id, uint8 SlotIndex, FCommunityObjectReservation& Out)
{
    ACommunityObject* Object = FindCommunityObjectById(Id);
    auto* Usable = Object ? Cast<ICommunityObjectUsableInterface>(Object) : nullptr;
    return Usable && Usable->ReserveSlot(Stub.GetStubId(), SlotIndex, Out) ? Object : nullptr;
}

// Parks a stub that ran out of tries until RegisterPoint wakes it. A stub that wants nothing valid
// or already has an object is not listed.
void UCommunitySystemImpl::AddStubToWaitingList(UActorStub& Stub)
{
    FStubCommunityAssignment& Wanted = Stub.Assignment;
    if (Wanted.WantedType == ECommunityObjectType::Invalid || Wanted.Object.IsValid())
    {
        return;
    }
    const bool bSpawn = Wanted.WantedType == ECommunityObjectType::SpawnPoint;
    const uint32 AreaKey = bSpawn ? Wanted.SpawnAreaKey : Wanted.AreaKey;
    // The count starts again, so a woken stub has its full six tries.
    Wanted.FailedAttempts = 0;
    if (AreaKey != 0)
    {
        // An area key takes precedence over the tag, and the stub goes on one list only, so that
        // it is not woken twice for the same point.
        AreaWaiters[AreaKey].push_back(Stub.GetStubId());
        return;
    }
    auto& Waiters = bSpawn ? SpawnPointWaiters : Wanted.WantedType == ECommunityObjectType::WayPoint ? WayPointWaiters : ActionPointWaiters;
    Waiters[Wanted.Tag].push_back(Stub.GetStubId());
}
