#include "RoadsDoubles.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UTestRoads, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

bool UTestRoads::QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const
{
    ++Queries;
    OutSegments.clear();
    if (!bAnswers || !Query.Center || !Query.Radius)
    {
        return false;
    }
    const auto Within = [&Query](const FVector& Point) {
        const double DX = Point.X - Query.Center->X;
        const double DY = Point.Y - Query.Center->Y;
        return DX * DX + DY * DY <= double(*Query.Radius) * *Query.Radius;
    };
    for (const auto& [Key, Segment] : Segments)
    {
        if (Within(Segment.Start) || Within(Segment.End) || Within((Segment.Start + Segment.End) * 0.5))
            OutSegments.push_back(Key);
    }
    return true;
}

bool UTestRoads::GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const
{
    const auto Found = Segments.find(MakeKey(GraphId, SegmentIndex));
    if (Found == Segments.end())
    {
        return false;
    }
    Out = Found->second;
    return true;
}
