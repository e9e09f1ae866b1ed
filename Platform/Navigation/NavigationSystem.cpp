#include "Navigation/NavigationSystem.h"
#include "Core/FreeListAllocator.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/Controller.h"
#include "Framework/MapLoader.h"
#include "Framework/Pawn.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkProxy.h"
#include "Navigation/NavRelevantInterface.h"
#include "Navigation/NavigationGeometry.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

QS_DECLARE_LOG_CATEGORY(LogNavigation);
QS_DEFINE_LOG_CATEGORY(LogNavigation, Log);

QS_IMPLEMENT_CLASS(UNavigationSystemV1, "NavigationSystem", [](auto& C) {
    C.Config("Engine");
    QS_CONFIG_PROPERTY(C, NavigationDataClass);
    QS_CONFIG_PROPERTY(C, DefaultObstacleArea);
})

namespace
{
// Every world gets its navigation system as it begins its initialisation, and its mesh once the map's actors are ready.
const FDelegateHandle InstallNavigationSystem = FWorldDelegates::OnPreWorldInitialization().AddLambda([](UWorld* World) {
    // The default object reads the configuration first, so that the new system copies it.
    UNavigationSystemV1::StaticClass()->GetDefaultObject();
    World->SetNavigationSystem(NewObject<UNavigationSystemV1>(World, UNavigationSystemV1::StaticClass(), FName("NavigationSystem")));
});
const FDelegateHandle BuildNavigationAtLoad = FWorldDelegates::OnWorldInitializedActors().AddLambda([](UWorld* World) {
    if (UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World))
    {
        System->Build();
    }
});
// The framework's projection answers from the world's navigation wherever no test installs its own.
const bool RegisteredNavigationProjection = [] {
    FNavigationSystem::SetDefaultProjection([](const UWorld* World, const FVector& Point, const FVector& Extent) -> std::optional<FVector> {
        const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World);
        FNavLocation Projected;
        return System && System->ProjectPointToNavigation(Point, Projected, Extent) ? std::optional<FVector>(Projected.Location) : std::nullopt;
    });
    return true;
}();

INavRelevantInterface* NavRelevantOf(UObject* Object)
{
    return Object && Object->Implements(UNavRelevantInterface::StaticClass())
               ? static_cast<INavRelevantInterface*>(Object->GetClass()->GetInterfaceAddress(Object, UNavRelevantInterface::StaticClass()))
               : nullptr;
}

// What a placed actor and its components give the navigation build lies within the world's bounds, or the map is
// refused before any tile is built from it (a conversion to tile and cell numbers would overflow).
FString CheckNavigationWithinWorld(const AActor& Actor)
{
    const auto Check = [](const UObject& Object) -> FString {
        const INavRelevantInterface* Relevant = NavRelevantOf(const_cast<UObject*>(&Object));
        if (!Relevant)
        {
            return FString();
        }
        FBox Bounds = Relevant->GetNavigationBounds();
        if (!Bounds.bIsValid)
        {
            Bounds = GetNavigationDataBounds(*Relevant);
        }
        return !Bounds.bIsValid || (FMath::IsWithinWorld(Bounds.Min) && FMath::IsWithinWorld(Bounds.Max))
                   ? FString()
                   : FMapLoader::DescribeBeyondWorld("what " + Object.GetName() + " gives the navigation", Bounds);
    };
    FString Problem = Check(Actor);
    for (const UActorComponent* Component : Actor.GetComponents())
    {
        if (Problem.empty() && Component)
        {
            Problem = Check(*Component);
        }
    }
    return Problem;
}
const bool RegisteredNavigationPlacementCheck = (FMapLoader::AddPlacedActorCheck(&CheckNavigationWithinWorld), true);

bool IsOwnersRoot(const UActorComponent& Component)
{
    const AActor* Owner = Component.GetOwner();
    return Owner && static_cast<const UActorComponent*>(Owner->GetRootComponent()) == &Component;
}

// An end of a link lowered onto the highest ground of the gathered geometry below it within Drop (as it stands when
// there is none).
FVector LowerLinkEnd(const FNavigationOctree& Octree, const FVector& End, double Drop)
{
    if (!(Drop > 0.0))
    {
        return End;
    }
    constexpr double Above = 1.0;
    double Best = -std::numeric_limits<double>::max();
    Octree.ForEach([&](const FNavigationElement& Element) {
        const FBox& Bounds = Element.Bounds;
        if (Element.Geometry.IsEmpty() || !Bounds.bIsValid || End.X < Bounds.Min.X || End.X > Bounds.Max.X || End.Y < Bounds.Min.Y ||
            End.Y > Bounds.Max.Y || Bounds.Min.Z > End.Z + Above || Bounds.Max.Z < End.Z - Drop)
        {
            return;
        }
        const FNavMeshTriangles& Triangles = Element.Geometry;
        for (size_t Tri = 0; Tri + 2 < Triangles.Indices.size(); Tri += 3)
        {
            const FVector& A = Triangles.Vertices[size_t(Triangles.Indices[Tri])];
            const FVector& B = Triangles.Vertices[size_t(Triangles.Indices[Tri + 1])];
            const FVector& C = Triangles.Vertices[size_t(Triangles.Indices[Tri + 2])];
            const double Area = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
            if (!(Area > 1e-9))
            {
                // Facing down or standing upright: no ground.
                continue;
            }
            const double U = ((B.X - End.X) * (C.Y - End.Y) - (B.Y - End.Y) * (C.X - End.X)) / Area;
            const double V = ((C.X - End.X) * (A.Y - End.Y) - (C.Y - End.Y) * (A.X - End.X)) / Area;
            const double W = 1.0 - U - V;
            if (U < 0.0 || V < 0.0 || W < 0.0)
            {
                continue;
            }
            const double Height = U * A.Z + V * B.Z + W * C.Z;
            if (Height <= End.Z + Above && Height >= End.Z - Drop && Height > Best)
            {
                Best = Height;
            }
        }
    });
    return Best > -std::numeric_limits<double>::max() ? FVector(End.X, End.Y, Best) : End;
}
} // namespace

struct UNavigationSystemV1::FAsyncRequest
{
    FAsyncPathFindingQuery Info;
    // Read by the worker through Info's query; kept alive by the request.
    const ANavigationData* NavData = nullptr;
    std::atomic<bool> bAborted{false};
    // Its navigation data went before the search ran: it answers Error.
    std::atomic<bool> bNavDataGone{false};
    FPathFindingResult Result;
};

// A frame's searches: one task whose items the workers share, and one delivery once the last is done.
struct UNavigationSystemV1::FAsyncBatch
{
    std::vector<std::shared_ptr<FAsyncRequest>> Requests;
    // Delivered requests that only this list still holds (with their paths): freed by the batch's first search, on
    // a worker, instead of on the game thread.
    std::vector<std::shared_ptr<FAsyncRequest>> Retired;
    std::atomic<size_t> Remaining{0};
    // Under the queue's mutex.
    bool bSearched = false;
};

struct UNavigationSystemV1::FAsyncSearchQueue
{
    static constexpr size_t MaxSpareLists = 4;

    std::mutex Mutex;
    // In the order submitted, until delivered: a batch done before an earlier one waits for it.
    std::vector<std::shared_ptr<FAsyncBatch>> Submitted;
    // Delivered batches' lists, for the next batches' requests.
    std::vector<std::vector<std::shared_ptr<FAsyncRequest>>> SpareLists;
    // The delivery's list (game thread).
    std::vector<std::shared_ptr<FAsyncRequest>> DeliveryList;
    // Delivered requests held by nobody else, for the next batch to free (game thread).
    std::vector<std::shared_ptr<FAsyncRequest>> Retired;
    // A game-thread delivery is queued and takes whatever is searched by the time it runs.
    bool bDeliveryQueued = false;
    TWeakObjectPtr<UNavigationSystemV1> System;
};

UNavigationSystemV1::FAsyncRequest* UNavigationSystemV1::FPendingTable::Find(uint32 QueryID) const
{
    if (QueryID == 0)
    {
        return nullptr;
    }
    if (!Slots.empty() && SlotOf(QueryID).QueryID == QueryID)
    {
        return SlotOf(QueryID).Request;
    }
    for (const FSlot& Slot : Overflow)
    {
        if (Slot.QueryID == QueryID)
        {
            return Slot.Request;
        }
    }
    return nullptr;
}

void UNavigationSystemV1::FPendingTable::Grow()
{
    std::vector<FSlot> Old(Slots.size() * 2);
    Old.swap(Slots);
    // Ids apart in their low bits stay apart with one bit more.
    for (const FSlot& Each : Old)
    {
        if (Each.QueryID != 0)
        {
            SlotOf(Each.QueryID) = Each;
        }
    }
    std::erase_if(Overflow, [this](const FSlot& Each) {
        FSlot& Slot = SlotOf(Each.QueryID);
        if (Slot.QueryID != 0)
        {
            return false;
        }
        Slot = Each;
        return true;
    });
}

void UNavigationSystemV1::FPendingTable::Add(uint32 QueryID, FAsyncRequest& Request)
{
    if (Slots.empty())
    {
        Slots.resize(64);
    }
    while (SlotOf(QueryID).QueryID != 0)
    {
        if (Slots.size() >= MaxSlots)
        {
            Overflow.push_back({QueryID, &Request});
            return;
        }
        Grow();
    }
    SlotOf(QueryID) = {QueryID, &Request};
}

bool UNavigationSystemV1::FPendingTable::Remove(uint32 QueryID)
{
    if (QueryID == 0)
    {
        return false;
    }
    if (!Slots.empty() && SlotOf(QueryID).QueryID == QueryID)
    {
        SlotOf(QueryID) = FSlot();
        return true;
    }
    const auto Found = std::find_if(Overflow.begin(), Overflow.end(), [QueryID](const FSlot& Each) { return Each.QueryID == QueryID; });
    if (Found == Overflow.end())
    {
        return false;
    }
    Overflow.erase(Found);
    return true;
}

void UNavigationSystemV1::FPendingTable::Clear()
{
    std::fill(Slots.begin(), Slots.end(), FSlot());
    Overflow.clear();
}

UNavigationSystemV1::UNavigationSystemV1()
{
    NavigationDataClass = ARecastNavMesh::StaticClass();
    DefaultObstacleArea = UNavArea_Obstacle::StaticClass();
    if (!IsTemplate())
    {
        AsyncQueue = std::make_shared<FAsyncSearchQueue>();
        AsyncQueue->System = this;
        TearDownHandle = FWorldDelegates::OnWorldBeginTearDown().AddLambda([this](UWorld* World) {
            if (World == GetWorld())
            {
                DropAsyncRequests();
            }
        });
    }
}

UNavigationSystemV1::~UNavigationSystemV1()
{
    FWorldDelegates::OnWorldBeginTearDown().Remove(TearDownHandle);
    DropAsyncRequests();
}

uint32 UNavigationSystemV1::FindPathAsync(const FNavAgentProperties& AgentProperties, FPathFindingQuery Query, const FNavPathQueryDelegate& ResultDelegate,
                                          EPathFindingMode Mode)
{
    if (!ResultDelegate.IsBound() || Query.Querier.IsStale() || Query.NavData.IsStale())
    {
        QS_LOG(LogNavigation, Warning, "%s: %s: %s", __func__, GetPathName().c_str(),
               !ResultDelegate.IsBound() ? "the delegate is bound to nothing" : Query.NavData.IsStale() ? "the query's navigation data is gone" : "the querier is gone");
        return 0;
    }
    if (!Query.NavData.IsValid())
    {
        Query.NavData = GetNavDataForProps(AgentProperties, Query.StartLocation);
    }
    const ANavigationData* NavData = Query.NavData.Get();
    if (!NavData)
    {
        QS_LOG(LogNavigation, Warning, "%s: %s: no navigation data", __func__, GetPathName().c_str());
        return 0;
    }
    // Requests come and go by the hundred a frame: their storage is kept.
    auto Request = std::allocate_shared<FAsyncRequest>(TFreeListAllocator<FAsyncRequest>());
    Request->Info.QueryID = NextAsyncQueryID++;
    if (NextAsyncQueryID == 0)
    {
        NextAsyncQueryID = 1;
    }
    // Its own filter, so that the caller may change its own at once; a run of requests with one filter (a query's
    // items) shares one copy, which nobody changes: equal revisions mean equal contents.
    const FNavigationQueryFilter& Filter = Query.QueryFilter ? *Query.QueryFilter : *NavData->GetDefaultQueryFilter();
    if (!AsyncFilterCopy || AsyncFilterCopy->GetRevision() != Filter.GetRevision())
    {
        AsyncFilterCopy = Filter.GetCopy();
    }
    Query.QueryFilter = AsyncFilterCopy;
    Query.AsyncQueryId = Request->Info.QueryID;
    Request->Info.Query = std::move(Query);
    Request->Info.AgentProperties = AgentProperties;
    Request->Info.Mode = Mode;
    Request->Info.OnDoneDelegate = ResultDelegate;
    Request->NavData = NavData;
    const uint32 QueryID = Request->Info.QueryID;
    PendingAsync.Add(QueryID, *Request);
    AskedAsync.push_back(std::move(Request));
    return QueryID;
}

void UNavigationSystemV1::OnFrameBoundary()
{
    std::erase_if(AskedAsync, [](const std::shared_ptr<FAsyncRequest>& Request) { return Request->bAborted.load(); });
    if (AskedAsync.empty() || !AsyncQueue)
    {
        return;
    }
    auto Batch = std::allocate_shared<FAsyncBatch>(TFreeListAllocator<FAsyncBatch>());
    Batch->Requests.swap(AskedAsync);
    Batch->Retired.swap(AsyncQueue->Retired);
    {
        // The next frame's list: one a delivered batch left, with its room.
        std::lock_guard<std::mutex> Lock(AsyncQueue->Mutex);
        if (!AsyncQueue->SpareLists.empty())
        {
            AskedAsync = std::move(AsyncQueue->SpareLists.back());
            AsyncQueue->SpareLists.pop_back();
        }
    }
    Batch->Remaining = Batch->Requests.size();
    {
        std::lock_guard<std::mutex> Lock(AsyncQueue->Mutex);
        AsyncQueue->Submitted.push_back(Batch);
    }
    std::erase_if(AsyncBatchTasks, [](const FTaskHandle& Task) { return Task.IsCompleted(); });
    // One task for the whole batch: a wake-up and a hand-over for each search (or each worker) cost the game thread
    // more than a short search does. Its chunks are small so that the workers finish together: with eight searches a
    // chunk, the last long ones held the batch's end back by a tenth of its time.
    constexpr int32 SearchesPerChunk = 2;
    AsyncBatchTasks.push_back(FTasks::LaunchParallelFor(int32(Batch->Requests.size()), [Queue = AsyncQueue, Batch](int32 Index) {
        if (Index == 0)
        {
            Batch->Retired.clear();
        }
        FAsyncRequest& Request = *Batch->Requests[size_t(Index)];
        if (!Request.bAborted.load() && !Request.bNavDataGone.load())
        {
            std::optional<ARecastNavMesh::FReadScope> Scope;
            if (const auto* Recast = Cast<ARecastNavMesh>(Request.NavData))
            {
                Scope.emplace(*Recast);
            }
            Request.Result = Request.NavData->FindPath(Request.Info.AgentProperties, Request.Info.Query);
            if (Request.bAborted.load())
            {
                // Aborted while it searched: nobody gets the path, which goes back here rather than on the game thread.
                Request.Result = FPathFindingResult();
            }
        }
        if (Batch->Remaining.fetch_sub(1) == 1)
        {
            {
                std::lock_guard<std::mutex> Lock(Queue->Mutex);
                Batch->bSearched = true;
            }
            OnAsyncBatchSearched(Queue);
        }
    }, SearchesPerChunk, ETaskStart::MayBeLate));
}

void UNavigationSystemV1::OnNavDataDestroyed(const ANavigationData& NavData)
{
    bool bAny = false;
    PendingAsync.ForEach([&](FAsyncRequest& Request) {
        if (Request.NavData == &NavData)
        {
            Request.bNavDataGone = true;
            bAny = true;
        }
    });
    if (!bAny)
    {
        return;
    }
    for (const FTaskHandle& Task : AsyncBatchTasks)
    {
        Task.WaitRunningIfNotStarted();
    }
}

void UNavigationSystemV1::OnAsyncBatchSearched(const std::shared_ptr<FAsyncSearchQueue>& Queue)
{
    {
        std::lock_guard<std::mutex> Lock(Queue->Mutex);
        if (std::exchange(Queue->bDeliveryQueued, true))
        {
            return;
        }
    }
    FGameThreadQueue::Enqueue([Queue] {
        // The deliveries' list keeps its room from one to the next (taken out while its delegates run).
        std::vector<std::shared_ptr<FAsyncRequest>> Searched = std::move(Queue->DeliveryList);
        Searched.clear();
        {
            std::lock_guard<std::mutex> Lock(Queue->Mutex);
            Queue->bDeliveryQueued = false;
            size_t Done = 0;
            for (; Done < Queue->Submitted.size() && Queue->Submitted[Done]->bSearched; ++Done)
            {
                // The batch's workers are done with its list: it goes back, emptied, for a later frame's requests.
                std::vector<std::shared_ptr<FAsyncRequest>>& Requests = Queue->Submitted[Done]->Requests;
                Searched.insert(Searched.end(), std::make_move_iterator(Requests.begin()), std::make_move_iterator(Requests.end()));
                Requests.clear();
                if (Queue->SpareLists.size() < FAsyncSearchQueue::MaxSpareLists)
                {
                    Queue->SpareLists.push_back(std::move(Requests));
                }
                // Its first search emptied the retired list: its room serves the next.
                if (Queue->Retired.empty())
                {
                    Queue->Retired.swap(Queue->Submitted[Done]->Retired);
                }
            }
            Queue->Submitted.erase(Queue->Submitted.begin(), Queue->Submitted.begin() + std::ptrdiff_t(Done));
        }
        if (UNavigationSystemV1* System = Queue->System.Get(); System && !Searched.empty())
        {
            System->DeliverAsync(Searched);
            // A request that nobody else holds, with a path nobody holds or watches, is freed by the next batch on
            // a worker: freeing it here would cost the game thread as much again as delivering it.
            for (std::shared_ptr<FAsyncRequest>& Request : Searched)
            {
                const std::shared_ptr<FNavigationPath>& Path = Request->Result.Path;
                if (Request.use_count() == 1 && (!Path || (Path.use_count() == 1 && !Path->OnPathEvent.IsBound())))
                {
                    Queue->Retired.push_back(std::move(Request));
                }
            }
        }
        Searched.clear();
        Queue->DeliveryList = std::move(Searched);
    });
}

void UNavigationSystemV1::DeliverAsync(std::vector<std::shared_ptr<FAsyncRequest>>& Searched)
{
    // In the order they were asked (the batches', and each batch's), not the order the workers happened to finish
    // them: what the delegates do next (a move begun, a random draw) then follows the same order on every run.
    for (std::shared_ptr<FAsyncRequest>& Request : Searched)
    {
        // A delegate may abort a request of the same batch, or the world may tear down under it.
        if (PendingAsync.Find(Request->Info.QueryID) != Request.get() || Request->bAborted.load())
        {
            continue;
        }
        PendingAsync.Remove(Request->Info.QueryID);
        if (Request->bNavDataGone.load())
        {
            Request->Result = FPathFindingResult(ENavigationQueryResult::Error);
        }
        Request->Info.OnDoneDelegate.ExecuteIfBound(Request->Info.QueryID, Request->Result.Result, Request->Result.Path);
    }
}

void UNavigationSystemV1::AbortAsyncFindPathRequest(uint32 AsyncPathQueryID)
{
    if (!RemovePendingAsyncQuery(AsyncPathQueryID))
    {
        QS_LOG(LogNavigation, Warning, "%s: %s: no pending request %u", __func__, GetPathName().c_str(), AsyncPathQueryID);
    }
}

void UNavigationSystemV1::RegisterCustomLink(UNavLinkCustomComponent& Link) { CustomLinks[Link.GetLinkId()] = &Link; }

void UNavigationSystemV1::UnregisterCustomLink(const UNavLinkCustomComponent& Link)
{
    if (const auto Found = CustomLinks.find(Link.GetLinkId()); Found != CustomLinks.end() && Found->second.Get() == &Link)
    {
        CustomLinks.erase(Found);
    }
}

UNavLinkCustomComponent* UNavigationSystemV1::GetCustomLink(uint32 LinkId) const
{
    const auto Found = CustomLinks.find(LinkId);
    return Found != CustomLinks.end() ? Found->second.Get() : nullptr;
}

bool UNavigationSystemV1::RemovePendingAsyncQuery(uint32 AsyncPathQueryID)
{
    FAsyncRequest* Request = AsyncPathQueryID != 0 ? PendingAsync.Find(AsyncPathQueryID) : nullptr;
    if (!Request)
    {
        return false;
    }
    Request->bAborted = true;
    PendingAsync.Remove(AsyncPathQueryID);
    return true;
}

void UNavigationSystemV1::GetPendingAsyncQueries(std::vector<FAsyncPathFindingQuery>& OutQueries) const
{
    const size_t First = OutQueries.size();
    PendingAsync.ForEach([&OutQueries](const FAsyncRequest& Request) { OutQueries.push_back(Request.Info); });
    std::sort(OutQueries.begin() + std::ptrdiff_t(First), OutQueries.end(),
              [](const FAsyncPathFindingQuery& A, const FAsyncPathFindingQuery& B) { return A.QueryID < B.QueryID; });
}

void UNavigationSystemV1::DropAsyncRequests()
{
    PendingAsync.ForEach([](FAsyncRequest& Request) { Request.bAborted = true; });
    PendingAsync.Clear();
    AskedAsync.clear();
    if (!AsyncQueue)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> Lock(AsyncQueue->Mutex);
        AsyncQueue->Submitted.clear();
    }
    AsyncQueue->Retired.clear();
    // Their searches read the navigation data, which goes with the world.
    for (const FTaskHandle& Task : AsyncBatchTasks)
    {
        Task.WaitRunningIfNotStarted();
    }
    AsyncBatchTasks.clear();
}

UNavigationSystemV1* UNavigationSystemV1::GetCurrent(const UWorld* World)
{
    return World ? Cast<UNavigationSystemV1>(World->GetNavigationSystem()) : nullptr;
}

ARecastNavMesh* UNavigationSystemV1::GetReadyNavData() const
{
    auto* Recast = Cast<ARecastNavMesh>(MainNavData.Get());
    return Recast && Recast->IsReady() ? Recast : nullptr;
}

void UNavigationSystemV1::SpawnNavData()
{
    UWorld* World = GetWorld();
    UClass* Class = NavigationDataClass.Get();
    if (!Class || Class->HasAnyClassFlags(EClassFlags::Abstract))
    {
        QS_LOG(LogNavigation, Error, "%s: %s: the navigation data class %s cannot be made; %s takes its place", __func__, GetPathName().c_str(),
               Class ? Class->GetName().c_str() : "(none)", ARecastNavMesh::StaticClass()->GetName().c_str());
        Class = ARecastNavMesh::StaticClass();
    }
    // The default object reads the configured agent first, so that the new data copies it.
    Class->GetDefaultObject();
    FActorSpawnParameters Params;
    Params.Name = FName(Class == ARecastNavMesh::StaticClass() ? "RecastNavMesh-Default" : Class->GetName() + "-Default");
    Params.ObjectFlags = EObjectFlags::Transient;
    MainNavData = World ? Cast<ANavigationData>(World->SpawnActor(Class, FTransform(), Params)) : nullptr;
}

void UNavigationSystemV1::Build()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    if (!MainNavData.IsValid())
    {
        SpawnNavData();
        if (!MainNavData.IsValid())
        {
            return;
        }
    }
    // The register afresh from the world: what registered before the system existed counts too.
    Octree.Reset();
    DirtyAreas.clear();
    for (AActor* Actor : World->GetActors())
    {
        if (!IsValid(Actor) || Actor->IsA(ANavigationData::StaticClass()))
        {
            continue;
        }
        for (UActorComponent* Component : Actor->GetComponents())
        {
            if (Component && Component->IsRegistered() && Component->bCanEverAffectNavigation)
            {
                MarkPending(*Component);
            }
        }
    }
    Octree.ForEach([this](FNavigationElement& Element) {
        Gather(Element);
        Element.bPendingUpdate = false;
    });
    Octree.ForEach([this](FNavigationElement& Element) { PlaceLinks(Element); });
    FString Error;
    if (!MainNavData->RebuildAll(Octree, Error))
    {
        QS_LOG(LogNavigation, Warning, "%s: the navigation mesh was not built: %s", World->GetName().c_str(), Error.c_str());
    }
    else if (const auto* Recast = Cast<ARecastNavMesh>(MainNavData.Get()))
    {
        QS_LOG(LogNavigation, Verbose, "%s: navigation mesh built, %d tiles, %d polygons", World->GetName().c_str(), Recast->GetNavMeshTilesCount(),
               Recast->GetNumPolys());
    }
    bBuilt = true;
    OnNavigationGenerationFinishedDelegate.Broadcast(MainNavData.Get());
}

FNavigationElement* UNavigationSystemV1::Register(UObject& Object)
{
    if (FNavigationElement* Found = Octree.Find(&Object))
    {
        return Found;
    }
    if (NavRelevantOf(&Object))
    {
        return &Octree.FindOrAdd(Object);
    }
    const auto* Primitive = Cast<UPrimitiveComponent>(&Object);
    return Primitive && !Cast<APawn>(Primitive->GetOwner()) ? &Octree.FindOrAdd(Object) : nullptr;
}

void UNavigationSystemV1::MarkPending(UActorComponent& Component)
{
    if (FNavigationElement* Element = Register(Component))
    {
        Element->bPendingUpdate = true;
    }
    AActor* Owner = Component.GetOwner();
    if (!Owner || !IsOwnersRoot(Component) || Cast<APawn>(Owner))
    {
        return;
    }
    // What an actor and its components without a place of their own give follows its root.
    if (NavRelevantOf(Owner))
    {
        Octree.FindOrAdd(*Owner).bPendingUpdate = true;
    }
    for (UActorComponent* Other : Owner->GetComponents())
    {
        if (Other != &Component && Other->IsRegistered() && Other->bCanEverAffectNavigation && !Cast<USceneComponent>(Other))
        {
            if (FNavigationElement* Element = Register(*Other))
            {
                Element->bPendingUpdate = true;
            }
        }
    }
}

void UNavigationSystemV1::OnComponentRegistered(UActorComponent& Component)
{
    if (bBuilt)
    {
        MarkPending(Component);
    }
}

void UNavigationSystemV1::OnComponentUnregistered(UActorComponent& Component)
{
    if (!bBuilt)
    {
        return;
    }
    AddDirtyArea(Octree.Remove(&Component));
    if (IsOwnersRoot(Component))
    {
        AddDirtyArea(Octree.Remove(Component.GetOwner()));
    }
}

void UNavigationSystemV1::UpdateComponentInNavOctree(UActorComponent& Component)
{
    if (bBuilt)
    {
        MarkPending(Component);
    }
}

void UNavigationSystemV1::UpdateComponentData(UObject* Component)
{
    ChangedComponents.emplace_back(Component);
    if (auto* Actor = Cast<UActorComponent>(Component))
    {
        UpdateComponentInNavOctree(*Actor);
    }
}

void UNavigationSystemV1::AddDirtyArea(const FBox& Bounds, uint8 Flags)
{
    if (Bounds.bIsValid && Flags != 0)
    {
        DirtyAreas.push_back({Bounds, Flags});
    }
}

void UNavigationSystemV1::Gather(FNavigationElement& Element)
{
    Element.Geometry.Reset();
    Element.bFillCollisionUnderneath = false;
    Element.Obstacles.clear();
    Element.Modifiers.Reset();
    Element.Links.clear();
    Element.Bounds = FBox();
    UObject* Object = Element.Object.Get();
    if (!Object)
    {
        return;
    }
    if (auto* Primitive = Cast<UPrimitiveComponent>(Object); Primitive && (ShapesNavigation(*Primitive) || MarksObstacleArea(*Primitive)) && !Cast<APawn>(Primitive->GetOwner()))
    {
        if (Primitive->bDynamicObstacle)
        {
            const UClass* Area = Primitive->AreaClass.Get() ? Primitive->AreaClass.Get() : DefaultObstacleArea.Get();
            ExportComponentObstacles(*Primitive, Area ? Area : UNavArea_Obstacle::StaticClass(), Element.Obstacles);
        }
        else
        {
            const IOstraNavMeshGenerationExtensionInterface* Extension = FindNavGenerationExtension(Primitive);
            if (!Extension || !Extension->IsNavMeshHoleForced())
            {
                ExportComponentGeometry(*Primitive, Element.Geometry);
            }
            if (Extension)
            {
                FNavElementGeometryExport Exporter(Element);
                FNavigationRelevantData& Data = ResetRelevantScratch();
                FNavGenerationExportContext Context;
                Context.GeomExport = &Exporter;
                Context.Data = &Data;
                Extension->ExportGenerationData(Cast<UStaticMeshComponent>(Primitive), Context);
                Element.Modifiers.Add(Data.Modifiers);
            }
            Element.bFillCollisionUnderneath = Primitive->bFillCollisionUnderneathForNavmesh;
        }
    }
    if (const INavRelevantInterface* Relevant = NavRelevantOf(Object); Relevant && Relevant->IsNavigationRelevant())
    {
        FNavigationRelevantData& Data = ResetRelevantScratch();
        Relevant->GetNavigationData(Data);
        Element.Modifiers.Add(Data.Modifiers);
        Element.bFillCollisionUnderneath |= Data.bFillCollisionUnderneathForNavmesh;
        AddToBox(Element.Bounds, Relevant->GetNavigationBounds());
    }
    AddToBox(Element.Bounds, Element.Geometry.GetBounds());
    for (const FAreaNavModifier& Obstacle : Element.Obstacles)
    {
        AddToBox(Element.Bounds, Obstacle.GetBounds());
    }
    AddToBox(Element.Bounds, Element.Modifiers.GetBounds());
}

void UNavigationSystemV1::PlaceLinks(FNavigationElement& Element)
{
    for (const FSimpleLinkNavModifier& Provider : Element.Modifiers.SimpleLinks)
    {
        for (const FNavigationLink& Link : Provider.Links)
        {
            const double LeftDrop = Link.bUseSnapHeight ? Link.SnapHeight : Link.LeftProjectHeight;
            const double RightDrop = std::max(double(Link.bUseSnapHeight ? Link.SnapHeight : Link.RightProjectHeight), double(Link.MaxFallDownLength));
            const FVector Left = LowerLinkEnd(Octree, Provider.LocalToWorld.TransformPosition(Link.Left), LeftDrop);
            const FVector Right = LowerLinkEnd(Octree, Provider.LocalToWorld.TransformPosition(Link.Right), RightDrop);
            FNavLinkPlacement Placed;
            const bool bRightToLeft = Link.Direction == ENavLinkDirection::RightToLeft;
            Placed.Start = bRightToLeft ? Right : Left;
            Placed.End = bRightToLeft ? Left : Right;
            Placed.bBidirectional = Link.Direction == ENavLinkDirection::BothWays;
            Placed.Radius = Link.SnapRadius;
            Placed.AreaClass = Link.AreaClass.Get();
            Placed.UserId = Link.UserId;
            Element.Links.push_back(Placed);
            AddToBox(Element.Bounds, Placed.Start);
            AddToBox(Element.Bounds, Placed.End);
        }
    }
    Element.Modifiers.SimpleLinks.clear();
}

FNavigationRelevantData& UNavigationSystemV1::ResetRelevantScratch()
{
    RelevantScratch.Modifiers.Reset();
    RelevantScratch.bFillCollisionUnderneathForNavmesh = false;
    return RelevantScratch;
}

void UNavigationSystemV1::GatherPending()
{
    std::vector<const UObject*>& Gone = GoneScratch;
    std::vector<FNavigationElement*>& Gathered = GatheredScratch;
    Gone.clear();
    Gathered.clear();
    Octree.ForEach([&](FNavigationElement& Element) {
        if (!Element.bPendingUpdate)
        {
            return;
        }
        AddDirtyArea(Element.Bounds);
        if (!Element.Object.IsValid())
        {
            Gone.push_back(Element.Key);
            return;
        }
        Gather(Element);
        Element.bPendingUpdate = false;
        Gathered.push_back(&Element);
    });
    // Links land on the geometry as it now is.
    for (FNavigationElement* Element : Gathered)
    {
        PlaceLinks(*Element);
        AddDirtyArea(Element->Bounds);
    }
    for (const UObject* Key : Gone)
    {
        Octree.Remove(Key);
    }
    Gone.clear();
    Gathered.clear();
}

void UNavigationSystemV1::Tick(float DeltaTime)
{
    ChangedComponents.clear();
    if (!bBuilt || !MainNavData.IsValid())
    {
        return;
    }
    GatherPending();
    if (DirtyAreas.empty())
    {
        return;
    }
    // Areas marked while the tiles rebuild wait for the next tick; both lists keep their room.
    RebuildingAreas.swap(DirtyAreas);
    MainNavData->RebuildDirtyAreas(RebuildingAreas, Octree);
    RebuildingAreas.clear();
    OnNavigationGenerationFinishedDelegate.Broadcast(MainNavData.Get());
}

ANavigationData* UNavigationSystemV1::GetNavDataForProps(const FNavAgentProperties& AgentProperties, const FVector& Location, const FVector& Extent) const
{
    return MainNavData.Get();
}

FNavAgentProperties UNavigationSystemV1::GetAgentPropertiesOf(const UObject* Querier)
{
    const auto* Controller = Cast<AController>(Querier);
    const APawn* Pawn = Controller ? Controller->GetPawn() : Cast<APawn>(Querier);
    const UPawnMovementComponent* Movement = Pawn ? Pawn->GetMovementComponent() : nullptr;
    return Movement ? Movement->NavAgentProps : FNavAgentProperties();
}

// Flattened: the main data's weak handle is resolved inline rather than through a call (a hot per-query path).
[[gnu::flatten]] bool UNavigationSystemV1::ProjectPointToNavigation(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent,
                                                                    const ANavigationData* NavData,
                                                                    std::shared_ptr<const FNavigationQueryFilter> QueryFilter) const
{
    const ANavigationData* Data = NavData ? NavData : MainNavData.Get();
    return Data && Data->ProjectPoint(Point, OutLocation, Extent, QueryFilter.get());
}

bool UNavigationSystemV1::GetRandomReachablePointInRadius(const FVector& Origin, float Radius, FNavLocation& OutLocation, const ANavigationData* NavData,
                                                          std::shared_ptr<const FNavigationQueryFilter> QueryFilter) const
{
    const ANavigationData* Data = NavData ? NavData : MainNavData.Get();
    return Data && Data->GetRandomReachablePointInRadius(Origin, Radius, OutLocation, QueryFilter.get());
}

FPathFindingResult UNavigationSystemV1::FindPathSync(const FNavAgentProperties& AgentProperties, FPathFindingQuery Query, EPathFindingMode Mode) const
{
    if (Query.Querier.IsStale() || Query.NavData.IsStale())
    {
        QS_LOG(LogNavigation, Warning, "%s: %s: the query's %s is gone", __func__, GetPathName().c_str(), Query.NavData.IsStale() ? "navigation data" : "querier");
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    if (!Query.NavData.IsValid())
    {
        Query.NavData = GetNavDataForProps(AgentProperties, Query.StartLocation);
    }
    const ANavigationData* NavData = Query.NavData.Get();
    if (!NavData)
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    return NavData->FindPath(AgentProperties, Query);
}

namespace
{
// The full path's cost or length: the largest value for none or a partial one.
ENavigationQueryResult MeasurePath(const UNavigationSystemV1& System, const FVector& Start, const FVector& End, const ANavigationData* NavData,
                                   TSubclassOf<UNavigationQueryFilter> FilterClass, bool bCost, double& OutValue)
{
    OutValue = std::numeric_limits<double>::max();
    const ANavigationData* Data = NavData ? NavData : System.GetDefaultNavDataInstance();
    if (!Data)
    {
        return ENavigationQueryResult::Error;
    }
    FPathFindingQuery Query;
    Query.NavData = Data;
    Query.QueryFilter = UNavigationQueryFilter::GetQueryFilter(*Data, nullptr, FilterClass);
    Query.StartLocation = Start;
    Query.EndLocation = End;
    Query.bAllowPartialPaths = false;
    const FPathFindingResult Found = System.FindPathSync(FNavAgentProperties(), Query);
    if (!Found.IsSuccessful() || !Found.Path)
    {
        return Found.Result == ENavigationQueryResult::Success ? ENavigationQueryResult::Error : Found.Result;
    }
    if (Found.IsPartial())
    {
        return ENavigationQueryResult::Fail;
    }
    OutValue = bCost ? Found.Path->GetCost() : Found.Path->GetLength();
    return ENavigationQueryResult::Success;
}
} // namespace

ENavigationQueryResult UNavigationSystemV1::GetPathCost(const FVector& Start, const FVector& End, double& OutPathCost, const ANavigationData* NavData,
                                                        TSubclassOf<UNavigationQueryFilter> FilterClass) const
{
    return MeasurePath(*this, Start, End, NavData, FilterClass, true, OutPathCost);
}

ENavigationQueryResult UNavigationSystemV1::GetPathLength(const FVector& Start, const FVector& End, double& OutPathLength, const ANavigationData* NavData,
                                                          TSubclassOf<UNavigationQueryFilter> FilterClass) const
{
    return MeasurePath(*this, Start, End, NavData, FilterClass, false, OutPathLength);
}
