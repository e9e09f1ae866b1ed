#pragma once
// The community system: registered data sources and one entry per row of each, the hour that moves active entries
// between life phases, the queue of stubs whose assignment is to be updated, and the community and quantity events.
//
// Tick, once per frame:
//   requested hour != applied hour, or a forced refresh -> apply it: every active entry takes the life phase of the
//     hour (an entry whose life phase stays is left alone once ticked, unless the only-changed flag was cleared)
//   -> the only-changed flag goes back to true -> the assignment queue is swapped out and drained.
// Game thread only.
#include "CommunityObjectUsableInterface.h"
#include "CommunitySaveRecords.h"
#include "CommunitySystemInterface.h"
#include "Framework/Tickable.h"
#include "Object/WeakObjectPtr.h"
#include "SaveGameInterface.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class AActionPoint;
class APlayerController;
class ACommunityObject;
class ASpawnPoint;
class AWayPoint;
class UActorStubSystemInterface;
class UPersistencySystemInterface;

class UCommunityRespawnServiceInterface;

class UCommunitySystemImpl : public UCommunitySystemInterface, public FTickableGameObject, public ISaveGameInterface
{
    QS_CLASS(UCommunitySystemImpl, UCommunitySystemInterface)
    // Points under each (tag, area key), in registration order.
    using FObjectRegistry = std::unordered_map<FCommunityObjectKey, std::vector<ACommunityObject*>>;

public:
    // 1 once more than 5 attempts in a row found nothing and the stub waits for a point to register, else 0.
    uint8 GetStubAssignmentState(const UActorStub& Stub) const override;
    // The marks are kept by stub id, each code added to the ones before; not saved.
    void MarkStub(UActorStub& Stub, uint8 MarkCode) override;
    // The marks the stub was given; 0 for none.
    uint8 GetStubMarks(uint32 StubId) const;
    // The stubs the next tick runs through: those queued for an assignment attempt.
    int32 GetNumTickingStubs() const { return int32(AssignmentQueue.size()); }
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }
    bool IsTickable() const override { return IsInitialized(); }

    uint32 RegisterDataSource(ICommunityDataSource& Source) override;
    void UnregisterDataSource(const UObject* Source) override;
    bool RemoveCommunity(uint32 CommunityId) override;
    uint32 GetDataSourceId(const UObject* Source) const override;
    uint32 GetDataSourceId(const ICommunityResolveContext& Context) override;
    ECommunityEntryStatus ForEachStubOfEntry(uint32 CommunityId, FName RowName, const std::function<uint8(UActorStub*)>& StubCallback) override;
    uint8 ForEachMember(uint32 CommunityId, const std::function<bool(UActorStub*)>& Callback) override;
    // The population system's community object of the tag (a combat arena); none without one.
    UObject* FindCommunityByTag(const FGameplayTag& Tag) const override;
    uint8 ForEachMemberOfMatchingEntry(uint32 CommunityId, const std::function<bool(const FCommunityEntry&)>& Filter,
                                       const std::function<bool(UActorStub*)>& Callback) override;
    uint8 ForEachEntryId(uint32 CommunityId, FName EntryName, const std::function<bool(uint32)>& Callback) override;
    void BindEntryEvent(uint32 CommunityId, const std::function<bool(const FCommunityEntry&)>& Filter, const std::function<FDelegateHandle(FCommunityPhaseEvent&)>& Bind,
                        std::map<const UObject*, FDelegateHandle>& Handles) override;
    bool UnbindEntryEvent(uint32 CommunityId, FName EntryName, FDelegateHandle Handle) override;
    void GetEntries(uint32 CommunityId, std::vector<FCommunityEntry*>& OutEntries) const override;
    void ForEachActionPoint(const FGameplayTag& Tag, uint32 AreaKey, const std::function<bool(AActionPoint*)>& Callback, bool bAll) override;
    void ForEachWayPoint(const FGameplayTag& Tag, uint32 AreaKey, const std::function<bool(AWayPoint*)>& Callback, bool bAll) override;
    bool IsEntryActive(uint32 CommunityId, FName EntryName) const override;
    bool AreAllEntriesActive(uint32 CommunityId) const override;
    void RequestAssignmentUpdate(UActorStub& Stub) override;
    void OnMemberDied(uint32 CommunityId, uint32 StubId) override;
    bool GetDeathCount(uint32 CommunityId, FName EntryName, bool bAllPhases, const std::function<void(int32, int32)>& Callback) const override;

    void BindCurrentHoursProvider(FCurrentHoursProvider Provider) override { HoursProvider = std::move(Provider); }
    void UnbindCurrentHoursProvider() override { HoursProvider.Unbind(); }
    bool IsCurrentHoursProviderBound() const override { return HoursProvider.IsBound(); }
    void SetCurrentHour(uint8 Hour) override;
    void SetRequestedHour(uint8 Hour, bool bOnlyChanged) override;
    void ForceLifePhaseRefresh(bool bOnlyChanged) override;
    // While locked, SetCurrentHour is ignored.
    void SetHourLocked(bool bLocked) { bHourLocked = bLocked; }
    void RunActivator(UCommunity_SinleEntry_SinglePhase_PhaseActivator* Activator, FName EntryName, int64 PhaseIndex, FName Reason) override;
    void QueueActivation(uint32 CommunityId, UCommunityBaseActivator* Activator, const FCommunityActivationContext* Pair, FName Reason) override;
    void ApplyActivation(const FCommunityActivationParams& Params) override;
    bool IsActivationApplied(const FCommunityActivationParams& Params) const override;
    void ProcessPendingActivations() override;
    const std::vector<FCommunityActivationRequest>& GetPendingEntryOperations() const { return PendingEntryOperations; }

    uint32 ResolveStubDefinition(const FDataTableRowHandle& Definition) override { return 0; }
    void ForEachStubMember(uint32 StubId, const FDataTableRowHandle& Definition, const std::function<void(const FCommunityStubMember&)>& Callback) override {}

    FDelegateHandle AddCommunityListener(FCommunityEventDelegate Listener) override { return CommunityEvent.Add(std::move(Listener)); }
    void RemoveCommunityListener(FDelegateHandle Handle) override { CommunityEvent.Remove(Handle); }
    FDelegateHandle AddQuantityListener(uint32 CommunityId, FName EntryName, FCommunityQuantityDelegate Listener) override;
    bool RemoveQuantityListener(uint32 CommunityId, FName EntryName, FDelegateHandle Handle) override;

    bool RegisterSpawnPoint(ASpawnPoint* Point) override;
    bool RegisterActionPoint(AActionPoint* Point) override;
    bool RegisterWayPoint(AWayPoint* Point) override;
    bool UnregisterSpawnPoint(ASpawnPoint* Point) override;
    bool UnregisterActionPoint(AActionPoint* Point) override;
    bool UnregisterWayPoint(AWayPoint* Point) override;
    void EvictStubFromObject(ACommunityObject& Object, uint32 StubId) override;

    AActionPoint* SelectActionPoint(const FCommunityObjectRequest& Request) override;
    AWayPoint* SelectWayPoint(const FCommunityObjectRequest& Request) override;
    ASpawnPoint* PickSpawnPoint(const FGameplayTag& Tag, uint32 AreaKey) const override;
    ACommunityObject* FindCommunityObjectById(uint32 Id) const override;
    ACommunityObject* ReserveCommunityObjectSlotById(const UActorStub& Stub, uint32 Id, uint8 SlotIndex, FCommunityObjectReservation& Out) override;
    uint8 UpdateCommunityAssignment(UActorStub& Stub) override;
    bool AssignStubToObject(UActorStub& Stub, ACommunityObject& Object, bool bAtSpawn, bool bTeleport) override;
    // Parks the stub until an object of its wanted kind registers under its tag (or its area key).
    void AddStubToWaitingList(UActorStub& Stub);

    FCommunityAreaRecord* FindOrAddAreaRecord(const std::array<uint32, 4>& Guid) override;
    FCommunityAreaRecord* FindAreaRecord(const std::array<uint32, 4>& Guid) override;
    void ReleaseAreaRecord(const std::array<uint32, 4>& Guid) override;

    // Activates the phase of the entry with the standard stub callbacks: stubs made and removed through the stub
    // system, each new or changed stub queued for its assignment; Report, when given, gets their ids.
    void ActivateEntryPhase(FCommunityEntry& Entry, const FCommunityPhaseActivation& Activation, FCommunityActivationReport* Report = nullptr);
    // Makes the entry inactive, its stubs destroyed and their ids kept for reuse.
    void DeactivateEntry(FCommunityEntry& Entry, FCommunityActivationReport* Report = nullptr);
    // Replaces the entry's dead stubs with the standard stub callbacks (see RefillEntry of the entries).
    bool RefillEntry(FCommunityEntry& Entry, bool bForce, FCommunityActivationReport* Report);
    // The stub callbacks every activation and refill of this system uses.
    FCommunityStubCallbacks MakeStandardCallbacks(FCommunityActivationReport* Report);
    // The entry of the community named EntryName; null when there is none.
    FCommunityEntry* FindEntry(uint32 CommunityId, FName EntryName) const;
    // Every entry, by community id then registration order.
    void GetAllEntries(std::vector<std::pair<uint32, FCommunityEntry*>>& OutEntries) const;

    UObject* _getUObject() const override { return const_cast<UCommunitySystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingCommunities; }
    bool Save(SaveArchiveBase& Archive) override;
    // Reads the saved hour, areas and tables: each saved source that is loaded registers again (its entries get no
    // respawn id yet) and its entries take their saved phase, death counts and ids.
    bool Load(SaveArchiveBase& Archive) override;
    // Registers the entries with the respawn service (a restored entry under its saved id when the service takes
    // it back) and activates the restored entries' phases at the saved hour, recreating their saved stubs.
    bool PostLoadGame() override;
    // The record a save would hold now: only sources that are assets are saved.
    FCommunitySaveRecord MakeSaveRecord() const;
    void ApplySaveRecord(const FCommunitySaveRecord& Record);
    bool AreCommunitiesLoaded() const { return bCommunitiesLoaded; }

    uint8 GetAppliedHour() const { return AppliedCommunityHour; }
    uint8 GetRequestedHour() const { return CommunityHour; }
    // The ids queued for the next tick's assignment pass, in order.
    const std::vector<uint32>& GetAssignmentQueue() const { return AssignmentQueue; }

private:
    // The stubs take the hour's life phase when the entry's changed (or always without bSkipUnchanged); with
    // bForceNewAssignments (the only-changed flag was cleared) each also gives up the object it holds.
    void UpdateEntryForHour(FCommunityEntry& Entry, uint8 Hour, bool bSkipUnchanged, bool bForceNewAssignments);
    void ProcessAssignmentQueue();
    // The camera hook: a player's view target changed, so the next tick refreshes the animations of NPCs at action
    // points that were not rendered lately and are now in view.
    void OnViewTargetChanged(APlayerController* Controller);
    void RefreshUnseenActionPointAnimations();
    // Finds and reserves an object of the wanted kind when the stub holds none; whether it holds a live one.
    bool ResolveCommunityAssignment(UActorStub& Stub);
    // Moves the stub (and its pawn, raised by its capsule's half height) to the stand place of its assignment and
    // makes it ready there.
    void PlaceAtAssignment(UActorStub& Stub);
    bool RegisterPoint(ACommunityObject& Point, FObjectRegistry& Registry, std::unordered_map<FGameplayTag, std::vector<uint32>>& Waiters,
                       const FGameplayTag& DynamicTag, uint32 AreaHash);
    bool UnregisterPoint(ACommunityObject& Point, FObjectRegistry& Registry, const FGameplayTag& DynamicTag, uint32 AreaHash);
    void WakeWaiters(std::vector<uint32>& Waiting);
    // The points of a registry ForEachActionPoint and ForEachWayPoint visit, gathered first.
    void GatherPoints(const FObjectRegistry& Registry, const FGameplayTag& Tag, uint32 AreaKey, bool bAll, std::vector<ACommunityObject*>& Out) const;
    // The candidate's persistent id, 0 for none.
    int32 GetPersistentId(const ACommunityObject& Object) const;
    // The configured stub class when it is a stub class, else UActorStub.
    TSubclassOf<UActorStub> GetStubClass() const;
    FCommunityEntry* FindEntryOfStub(uint32 CommunityId, uint32 StubId) const;

    UActorStubSystemInterface* StubSystem = nullptr;
    UCommunityRespawnServiceInterface* RespawnService = nullptr;
    UPersistencySystemInterface* PersistencySystem = nullptr;
    FObjectRegistry SpawnPoints;
    FObjectRegistry ActionPoints;
    FObjectRegistry WayPoints;
    // Stub ids waiting for an object of their tag, by kind; and those waiting for a population area's points.
    std::unordered_map<FGameplayTag, std::vector<uint32>> SpawnPointWaiters;
    std::unordered_map<FGameplayTag, std::vector<uint32>> ActionPointWaiters;
    std::unordered_map<FGameplayTag, std::vector<uint32>> WayPointWaiters;
    std::unordered_map<uint32, std::vector<uint32>> AreaWaiters;
    // Looked up by source; never iterated into output.
    std::unordered_map<const UObject*, uint32> DataSources;
    std::multimap<uint32, std::unique_ptr<FCommunityEntry>> EntriesBySource;
    std::vector<uint32> AssignmentQueue;
    // The pass's own copy of the queue, swapped in each tick so that neither buffer gives up its capacity.
    std::vector<uint32> AssignmentPass;
    std::vector<FCommunityActivationRequest> PendingEntryOperations;
    uint32 NextDataSourceId = 0;
    int32 PersistentDataSourceCount = 0;
    uint8 AppliedCommunityHour = 0;
    uint8 CommunityHour = 0;
    bool bForceHourUpdate = false;
    bool bTicked = false;
    bool bOnlyChanged = true;
    bool bHourLocked = false;
    bool bCommunitiesLoaded = false;
    // While the saved communities are read: registered sources get no respawn ids yet.
    bool bLoadingCommunities = false;
    FCommunityEventMulticast CommunityEvent;
    // By the area's persistent GUID.
    std::map<std::array<uint32, 4>, FCommunityAreaRecord> AreaRecords;
    // See MarkStub.
    std::unordered_map<uint32, uint8> StubMarks;
    FCurrentHoursProvider HoursProvider;
    FDelegateHandle ViewTargetChangedHandle;
    // The controller whose camera changed, until the next tick's refresh.
    TWeakObjectPtr<APlayerController> CameraChangedController;
};
