#pragma once
// A world's navigation data: an actor the navigation system spawns of the class the configuration names (see
// UNavigationSystemV1). It keeps the table of supported areas (every registered area class, the game's included,
// has an id 0..63 that the data writes into its polygons: 0 is UNavArea_Null, 63 UNavArea_Default), its default
// query filter made from the areas' defaults, and the filters of filter classes. Its derived class builds and
// queries the data itself (ARecastNavMesh).
//
// Threads: the area table and the filters are fixed once the data exists and may be read anywhere; GetQueryFilter
// may be called from any thread. Building is for the game thread. The search function runs on the caller's thread
// (the synchronous entry) or on a task-system worker (the asynchronous one).
#include "Framework/Actor.h"
#include "Framework/PawnMovementComponent.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class FNavigationOctree;

struct FSupportedAreaData
{
    const UClass* AreaClass = nullptr;
    int32 AreaID = -1;
};

class ANavigationData : public AActor
{
    QS_CLASS(ANavigationData, AActor)
public:
    ANavigationData();
    ~ANavigationData() override;
    // Wait for the asynchronous searches on this data that workers still run (they read it until they return): a
    // destroyed actor before it is marked as garbage, anything else as it is collected.
    void Destroyed() override;
    void BeginDestroy() override;

    static constexpr int32 MaxAreas = FNavigationQueryFilter::MaxAreas;
    static constexpr int32 NullAreaID = 0;
    static constexpr int32 DefaultAreaID = MaxAreas - 1;

    // --- areas ---
    // The id of an area class (a null class is UNavArea_Default's); -1 for a class that is no registered area.
    int32 GetAreaID(const UClass* AreaClass) const;
    // The class of an id; null for an id no class holds.
    const UClass* GetAreaClass(int32 AreaID) const;
    // The polygon flags of an id (0 for one no class holds).
    uint16 GetAreaFlags(int32 AreaID) const;
    const std::vector<FSupportedAreaData>& GetSupportedAreas() const { return SupportedAreas; }

    // --- filters ---
    // Each area's default cost and entering cost, all flags included.
    const std::shared_ptr<const FNavigationQueryFilter>& GetDefaultQueryFilter() const { return DefaultQueryFilter; }
    // The filter of a filter class, made once per class (the default filter for none; see UNavigationQueryFilter).
    std::shared_ptr<const FNavigationQueryFilter> GetQueryFilter(TSubclassOf<UNavigationQueryFilter> FilterClass) const;

    // --- generation (game thread) ---
    // Builds everything the octree's gathered elements give, replacing what was built; false with the reason.
    virtual bool RebuildAll(const FNavigationOctree& Octree, FString& OutError) = 0;
    // Rebuilds what the dirty areas touch from the octree's gathered elements.
    virtual void RebuildDirtyAreas(const std::vector<FNavigationDirtyArea>& DirtyAreas, const FNavigationOctree& Octree) = 0;
    // Whether there is navigation to query.
    virtual bool IsReady() const = 0;
    // The bounds of what is built (invalid when nothing is); whether the built navigation covers the whole box.
    virtual FBox GetBounds() const = 0;
    virtual bool CoversBox(const FBox& Box) const = 0;
    // The half extent a projection searches in when given none.
    virtual FVector GetDefaultQueryExtent() const;

    // --- point queries (any thread); a null filter is the default one ---
    // The navigable place nearest the point within the box of the half extent (the default extent when it is not
    // valid); false (OutLocation untouched) when there is none.
    virtual bool ProjectPoint(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent = INVALID_NAVEXTENT,
                              const FNavigationQueryFilter* Filter = nullptr) const = 0;
    // A random place reachable from the origin's polygon, on a polygon that reaches into the radius (Detour's draw:
    // a polygon by its area, then a place on it, which may lie a little beyond the radius); false when the origin
    // projects onto none. Drawn with the shared 15-bit generator (FMath::Rand), so that a seed repeats it.
    virtual bool GetRandomReachablePointInRadius(const FVector& Origin, float Radius, FNavLocation& OutLocation,
                                                 const FNavigationQueryFilter* Filter = nullptr) const = 0;

    // --- path search ---
    using FFindPathPtr = FPathFindingResult (*)(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query);
    // The data's search, replaceable by a derived data's constructor: the synchronous entry calls it on the caller's
    // thread, the asynchronous one on a worker. The query names this data.
    FFindPathPtr FindPathImplementation = nullptr;
    // Through FindPathImplementation; Error without one.
    FPathFindingResult FindPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query) const;

    // --- batches of searches (game thread) ---
    // A caller about to run many searches in a row opens a batch and closes it after; batches nest (the outermost
    // pair counts). The searches of a batch share the calling thread's one query object, which every search on the
    // thread keeps between calls; a search outside a batch behaves the same.
    void BeginBatchQuery() const { ++BatchQueryDepth; }
    void FinishBatchQuery() const { BatchQueryDepth = BatchQueryDepth > 0 ? BatchQueryDepth - 1 : 0; }
    bool IsInBatchQuery() const { return BatchQueryDepth > 0; }

    // --- the paths the data found (any thread registers; the game thread invalidates) ---
    // Kept weakly: a path lives as long as its users hold it. A path just made cannot be listed yet (bJustMade): it
    // skips the look for itself, which a busy list would make the longest part of a search.
    void RegisterActivePath(const std::shared_ptr<FNavigationPath>& Path, bool bJustMade = false) const;
    void GetActivePaths(std::vector<std::shared_ptr<FNavigationPath>>& OutPaths) const;

protected:
    // Clears the up-to-date mark of every live path the test accepts and tells its observers (game thread).
    void InvalidateActivePaths(const std::function<bool(const FNavigationPath&)>& Affected) const;

private:
    void BuildAreaTable();

    mutable int32 BatchQueryDepth = 0;

    std::vector<FSupportedAreaData> SupportedAreas;
    std::array<const UClass*, MaxAreas> AreaClassByID{};
    std::array<uint16, MaxAreas> AreaFlagsByID{};
    std::unordered_map<const UClass*, int32> AreaIDByClass;
    std::shared_ptr<const FNavigationQueryFilter> DefaultQueryFilter;
    mutable std::mutex FiltersMutex;
    mutable std::unordered_map<const UClass*, std::shared_ptr<const FNavigationQueryFilter>> FiltersByClass;
    mutable std::mutex ActivePathsMutex;
    mutable std::vector<std::weak_ptr<FNavigationPath>> ActivePaths;
    // ActivePaths is swept of gone paths when it reaches this size.
    mutable size_t ActivePathsSweepAt = 64;
    // Where a new path looks first for a gone one's place: paths mostly go in the order they came.
    mutable size_t ActivePathsCursor = 0;
    // InvalidateActivePaths's list, kept with its room (game thread).
    mutable std::vector<std::shared_ptr<FNavigationPath>> InvalidatingPaths;
    mutable bool bInvalidatingPaths = false;
};

// Begins a batch of searches on the data and finishes it when it leaves scope.
class FNavigationBatchQueryScope
{
public:
    explicit FNavigationBatchQueryScope(const ANavigationData& InNavData) : NavData(InNavData) { NavData.BeginBatchQuery(); }
    ~FNavigationBatchQueryScope() { NavData.FinishBatchQuery(); }
    FNavigationBatchQueryScope(const FNavigationBatchQueryScope&) = delete;
    FNavigationBatchQueryScope& operator=(const FNavigationBatchQueryScope&) = delete;

private:
    const ANavigationData& NavData;
};
