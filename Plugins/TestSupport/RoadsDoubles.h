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
    static int64 MakeKey(uint32 GraphId, uint32 SegmentIndex) { return int64((uint64(GraphId) << 32) | SegmentIndex); }

    std::map<int64, FOstraRoadsSegmentInfo> Segments;
    bool bAnswers = true;
    mutable int32 Queries = 0;
};
