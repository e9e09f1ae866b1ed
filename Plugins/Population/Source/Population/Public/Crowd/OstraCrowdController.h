#pragma once
// Brings crowd NPCs to life around the player and takes them away again. A plain object that the world's crowd
// subsystem makes when "ov.ai.Crowd.Enable" is 1; the game derives its own to tie it to combat, loading, day and
// night and the roads. Its settings are read from the "ov.ai.Crowd." variables when it is made, and its grid from
// "ov.ai.Crowd.Grid.Override".
#include "Core/EnumFlags.h"
#include "Core/InlineArray.h"
#include "Crowd/OstraCrowdControllerInterface.h"
#include "Crowd/OstraCrowdPathFindingQueryOwnerWithContext.h"
#include "Crowd/OstraCrowdStubRecord.h"
#include "Crowd/OstraCrowdTypes.h"
#include "Framework/AsyncTrace.h"
#include "Navigation/NavigationTypes.h"
#include "Object/Object.h"

#include <array>
#include <optional>

class AOstraCrowdModifierVolume;
struct FNavigationQueryFilter;
class UActorStub;
class UCurveFloat;
class UActorStubSystemImpl;
class UActorStubSystemInterface;
class UPopulationSystemInterface;
class UCommunitySystemInterface;
class UNavigationSystemV1;
class UOstraCrowdDebugSubsystem;
class UOstraSpatialLayer;
class UOstraVisibilitySubsystem;
class UPopulationSystemImpl;
class UWorld;

// The controller's interval timers, in their order.
QS_ENUM(EOstraCrowdTimer, uint8, Relocation, CandidateCells, Cleanup, Importance, Capacities, SpawnAssignment, OffRoadSeeding, OffRoadProjection,
        OffRoadCompletion, Count)

// A period and what has run up towards it: fires when the frames' time reaches the period and keeps the remainder
// (none for a period of 1e-8 or less, which fires every frame).
struct FOstraCrowdIntervalTimer
{
    float Period = 0.0f;
    float Accumulator = 0.0f;
    bool Advance(float DeltaTime);
};

// Counted every frame in the occupancy pass.
struct FOstraCrowdFrameStatistics
{
    int32 StubsNearPlayer = 0;
    int32 CrowdStubsNearPlayer = 0;
    int32 StubsWithPawn = 0;
    int32 CrowdStubsWithPawn = 0;
};

// The record of a path request in flight: the record it is for (none once that was released) and the owner of its
// query, which goes back to the pool when the result arrives.
struct FOstraCrowdPathRequest1Context
{
    FOstraCrowdStubRecord* Record = nullptr;
    UOstraCrowdPathFindingQueryOwnerWithContext* TempPathFindingQueryOwnerWithContext = nullptr;
};

// An off-road spawn spot looked for beside a road cell: traced down onto the ground, projected onto the navigation
// mesh and checked for a path back to its road. One per level-0 cell at most.
QS_ENUM(EOstraCrowdOffRoadStatus, uint8, New, Traced, Projected, PathQueryInFlight, PathResultIn, Accepted, Finished)
enum class EOstraCrowdOffRoadFlag : uint8
{
    // The cell exists as an off-road cell and is to be refilled.
    Refill = 0x1,
    // No stub of any kind stood in the cell when the request was made.
    NoStubAtRequest = 0x2,
};
using FOstraCrowdOffRoadFlags = TEnumFlags<EOstraCrowdOffRoadFlag>;

struct FOstraCrowdOffRoadRequest
{
    FIntPoint CellCoords;
    FVector Point;
    // The trace's hit, then its projection onto the navigation mesh.
    FVector Spot;
    FVector SegmentStart;
    FVector SegmentEnd;
    int64 RoadSegment = -1;
    FRotator Rotation;
    EOstraCrowdOffRoadStatus Status = EOstraCrowdOffRoadStatus::New;
    FTraceHandle TraceHandle;
    float TraceStartTime = -1.0f;
    uint32 PathQueryId = 0;
    // The complete path back to the road, when one came.
    std::shared_ptr<FNavigationPath> Path;
    float CreationTime = 0.0f;
    FOstraCrowdOffRoadFlags Flags;
};

// What the off-road search found for a level-0 cell, kept while the player is near it.
struct FOstraCrowdOffRoadResult
{
    bool bFound = false;
    FVector Spot;
    FRotator Rotation;
    int64 RoadSegment = -1;
};

// What the roads are asked around the player.
struct FOstraCrowdRoadQuery
{
    UWorld* World = nullptr;
    const UObject* Controller = nullptr;
    FVector Center;
    float Radius = 0.0f;
};

// What GetOrCreateCell is handed: a road sample or off-road spot (a spawn position, with its road segment or -1),
// or a stub standing there (whose pawn's place and facing count when it has one).
struct FOstraCrowdCellSource
{
    FVector Position;
    FRotator Rotation;
    UActorStub* Stub = nullptr;
    int64 RoadSegment = -1;
    bool bSpawnPosition = false;
};

// The two answers of a visibility test: the place has not been seen for the test's time, and the answer is known.
struct FOstraCrowdVisibility
{
    bool bNotSeen = false;
    bool bValid = false;
    bool IsUnseen() const { return bNotSeen && bValid; }
};

class UOstraCrowdController : public UObject, public IOstraCrowdControllerInterface
{
    QS_CLASS(UOstraCrowdController, UObject)
public:
    UOstraCrowdController();
    void PostInitProperties() override;

    // Once per world, from the actor-stub service's start-up: keeps the three services (the population service
    // and the visibility subsystem may be null) and finds the world's others.
    virtual void Initialize(UActorStubSystemImpl* InActorStubSystem, UPopulationSystemImpl* InPopulationSystem,
                            UOstraVisibilitySubsystem* InVisibilitySubsystem);

    // --- what the game's controller decides (the base's neutral answers) ---
    // When the world begins play; nothing here.
    virtual void OnWorldBeginPlay() {}
    // While false, no new crowd NPC is placed; those shown leave as they fall out of range. True here.
    virtual bool IsCrowdActive() { return true; }
    // Day quantities (true) or night ones for the area. True here.
    virtual bool IsDayPhase(const APopulationArea* Area) { return true; }
    // Stubs close to the player get the "CrowdDialogue" tag and are not revealed there. False here.
    virtual bool IsCloseProximityDialogueEnabled() { return false; }
    // The direction the stub's pawn starts facing; here the record's first path direction.
    virtual std::optional<FVector> GetMoveDirection(UActorStub& Stub, const FOstraCrowdStubRecord& Record);
    // The pawn's AI is ready to be initialised (or about to be); false here.
    virtual bool IsPawnInitReady(UActorStub& Stub) { return false; }
    virtual bool QueryPawnAi(UActorStub& Stub) { return false; }
    virtual bool IsPawnInitPending(UActorStub& Stub) { return false; }
    // Level 0 near the player, 3 far; nothing here.
    virtual void SetCrowdTag(UActorStub& Stub, uint8 Level, FName Tag) {}
    virtual void RemoveCrowdTag(UActorStub& Stub, FName Tag) {}
    // The road segments (graph id high 32 bits, segment index low) around the query's centre; false (no roads) here.
    virtual bool QueryRoadSegments(const FOstraCrowdRoadQuery& Query, std::vector<int64>& OutSegments) { return false; }
    virtual void GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FVector& OutStart, FVector& OutEnd, float& OutWidth) {}

    // --- stubs ---
    // Takes a crowd stub the population created: counts it in its area's and entry's contexts (drawing the entry's
    // quantities at its first stub), gives up its assignment and place, and makes it pending.
    void RegisterStub(UActorStub* Stub, const FOstraCrowdSpawnArgument& Argument);
    // The population destroys a registered stub: its record leaves every list and context and returns to the pool;
    // a path result still on its way touches no record. Nothing for a stub that is not registered.
    void ReleaseStub(UActorStub* Stub);
    const FOstraCrowdStubRecord* FindRecord(const UActorStub* Stub) const;
    // Every record, most important first once ranked.
    const std::vector<FOstraCrowdStubRecord*>& GetAllRecords() const { return AllRecords; }
    const std::vector<FOstraCrowdStubRecord*>& GetPendingRecords() const { return PendingRecords; }
    int32 GetWaitForUnregisterCount() const { return WaitForUnregisterCount; }
    const FOstraCrowdAreaContext* FindAreaContext(const APopulationArea* Area) const;
    const FOstraCrowdEntryContext* FindEntryContext(const FPopulationAreaEntry* Entry) const;
    // Whether the place has not been seen for the short (or long) test's time (level-0 cell's proxy, else the
    // frustum test of the box); for the population and the roads too.
    FOstraCrowdVisibility GetVisibilityState(const FVector& Location, const FVector& Extent, bool bShortTest) const;
    // The 2D crowd range around the player: front or back reach by the side of the view (plus the despawn offset),
    // and outside the minimum with bCheckMin.
    bool IsInCrowdRange(const FVector& Location, bool bCheckMin, bool bWithDespawnOffset) const;
    bool IsRecordInRange(const FVector& Location, const FOstraCrowdStubRecord* Record) const;
    // --- cells ---
    // The level-0 cell at the coordinates, made (with its missing parents) when absent; takes the source's spawn
    // position (up to 4), facing and road segment.
    FOstraCrowdCell* GetOrCreateCell(FIntPoint Coords, const FOstraCrowdCellSource& Source);
    // Fits the boxes and proxies of the cells that took spawn positions.
    void WorkOffChangedCells();
    // Releases the cell's proxy, forgets its road segments and takes it out of the candidates and the grid.
    void RemoveCell(FIntPoint Coords);
    // Counts the stub in the cell (and its parents); with its record, the record stands there.
    void OccupyCell(FOstraCrowdCell& Cell, UActorStub& Stub, FOstraCrowdStubRecord* Record);
    // Moves the record's stub to a usable spawn position of the cell and asks for its pawn; false when the cell has
    // none usable for it.
    bool PlaceRecordInCell(FOstraCrowdStubRecord& Record, FOstraCrowdCell& Cell);
    // Attacking soldiers, torch bearers and whatever carries "OstraCrowd.Modifiers.Threat" spawn no closer than
    // ThreatMinSpawnDistance.
    bool IsThreatRecord(const FOstraCrowdStubRecord& Record) const;
    bool IsSpawnLocationUsable(const FOstraCrowdStubRecord& Record, const FVector& Location) const;
    const FVector& GetPlayerLocation() const { return PlayerLocation; }

    // --- streaming ---
    // The cell's rank for the next spawn, from the player's place, view and movement (Importance is not written).
    float ComputeCellImportance(const FOstraCrowdCell& Cell) const;
    // The record's rank (it keeps its place before less important ones); needs its cell's importance.
    float ComputeStubImportance(const FOstraCrowdStubRecord& Record) const;
    void UpdateCandidateCells(float Now);
    bool IsCellEligible(FOstraCrowdCell& Cell, float Now);
    bool PassesDeclustering(FOstraCrowdCell& Cell);
    void UpdateImportance();
    void AssignPendingStubs(float Now);
    // The capacities of the areas (or volumes) of the cell, or of all of them.
    void UpdateCapacities(const FOstraCrowdCell* Cell);
    void UpdateVolumeCapacities(const FOstraCrowdCell* Cell);
    // The entry's curve at the rain's intensity while the rain modifier is on and it rains; else 1.
    float GetRainMultiplier(const UCurveFloat* Curve) const;
    // Ready stubs in the actor-stub layer within the radius whose row is a crowd row.
    int32 CountCrowdStubsInRadius(const FVector& Center, float Radius) const;
    // The least important record of the entry that may be replaced, when a candidate cell of that importance is
    // strictly better than the record's cell; none when it is not, or every record is protected or too early.
    FOstraCrowdStubRecord* FindOutrankedMember(const FPopulationAreaEntry* Entry, float CandidateImportance, float Now);
    // Highest importance first; equal ones in no defined order.
    void SortMembersByPriority();
    bool IsRecordProtected(const FOstraCrowdStubRecord& Record, float Now) const;
    // Samples the roads around the player into the grid; forgets the segments the roads no longer give.
    void Relocate();
    // Samples one segment: false when a sample's cell lies beyond the crowd's reach (tried again later).
    bool AddRoadSegment(int64 Segment, const FVector& Start, const FVector& End, float Width);
    // Removes cells nobody stands in that lie beyond the reach or have no road spawn position, and the off-road
    // results of cells far from the player.
    void Cleanup();

    // --- off-road spawn positions ---
    // Asks for off-road spots beside up to 4 road candidates in front of the player.
    void SeedOffRoadRequests();
    // A request for the point's cell unless one exists, its result is cached or the cell may not take one; a cached
    // success is inserted at once. True when a request was made.
    bool AddOffRoadRequest(const FVector& Point, int64 Segment, const FVector& SegmentStart, const FVector& SegmentEnd, const FRotator& Rotation);
    // Starts and polls the requests' ground traces (every frame).
    void UpdateOffRoadTraces();
    void ProjectOffRoadSpots();
    void CheckOffRoadPaths();
    void CompleteOffRoadRequests();
    // Makes the cell (or refills an off-road one nobody stands in) an off-road cell holding the spot alone; false when
    // an existing cell refuses.
    bool InsertOffRoadLocation(FIntPoint Coords, const FVector& Spot, const FRotator& Rotation, int64 Segment, bool bRefill);
    void OnOffRoadPathQueryFinished(uint32 RequestId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path);
    const std::vector<FOstraCrowdOffRoadRequest>& GetOffRoadRequests() const { return OffRoadRequests; }
    const FOstraCrowdOffRoadResult* FindOffRoadResult(FIntPoint Coords) const;
    const std::vector<FOstraCrowdCell*>& GetCandidates() const { return Candidates; }
    const FOstraCrowdFrameStatistics& GetFrameStatistics() const { return Statistics; }
    bool IsAnyAreaFullyOverloaded() const { return bAnyAreaFullyOverloaded; }
    int32 GetOverloadExcess() const { return OverloadExcess; }
    bool IsKnownRoadSegment(int64 Segment) const { return KnownRoadSegments.contains(Segment); }
    FOstraCrowdCell* FindCell(FIntPoint Coords) { return Grid.Levels.empty() ? nullptr : Grid.Levels[0].Find(Coords); }
    FOstraCrowdCell* FindCellAt(const FVector& Location) { return Grid.Levels.empty() ? nullptr : FindCell(Grid.Levels[0].GetCoords(Location)); }

    // T1 to T9: relocation 0.5 s, candidates 0.25, cleanup 0.75, importance 0.5, capacities 0.4, spawn
    // assignment 0.2, off-road seeding 0.2, projection 0.15, completion 0.35.
    std::array<FOstraCrowdIntervalTimer, size_t(EOstraCrowdTimer::Count)> Timers;

    // The path result of a crowd request.
    void OnPathQueryFinished(uint32 RequestId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path);
    // The frame's update, from the crowd subsystem.
    virtual void Tick(float DeltaTime);
    // Forgets the cluster history, the off-road requests and results and the changed cells (the world ends).
    void ClearTransientLists();

    // --- path-query owners ---
    // A free query owner (the pool grows by 16 when none is); null before Initialize.
    UOstraCrowdPathFindingQueryOwnerWithContext* AcquirePathQueryOwner() { return PathQueryOwners.Acquire(); }
    void ReleasePathQueryOwner(UOstraCrowdPathFindingQueryOwnerWithContext* Owner) { PathQueryOwners.Release(Owner); }
    void ResetPathQueryOwnerPool() { PathQueryOwners.Reset(); }
    const FOstraCrowdPathQueryOwnerPool& GetPathQueryOwnerPool() const { return PathQueryOwners; }

    // --- modifier volumes ---
    // A volume in play gets a context (values 0, flags clear) and gives it up at its end.
    void AddModifierVolume(AOstraCrowdModifierVolume* Volume);
    void RemoveModifierVolume(AOstraCrowdModifierVolume* Volume);
    FOstraCrowdModifierVolumeContext* FindModifierVolumeContext(const AOstraCrowdModifierVolume* Volume);
    static uint64 GetObjectKey(const UObject* Object);
    // Draws the day and night quantities of the context's volume between its bounds and takes its rain curve.
    static void DrawModifierVolumeQuantities(FOstraCrowdModifierVolumeContext& Context);

    const FOstraCrowdSettings& GetSettings() const { return Settings; }
    const FOstraCrowdGrid& GetGrid() const { return Grid; }

    // The world of the actor-stub service; null before Initialize.
    UWorld* World = nullptr;
    UCommunitySystemInterface* CommunitySystemInterface = nullptr;
    UActorStubSystemImpl* ActorStubSystem = nullptr;
    // Where the player's stub is asked for: the actor-stub service (the world's, when none was handed over).
    UActorStubSystemInterface* StubService = nullptr;
    UPopulationSystemInterface* PopulationSystem = nullptr;
    UPopulationSystemImpl* PopulationSystemImpl = nullptr;
    UOstraVisibilitySubsystem* VisibilitySubsystem = nullptr;
    UOstraCrowdDebugSubsystem* DebugSubsystem = nullptr;
    // "OstraSpatialSystem.Layers.Population.ActorStubs"; null without a spatial index.
    UOstraSpatialLayer* AgentsSpatialLayer = nullptr;
    UNavigationSystemV1* NavSystem = nullptr;
    UActorStub* MainPlayerCharacterStub = nullptr;
    // The template of the pooled query owners (its class is theirs); made with the controller.
    UOstraCrowdPathFindingQueryOwnerWithContext* PathFindingQueryOwnerWithContext = nullptr;
    std::unordered_map<uint32, FOstraCrowdPathRequest1Context> PathRequestToStubContextMap;

protected:
    // --- records and states ---
    void SetState(FOstraCrowdStubRecord& Record, EOstraCrowdStubState State);
    void RequestUnregister(FOstraCrowdStubRecord& Record, EOstraCrowdWaitForUnregisterReason Reason);
    // Gives the record's place in its volumes or its entry and area up and makes it leave; false when it held none.
    bool ReleaseReservations(FOstraCrowdStubRecord& Record, EOstraCrowdWaitForUnregisterReason Reason);
    void ReleaseOrUnregister(FOstraCrowdStubRecord& Record, EOstraCrowdWaitForUnregisterReason Reason);
    void WorkOffUnregisterList();
    // Refreshes the record and runs its state handlers, then the dialogue tag rule.
    void UpdateRecord(FOstraCrowdStubRecord& Record);
    bool HandleWaitForAssignment(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange);
    bool HandleWaitForPawn(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange);
    bool HandleInitPawn(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange);
    bool HandlePawnUnhide(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange);
    bool HandleActive(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange);
    bool HandleWaitForUnregister(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange);
    // The two ways out that several handlers share: they answer true when the record leaves.
    bool LeavesOutOfRangeOrSeen(FOstraCrowdStubRecord& Record, UActorStub& Stub, bool bInRange);
    bool LeavesStalled(FOstraCrowdStubRecord& Record, float Timeout, EOstraCrowdWaitForUnregisterReason Reason);
    void ApplyDialogueTag(FOstraCrowdStubRecord& Record, UActorStub& Stub);
    void RequestCrowdPath(FOstraCrowdStubRecord& Record, UActorStub& Stub);
    uint8 GetCrowdTagLevel(const UActorStub& Stub) const;
    bool IsCellAlwaysRevealable(const FOstraCrowdCell& Cell) const;
    // now - the proxy's render time, when the proxy is live and was rendered; else negative.
    float GetCellNotSeenTime(const FOstraCrowdCell& Cell) const;
    float GetNow() const;
    float GetFrameDelta() const;
    FOstraCrowdStubRecord* TakeRecordFromPool();
    void ReturnRecordToPool(FOstraCrowdStubRecord* Record);
    FOstraCrowdAreaContext* MutableAreaContext(const APopulationArea* Area);
    FOstraCrowdEntryContext* MutableEntryContext(const FPopulationAreaEntry* Entry);
    // Updates the player's location and view from its stub and camera.
    void UpdatePlayerTracking();
    void ClearFrameCounters(bool bResetEvaluation);
    void OccupancyPass();
    bool FiredThisFrame(EOstraCrowdTimer Timer) const { return (FiredTimers & (1u << uint32(Timer))) != 0; }

    FOstraCrowdSettings Settings;
    FOstraCrowdGrid Grid;
    FOstraCrowdPathQueryOwnerPool PathQueryOwners;
    // By the volume's object key.
    std::unordered_map<uint64, FOstraCrowdModifierVolumeContext> ModifierVolumeContexts;
    // By the area's object key, and by the entry.
    std::unordered_map<uint64, FOstraCrowdAreaContext> AreaContexts;
    std::unordered_map<const FPopulationAreaEntry*, FOstraCrowdEntryContext> EntryContexts;

    // The nodes of the maps that change as the player walks (known segments, off-road results) come back here.
    std::unique_ptr<std::pmr::unsynchronized_pool_resource> StreamingPool = std::make_unique<std::pmr::unsynchronized_pool_resource>();
    // Level-0 cells that took spawn positions since the list was last worked off.
    std::vector<FIntPoint> ChangedCells;
    // The road segments sampled into the grid.
    std::pmr::unordered_map<int64, bool> KnownRoadSegments{StreamingPool.get()};
    std::vector<FOstraCrowdCell*> Candidates;
    // Recent spawns: position, horizontal road direction, world time.
    struct FOstraCrowdClusterEntry
    {
        FVector Position;
        FVector Direction;
        float Time = 0.0f;
    };
    std::vector<FOstraCrowdClusterEntry> ClusterHistory;

    std::unordered_map<const UActorStub*, FOstraCrowdStubRecord*> StubToRecord;
    std::vector<FOstraCrowdStubRecord*> AllRecords;
    std::vector<FOstraCrowdStubRecord*> PendingRecords;
    TInlineArray<FOstraCrowdStubRecord*, 32> UnregisterList;
    // Records come from blocks made up front (128, then 64 more whenever none is free).
    std::vector<std::unique_ptr<FOstraCrowdStubRecord[]>> RecordBlocks;
    std::vector<FOstraCrowdStubRecord*> FreeRecords;

    // The player, tracked every frame.
    FVector PlayerLocation;
    FVector ViewDirection = FVector(1.0, 0.0, 0.0);
    FVector SideVector = FVector(0.0, -1.0, 0.0);
    FVector PlayerVelocity;
    float PlayerSpeed = 0.0f;
    float PeakSpeed = 0.0f;
    float SpeedRatio = 0.0f;
    FIntPoint PlayerCellCoords;
    bool bCrowdActive = false;
    bool bAnyAreaFullyOverloaded = false;
    int16 WaitForUnregisterCount = 0;
    int16 OverloadExcess = 0;
    float LastDeltaTime = 0.0f;
    FVector AnchorLocation;
    FVector AnchorDirection;
    uint32 FiredTimers = 0;
    int32 LastCandidateCount = 0;
    FOstraCrowdFrameStatistics Statistics;
    // Scratch of the relocation, kept to not allocate every run.
    std::vector<int64> QueriedSegments;

    void CacheOffRoadFailure(const FOstraCrowdOffRoadRequest& Request);
    std::vector<FOstraCrowdOffRoadRequest> OffRoadRequests;
    // By the cell's grid key.
    std::pmr::unordered_map<uint64, FOstraCrowdOffRoadResult> OffRoadResults{StreamingPool.get()};
    // The query owners of the off-road path checks in flight, by query id: given back when the result comes, also
    // for a request that is gone by then.
    std::unordered_map<uint32, UOstraCrowdPathFindingQueryOwnerWithContext*> OffRoadQueryOwners;
    // The default navigation data's filter, copied once.
    std::shared_ptr<FNavigationQueryFilter> OffRoadQueryFilter;
    // Scratch of the trace poll, kept to not allocate every frame.
    FTraceDatum OffRoadTraceData;
};
