#pragma once
// The world's road network: the graphs registered while their levels play, under identifiers from 1 that are never
// reused while the service lives; the roads configuration; the road queries. Every operation runs on the game
// thread. Path finding on workers reads graph data only through the implementation's graph lock, held shared.
//
// A segment's key holds its graph's identifier in the high 32 bits and its index in the graph in the low 32 bits.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"

#include <memory>
#include <optional>
#include <vector>

struct FOstraRoadsGraphData;
struct FNavigationPath;
class UOstraRoadsConfig;

// A location found on the roads. Second: for random road locations the road's rotation there (pitch, yaw,
// roll in degrees, roll 0); for segments the segment's end; for way points zero.
struct FOstraRoadsQueryResult
{
    FVector Location;
    FVector Second;
};

// An area on the roads: within Radius of Center horizontally (when both are set) and inside every box.
struct FOstraRoadsAreaQuery
{
    std::optional<FVector> Center;
    // World units, horizontal.
    std::optional<float> Radius;
    // Oriented boxes a point must lie in, with their half extents (same count); null for none.
    const std::vector<FTransform>* Boxes = nullptr;
    const std::vector<FVector>* BoxExtents = nullptr;
    // Locations wanted (random road locations only).
    int32 Count = 0;
};

struct FOstraRoadsSegmentInfo
{
    FVector Start;
    FVector End;
    // The road's width across, in world units: the narrower of its two ends.
    float Width = 0.0f;
};

// The road options of a path request.
struct FOstraRoadsPathFindingOptions
{
    enum EFlags : uint8
    {
        bRoadPath = 0x01,
        bNavMeshResultAsRoadPath = 0x02,
        bHybridAllowed = 0x04,
        bNavMeshIfNoRoadPath = 0x08,
        bAlwaysRoadPathRecord = 0x10,
        // The path search adds the backwards, start-segment and sharp-angle penalties.
        bDirectionPenalties = 0x20,
        // The path search penalises steps that leave the zone box.
        bUseZone = 0x40,
        bHybridPath = 0x80,
    };
    enum EFlags2 : uint8
    {
        bHybridSmoothing = 0x01,
    };

    FTransform ZoneTransform;
    FVector ZoneExtent;
    uint8 Flags = bNavMeshIfNoRoadPath;
    uint8 Flags2 = 0;
    // Who asks and why.
    FName ContextName;

    bool Has(EFlags Flag) const { return (Flags & Flag) != 0; }
};

QS_ENUM(EOstraRoadsFindPathStatus, uint8, Success = 0, InvalidInput = 1, NoPathFound = 2, PathTooShort = 3, PathTooInefficient = 4, Unknown = 5)

class UOstraRoadsSubsystemInterface : public UWorldSubsystem
{
    QS_CLASS(UOstraRoadsSubsystemInterface, UWorldSubsystem)
public:
    // The graph data of the first registered graph; null when none is registered. Valid until that graph ends play.
    virtual const FOstraRoadsGraphData* GetGraphData() const = 0;
    // Empties OutSegments, then appends the key of every segment within the query's radius (Center and Radius),
    // each once; false when none is. A centre beyond the world's bounds is refused with a warning (false).
    virtual bool QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const = 0;
    // The segment's ends and width; false (Out unchanged) for a graph or index the network does not have.
    virtual bool GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const = 0;
    // The roads configuration named by the project settings, loaded on the first call; null when the settings
    // name none or something else.
    virtual UOstraRoadsConfig* GetConfig() = 0;

    // Queries over the registered graphs in registry order. A zone is an oriented box (transform and half
    // extents); the forms taking pointers treat a missing one as no zone. Samples and their draws follow the
    // process-wide 15-bit generator (FMath::Rand), so that a seeded run places the same locations.

    // Appends every way point in the zone (Second zero), stopping once MaxCount are appended (negative: no limit);
    // true when one was appended or MaxCount was reached (MaxCount 0 appends nothing and answers true).
    virtual bool GetRoadWayPointsLocations(int32 MaxCount, std::vector<FOstraRoadsQueryResult>& Out, const FTransform* Zone = nullptr,
                                           const FVector* ZoneExtent = nullptr) const = 0;
    // A random way point of the first graph with way points, the first in the zone walking on from a random one;
    // false (OutLocation untouched) when none lies in the zone. OutRotation is zero.
    virtual bool GetRandomRoadWayPointLocation(FVector& OutLocation, FRotator& OutRotation, const FTransform* Zone = nullptr,
                                               const FVector* ZoneExtent = nullptr) const = 0;
    // A random place 10% to 90% along a random lane (both ends in the zone) with the lane's rotation.
    virtual bool GetRandomRoadLocation(FVector& OutLocation, FRotator& OutRotation, const FTransform* Zone = nullptr,
                                       const FVector* ZoneExtent = nullptr) const = 0;
    // Count places on lanes spread evenly over the first graph's lanes; a lane out of the zone passes its
    // place to the next lane in it. True when Out is not empty.
    virtual bool GetRandomRoadLocation1(int32 Count, const FTransform& Zone, const FVector& ZoneExtent, std::vector<FOstraRoadsQueryResult>& Out) const = 0;
    // Count places per graph spread along the total length of the segments in the zone, each on a random lane
    // across; no places when that length is 0. The result carries nothing: read Out.
    virtual bool GetRandomRoadLocation2(int32 Count, float Unused, const FTransform& Zone, const FVector& ZoneExtent,
                                        std::vector<FOstraRoadsQueryResult>& Out) const = 0;
    // As 2, for segments with an end in the zone and every box (ignoring heights), keeping places inside them.
    virtual bool GetRandomRoadLocation3(int32 Count, float Unused, const FTransform& Zone, const FVector& ZoneExtent,
                                        const std::vector<FTransform>& Boxes, const std::vector<FVector>& BoxExtents,
                                        std::vector<FOstraRoadsQueryResult>& Out) const = 0;
    // As 2 for the query's area and Count, spacing later places more freely.
    virtual bool GetRandomRoadLocation4(const FOstraRoadsAreaQuery& Query, std::vector<FOstraRoadsQueryResult>& Out) const = 0;
    // Appends (start, end) of every segment with an end in the zone and every box; answers false, always.
    virtual bool GetRoadSegments(float Unused, const FTransform& Zone, const FVector& ZoneExtent, const std::vector<FTransform>& Boxes,
                                 const std::vector<FVector>& BoxExtents, std::vector<FOstraRoadsQueryResult>& Out) const = 0;
    // The nearest point on the first graph's segments (zero when there is none); false without segments, and false
    // with a warning for a location beyond the world's bounds.
    virtual bool FindNearestPointOnSegments(const FVector& Location, FVector& OutLocation) const = 0;
    // A path from the world's main navigation data (road-aware when that is the road navigation mesh); false, Out
    // untouched, without navigation or without a successful path, and with a warning for a start or end beyond the
    // world's bounds.
    virtual bool GeneratePath(const UObject* WorldContext, const FVector& Start, const FVector& End, std::shared_ptr<FNavigationPath>& OutPath) = 0;
};
