#pragma once
// The population and community services' doubles. The community answers its community ids and entry rows from
// maps that the test fills, keeps the bound hours provider, and logs the hours it is told in DoubleCalls
// ("Community.SetRequestedHour 11 visible"); the population service keeps what it is handed.
#include "ActorStubSystemInterface.h"
#include "Actors/PopulationArea.h"
#include "OstraVisibilitySubsystem.h"
#include "Activators/Community_SinleEntry_SinglePhase_PhaseActivator.h"
#include "CommunitySystemInterface.h"
#include "PopulationAreaManagerInterface.h"
#include "PopulationSystemInterface.h"
#include "ServiceDoubles.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Object/WeakObjectPtr.h"

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

class UTestCommunity : public UCommunitySystemInterface
{
    QS_CLASS(UTestCommunity, UCommunitySystemInterface)
    QS_SERVICE_DOUBLE()
public:
    struct FRow
    {
        ECommunityEntryStatus Status = ECommunityEntryStatus::Resolved;
        std::vector<UActorStub*> Stubs;
    };
    // A table Communities does not list takes NextCommunityId when that is not 0 (and the next source the id after).
    uint32 RegisterDataSource(ICommunityDataSource& Source) override
    {
        const auto* Table = Cast<UDataTable>(Source.GetDataSourceObject());
        if (!Communities.count(Table) && NextCommunityId)
        {
            Communities[Table] = NextCommunityId++;
        }
        return Communities[Table];
    }
    uint32 NextCommunityId = 0;
    // The communities FindCommunityByTag answers, by tag.
    UObject* FindCommunityByTag(const FGameplayTag& Tag) const override
    {
        const auto Found = TaggedCommunities.find(Tag);
        return Found != TaggedCommunities.end() ? Found->second : nullptr;
    }
    std::map<FGameplayTag, UObject*> TaggedCommunities;
    // The sources unregistered, in order.
    void UnregisterDataSource(const UObject* Source) override { UnregisteredSources.push_back(Source); }
    std::vector<const UObject*> UnregisteredSources;
    // The communities removed, in order.
    bool RemoveCommunity(uint32 CommunityId) override
    {
        RemovedCommunities.push_back(CommunityId);
        return false;
    }
    std::vector<uint32> RemovedCommunities;
    uint32 GetDataSourceId(const UObject* Source) const override;
    uint32 GetDataSourceId(const ICommunityResolveContext& Context) override { return GetDataSourceId(Context.GetCommunityDefinition()); }
    // Calls StubCallback with the stubs of the row of a table of that community until it answers 1; Invalid for a
    // row that is not there.
    ECommunityEntryStatus ForEachStubOfEntry(uint32 CommunityId, FName RowName, const std::function<uint8(UActorStub*)>& StubCallback) override;
    // The spawn points registered and not unregistered since.
    bool RegisterSpawnPoint(ASpawnPoint* Point) override
    {
        SpawnPoints.push_back(Point);
        return true;
    }
    std::vector<ASpawnPoint*> SpawnPoints;
    bool RegisterActionPoint(AActionPoint*) override { return false; }
    bool RegisterWayPoint(AWayPoint*) override { return false; }
    bool UnregisterSpawnPoint(ASpawnPoint* Point) override { return std::erase(SpawnPoints, Point) > 0; }
    bool UnregisterActionPoint(AActionPoint*) override { return false; }
    bool UnregisterWayPoint(AWayPoint*) override { return false; }
    void EvictStubFromObject(ACommunityObject&, uint32) override {}
    // The entries tests mark active; an activation of the entry's first phase marks it, a deactivation clears it.
    bool IsEntryActive(uint32 CommunityId, FName EntryName) const override { return ActiveEntries.count({CommunityId, EntryName}) > 0; }
    std::set<std::pair<uint32, FName>> ActiveEntries;
    // Each applied activation in order, with the activator's entry name for single-entry activators (and its phase
    // name for a single-phase one) and the object the context names first.
    void ApplyActivation(const FCommunityActivationParams& Params) override;
    struct FAppliedActivation
    {
        uint32 CommunityId = 0;
        ECommunityEntryOperation Operation = ECommunityEntryOperation::Activate;
        FName EntryName;
        bool bFirstFlag = false;
        FName PhaseName;
        // Of the params' context; -1 without one.
        int32 PreferredObjectId = -1;
    };
    std::vector<FAppliedActivation> AppliedActivations;
    // Handed to every activation's report as the stubs it made.
    std::vector<uint32> CreatedStubIds;
    int32 PendingActivationRuns = 0;
    void ProcessPendingActivations() override { ++PendingActivationRuns; }
    // Every assignment succeeds unless the stub is in RefusedAssignments: (stub id, object, at spawn, teleport).
    bool AssignStubToObject(UActorStub& Stub, ACommunityObject& Object, bool bAtSpawn, bool bTeleport) override;
    struct FAssignment
    {
        uint32 StubId = 0;
        ACommunityObject* Object = nullptr;
        bool bAtSpawn = false;
        bool bTeleport = false;
    };
    std::vector<FAssignment> Assignments;
    std::set<uint32> RefusedAssignments;
    bool AreAllEntriesActive(uint32) const override { return true; }
    // The stubs queued for a new assignment, in order.
    void RequestAssignmentUpdate(UActorStub& Stub) override;
    std::vector<uint32> AssignmentRequests;
    void OnMemberDied(uint32, uint32) override {}
    bool GetDeathCount(uint32, FName, bool, const std::function<void(int32, int32)>&) const override { return false; }
    void BindCurrentHoursProvider(FCurrentHoursProvider InProvider) override { Provider = std::move(InProvider); }
    void UnbindCurrentHoursProvider() override { Provider.Unbind(); }
    bool IsCurrentHoursProviderBound() const override { return Provider.IsBound(); }
    void SetCurrentHour(uint8 Hour) override;
    void SetRequestedHour(uint8 Hour, bool bOnlyChanged) override;
    void ForceLifePhaseRefresh(bool bOnlyChanged) override;
    struct FActivation
    {
        ECommunityEntryOperation Operation;
        FName EntryName;
        int64 PhaseIndex;
        FName Reason;
    };
    void RunActivator(UCommunity_SinleEntry_SinglePhase_PhaseActivator* Activator, FName EntryName, int64 PhaseIndex, FName Reason) override
    {
        Activations.push_back({Activator->Mode, EntryName, PhaseIndex, Reason});
    }

    // The community event, which tests broadcast.
    FDelegateHandle AddCommunityListener(FCommunityEventDelegate Listener) override { return CommunityEvent.Add(std::move(Listener)); }
    void RemoveCommunityListener(FDelegateHandle Handle) override { CommunityEvent.Remove(Handle); }
    FCommunityEventMulticast CommunityEvent;
    // Quantity events of entries that Rows holds under a table of a nonzero community; tests broadcast them.
    FDelegateHandle AddQuantityListener(uint32 CommunityId, FName EntryName, FCommunityQuantityDelegate Listener) override;
    bool RemoveQuantityListener(uint32 CommunityId, FName EntryName, FDelegateHandle Handle) override;
    std::map<std::pair<uint32, FName>, FCommunityQuantityEvent> QuantityEvents;

    std::vector<FActivation> Activations;
    // Community ids by data source (tables, or any object a test registers as a source).
    std::map<const UObject*, uint32> Communities;
    std::map<std::pair<const UDataTable*, FName>, FRow> Rows;
    FCurrentHoursProvider Provider;

    // The stub ids of definition rows, and each stub's members in order.
    uint32 ResolveStubDefinition(const FDataTableRowHandle& Definition) override;
    void ForEachStubMember(uint32 StubId, const FDataTableRowHandle&, const std::function<void(const FCommunityStubMember&)>& Callback) override;
    std::map<FName, uint32> StubsByDefinitionRow;
    std::map<uint32, std::vector<FCommunityStubMember>> StubMembers;

    // The stubs whose assignment failed for good.
    uint8 GetStubAssignmentState(const UActorStub& Stub) const override { return FailedAssignments.count(&Stub) ? 1 : 0; }
    // Logged as "Community.Mark <stub id> <code>".
    void MarkStub(UActorStub& Stub, uint8 MarkCode) override;
    // The entries GetEntries answers and whose stub ids ForEachEntryId visits, by community id.
    void GetEntries(uint32 CommunityId, std::vector<FCommunityEntry*>& OutEntries) const override;
    uint8 ForEachEntryId(uint32 CommunityId, FName EntryName, const std::function<bool(uint32)>& Callback) override;
    std::map<uint32, std::deque<FCommunityEntry>> Entries;
    std::set<const UActorStub*> FailedAssignments;
};

// Keeps what it is handed: registered stubs by id, view pushes, handlers on its own notifications (which tests
// broadcast), guard-area requests, tracked objects and volume rows; answers the rest from the maps tests fill.
class UTestPopulation : public UPopulationSystemInterface
{
    QS_CLASS(UTestPopulation, UPopulationSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void ActivatePopulation(std::function<FString(const AActor*)> Function) override { LabelFunction = std::move(Function); }
    std::function<FString(const AActor*)> LabelFunction;

    // The stubs registered, by id.
    bool RegisterStub(UActorStub* Stub) override;
    void BroadcastStubRegistered(UActorStub* Stub) override { OnStubRegistered.Broadcast(Stub); }
    void UnregisterStub(UActorStub* Stub) override;
    UActorStub* FindStub(uint32 StubId) const override
    {
        const auto Found = RegisteredStubs.find(StubId);
        return Found != RegisteredStubs.end() ? Found->second : nullptr;
    }
    std::map<uint32, UActorStub*> RegisteredStubs;

    void SetViewFrustum(const FConvexVolume& ViewFrustum) override
    {
        LastFrustum = ViewFrustum;
        ++FrustumCalls;
    }
    FConvexVolume LastFrustum;
    int32 FrustumCalls = 0;
    void SetViewLocation(const FVector& Location) override { ViewLocations.push_back(Location); }
    std::vector<FVector> ViewLocations;
    bool GetReferenceLocation(FVector& OutLocation) override
    {
        if (!ViewLocations.empty())
        {
            OutLocation = ViewLocations.back();
        }
        return !ViewLocations.empty();
    }
    void ResetLastReferenceLocation() override {}

    FDelegateHandle AddSpawnEventHandler(const TBinder<FOnSpawnEvent>& Binder) override { return Binder(OnSpawnEvent); }
    bool RemoveSpawnEventHandler(FDelegateHandle Handle) override { return OnSpawnEvent.Remove(Handle); }
    FDelegateHandle AddStubNotifiedHandler(const TBinder<FOnStubNotified>& Binder) override { return Binder(OnStubNotified); }
    bool RemoveStubNotifiedHandler(FDelegateHandle Handle) override { return OnStubNotified.Remove(Handle); }
    FDelegateHandle AddStubsUnregisteredHandler(const TBinder<FOnStubsUnregistered>& Binder) override { return Binder(OnStubsUnregistered); }
    bool RemoveStubsUnregisteredHandler(FDelegateHandle Handle) override { return OnStubsUnregistered.Remove(Handle); }
    bool AddStubRegistrationHandlers(const FRegistrationBinder& Binder, FDelegateHandle& OutRegistered, FDelegateHandle& OutUnregistered) override
    {
        return Binder(OnStubRegistered, OnStubUnregistered, OutRegistered, OutUnregistered);
    }
    bool UnbindStubListeners(FDelegateHandle Registered, FDelegateHandle Unregistered) override
    {
        const bool bRegistered = OnStubRegistered.Remove(Registered);
        return OnStubUnregistered.Remove(Unregistered) && bRegistered;
    }
    FDelegateHandle AddPrerequisitesLoadedHandler(const FPrerequisitesBinder& Binder, UObject* Extra) override { return Binder(OnPrerequisitesLoaded, Extra); }
    bool RemovePrerequisitesLoadedHandler(FDelegateHandle Handle) override { return OnPrerequisitesLoaded.Remove(Handle); }
    FDelegateHandle AddSpawnStartedHandler(FOnSpawnStarted Handler) override { return SpawnStarted.Add(std::move(Handler)); }
    bool RemoveSpawnStartedHandler(FDelegateHandle Handle) override { return SpawnStarted.Remove(Handle); }
    FDelegateHandle AddSpawnFinishedHandler(FOnSpawnFinished Handler) override { return SpawnFinished.Add(std::move(Handler)); }
    bool RemoveSpawnFinishedHandler(FDelegateHandle Handle) override { return SpawnFinished.Remove(Handle); }
    // The actors the test registered, by handle.
    AActor* FindRegisteredActor(uint32 RegistryHandle) const override
    {
        const auto Found = RegisteredActors.find(RegistryHandle);
        return Found != RegisteredActors.end() ? Found->second.Get() : nullptr;
    }
    TMulticastDelegate<void(const FPopulationSpawnRequest&)> SpawnStarted;
    TMulticastDelegate<void(bool, uint32)> SpawnFinished;
    std::map<uint32, TWeakObjectPtr<AActor>> RegisteredActors;
    FOnSpawnEvent OnSpawnEvent;
    FOnStubNotified OnStubNotified;
    FOnStubsUnregistered OnStubsUnregistered;
    FOnStubRegistration OnStubRegistered;
    FOnStubRegistration OnStubUnregistered;
    FOnPrerequisitesLoaded OnPrerequisitesLoaded;

    // Records each lookup in Lookups.
    APawn* GetStubPawn(uint32 Id) const override
    {
        Lookups.push_back(Id);
        const auto Found = SpawnedActors.find(Id);
        return Found != SpawnedActors.end() ? Cast<APawn>(Found->second.Get()) : nullptr;
    }
    std::map<uint32, TWeakObjectPtr<AActor>> SpawnedActors;
    mutable std::vector<uint32> Lookups;
    // Render times by stub.
    float GetStubLastRenderTime(const UActorStub& Stub) const override
    {
        const auto Found = StubRenderTimes.find(&Stub);
        return Found != StubRenderTimes.end() ? Found->second : -1.0f;
    }
    std::map<const UActorStub*, float> StubRenderTimes;

    bool RegisterGuardArea(ACommunityObject* GuardArea) override { return false; }
    bool UnregisterGuardArea(ACommunityObject* GuardArea) override { return false; }
    UObject* FindGuardArea(const FGameplayTag& Tag, int32 Index) const override { return nullptr; }
    // (stub, tag), in order.
    bool RequestGuardArea(UActorStub* Stub, const FGameplayTag& Tag) override
    {
        GuardAreaRequests.emplace_back(Stub, Tag);
        return false;
    }
    std::vector<std::pair<UActorStub*, FGameplayTag>> GuardAreaRequests;
    bool RegisterCommunityObject(ACommunityObject* Object) override { return false; }
    bool UnregisterCommunityObject(ACommunityObject* Object) override { return false; }
    ACommunityObject* FindCommunityObject(const FGameplayTag& Tag) const override { return nullptr; }
    bool IsPopulationPending() const override { return bPending; }
    bool bPending = false;

    // (stub id, frames), in order.
    void QueuePawnUnhide(uint32 StubId, int32 Frames) override { Unhides.emplace_back(StubId, Frames); }
    std::vector<std::pair<uint32, int32>> Unhides;
    // Each addition and removal, in order; the answers are the call's place in the list and 1.
    int32 AddTrackedObject(UObject* Object) override
    {
        TrackedObjectCalls.emplace_back(true, Object);
        return int32(TrackedObjectCalls.size()) - 1;
    }
    int32 RemoveTrackedObject(UObject* Object) override
    {
        TrackedObjectCalls.emplace_back(false, Object);
        return 1;
    }
    std::vector<std::pair<bool, UObject*>> TrackedObjectCalls;
    // Volume and activator rows, appended.
    int16 RegisterForcedVisibilityVolume(UPrimitiveComponent* Volume, EVisibilityType, EVisibilityType) override
    {
        ForcedVisibilityVolumes.push_back(Volume);
        return int16(ForcedVisibilityVolumes.size() - 1);
    }
    void UnregisterForcedVisibilityVolume(int16 Index) override { ForcedVisibilityVolumes.at(size_t(Index)) = nullptr; }
    int16 RegisterForcedVisibilityActivator(UPrimitiveComponent* Activator, int16 VolumeIndex) override
    {
        ForcedVisibilityActivators.push_back(Activator);
        ActivatedVolumes.push_back(VolumeIndex);
        return int16(ForcedVisibilityActivators.size() - 1);
    }
    void UnregisterForcedVisibilityActivator(int16 Index) override { ForcedVisibilityActivators.at(size_t(Index)) = nullptr; }
    std::vector<UPrimitiveComponent*> ForcedVisibilityVolumes;
    std::vector<UPrimitiveComponent*> ForcedVisibilityActivators;
    // The volume row each activator row switches.
    std::vector<int16> ActivatedVolumes;
    // The forced spawn ranges (near, far) in metres, as last set.
    void SetForcedSpawnRanges(float NearInMeters, float FarInMeters) override { ForcedSpawnRanges = {NearInMeters, FarInMeters}; }
    std::pair<float, float> ForcedSpawnRanges{-1.0f, -1.0f};
    void SetTeleportInProgress(bool bInProgress) override { bTeleportInProgress = bInProgress; }
    bool bTeleportInProgress = false;
    // Logged as "Population.LocationOverride <x> <y> <z>" and "Population.HoldLocation <0|1>".
    void SetPlayerLocationOverride(const FVector& Location) override;
    void HoldPlayerLocationOverride(bool bHold) override;
    int32 GetStats(FPopulationStats& OutStats) const override
    {
        OutStats = FPopulationStats();
        OutStats.NumRegisteredStubs = int32(RegisteredStubs.size());
        return 0;
    }
    UPopulationExtension* GetExtension(const UClass* ExtensionClass) const override
    {
        const auto Found = Extensions.find(ExtensionClass);
        return Found != Extensions.end() ? Found->second : nullptr;
    }
    std::map<const UClass*, UPopulationExtension*> Extensions;
    // The registered stubs that SpawnedActors gives a pawn, by id.
    void ForEachSpawnedStub(const FSpawnedStubVisitor& Visitor) const override;
    void SetCutsceneMode(bool bCutscene) override { bCutsceneMode = bCutscene; }
    bool bCutsceneMode = false;
    bool IsStubVisibleById(uint32 StubId) const override { return VisibleStubs.count(StubId) > 0; }
    std::set<uint32> VisibleStubs;
    // The crowd's view: a box is in the frustum when the rule says so (none: never).
    bool IsBoxInViewFrustum(const FVector& Origin, const FVector& Extent) const override { return FrustumRule && FrustumRule(FBox(Origin - Extent, Origin + Extent)); }
    std::function<bool(const FBox&)> FrustumRule;
    // A stub-sized box at the registered stub's place, by the rule.
    bool IsStubInView(uint32 StubId) const override;
    // Spawns nothing: tests that need spawned pawns use the real population.
    void ForEachSpawnedPawn(const std::function<void(APawn&, UActorStub&)>& Callback) const override {}

    void SetPopulationAreaEnabled(const FGuid& Guid, bool bEnabled) override { Areas.emplace_back(Guid, bEnabled); }
    void NotifyDayPhaseChanged(uint8 Phase) override { Phases.push_back(Phase); }
    std::vector<std::pair<FGuid, bool>> Areas;
    std::vector<uint8> Phases;

    // The crowd's pawn requests, in order ("Prepare", "Spawn", "Release" with the stub), and its answers.
    void PrepareCrowdPawn(UActorStub& Stub) override { CrowdPawnCalls.emplace_back("Prepare", &Stub); }
    void SpawnCrowdPawn(UActorStub& Stub) override { CrowdPawnCalls.emplace_back("Spawn", &Stub); }
    void ReleaseCrowdPawn(UActorStub& Stub) override { CrowdPawnCalls.emplace_back("Release", &Stub); }
    bool CanReleaseCrowdPawn(const UActorStub& Stub) const override { return !HeldCrowdPawns.count(&Stub); }
    bool IsCrowdPawnSeen(const UActorStub& Stub) const override { return SeenCrowdPawns.count(&Stub) > 0; }
    std::vector<std::pair<FString, const UActorStub*>> CrowdPawnCalls;
    std::set<const UActorStub*> HeldCrowdPawns;
    std::set<const UActorStub*> SeenCrowdPawns;

    void AddActorStubDebugDrawRequester(FName Requester, const FActorStubDebugDrawOptions&) override { StubDebugRequesters.insert(Requester); }
    void RemoveActorStubDebugDrawRequester(FName Requester) override { StubDebugRequesters.erase(Requester); }
    std::set<FName> StubDebugRequesters;
    // Records only the stubs listed in StubRecords; keeps each marking in order.
    bool SetStubStateFlag(uint32 StubId, uint8 Flag) override
    {
        if (!StubRecords.count(StubId))
        {
            return false;
        }
        Marked.emplace_back(StubId, Flag);
        return true;
    }
    std::set<uint32> StubRecords;
    std::vector<std::pair<uint32, uint8>> Marked;

    // Simple spawners: each request takes the next entry of SimpleSpawnStubs (none: the request makes nothing and
    // answers 0) and answers an id counting from 1; binds and despawns are kept in order.
    uint32 RequestSimpleSpawn(APopulationSimpleSpawner& Spawner, const FTransform& Transform, std::vector<UActorStub*>& OutStubs) override
    {
        SimpleSpawnRequests.emplace_back(&Spawner, Transform);
        if (SimpleSpawnStubs.empty())
        {
            return 0;
        }
        OutStubs = {SimpleSpawnStubs.front()};
        SimpleSpawnStubs.erase(SimpleSpawnStubs.begin());
        return uint32(SimpleSpawnRequests.size());
    }
    void BindStubToSpawner(UActorStub& Stub, APopulationSimpleSpawner& Spawner) override { SimpleSpawnBinds.emplace_back(&Stub, &Spawner); }
    void DespawnSimpleSpawnerStub(uint32 StubId) override { SimpleSpawnDespawns.push_back(StubId); }
    std::vector<UActorStub*> SimpleSpawnStubs;
    std::vector<std::pair<APopulationSimpleSpawner*, FTransform>> SimpleSpawnRequests;
    std::vector<std::pair<UActorStub*, APopulationSimpleSpawner*>> SimpleSpawnBinds;
    std::vector<uint32> SimpleSpawnDespawns;
};

// Reports as resolved the identifiers in Resolved; tests raise OnStubEvent themselves. Creates the stubs it is asked
// for under the requested id (made ids count up from 1001) and keeps them in its table until destroyed.
class UTestActorStubSystem : public UActorStubSystemInterface
{
    QS_CLASS(UTestActorStubSystem, UActorStubSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    UActorStub* CreateStub(const FActorStubCreateParams& Params) override;
    void DestroyStub(UActorStub* Stub) override;
    UActorStub* FindStubByPawn(const APawn* Pawn) const override;
    uint32 NextId = 1001;
    bool IsStubResolved(uint32 StubId) const override { return Resolved.count(StubId) > 0; }
    std::set<uint32> Resolved;
    // The stub table: what FindStubById answers.
    UActorStub* FindStubById(uint32 StubId) const override
    {
        const auto Found = Stubs.find(StubId);
        return Found != Stubs.end() ? Found->second : nullptr;
    }
    std::map<uint32, UActorStub*> Stubs;
    // The interaction states set, in order: (stub id, state).
    void SetStubInteractionState(uint32 StubId, uint8 State, const FActorStubInteractionParams&) override { InteractionStates.emplace_back(StubId, State); }
    std::vector<std::pair<uint32, uint8>> InteractionStates;
    // The records marked in cinematic or not, in order: (stub id, in cinematic).
    void SetStubInCinematic(uint32 StubId, bool bInCinematic) override { CinematicMarks.emplace_back(StubId, bInCinematic); }
    std::vector<std::pair<uint32, bool>> CinematicMarks;
    UActorStub* GetPlayerStub() const override { return PlayerStub; }
    UActorStub* PlayerStub = nullptr;
};

// The visibility proxies: plain mesh components owned by the double, whose boxes it keeps; a released one is destroyed
// (its holders' weak references go stale). Tests set the render times.
class UTestVisibility : public UOstraVisibilitySubsystem
{
    QS_CLASS(UTestVisibility, UOstraVisibilitySubsystem)
    QS_SERVICE_DOUBLE()
public:
    UMeshComponent* AcquireBoxProxy(const FBox& Box) override;
    void UpdateBoxProxy(UMeshComponent& Proxy, const FBox& Box) override { Boxes[&Proxy] = Box; }
    void ReleaseBoxProxy(UMeshComponent& Proxy) override;
    std::map<const UMeshComponent*, FBox> Boxes;
    int32 Released = 0;
};

// An area that tells day from night by its flag.
// The area manager: the areas the test lists, in order; listeners are refused.
class UTestPopulationAreaManager : public UPopulationAreaManagerInterface
{
    QS_CLASS(UTestPopulationAreaManager, UPopulationAreaManagerInterface)
    QS_SERVICE_DOUBLE()
public:
    void OnBeginPlay() override {}
    void OnEndPlay() override { Areas.clear(); }
    FDelegateHandle RegisterPopulationAreaStartCallback(FPopulationAreaDelegate) override { return {}; }
    FDelegateHandle RegisterPopulationAreaStopCallback(FPopulationAreaDelegate) override { return {}; }
    bool UnregisterPopulationAreaStartCallback(FDelegateHandle) override { return false; }
    bool UnregisterPopulationAreaStopCallback(FDelegateHandle) override { return false; }
    void OnPopulationAreaBeginPlay(APopulationArea* Area) override { Areas.emplace_back(Area); }
    void OnPopulationAreaEndPlay(APopulationArea* Area) override { std::erase(Areas, TWeakObjectPtr<APopulationArea>(Area)); }
    void OnPopulationAreaStart(APopulationArea*) override {}
    void OnPopulationAreaStop(APopulationArea*) override {}
    FDelegateHandle RegisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FPopulationAreaDelegate Callback) override
    {
        const FDelegateHandle Handle = FDelegateHandle::Generate();
        PlayerListeners.push_back({Kind, Handle, std::move(Callback)});
        return Handle;
    }
    bool UnregisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FDelegateHandle Handle) override
    {
        return std::erase_if(PlayerListeners, [&](const FPlayerListener& Listener) { return Listener.Kind == Kind && Listener.Handle == Handle; }) > 0;
    }
    void OnPlayerAreaChanged(APopulationArea* Area, ECombinedPopulationAreaConditionType Kind) override
    {
        const std::vector<FPlayerListener> Listeners = PlayerListeners;
        for (const FPlayerListener& Listener : Listeners)
        {
            if (Listener.Kind == Kind)
            {
                Listener.Callback.ExecuteIfBound(Area);
            }
        }
    }
    struct FPlayerListener
    {
        ECombinedPopulationAreaConditionType Kind;
        FDelegateHandle Handle;
        FPopulationAreaDelegate Callback;
    };
    std::vector<FPlayerListener> PlayerListeners;
    void ForEachStreamedInPopulationArea(const FPopulationAreaVisitor& Visitor) const override
    {
        for (const TWeakObjectPtr<APopulationArea>& Area : Areas)
        {
            if (Area.Get() && !Visitor(Area.Get()))
            {
                return;
            }
        }
    }
    std::vector<TWeakObjectPtr<APopulationArea>> Areas;
};

class ATestPopulationArea : public APopulationArea
{
    QS_CLASS(ATestPopulationArea, APopulationArea)
public:
    bool IsDayPhase() const override { return bDay; }
    bool IsNightPhase() const override { return !bDay; }
    bool bDay = true;
};
