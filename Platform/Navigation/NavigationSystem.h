#pragma once
// The world's navigation system: every world gets one as it initialises. Once the map's placed actors are
// initialised (before any begins play) it spawns the main navigation data, of the class its configuration names
// (NavigationDataClass of [/Script/NavigationSystem.NavigationSystemV1], ARecastNavMesh by default), and builds it.
//
// What shapes the navigation is kept in a register (FNavigationOctree): every registered component that may
// affect navigation (UActorComponent::bCanEverAffectNavigation) and every actor implementing INavRelevantInterface
// whose root component may. A primitive component gives its collision as walkable geometry when it blocks walking
// characters (query collision blocking pawns, an owner that is no pawn), or, as a dynamic obstacle, the boxes of
// its shapes as modifiers of its area; a static-mesh component's generation extension may take its geometry away
// and add its own; navigation-relevant objects give modifiers and links. A registration, an unregistration, a
// move or a change announced with FNavigationSystem::UpdateComponentData marks the old and the new bounds dirty;
// at its tick (a game-thread point of each frame) the system gathers what changed and rebuilds the tiles the dirty
// areas touch.
//
// Game thread, apart from the queries of the navigation data itself (RecastNavMesh.h).
#include "Core/Delegate.h"
#include "Core/Tasks.h"
#include "Framework/NavigationSystem.h"
#include "Framework/Tickable.h"
#include "Navigation/NavigationOctree.h"
#include "Navigation/NavRelevantInterface.h"
#include "Navigation/NavigationTypes.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>

class UNavArea;
class UNavLinkCustomComponent;
class UNavigationQueryFilter;
class UWorld;

// (the query's id, its result, the path found or null), on the game thread.
using FNavPathQueryDelegate = TDelegate<void(uint32, ENavigationQueryResult, std::shared_ptr<FNavigationPath>)>;

// An asynchronous request as it waits for its delivery.
struct FAsyncPathFindingQuery
{
    uint32 QueryID = 0;
    // With its own copy of the filter, and the request's id in AsyncQueryId.
    FPathFindingQuery Query;
    FNavAgentProperties AgentProperties;
    EPathFindingMode Mode = EPathFindingMode::Regular;
    FNavPathQueryDelegate OnDoneDelegate;
};

class UNavigationSystemV1 : public UNavigationSystemBase, public FTickableGameObject
{
    QS_CLASS(UNavigationSystemV1, UNavigationSystemBase)
public:
    UNavigationSystemV1();
    ~UNavigationSystemV1() override;

    // --- configured ---
    // The class of the main navigation data (a concrete ANavigationData).
    TSubclassOf<ANavigationData> NavigationDataClass;
    // The area dynamic obstacles mark when they name none.
    TSubclassOf<UNavArea> DefaultObstacleArea;

    // The world's navigation system of this kind; null when it has none.
    static UNavigationSystemV1* GetCurrent(const UWorld* World);

    // The main navigation data; null until the first build. It stays the same actor across builds, and answers
    // IsReady false while the world has no walkable geometry.
    ANavigationData* GetDefaultNavDataInstance() const { return MainNavData.Get(); }
    // The main navigation data when it is a Recast mesh ready to be queried; null otherwise.
    ARecastNavMesh* GetReadyNavData() const;

    // --- queries (game thread) ---
    // The navigation data for an agent's properties (the main one: one agent is configured); null before the first
    // build.
    ANavigationData* GetNavDataForProps(const FNavAgentProperties& AgentProperties, const FVector& Location = FVector(),
                                        const FVector& Extent = INVALID_NAVEXTENT) const;
    // The agent properties of a querier: a controller's pawn's movement's, a pawn's movement's; the defaults otherwise.
    static FNavAgentProperties GetAgentPropertiesOf(const UObject* Querier);
    // The navigable place nearest the point within the extent (the data's default extent when it is not valid), on
    // the data given or the main one, with the filter given or the data's default. False when there is none.
    bool ProjectPointToNavigation(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent = INVALID_NAVEXTENT,
                                  const ANavigationData* NavData = nullptr, std::shared_ptr<const FNavigationQueryFilter> QueryFilter = nullptr) const;
    // A random place within the radius that is reachable from the origin's polygon (see ANavigationData).
    bool GetRandomReachablePointInRadius(const FVector& Origin, float Radius, FNavLocation& OutLocation, const ANavigationData* NavData = nullptr,
                                         std::shared_ptr<const FNavigationQueryFilter> QueryFilter = nullptr) const;
    // A path on the caller's thread through the query's navigation data's search (the agent's data when the query
    // names none; Error when there is none, or the query's data or querier is gone). Hierarchical searches are
    // served by the regular one.
    FPathFindingResult FindPathSync(const FNavAgentProperties& AgentProperties, FPathFindingQuery Query,
                                    EPathFindingMode Mode = EPathFindingMode::Regular) const;
    // The cost and the length of the full path from start to end (a partial path is Fail, with the largest value),
    // on the data given or the main one, with the filter class given or the data's default filter. Error without
    // navigation data.
    ENavigationQueryResult GetPathCost(const FVector& Start, const FVector& End, double& OutPathCost, const ANavigationData* NavData = nullptr,
                                       TSubclassOf<UNavigationQueryFilter> FilterClass = nullptr) const;
    ENavigationQueryResult GetPathLength(const FVector& Start, const FVector& End, double& OutPathLength, const ANavigationData* NavData = nullptr,
                                         TSubclassOf<UNavigationQueryFilter> FilterClass = nullptr) const;

    // --- asynchronous search (game thread) ---
    // Asks for a search on task-system workers: the query (the agent's data when it names none) with its own copy
    // of its filter, so that the caller may change its filter at once, searched by the data's search function while
    // the worker holds the mesh shared; the query knows its id there (AsyncQueryId) and keeps its context object until
    // the request is dropped. The searches asked for until the world's tick or begin play ends start there, as one
    // batch (one task, one delivery), and run beside the frames that follow, as the game thread never waits for them:
    // a search reads the navigation data under its read scope (a tile swap waits for it), what its request copied,
    // and what a replaced search guards itself (the roads' graph lock); navigation data that is destroyed waits for
    // the searches on it, whose requests then answer Error. (id, result, path) reaches the delegate on the game
    // thread on a later frame, never inside this call, and never once the request is aborted or the world tears
    // down; deliveries keep the order of the ids. Ids rise from 1; 0 answers a request that cannot start (no
    // navigation data, the query's data or querier gone, a delegate bound to nothing), with a log line. Hierarchical
    // searches are served by the regular one.
    uint32 FindPathAsync(const FNavAgentProperties& AgentProperties, FPathFindingQuery Query, const FNavPathQueryDelegate& ResultDelegate,
                         EPathFindingMode Mode = EPathFindingMode::Regular);
    // Nothing is delivered for the request from now on, even when its search has run; an id that is not pending
    // changes nothing (a log line).
    void AbortAsyncFindPathRequest(uint32 AsyncPathQueryID);
    // The same without the log line, for callers that may abort a request already delivered: false when the id was
    // not pending.
    bool RemovePendingAsyncQuery(uint32 AsyncPathQueryID);
    // The requests not delivered yet, in the order they were made (for tests and the debug view).
    void GetPendingAsyncQueries(std::vector<FAsyncPathFindingQuery>& OutQueries) const;

    // Builds the main navigation data again from the whole world now (the register gathered afresh), and raises
    // the finished event. A build that fails logs its reason and leaves the data not ready.
    void Build();

    // (the rebuilt navigation data; null when the build names none), after each build and each navigation tick
    // that rebuilt tiles.
    TMulticastDelegate<void(UObject* NavData)> OnNavigationGenerationFinishedDelegate;

    // --- the register of what shapes the navigation ---
    void OnComponentRegistered(UActorComponent& Component) override;
    void OnComponentUnregistered(UActorComponent& Component) override;
    void UpdateComponentInNavOctree(UActorComponent& Component) override;
    // Starts the batch of the searches asked for since the last boundary.
    void OnFrameBoundary() override;
    // The data goes (its BeginDestroy): its requests answer Error without searching, and the searches under way end
    // before this returns.
    void OnNavDataDestroyed(const ANavigationData& NavData);
    // A component's navigation-relevant data (its links, its shape) changed: as UpdateComponentInNavOctree, and
    // the component is listed in ChangedComponents until the next navigation tick.
    void UpdateComponentData(UObject* Component);
    std::vector<TWeakObjectPtr<UObject>> ChangedComponents;
    // Marks the box dirty: the tiles it touches are rebuilt at the next navigation tick.
    void AddDirtyArea(const FBox& Bounds, uint8 Flags = ENavigationDirtyFlag::All);
    const std::vector<FNavigationDirtyArea>& GetDirtyAreas() const { return DirtyAreas; }
    const FNavigationOctree& GetNavOctree() const { return Octree; }

    // --- custom (smart) links, by their id, while registered ---
    void RegisterCustomLink(UNavLinkCustomComponent& Link);
    void UnregisterCustomLink(const UNavLinkCustomComponent& Link);
    // The registered link of that id; null for 0, an unknown id or a link that is gone.
    UNavLinkCustomComponent* GetCustomLink(uint32 LinkId) const;

    // --- tick ---
    // Gathers the changed elements and rebuilds the tiles under the dirty areas.
    void Tick(float DeltaTime) override;
    bool IsTickable() const override { return !IsTemplate(); }
    bool IsTickableWhenPaused() const override { return true; }
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }

private:
    struct FAsyncRequest;
    struct FAsyncBatch;
    struct FAsyncSearchQueue;
    // On a worker, once a batch's last search is done: queues the game thread's delivery unless one is queued.
    static void OnAsyncBatchSearched(const std::shared_ptr<FAsyncSearchQueue>& Queue);
    // Runs on the game thread after the searches: hands each result of the batches searched so far, in the order they
    // were submitted, to its delegate unless it was aborted.
    void DeliverAsync(std::vector<std::shared_ptr<FAsyncRequest>>& Searched);
    // Drops every request and waits for the searches under way (the world tears down).
    void DropAsyncRequests();
    // The element of an object that may shape navigation, or null when the object gives it nothing to track.
    FNavigationElement* Register(UObject& Object);
    void MarkPending(UActorComponent& Component);
    // Takes the element's data from its object anew (its links unplaced).
    void Gather(FNavigationElement& Element);
    // Places the element's links, their ends lowered onto the gathered geometry as they ask.
    void PlaceLinks(FNavigationElement& Element);
    // Gathers every pending element, marking its old and new bounds dirty.
    void GatherPending();
    void SpawnNavData();

    // What an object gives, gathered here before its element takes it (emptied, its room kept).
    FNavigationRelevantData& ResetRelevantScratch();

    TWeakObjectPtr<ANavigationData> MainNavData;
    FNavigationOctree Octree;
    std::vector<FNavigationDirtyArea> DirtyAreas;
    // The tick's own lists, kept with their room so that a rebuild allocates nothing once warm.
    std::vector<FNavigationDirtyArea> RebuildingAreas;
    std::vector<const UObject*> GoneScratch;
    std::vector<FNavigationElement*> GatheredScratch;
    FNavigationRelevantData RelevantScratch;
    // Changes before the first build are taken by it.
    bool bBuilt = false;
    // The requests not delivered yet, by id. Ids rise by one a request and are never 0, and the ids pending together
    // lie close: each has the slot of its low bits to itself, the table doubling when two meet, up to a bound past
    // which the rare id that meets another waits in a short list. Each request here is held by the asked list or by
    // a submitted batch.
    class FPendingTable
    {
    public:
        FAsyncRequest* Find(uint32 QueryID) const;
        void Add(uint32 QueryID, FAsyncRequest& Request);
        // False when the id is not there.
        bool Remove(uint32 QueryID);
        template <typename F>
        void ForEach(F&& Visit) const
        {
            for (const FSlot& Slot : Slots)
            {
                if (Slot.QueryID != 0)
                {
                    Visit(*Slot.Request);
                }
            }
            for (const FSlot& Slot : Overflow)
            {
                Visit(*Slot.Request);
            }
        }
        // Keeps the room.
        void Clear();

    private:
        struct FSlot
        {
            uint32 QueryID = 0;
            FAsyncRequest* Request = nullptr;
        };
        static constexpr size_t MaxSlots = size_t(1) << 16;
        FSlot& SlotOf(uint32 QueryID) { return Slots[size_t(QueryID) & (Slots.size() - 1)]; }
        const FSlot& SlotOf(uint32 QueryID) const { return Slots[size_t(QueryID) & (Slots.size() - 1)]; }
        // Twice the slots; the ids of the overflow that now have a slot free take it.
        void Grow();
        std::vector<FSlot> Slots;
        std::vector<FSlot> Overflow;
    };
    FPendingTable PendingAsync;
    // The requests asked for since the last frame end, in the order asked.
    std::vector<std::shared_ptr<FAsyncRequest>> AskedAsync;
    // Shared with the workers and the deliveries they queue, which may outlive the system.
    std::shared_ptr<FAsyncSearchQueue> AsyncQueue;
    // The batches' tasks, waited for when the world tears down.
    std::vector<FTaskHandle> AsyncBatchTasks;
    uint32 NextAsyncQueryID = 1;
    // The copy of the filter the last request asked with, shared by the requests after it with the same filter.
    std::shared_ptr<const FNavigationQueryFilter> AsyncFilterCopy;
    std::unordered_map<uint32, TWeakObjectPtr<UNavLinkCustomComponent>> CustomLinks;
    FDelegateHandle TearDownHandle;
};
