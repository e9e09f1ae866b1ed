#pragma once
// The first steps of the analysis that the unified follower runs on its path every frame: the path as measured
// segments, the pawn located on it with a window of path around it (step A), the navigation-mesh polygons around
// that window with their outer edges (step B), and the wall edges measured against the path (step C). Every step is
// a pure function of its inputs that resets its own result first and reports failure by its answer; nothing logs.
#include "Core/Math.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationTypes.h"
#include "OstraRoadsNavigationPath.h"

#include <vector>

class APawn;
class ARecastNavMesh;
struct FNavigationQueryFilter;

// What the follower copied out of the path it follows.
struct FOstraUnifiedPathData
{
    // The path is the road path record (RoadPointInfos parallel to Points).
    bool bRoadPath = false;
    std::vector<FNavPathPoint> Points;
    std::vector<FOstraRoadsPointInfo> RoadPointInfos;
    std::vector<NavNodeRef> Corridor;
    std::vector<FNavigationPortalEdge> CorridorEdges;
};

// The cross-section steps' part of the tuning.
struct FOstraUnifiedSectionTuning
{
    float SampleSpacing = 100.0f;
    float SampleMergeTolerance = 25.0f;
    // Degrees.
    float CornerAngle = 12.0f;
    float CornerOffset = 40.0f;
    float SectionHalfWidth = 300.0f;
    float MinGapWidth = 10.0f;
};

// Built with these values for every analysis; nothing reads them from configuration.
struct FOstraUnifiedPathTuning
{
    float BehindDistance = 200.0f;
    float AheadDistance = 300.0f;
    float MaxDistanceFromPath = 750.0f;
    int32 MaxWindowSegments = 12;
    float PolygonSearchRadius = 300.0f;
    int32 MaxPolygons = 48;
    FOstraUnifiedSectionTuning Section;
};

namespace EOstraUnifiedSourceBits
{
enum Type : uint8
{
    NavMesh = 0x01,
    Road = 0x02,
};
}

namespace EOstraUnifiedPointKind
{
enum Type : uint8
{
    Plain = 1,
    NavMeshPolygon = 2,
    RoadWayPoint = 3,
};
}

struct FOstraUnifiedPathPoint
{
    FVector Location;
    int32 PointIndex = -1;
    NavNodeRef NodeRef = INVALID_NAVNODEREF;
    uint32 NavFlags = 0;
    uint8 SourceBits = 0;
    uint8 Kind = EOstraUnifiedPointKind::Plain;
};

struct FOstraUnifiedPathSegment
{
    FVector Start;
    FVector End;
    FVector Direction;
    float Length = 0.0f;
    float StartDistance = 0.0f;
    float EndDistance = 0.0f;
    int32 StartPointIndex = -1;
    int32 EndPointIndex = -1;
    bool bHasNodeRef = false;
    uint8 SourceBits = 0;
    // 2 mesh only, 3 road only, else 1.
    uint8 Kind = 1;
};

struct FOstraUnifiedPathGeometry
{
    std::vector<FOstraUnifiedPathPoint> Points;
    std::vector<FOstraUnifiedPathSegment> Segments;
    std::vector<NavNodeRef> Corridor;
    // Kept with the geometry; no step reads it.
    std::vector<FNavigationPortalEdge> CorridorEdges;
    float TotalLength = 0.0f;
};

struct FOstraUnifiedWindowSegment
{
    FVector Start;
    FVector End;
    FVector Direction;
    float Length = 0.0f;
    float StartDistance = 0.0f;
    float EndDistance = 0.0f;
    uint8 Kind = 1;
    uint8 SourceBits = 0;
    // Its index in the geometry's Segments.
    int32 SegmentIndex = -1;
};

struct FOstraUnifiedPathLocation
{
    FVector Point;
    float Distance = 0.0f;
    float WindowStart = 0.0f;
    float WindowEnd = 0.0f;
    int32 SegmentIndex = -1;
    std::vector<FOstraUnifiedWindowSegment> WindowSegments;

    bool IsValid() const { return SegmentIndex != -1 && !WindowSegments.empty(); }
};

struct FOstraUnifiedRegionQuery
{
    const FOstraUnifiedPathGeometry* Geometry = nullptr;
    const FOstraUnifiedPathLocation* Location = nullptr;
    const ARecastNavMesh* NavMesh = nullptr;
    const APawn* Pawn = nullptr;
    const FNavigationQueryFilter* Filter = nullptr;
    float SearchRadius = 300.0f;
    int32 MaxPolygons = 48;

    bool IsUsable() const { return Geometry && Location && NavMesh && Filter; }
};

namespace EOstraUnifiedEdgeKind
{
enum Type : int32
{
    Wall = 0,
    Border = 1,
};
}

struct FOstraUnifiedBoundaryEdge
{
    FVector Start;
    FVector End;
    // (dy, -dx, 0) over the 2D length; zero for an edge that is a point seen from above.
    FVector Normal;
    NavNodeRef Polygon = INVALID_NAVNODEREF;
    // The polygon behind the edge; 0 for a wall.
    NavNodeRef OtherRef = INVALID_NAVNODEREF;
    int32 Kind = EOstraUnifiedEdgeKind::Wall;
};

struct FOstraUnifiedPathRegion
{
    FVector Location;
    FVector StartPolygonCenter;
    NavNodeRef StartPolygon = INVALID_NAVNODEREF;
    int32 SegmentIndex = -1;
    double BuildMilliseconds = 0.0;
    // In flood order, with their centres.
    std::vector<NavNodeRef> Polygons;
    std::vector<FVector> PolygonCenters;
    std::vector<FOstraUnifiedBoundaryEdge> Edges;
};

struct FOstraUnifiedWall
{
    FVector Start;
    FVector End;
    FVector Normal;
    float Length = 0.0f;
    int32 PathSegmentIndex = -1;
    bool bOnNegativeSide = false;
    // Beyond the window: no part of the cross-sections.
    bool bOutsideWindow = false;
};

// Why an edge did not become a wall (Stage, Code): (0, 2) the location was not valid, (0, 3) the region had no
// edges, (2, 4) a border to a polygon outside the region, (2, 7) a wall with no measurement against the path.
struct FOstraUnifiedPathMarker
{
    FVector Location;
    int32 SegmentIndex = -1;
    uint8 Stage = 0;
    uint8 Code = 0;
};

struct FOstraUnifiedPathWalls
{
    FVector Location;
    float Distance = 0.0f;
    float WindowStart = 0.0f;
    float WindowEnd = 0.0f;
    int32 EdgeCount = 0;
    double BuildMilliseconds = 0.0;
    std::vector<FOstraUnifiedWall> Walls;
    std::vector<FOstraUnifiedPathMarker> Markers;
};

namespace OstraRoadsUnified
{
// Points, segments (pairs not farther apart than 1e-4 make none) and the total length.
void BuildPathGeometry(const FOstraUnifiedPathData& PathData, FOstraUnifiedPathGeometry& OutGeometry);
// Step A: the path's closest point to the agent (within MaxDistanceFromPath) and the window of segments around it.
bool LocateOnPath(const FOstraUnifiedPathGeometry& Geometry, const FVector& AgentLocation, const FOstraUnifiedPathTuning& Tuning, FOstraUnifiedPathLocation& OutLocation);
// The window's point nearest to Point seen from above, its path distance and the geometry segment holding it.
bool ProjectOntoWindow(const FOstraUnifiedPathLocation& Location, const FVector& Point, FVector& OutPoint, float& OutDistance, int32& OutSegmentIndex);
// Needs a corridor, a valid location and a path found on a Recast mesh.
bool PrepareRegionQuery(const FOstraUnifiedPathGeometry& Geometry, const FOstraUnifiedPathLocation& Location, const FNavigationPath* Path, const APawn* Pawn,
                        const FOstraUnifiedPathTuning& Tuning, FOstraUnifiedRegionQuery& OutQuery);
// Step B: the polygons near the window, flooded from the corridor's, and their outer edges, each kept once.
bool BuildRegion(const FOstraUnifiedRegionQuery& Query, FOstraUnifiedPathRegion& OutRegion);
// Appends the edge with its normal unless an edge with both ends within 2 per axis, in either order, is there.
void AddRegionEdge(FOstraUnifiedPathRegion& Region, const FVector& Start, const FVector& End, NavNodeRef Polygon, NavNodeRef OtherRef, int32 Kind);
// Step C: the region's wall edges measured against the window, markers for the edges that are not walls.
bool BuildWalls(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedPathRegion& Region, FOstraUnifiedPathWalls& OutWalls);
} // namespace OstraRoadsUnified
