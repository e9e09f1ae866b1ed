#pragma once
// The roads service. The graph lock is shared with path finding on worker threads: registration holds it
// exclusively while it changes the registry and republishes GraphDataList; readers hold it shared while they read
// the list and the graph data it points to (immutable while the graphs play).
#include "Core/Locks.h"
#include "OstraRoadsSubsystemInterface.h"

#include "Object/WeakObjectPtr.h"

#include <map>
#include <memory>
#include <optional>

class AActor;
class AOstraRoadsGraph;

struct FOstraRoadsGraphDataEntry
{
    AOstraRoadsGraph* Graph = nullptr;
    uint32 GraphId = 0;
    const FOstraRoadsGraphData* Data = nullptr;
};

struct FOstraRoadsGraphLock
{
    FRWLock Lock;
    // One entry per registered graph that is not garbage, in registry order; readers use the first.
    std::vector<FOstraRoadsGraphDataEntry> GraphDataList;
};

class UOstraRoadsSubsystemImpl : public UOstraRoadsSubsystemInterface
{
    QS_CLASS(UOstraRoadsSubsystemImpl, UOstraRoadsSubsystemInterface)
public:
    UOstraRoadsSubsystemImpl();
    UOstraRoadsSubsystemImpl(const UOstraRoadsSubsystemImpl&) = delete;
    UOstraRoadsSubsystemImpl& operator=(const UOstraRoadsSubsystemImpl&) = delete;

    void Deinitialize() override;

    // Registering a graph twice changes nothing; a graph that comes back gets a new identifier.
    void RegisterGraph(AOstraRoadsGraph* Graph);
    void UnregisterGraph(AOstraRoadsGraph* Graph);
    // The registered graph of that identifier that is not garbage, or null.
    AOstraRoadsGraph* FindGraphById(uint32 GraphId) const;
    // Registered graphs with their identifiers, in registry order (a removed graph's slot goes to the next).
    std::vector<std::pair<AOstraRoadsGraph*, uint32>> GetGraphs() const;
    const std::shared_ptr<FOstraRoadsGraphLock>& GetGraphLock() const { return GraphLock; }

    const FOstraRoadsGraphData* GetGraphData() const override;
    bool QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const override;
    bool GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const override;
    UOstraRoadsConfig* GetConfig() override;
    bool GetRoadWayPointsLocations(int32 MaxCount, std::vector<FOstraRoadsQueryResult>& Out, const FTransform* Zone = nullptr,
                                   const FVector* ZoneExtent = nullptr) const override;
    bool GetRandomRoadWayPointLocation(FVector& OutLocation, FRotator& OutRotation, const FTransform* Zone = nullptr,
                                       const FVector* ZoneExtent = nullptr) const override;
    bool GetRandomRoadLocation(FVector& OutLocation, FRotator& OutRotation, const FTransform* Zone = nullptr, const FVector* ZoneExtent = nullptr) const override;
    bool GetRandomRoadLocation1(int32 Count, const FTransform& Zone, const FVector& ZoneExtent, std::vector<FOstraRoadsQueryResult>& Out) const override;
    bool GetRandomRoadLocation2(int32 Count, float Unused, const FTransform& Zone, const FVector& ZoneExtent, std::vector<FOstraRoadsQueryResult>& Out) const override;
    bool GetRandomRoadLocation3(int32 Count, float Unused, const FTransform& Zone, const FVector& ZoneExtent, const std::vector<FTransform>& Boxes,
                                const std::vector<FVector>& BoxExtents, std::vector<FOstraRoadsQueryResult>& Out) const override;
    bool GetRandomRoadLocation4(const FOstraRoadsAreaQuery& Query, std::vector<FOstraRoadsQueryResult>& Out) const override;
    bool GetRoadSegments(float Unused, const FTransform& Zone, const FVector& ZoneExtent, const std::vector<FTransform>& Boxes,
                         const std::vector<FVector>& BoxExtents, std::vector<FOstraRoadsQueryResult>& Out) const override;
    bool FindNearestPointOnSegments(const FVector& Location, FVector& OutLocation) const override;
    bool GeneratePath(const UObject* WorldContext, const FVector& Start, const FVector& End, std::shared_ptr<FNavigationPath>& OutPath) override;

    // The standing obstacles road steering reads, by actor: a positive radius on a live actor adds or replaces its
    // entry, anything else removes it. Game thread only.
    struct FAgentMark
    {
        TWeakObjectPtr<AActor> Actor;
        TWeakObjectPtr<UObject> Object;
        FVector Location;
        float Radius = 0.0f;
    };
    void SetAgentMark(AActor* Actor, const FVector& Location, float Radius, UObject* Object);
    void ClearAgentMark(AActor* Actor);
    const std::map<uint64, FAgentMark>& GetAgentMarks() const { return AgentMarks; }

    UOstraRoadsConfig* Config = nullptr;
    // Actors listed for debugging; nothing here fills or reads them.
    std::vector<AActor*> Debug_WayPoints;
    std::vector<AActor*> Debug_ActionPoints;

private:
    struct FGraphSlot
    {
        AOstraRoadsGraph* Graph = nullptr;
        uint32 GraphId = 0;
    };
    // Under the exclusive lock.
    void RebuildGraphDataList();

    // Registry order: the slots in order; an empty slot (Graph null) is reused by the next registration.
    std::vector<FGraphSlot> Graphs;
    uint32 NextGraphId = 0;
    std::shared_ptr<FOstraRoadsGraphLock> GraphLock;
    std::map<uint64, FAgentMark> AgentMarks;

    // The segment walk of the random road locations 2 to 4: Count places per graph along the collected segments.
    template <typename FCollect, typename FKeep>
    void SampleAlongSegments(int32 Count, bool bWideLaterSpacing, FCollect&& Collect, FKeep&& Keep, std::vector<FOstraRoadsQueryResult>& Out) const;
};
