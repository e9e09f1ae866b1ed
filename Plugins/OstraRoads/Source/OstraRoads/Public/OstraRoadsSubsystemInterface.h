#pragma once
// The world's road network, as the crowd reads it: the segments around a place and each segment's ends and width.
// A segment's key holds its graph's identifier in the high 32 bits and its index in the graph in the low 32 bits.
// Declared for the crowd; the network comes with the roads. Game thread only.
#include "Core/Math.h"
#include "Framework/Subsystems.h"

#include <vector>

struct FOstraRoadsAreaQuery
{
    FVector Center;
    // World units, horizontal.
    float Radius = 0.0f;
};

struct FOstraRoadsSegmentInfo
{
    FVector Start;
    FVector End;
    // The road's width across, in world units.
    float Width = 0.0f;
};

class UOstraRoadsSubsystemInterface : public UWorldSubsystem
{
    QS_CLASS(UOstraRoadsSubsystemInterface, UWorldSubsystem)
public:
    // Empties OutSegments, then appends the key of every segment within the query's radius, each once; false (and
    // nothing appended) when the network cannot answer.
    virtual bool QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const = 0;
    // The segment's data; false (Out unchanged) for a graph or index the network does not have.
    virtual bool GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const = 0;
};
