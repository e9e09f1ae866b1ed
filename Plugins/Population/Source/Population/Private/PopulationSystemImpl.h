#pragma once
// The world's population service: one registry record per registered actor stub, the player's view it builds the
// population around, and the frame's lists of what changed, told to the listeners once per frame at the end of
// the tick (prerequisites loaded, spawns, despawns, failed spawns, then the unregistered batch).
//
// Tick, in order: the first tick raises InitialTickDone and InitialPopulationPending; pending pawn destructions run;
// the spawn ranges follow the pawn count; without view data the population is inactive and only the flush runs;
// otherwise the post-teleport hold counts down, a view that jumped more than 50 m in the plane holds spawning for
// 0.5 s to 5 s, and the frame ends with the flush. Game thread only.
#include "CommunityRow.h"
#include "Core/Box2D.h"
#include "Core/Delegate.h"
#include "Framework/AsyncTrace.h"
#include "Framework/Tickable.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraLoadingSystem.h"
#include "PopulationSystemInterface.h"
#include "PopulationRegistry.h"
#include "PopulationTypes.h"

#include <cfloat>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class APopulationSimpleSpawner;
class APawn;
class FStreamableHandle;
class UPopulationExtension;
class UClass;
class UPrimitiveComponent;
class UMaterialInterface;
class UStaticMesh;
class UStaticMeshComponent;

// Bits of FRegEntry::RecordFlags.
namespace ERegEntryRecordFlags
{
// The stub carries a torch: its probe has the large extent.
constexpr uint8 LargeExtent = 0x2;
// The stub changed its record since the last tick.
constexpr uint8 Changed = 0x4;
constexpr uint8 Dead = 0x8;
// The stub can be resolved (UActorStub::CanBeResolved): it may get a pawn.
constexpr uint8 Resolvable = 0x10;
// The stub's classes and prerequisites are held in memory.
constexpr uint8 AssetsHeld = 0x40;
// The pawn's state flag was pushed (SetRecordPawnFlag).
constexpr uint8 PawnFlag = 0x80;
// The stub's pawn is in cinematic mode (the stub service's mark).
constexpr uint8 InCinematic = 0x20;
} // namespace ERegEntryRecordFlags

// Bits of FRegEntry::SpawnFlags.
namespace ERegEntrySpawnFlags
{
constexpr uint8 ForcedVisible = 0x1;
constexpr uint8 ForcedDespawn = 0x2;
} // namespace ERegEntrySpawnFlags

// The spawn pass's state of a record, apart from the record so that the tick's walks over every record stay short.
struct FRegEntryLoad
{
    // In the loading list until a pawn spawns; the definition prepared the stub; its prerequisites are in memory.
    bool bLoading = false;
    bool bPrepared = false;
    bool bPrerequisitesLoaded = false;
    // The pending load of the definition class, then of the prerequisites.
    std::shared_ptr<FStreamableHandle> LoadHandle;
    std::vector<FSoftObjectPath> PrerequisitePaths;
    std::vector<UObject*> LoadedPrerequisites;
    // The asynchronous streaming test: its trace, and where and in which frame it was asked for.
    FTraceHandle StreamingTrace;
    FVector StreamingTestLocation;
    uint64 StreamingTestFrame = 0;
    // Where the pawn last stood, for the distance checks of the spawned; none until one is made.
    FVector LastPawnLocation{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
};

// One registered stub, the half that every tick's walks read of every record: with the id before it, it fills
// one registry slot, a cache line.
struct FRegEntry
{
    // Null while despawned.
    APawn* Pawn = nullptr;
    UPrimitiveComponent* VisibilityComponent = nullptr;
    uint8 RecordFlags = 0;
    uint8 SpawnFlags = 0;
    // The forced-visibility volume that holds the stub's place; -1 for none.
    int16 ForcedVisibilityVolume = -1;
    EVisibilityType Visibility = EVisibilityType::Unknown;
    ESpawnPriority SpawnPriority = ESpawnPriority::Background;
    // 0 for stubs the pawn limit never drops; 1..100 for Background and Last stubs.
    uint8 SkipOrder = 0;
    uint8 SpawnRoll = 0;
    float Score = FLT_MIN;
    float Importance = -1.0f;
    FVector Location;
};

// The other half of a registered stub's record, in the registry's parallel array: read by the spawn pass, the
// movement quality and the lookups, never by the walks.
struct FRegEntryCold
{
    UActorStub* Stub = nullptr;
    // The movement quality last given to the pawn; -1 while it has none.
    float PawnTimer = -1.0f;
    // Seconds an animated spawn still waits; FLT_MAX while not decided.
    float SpawnDelay = -1.0f;
    int32 FailedSpawns = 0;
    double LastFailureTime = 0.0;
    UClass* LoadedPawnClass = nullptr;
    UClass* LoadedDefinitionClass = nullptr;
    // What the spawn pass loads and tests for the stub; made when the stub first waits in the spawn queue.
    std::unique_ptr<FRegEntryLoad> Load;
    FRegEntryLoad& GetLoad()
    {
        if (!Load)
        {
            Load = std::make_unique<FRegEntryLoad>();
        }
        return *Load;
    }
};

using FPopulationRegistry = TPopulationRegistry<FRegEntry, FRegEntryCold>;
static_assert(sizeof(FPopulationRegistry::FSlot) == 64, "a registry slot is one cache line");

// A row of the forced-visibility volume table: the volume's planar box, enlarged by 100 on every side.
struct FForcedVisibilityVolume
{
    FBox2D Box;
    UPrimitiveComponent* Component = nullptr;
    EVisibilityType WhenOutside = EVisibilityType::Unknown;
    EVisibilityType WhenInside = EVisibilityType::Unknown;
    bool bPlayerInside = false;
};

struct FForcedVisibilityActivator
{
    FBox2D Box;
    UPrimitiveComponent* Component = nullptr;
    int16 VolumeIndex = -1;
};

// Work waiting for a stub's pawn: each tick calls the callback of a row whose stub has a pawn (answer 2: done, the
// row goes) and drops the rows whose stub is gone or has no pawn, uncalled.
struct FPendingStubCallbacks
{
    using FCallback = std::function<int32(UActorStub*)>;
    void Add(uint32 StubId, FCallback Callback)
    {
        Ids.push_back(StubId);
        Callbacks.push_back(std::move(Callback));
    }
    void Empty()
    {
        Ids.clear();
        Callbacks.clear();
    }
    std::vector<uint32> Ids;
    std::vector<FCallback> Callbacks;
};

class UPopulationSystemImpl : public UPopulationSystemInterface, public ILoadingProviderInterface, public FTickableGameObject
{
    QS_CLASS(UPopulationSystemImpl, UPopulationSystemInterface)
public:
    // Makes sure the persistency service is initialised first, counts the extensions, registers with the loading
    // screen and ends by spawning the visibility actor.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Fills the probe pool.
    void OnWorldBeginPlay(UWorld& InWorld) override;
    // Releases every pawn and record, leaves the loading screen and destroys the visibility actor with its probes.
    void Deinitialize() override;
    // Busy while the first population around an active view is still being built.
    bool IsLoading() const override { return bActive && bInitialPopulationPending; }
    // Spawns the transient plain actor "PopulationVisibility" at the world origin into VisibilityActor (null when
    // the spawn fails).
    void SpawnVisibilityActor();

    void Tick(float DeltaTime) override;
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }
    // Only the world's service ticks (never the default object).
    bool IsTickable() const override { return IsInitialized(); }

    // --- the service operations, in their order ---
    void ActivatePopulation(std::function<FString(const AActor*)> PawnDescriber) override;
    bool RegisterStub(UActorStub* Stub) override;
    void BroadcastStubRegistered(UActorStub* Stub) override { OnStubRegistered.Broadcast(Stub); }
    void UnregisterStub(UActorStub* Stub) override;
    void SetViewFrustum(const FConvexVolume& ViewFrustum) override;
    void SetViewLocation(const FVector& Location) override;
    bool GetReferenceLocation(FVector& OutLocation) override;
    void ResetLastReferenceLocation() override { bLastViewKnown = false; }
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
    bool UnbindStubListeners(FDelegateHandle Registered, FDelegateHandle Unregistered) override;
    FDelegateHandle AddPrerequisitesLoadedHandler(const FPrerequisitesBinder& Binder, UObject* Extra) override { return Binder(OnPrerequisitesLoaded, Extra); }
    bool RemovePrerequisitesLoadedHandler(FDelegateHandle Handle) override { return OnPrerequisitesLoaded.Remove(Handle); }
    APawn* GetStubPawn(uint32 StubId) const override;
    UActorStub* FindStub(uint32 StubId) const override;
    // A spawn's registry handle is its stub's id. Started: the pawn is registered for the stub and about to be set
    // up; finished: false once its set-up is done, true when the spawn failed (no pawn came).
    FDelegateHandle AddSpawnStartedHandler(FOnSpawnStarted Handler) override { return OnSpawnStarted.Add(std::move(Handler)); }
    bool RemoveSpawnStartedHandler(FDelegateHandle Handle) override { return OnSpawnStarted.Remove(Handle); }
    FDelegateHandle AddSpawnFinishedHandler(FOnSpawnFinished Handler) override { return OnSpawnFinished.Add(std::move(Handler)); }
    bool RemoveSpawnFinishedHandler(FDelegateHandle Handle) override { return OnSpawnFinished.Remove(Handle); }
    // The pawn of the stub of that id.
    AActor* FindRegisteredActor(uint32 RegistryHandle) const override;
    float GetStubLastRenderTime(const UActorStub& Stub) const override;
    // The crowd's pawn requests: prepare registers the stub without leave to spawn, spawn gives the leave (state
    // flag RegisteredWithPopulation, which the spawn pass reads), release takes it back and unregisters the stub,
    // its pawn pooled or destroyed as for any release.
    void PrepareCrowdPawn(UActorStub& Stub) override;
    void SpawnCrowdPawn(UActorStub& Stub) override;
    void ReleaseCrowdPawn(UActorStub& Stub) override;
    // False while the stub's pawn is still loading or waits for its destruction.
    bool CanReleaseCrowdPawn(const UActorStub& Stub) const override;
    // Visible, becoming visible or seen recently.
    bool IsCrowdPawnSeen(const UActorStub& Stub) const override;
    FString GetStubDebugName(uint32 StubId) const override;
    // Keyed (tag, 0) by the area's community tags; a registration serves the pawns of the stubs waiting under them.
    bool RegisterGuardArea(ACommunityObject* GuardArea) override;
    bool UnregisterGuardArea(ACommunityObject* GuardArea) override;
    // Nothing registers until the community objects exist: their community tags key the table.
    UObject* FindGuardArea(const FGameplayTag& Tag, int32 Index) const override;
    bool RequestGuardArea(UActorStub* Stub, const FGameplayTag& Tag) override;
    // One object per community tag, a later one replacing an earlier (the combat arenas register here).
    bool RegisterCommunityObject(ACommunityObject* Object) override;
    bool UnregisterCommunityObject(ACommunityObject* Object) override;
    ACommunityObject* FindCommunityObject(const FGameplayTag& Tag) const override;
    bool IsPopulationPending() const override;
    void QueuePawnUnhide(uint32 StubId, int32 Frames) override { PawnUnhides.emplace_back(StubId, Frames); }
    int32 AddTrackedObject(UObject* Object) override;
    int32 RemoveTrackedObject(UObject* Object) override;
    void SetForcedSpawnRanges(float NearInMeters, float FarInMeters) override;
    int16 RegisterForcedVisibilityVolume(UPrimitiveComponent* Volume, EVisibilityType WhenOutside, EVisibilityType WhenInside) override;
    void UnregisterForcedVisibilityVolume(int16 Index) override;
    int16 RegisterForcedVisibilityActivator(UPrimitiveComponent* Activator, int16 VolumeIndex) override;
    void UnregisterForcedVisibilityActivator(int16 Index) override;
    void SetTeleportInProgress(bool bInProgress) override { bTeleportInProgress = bInProgress; }
    void SetPlayerLocationOverride(const FVector& Location) override { ViewLocation = Location; }
    void HoldPlayerLocationOverride(bool bHold) override { bTeleportInProgress = bHold; }
    int32 GetStats(FPopulationStats& OutStats) const override;
    UPopulationExtension* GetExtension(const UClass* ExtensionClass) const override;
    void ForEachSpawnedStub(const FSpawnedStubVisitor& Visitor) const override;
    void SetCutsceneMode(bool bCutscene) override { bCutsceneMode = bCutscene; }
    bool IsStubVisibleById(uint32 StubId) const override;
    bool IsBoxInViewFrustum(const FVector& Origin, const FVector& Extent) const override;
    void ForEachSpawnedPawn(const std::function<void(APawn&, UActorStub&)>& Callback) const override;
    bool IsStubInView(uint32 StubId) const override;
    // The streamed-in area of the GUID (through the area manager) takes the switch and starts or stops by it; an area
    // not streamed in reads the world state when it begins play.
    void SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled) override;
    // Every started area schedules its spawns again, so that day-only and night-only rows follow the phase.
    void NotifyDayPhaseChanged(uint8 DayPhase) override;
    void AddActorStubDebugDrawRequester(FName Requester, const FActorStubDebugDrawOptions& Options) override { DebugDrawRequesters.insert(Requester); }
    void RemoveActorStubDebugDrawRequester(FName Requester) override { DebugDrawRequesters.erase(Requester); }
    bool SetStubStateFlag(uint32 StubId, uint8 Flag) override;
    // The spawner starts on its entry (its own community, point and stub); the request ids count from 1.
    uint32 RequestSimpleSpawn(APopulationSimpleSpawner& Spawner, const FTransform& Transform, std::vector<UActorStub*>& OutStubs) override;
    // The bound stub's spawn and failed spawns reach the spawner at the end of the tick, after the listeners.
    void BindStubToSpawner(UActorStub& Stub, APopulationSimpleSpawner& Spawner) override;
    // Stops the stub's spawner, which takes its community, stub and pawn away; nothing for an unbound id.
    void DespawnSimpleSpawnerStub(uint32 StubId) override;

    // --- the registry ---
    const FRegEntry* FindRecord(uint32 StubId) const;
    FRegEntry* FindRecord(uint32 StubId);
    // The pawn's state flag changed: the record keeps it as its pawn flag and in its forced-visible bit.
    void SetRecordPawnFlag(uint32 StubId, bool bValue);
    // What a stub pushes into its record; nothing for an unregistered id. Its CanBeResolved answer; the flag of
    // RefreshRegistration; its place (the probe follows); whether it carries a torch (the probe's large extent);
    // a change of its keep-spawned reasons: listeners hear of the stub at the end of the tick and the record takes
    // its new effective priority.
    void PushStubResolvable(const UActorStub& Stub);
    void PushStubRegistrationFlag(uint32 StubId, bool bValue);
    void PushStubLocation(uint32 StubId, const FVector& Location);
    void PushStubLargeExtent(uint32 StubId, bool bLarge);
    void PushStubPriority(const UActorStub& Stub);
    // The stub's pawn died: its record keeps it dead (the decision pass spawns it no pawn again).
    void PushStubDead(uint32 StubId);
    // The stub service marked the stub's pawn in or out of cinematic mode; nothing for an unregistered id.
    void PushStubInCinematic(uint32 StubId, bool bInCinematic);
    bool IsStubMarkedInCinematic(uint32 StubId) const;
    // The height the record's loaded community definition gives the stub; 0 without one (or an unregistered id).
    float GetStubDefinitionHeight(uint32 StubId) const;
    // The spawn priority the stub's record takes: always-spawned for a stub kept spawned or of an always-spawned
    // row, Default for a high-importance stub, else by the row's role (Default without a row).
    static ESpawnPriority GetEffectiveSpawnPriority(const UActorStub& Stub);
    // The skip order of a new record of the priority (N: "pop.PawnLimit.SkipOrderNonOverlappingPart"): Background
    // 1..100-N, Last N..100, the others 0; drawn from the shared generator.
    static uint8 DrawSkipOrder(ESpawnPriority Priority);
    // The record's spawn importance around the view: the forced-visibility bonus, the priority's weight, less the
    // larger of its skip order and spawn roll and its planar distance in metres.
    float ComputeImportance(const FRegEntry& Record) const;

    // --- the view ---
    // The seconds spawning waits after the view jumped by the squared planar distance (cm²); 0 for a jump of 50 m
    // or less.
    static float GetTeleportHoldSeconds(double PlanarDistanceSquared);
    // Follows the pawn count: the adaptive near range moves by its step once per call. Answers whether the
    // population is active (view data arrived and a far range above 0).
    bool UpdateSpawnRanges();

    // --- visibility and movement quality ---
    // Each record's visibility state from its probe's last render time, a forced-visibility volume or the
    // forced-visible flag, and its visibility score; records without a pawn out of range give their probe back.
    void UpdateVisibility(float DeltaTime);
    // UpdateVisibility and RunDecisionPass's walk in one walk of the records (each record's decision reads only
    // its own new visibility); FinishDecisions then orders the lists.
    void UpdateVisibilityAndDecide(float DeltaTime);
    // Full movement quality for the pawns that matter most, falling off for the rest, by visibility score.
    void UpdateMovementQuality();
    // (22500 - clamp(d², 0, 22500)), plus 5625 when seen, 400 when seen recently and 225 within 15 m (d in metres).
    static float ComputeVisibilityScore(EVisibilityType Visibility, double DistanceSquared);
    // The forced-visibility volume that holds the place, -1 for none, and the visibility it forces.
    int16 FindForcedVisibilityVolume(const FVector& Location) const;
    // Whether the player's view stands in each volume (directly or through an activator).
    void UpdateForcedVisibilityPlayerInside();

    // --- decisions ---
    // Sorts the records into the spawn queue (most important first), the despawn candidates (least important
    // first while pawns are kept; the pawn limit's excess among them) and the pawns out of range (least important
    // first). Answers whether any list has work.
    bool RunDecisionPass();
    // Orders the lists that the decision walk filled; answers whether any list has work.
    bool FinishDecisions();
    // Despawns the candidates in order while no pawn limit holds or more pawns than kept stand, then every pawn
    // out of range; stops when the frame's budget is spent (work left).
    void RunDespawns();
    // Walks the spawn queue: each stub loads its definition and prerequisites, waits out its back-off, the limits,
    // the teleport hold, its animated-spawn delay and the streaming test, then gets a pawn within the frame's budget
    // (from the pool or spawned). Then the despawns, when the budget allows.
    void RunSpawnPass(float DeltaTime);
    // Runs each spawned stub's post-spawn update once; a stub leaves the list when it answers done or is gone.
    void RunPostSpawnUpdates();
    // Whether the stub may spawn now: loads what it needs (work left while waiting) and applies every wait.
    bool IsReadyToSpawn(uint32 StubId, FRegEntry& Record, float DeltaTime, bool bAggressiveMemorySaving, bool bNormalMode);
    // The record's pawn-definition class, once in memory; asks for it otherwise. Null while it loads, and for a row
    // without a definition or one whose definition is no pawn definition (never loadable).
    UClass* LoadDefinitionClass(FRegEntry& Record, bool& bOutWaiting);
    // The definition prepared the stub and its prerequisites are in memory; asks for them otherwise.
    bool LoadPrerequisites(uint32 StubId, FRegEntry& Record);
    // A skippable stub that the pawn limit holds back while the limit is reached.
    bool IsHeldByPawnLimit(const FRegEntry& Record) const;
    // Whether the ground under the stub's place is streamed in ("pop.Streaming.TestMethod").
    bool PassesStreamingTest(FRegEntry& Record);
    // The vertical segment traced under the stub by the streaming test.
    void GetStreamingTestSegment(const FRegEntry& Record, FVector& OutStart, FVector& OutEnd) const;
    // Gives the stub a pawn; false when none came (refused placement, failed spawn). Spends the budget.
    bool SpawnPawn(uint32 StubId, FRegEntry& Record);
    // Refuses (2) a spawn at no place; 1 spawns as asked. Adjusting the place (0) comes with the community's spawn
    // points.
    int32 CheckSpawnPlacement(const FRegEntry& Record) const;
    // The extension the stub's row names in its extension record; null for none.
    UPopulationExtension* GetRowExtension(const UActorStub& Stub) const;
    // Forgets the record's loaded classes and prerequisites and cancels its pending load.
    void UnloadRecordAssets(uint32 StubId, FRegEntry& Record);
    // Unloads the assets of the records that no longer need them ("pop.Memory.SavingMode").
    void RunMemorySaving();
    // Whether the record's stub should have a pawn around the view (d²: 3D distance in m²).
    bool IsWanted(const FRegEntry& Record, double DistanceSquared) const;
    // What one tick's walks share: read once before them.
    struct FVisibilityFrame
    {
        FVector View;
        double Now = 0.0;
        double SeenWindow = 0.0;
        double FarSquared = 0.0;
        // The console variables the records' tests read, copied so that the records' writes cannot make the
        // compiler read them again for every record.
        double SeenRecentlySeconds = 0.0;
        float DebugVisibleRange = -1.0f;
        bool bZonesChanged = false;
        bool bRescale = false;
        bool bDebugDrawChanged = false;
        // None of the three above and no debug visible range: the walk takes its lean form.
        bool IsQuiet() const { return !bZonesChanged && !bRescale && !bDebugDrawChanged && DebugVisibleRange < 0.0f; }
    };
    struct FDecisionFrame
    {
        FVector View;
        FVector Extent;
        double FarSquared = 0.0;
        bool bRecomputeImportance = false;
    };
    FVisibilityFrame BeginVisibility(float DeltaTime);
    // bQuiet: the frame is quiet (FVisibilityFrame::IsQuiet), so its per-frame changes and the debug range are not
    // tested per record.
    template <bool bQuiet>
    void UpdateRecordVisibility(FRegEntry& Record, double Planar, double Vertical, bool bInRange, const FVisibilityFrame& Frame);
    // Empties the lists and takes the frame's importance staleness.
    FDecisionFrame BeginDecisions();
    // bRecomputeImportance: the frame's FDecisionFrame::bRecomputeImportance, fixed for the whole walk.
    template <bool bRecomputeImportance>
    void DecideRecord(uint32 Id, FRegEntry& Record, double PlanarCm, double Vertical, bool bInRange, const FDecisionFrame& Frame);
    // Calls Visit(id, record, planar cm², vertical m², in range) for every record, the probes' render times fetched
    // ahead; in range: within the far range (squared, m²) or always spawned.
    template <typename FVisit>
    void WalkRecords(const FVector& View, double FarSquared, FVisit&& Visit);

    // --- probes and pools ---
    // A probe for a stub's place: from the pool when a row was released more than 5 frames ago, else a new one;
    // its render times read as never seen.
    UStaticMeshComponent* AcquireVisibilityProbe(const FVector& Scale, const FVector& Location);
    // Hides the probe and gives it back to a free pool row (stamped with the frame), or destroys it.
    void ReleaseVisibilityProbe(UStaticMeshComponent* Probe);
    // Served by the tick while the stub has a pawn.
    void AddPendingStubCallback(uint32 StubId, FPendingStubCallbacks::FCallback Callback) { PendingStubCallbacks.Add(StubId, std::move(Callback)); }
    // An extension's answer that it is ready; the tick waits for every one.
    void NotifyExtensionReady();

    AActor* VisibilityActor = nullptr;
    // What the probes carry (recorded, never drawn): found by their paths with the first probe, none where the
    // content has no such asset. The debug material replaces the other while "pop.Debug.DrawVisibility" is on.
    UStaticMesh* VisibilityMesh = nullptr;
    UMaterialInterface* VisibilityMaterial = nullptr;
    UMaterialInterface* DebugVisibilityMaterial = nullptr;
    bool bVisibilityAssetsResolved = false;
    bool bDebugDrawVisibility = false;
    FPopulationRegistry Registry;
    std::vector<APawn*> PawnsPool;
    struct FProbeRow
    {
        UStaticMeshComponent* Probe = nullptr;
        uint64 ReleaseFrame = 0;
    };
    std::vector<FProbeRow> ProbePool;
    size_t ProbeCursor = 0;
    int32 NumProbesCreated = 0;
    int32 NumProbesInUse = 0;
    int32 MaxProbesInUse = 0;
    FPendingStubCallbacks PendingStubCallbacks;
    int32 NumExtensions = 0;
    int32 NumExtensionsReady = 0;
    // While the instances are made, so that the moment all are ready is reported once, after the last.
    bool bExtensionsStarting = false;
    UOstraLoadingSystem* LoadingSystem = nullptr;
    // Seconds of work the frame may spend on spawning and destroying.
    double SpawnBudget = 0.002;
    // Set by a detected teleport: a frame that then destroys many pawns asks for a full collection.
    bool bTeleported = false;
    // Whether spawning work was left over by the last tick.
    bool bWorkLeft = false;
    // The last spawn pass ended with the frame's budget spent.
    bool bOverBudget = false;
    // Seconds before the next animated spawn may play its montage without waiting.
    float AnimatedSpawnStagger = 0.0f;
    // Milliseconds spent spawning while no loading screen was up.
    double SpawnTimeMs = 0.0;
    // The ids whose classes and prerequisites are held in memory.
    std::vector<uint32> LoadedAssets;
    // The last streaming test's answer for the stubs at a saved community object, by the object's persistent id.
    std::unordered_map<int32, bool> StreamingResultsByObject;
    // Pawns destroyed by this frame's tick.
    int32 NumDestroyedThisFrame = 0;
    // One instance per extension class of the settings.
    std::map<const UClass*, UPopulationExtension*> ExtensionInstances;

    FOnPrerequisitesLoaded OnPrerequisitesLoaded;
    FOnSpawnEvent OnSpawnEvent;
    TMulticastDelegate<void(const FPopulationSpawnRequest&)> OnSpawnStarted;
    TMulticastDelegate<void(bool, uint32)> OnSpawnFinished;
    FOnStubNotified OnStubNotified;
    FOnStubRegistration OnStubRegistered;
    FOnStubRegistration OnStubUnregistered;
    FOnStubsUnregistered OnStubsUnregistered;

    // The frame's lists, emptied by the flush (their capacity kept).
    std::vector<uint32> PrerequisitesLoaded;
    std::vector<uint32> SpawnedThisFrame;
    // Stubs whose pawns spawned and whose post-spawn update has not answered done yet, in spawn order.
    std::vector<uint32> PostSpawnUpdateIds;
    std::vector<uint32> DespawnedThisFrame;
    std::vector<uint32> StubNotifiedThisFrame;
    std::vector<uint32> UnregisteredThisFrame;
    // The simple spawners' bound stubs, and the bound stubs whose pawn failed to spawn this frame.
    std::unordered_map<uint32, TWeakObjectPtr<APopulationSimpleSpawner>> SimpleSpawnerStubs;
    std::vector<uint32> SimpleSpawnFailedThisFrame;
    uint32 LastSimpleSpawnRequest = 0;
    // Stubs that have a pawn, in spawn order.
    std::vector<uint32> SpawnedIds;
    // The ids waiting for a pawn, most important first.
    std::vector<uint32> SpawnQueue;
    std::vector<uint32> DespawnCandidates;
    std::vector<uint32> OutOfRange;
    // Spawned records the pawn limit may drop; kept to spare allocations.
    std::vector<uint32> ExcessCandidates;
    // Pawns released by the spawn pass or an unregistration, destroyed by the next tick.
    std::vector<std::pair<uint32, APawn*>> PendingDestructions;
    // (stub id, frames left) of the pawns to show again.
    std::vector<std::pair<uint32, int32>> PawnUnhides;
    std::vector<UObject*> TrackedObjects;
    int32 NumSpawnedPawns = 0;
    int32 NumBestMovementQualityPawns = 0;

    // Guard areas by (community tag, index), and the stubs waiting for an area of a tag.
    std::map<std::pair<FGameplayTag, int32>, UObject*> GuardAreas;
    std::set<std::pair<std::pair<FGameplayTag, int32>, uint32>> DeferredGuardAreaRequests;
    // Community objects by community tag, held weakly.
    std::map<FGameplayTag, TWeakObjectPtr<ACommunityObject>> CommunityObjects;

    // The probes' scales; a change rescales every probe.
    FVector DefaultStubExtent;
    FVector LargeStubExtent;
    // Near and far pawns of the movement-quality pass; kept to spare allocations.
    std::vector<uint32> MovementNear;
    std::vector<uint32> MovementFar;

    std::vector<FForcedVisibilityVolume> ForcedVisibilityVolumes;
    std::vector<FForcedVisibilityActivator> ForcedVisibilityActivators;
    bool bForcedVisibilityDirty = false;
    // The view moved far enough for the records' importance to be computed again this tick.
    bool bImportanceStale = false;

    // The view.
    FVector ViewLocation;
    FConvexVolume ViewFrustum;
    bool bViewValid = false;
    bool bReferenceLocationValid = false;
    FVector LastViewLocation;
    bool bLastViewKnown = false;
    bool bTeleportInProgress = false;
    // Seconds spawning still waits after a teleport.
    float TeleportHold = 0.0f;
    bool bTeleportWaitElapsed = false;
    bool bSpawningHeld = false;
    bool bCutsceneMode = false;

    // Spawn ranges in metres; the near ones -1 until the first update.
    double FarRange = 0.0;
    double NearRange = -1.0;
    double NearRangeBackground = -1.0;
    // Per-world overrides; above 0 they replace the console variables.
    float FarRangeOverride = 0.0f;
    float NearRangeOverride = 0.0f;

    bool bActive = false;
    bool bInitialTickDone = false;
    bool bInitialPopulationPending = false;

private:
    // Takes the record's pawn away: destroyed by the next tick, the frame's lists and the count updated.
    void ReleasePawn(uint32 StubId, FRegEntry& Record, bool bRecordStays = true);
    // Drops what the record holds before it goes: its pawn (and, later, its probe and loads).
    void ReleaseRecord(uint32 StubId, FRegEntry& Record);
    void DestroyPendingPawns();
    // Gives the pawn the guard area when the pawn takes one and the area is one; false otherwise.
    static bool HandGuardArea(APawn* Pawn, UObject* Area);
    void FlushEvents();
    // Tells the bound spawners of the frame's spawned and failed stubs (ids taken from the frame's lists).
    void NotifySimpleSpawners(const std::vector<uint32>& Spawned, const std::vector<uint32>& Failed);
    // Counts the unhide rows down; a row already at 0 shows the pawn again.
    void ServePawnUnhides();
    void ServePendingStubCallbacks();
    // Logs the moment the last extension reports ready.
    void ReportExtensionsReady() const;
    UStaticMeshComponent* CreateVisibilityProbe();
    // Gives the probe the material that "pop.Debug.DrawVisibility" asks for, when it carries the other.
    void MatchProbeMaterial(UStaticMeshComponent& Probe) const;
    // The volume's planar bounds, enlarged by 100 on every side.
    static FBox2D ForcedVisibilityBox(const UPrimitiveComponent& Component);
    FVector PlayerLocationForVolumes() const;
    double GetWorldSeconds() const;

    std::function<FString(const AActor*)> PawnDescriber;
    std::set<FName> DebugDrawRequesters;
};
