#pragma once
// The road network's double: the segments the test lays, by key (graph id high, index low), answered within a radius
// of their nearer end or their middle; counted queries.
#include "OstraRoadsSubsystemInterface.h"
#include "ServiceDoubles.h"

#include <map>

class UTestRoads : public UOstraRoadsSubsystemInterface
{
    QS_CLASS(UTestRoads, UOstraRoadsSubsystemInterface)
    QS_SERVICE_DOUBLE()
public:
    bool QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const override;
    bool GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const override;
    // No graph data and no configuration.
    const FOstraRoadsGraphData* GetGraphData() const override { return nullptr; }
    UOstraRoadsConfig* GetConfig() override { return nullptr; }
    // No way points, lanes or paths.
    bool GetRoadWayPointsLocations(int32, std::vector<FOstraRoadsQueryResult>&, const FTransform*, const FVector*) const override { return false; }
    bool GetRandomRoadWayPointLocation(FVector&, FRotator&, const FTransform*, const FVector*) const override { return false; }
    bool GetRandomRoadLocation(FVector&, FRotator&, const FTransform*, const FVector*) const override { return false; }
    bool GetRandomRoadLocation1(int32, const FTransform&, const FVector&, std::vector<FOstraRoadsQueryResult>&) const override { return false; }
    bool GetRandomRoadLocation2(int32, float, const FTransform&, const FVector&, std::vector<FOstraRoadsQueryResult>&) const override { return false; }
    bool GetRandomRoadLocation3(int32, float, const FTransform&, const FVector&, const std::vector<FTransform>&, const std::vector<FVector>&,
                                std::vector<FOstraRoadsQueryResult>&) const override
    {
        return false;
    }
    bool GetRandomRoadLocation4(const FOstraRoadsAreaQuery&, std::vector<FOstraRoadsQueryResult>&) const override { return false; }
    bool GetRoadSegments(float, const FTransform&, const FVector&, const std::vector<FTransform>&, const std::vector<FVector>&,
                         std::vector<FOstraRoadsQueryResult>&) const override
    {
        return false;
    }
    bool FindNearestPointOnSegments(const FVector&, FVector& OutLocation) const override { return OutLocation = FVector(), false; }
    bool GeneratePath(const UObject*, const FVector&, const FVector&, std::shared_ptr<FNavigationPath>&) override { return false; }
    static int64 MakeKey(uint32 GraphId, uint32 SegmentIndex) { return int64((uint64(GraphId) << 32) | SegmentIndex); }

    std::map<int64, FOstraRoadsSegmentInfo> Segments;
    bool bAnswers = true;
    mutable int32 Queries = 0;
};
