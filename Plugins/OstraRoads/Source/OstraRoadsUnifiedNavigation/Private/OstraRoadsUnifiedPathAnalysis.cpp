/*
 * Measures a navigation path and finds the walls beside the stretch around an agent.
 * BuildPathGeometry turns path points into segments with running distances, and LocateOnPath
 * places the agent and selects a window of nearby segments. PrepareRegionQuery and BuildRegion
 * then flood the navigation mesh polygons near that window, starting from the path's corridor, and
 * collect the edges around them. BuildWalls measures those edges against the window. The region
 * query holds pointers to the geometry and location, so both must outlive it.
 */
#include "OstraRoadsUnifiedPathAnalysis.h"

#include "Core/InlineArray.h"
#include "Core/PlatformTime.h"
#include "OstraRoadsUnifiedPathMath.h"
#include "Framework/Pawn.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Navigation/RecastNavMesh.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace OstraRoadsUnified
{
namespace
{
// Shorter stretches have no dependable direction, so path segments and walls up to this length are
// not kept.
constexpr float MinSegmentLength = 1.0e-4f;
// Region edges whose ends lie this close per axis (in either order) are one edge.
constexpr double SameEdgeTolerance = 2.0;

// The flood of one region meets a few dozen polygons: a flat list searched in place beats hashing them.
using FNodeSet = TInlineArray<NavNodeRef, 128>;

bool Contains(const FNodeSet& Set, NavNodeRef Polygon) { return std::find(Set.begin(), Set.end(), Polygon) != Set.end(); }

// The projection is clamped to the segment's ends: for a segment from (0,0,0) to (10,0,0), the
// point (15,3,0) gives T = 1.5, clamped to 1, and so the end. A segment of almost no length
// returns its start, which avoids dividing by zero.
FVector ClosestPointOnSegment3D(const FVector& Point, const FVector& Start, const FVector& End)
{
    const FVector Along = End - Start;
    const double LengthSquared = Along.SizeSquared();
    if (LengthSquared <= FMath::SmallNumber)
        return Start;
    const double T = std::clamp((Point - Start).Dot(Along) / LengthSquared, 0.0, 1.0);
    return Start + Along * T;
}

// Mesh alone gives 2 and road alone gives 3. A segment whose ends have different sources carries
// both bits and gets 1, as does one with no source.
uint8 SegmentKind(uint8 SourceBits)
{
    if (SourceBits == EOstraUnifiedSourceBits::NavMesh)
        return 2;
    if (SourceBits == EOstraUnifiedSourceBits::Road)
        return 3;
    return 1;
}

// Where a point falls on the window. Distance is measured along the whole path, and a WindowIndex
// of -1 means nothing was found.
struct FWindowProjection
{
    FVector Point;
    float Distance = 0.0f;
    // Into the location's WindowSegments.
    int32 WindowIndex = -1;
    // Ignores height, although Point itself is found in three dimensions.
    double DistanceSquared2D = 0.0;
};

// Takes the nearest point of each segment and keeps the one closest in plan; on a tie the earlier
// segment stays. A point 50 along a segment that starts at distance 300 gets Distance 350. Out
// must be newly constructed, because its WindowIndex is not reset here and decides the result.
bool ProjectOntoWindowSegments(const FOstraUnifiedPathLocation& Location, const FVector& Point, FWindowProjection& Out)
{
    double Best = std::numeric_limits<double>::max();
    for (int32 Index = 0; Index < int32(Location.WindowSegments.size()); ++Index)
    {
        const FOstraUnifiedWindowSegment& Segment = Location.WindowSegments[size_t(Index)];
        const FVector Closest = ClosestPointOnSegment3D(Point, Segment.Start, Segment.End);
        const double DistanceSquared = FVector::DistSquared2D(Closest, Point);
        if (DistanceSquared < Best)
        {
            Best = DistanceSquared;
            const double Along = Segment.Length > MinSegmentLength ? (Closest - Segment.Start).Dot(Segment.Direction) : 0.0;
            Out.Point = Closest;
            Out.Distance = float(std::clamp(Along, 0.0, double(Segment.Length)) + Segment.StartDistance);
            Out.WindowIndex = Index;
            Out.DistanceSquared2D = DistanceSquared;
        }
    }
    return Out.WindowIndex != -1;
}

// Window segments are kept whole, so a projection can land on one yet lie outside the window. One
// unit of slack absorbs rounding: for a window of 100 to 900, 99.5 passes and 98 does not.
bool IsWithinWindowRange(const FOstraUnifiedPathLocation& Location, float Distance)
{
    return Distance >= Location.WindowStart - 1.0f && Distance <= Location.WindowEnd + 1.0f;
}

// The point must project inside the window's range and lie within SearchRadius of it in plan.
// Squares are compared, so no root is needed.
bool IsPointNearWindow(const FOstraUnifiedRegionQuery& Query, const FVector& Point)
{
    FWindowProjection Projection;
    return ProjectOntoWindowSegments(*Query.Location, Point, Projection) && IsWithinWindowRange(*Query.Location, Projection.Distance) &&
           Projection.DistanceSquared2D <= double(Query.SearchRadius) * Query.SearchRadius;
}

// Tries the centre, then the corners, then points sampled on the path. The last test catches a
// large polygon that the path crosses although its centre and corners are all far away.
bool IsPolygonNearWindow(const FOstraUnifiedRegionQuery& Query, NavNodeRef Polygon)
{
    if (Polygon == INVALID_NAVNODEREF || !Query.Location->IsValid())
        return false;
    FVector Center;
    if (Query.NavMesh->GetPolyCenter(Polygon, Center) && IsPointNearWindow(Query, Center))
        return true;
    FNavPolyVertices Vertices;
    if (Query.NavMesh->GetPolyVerts(Polygon, Vertices))
    {
        for (int32 Index = 0; Index < Vertices.Num; ++Index)
            if (IsPointNearWindow(Query, Vertices.Vertices[size_t(Index)]))
                return true;
    }
    const FOstraUnifiedPathLocation& Location = *Query.Location;
    for (const FOstraUnifiedWindowSegment& Segment : Location.WindowSegments)
    {
        // Clips the segment to the window before sampling. A segment from 200 to 600 in a window
        // from 350 to 900 is sampled at 350, 600 and 475.
        const float From = std::max(Segment.StartDistance, Location.WindowStart);
        const float To = std::min(Segment.EndDistance, Location.WindowEnd);
        if (From > To)
            continue;
        for (const float Distance : {From, To, (From + To) * 0.5f})
        {
            const FVector Sample = Segment.Start + Segment.Direction * double(Distance - Segment.StartDistance);
            FVector Closest;
            if (Query.NavMesh->GetClosestPointOnPoly(Polygon, Sample, Closest) && FVector::Dist2D(Closest, Sample) <= Query.SearchRadius)
                return true;
        }
    }
    return false;
}

bool IsNearlySamePoint(const FVector& A, const FVector& B)
{
    return std::abs(A.X - B.X) <= SameEdgeTolerance && std::abs(A.Y - B.Y) <= SameEdgeTolerance && std::abs(A.Z - B.Z) <= SameEdgeTolerance;
}

// Measures a wall edge against the window; false when it has no measurement.
bool ProjectWall(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedBoundaryEdge& Edge, FOstraUnifiedWall& OutWall)
{
    // The edge's middle decides its side and the path segment it belongs to.
    const FVector Mid = (Edge.Start + Edge.End) * 0.5;
    FWindowProjection Projection;
    if (!ProjectOntoWindowSegments(Location, Mid, Projection) || Projection.WindowIndex >= int32(Location.WindowSegments.size()))
        return false;
    const FOstraUnifiedWindowSegment& Segment = Location.WindowSegments[size_t(Projection.WindowIndex)];
    const FVector& D = Segment.Direction;
    const FVector& C = Projection.Point;
    // The sign tells the side on which the edge lies. For a path along +X and an edge middle 50
    // away towards +Y, Cross is 50 and TowardPath is (0,-1,0), pointing back at the path.
    const double Cross = D.X * (Mid.Y - C.Y) - D.Y * (Mid.X - C.X);
    FVector TowardPath = Cross >= 0.0 ? FVector(D.Y, -D.X, 0.0) : FVector(-D.Y, D.X, 0.0);
    // On a sloping segment the flat part of the direction is shorter than one, so it is
    // normalised. A vertical segment has no flat part and leaves the vector at zero.
    if (TowardPath.SizeSquared2D() > FMath::SmallNumber)
        TowardPath = SafeNormal2D(TowardPath);

    OutWall.Start = Edge.Start;
    OutWall.End = Edge.End;
    OutWall.bOnNegativeSide = Cross < 0.0;
    // The edge's own normal wins; the direction towards the path stands in when that normal is
    // close to zero.
    OutWall.Normal = Edge.Normal.IsNearlyZero(FMath::KindaSmallNumber) ? TowardPath : Edge.Normal;
    FWindowProjection StartProjection;
    FWindowProjection EndProjection;
    // An edge with either end beyond the window is flagged, not dropped, so the receiver decides
    // what to do with it.
    OutWall.bOutsideWindow = ProjectOntoWindowSegments(Location, Edge.Start, StartProjection) && ProjectOntoWindowSegments(Location, Edge.End, EndProjection) &&
                             (!IsWithinWindowRange(Location, StartProjection.Distance) || !IsWithinWindowRange(Location, EndProjection.Distance));
    OutWall.Length = float(FVector::Dist(Edge.Start, Edge.End));
    // Indexes the geometry's full segment list, not the window's.
    OutWall.PathSegmentIndex = Segment.SegmentIndex;
    return OutWall.Length > MinSegmentLength;
}
} // namespace

// Points match the path's points one for one, but there can be fewer segments than gaps because
// tiny ones are skipped. Corridor is not touched here, and PrepareRegionQuery refuses a geometry
// whose corridor is empty.
void BuildPathGeometry(const FOstraUnifiedPathData& PathData, FOstraUnifiedPathGeometry& OutGeometry)
{
    OutGeometry.Points.clear();
    OutGeometry.Segments.clear();
    OutGeometry.TotalLength = 0.0f;
    OutGeometry.Points.reserve(PathData.Points.size());
    for (int32 Index = 0; Index < int32(PathData.Points.size()); ++Index)
    {
        const FNavPathPoint& PathPoint = PathData.Points[size_t(Index)];
        FOstraUnifiedPathPoint& Point = OutGeometry.Points.emplace_back();
        Point.Location = PathPoint.Location;
        Point.PointIndex = Index;
        // Points of a road path that have no matching info are handled like plain navigation mesh
        // points.
        if (PathData.bRoadPath && Index < int32(PathData.RoadPointInfos.size()))
        {
            const FOstraRoadsPointInfo& Info = PathData.RoadPointInfos[size_t(Index)];
            const bool bMeshStretch = (Info.PointFlags & EOstraRoadsPointFlags::NavMesh) != 0;
            const bool bRoadRelated = (Info.PointFlags & 0x0F) != 0 || Info.SegmentIndex != -1;
            // Both bits can be set at once, for a mesh stretch that still belongs to a road
            // segment.
            Point.SourceBits = uint8((bMeshStretch ? EOstraUnifiedSourceBits::NavMesh : 0) | (bRoadRelated ? EOstraUnifiedSourceBits::Road : 0));
            // A valid polygon takes precedence over a way-point flag; a point with neither keeps
            // the default kind.
            if (bMeshStretch && PathPoint.NodeRef != INVALID_NAVNODEREF)
                Point.Kind = EOstraUnifiedPointKind::NavMeshPolygon;
            else if (Info.PointFlags & EOstraRoadsPointFlags::WayPoint)
                Point.Kind = EOstraUnifiedPointKind::RoadWayPoint;
            if (bMeshStretch)
            {
                // A road point's NodeRef holds its way-point index, no polygon.
                Point.NodeRef = PathPoint.NodeRef;
                Point.NavFlags = PathPoint.Flags;
            }
        }
        else
        {
            Point.SourceBits = EOstraUnifiedSourceBits::NavMesh;
            Point.NodeRef = PathPoint.NodeRef;
            Point.NavFlags = PathPoint.Flags;
            if (Point.NodeRef != INVALID_NAVNODEREF)
                Point.Kind = EOstraUnifiedPointKind::NavMeshPolygon;
        }
    }

    float Running = 0.0f;
    for (int32 Index = 1; Index < int32(OutGeometry.Points.size()); ++Index)
    {
        const FOstraUnifiedPathPoint& From = OutGeometry.Points[size_t(Index - 1)];
        const FOstraUnifiedPathPoint& To = OutGeometry.Points[size_t(Index)];
        const float Length = float(FVector::Dist(From.Location, To.Location));
        // Skipped gaps add nothing to Running, so the distances stay continuous. Points at 0, 100,
        // 100 and 250 on a line give segments 0 to 100 and 100 to 250, the second joining points 2
        // and 3. Written as a negation, the test also rejects a length that is not a number.
        if (!(Length > MinSegmentLength))
            continue;
        FOstraUnifiedPathSegment& Segment = OutGeometry.Segments.emplace_back();
        Segment.Start = From.Location;
        Segment.End = To.Location;
        Segment.Direction = (To.Location - From.Location) / double(Length);
        Segment.Length = Length;
        Segment.StartDistance = Running;
        Segment.EndDistance = Running + Length;
        Segment.StartPointIndex = Index - 1;
        Segment.EndPointIndex = Index;
        Segment.bHasNodeRef = From.NodeRef != INVALID_NAVNODEREF || To.NodeRef != INVALID_NAVNODEREF;
        Segment.SourceBits = uint8(From.SourceBits | To.SourceBits);
        Segment.Kind = SegmentKind(Segment.SourceBits);
        Running += Length;
    }
    OutGeometry.TotalLength = Running;
}

// Finds the nearest path point in three dimensions over all segments, then lays the window around
// it. The output is reset first, so a false result from an empty or distant path does not leave an
// old location behind.
bool LocateOnPath(const FOstraUnifiedPathGeometry& Geometry, const FVector& AgentLocation, const FOstraUnifiedPathTuning& Tuning, FOstraUnifiedPathLocation& OutLocation)
{
    ResetKeepingStorage(OutLocation, &FOstraUnifiedPathLocation::WindowSegments);
    if (Geometry.Segments.empty())
        return false;

    int32 Nearest = -1;
    double NearestDistance = std::numeric_limits<double>::max();
    FVector NearestPoint;
    for (int32 Index = 0; Index < int32(Geometry.Segments.size()); ++Index)
    {
        const FOstraUnifiedPathSegment& Segment = Geometry.Segments[size_t(Index)];
        const FVector Closest = ClosestPointOnSegment3D(AgentLocation, Segment.Start, Segment.End);
        const double Distance = FVector::Dist(Closest, AgentLocation);
        if (Distance < NearestDistance)
        {
            NearestDistance = Distance;
            NearestPoint = Closest;
            Nearest = Index;
        }
    }
    if (Nearest == -1 || NearestDistance > Tuning.MaxDistanceFromPath)
        return false;

    const FOstraUnifiedPathSegment& Holder = Geometry.Segments[size_t(Nearest)];
    OutLocation.Point = NearestPoint;
    OutLocation.Distance = Holder.StartDistance + float(FVector::Dist(Holder.Start, NearestPoint));
    OutLocation.SegmentIndex = Nearest;
    // The window is cut to the path's ends. At distance 250 on a path of 900, with 300 behind and
    // 1000 ahead, it runs from 0 to 900.
    OutLocation.WindowStart = std::max(OutLocation.Distance - Tuning.BehindDistance, 0.0f);
    OutLocation.WindowEnd = std::min(OutLocation.Distance + Tuning.AheadDistance, Geometry.TotalLength);

    // At least one segment is allowed whatever the tuning says. Segments are gathered from the
    // near end of the path, so the cap cuts off the later ones while WindowEnd keeps its value.
    const size_t Limit = size_t(std::max(Tuning.MaxWindowSegments, 1));
    for (int32 Index = 0; Index < int32(Geometry.Segments.size()) && OutLocation.WindowSegments.size() < Limit; ++Index)
    {
        const FOstraUnifiedPathSegment& Segment = Geometry.Segments[size_t(Index)];
        // Segments that merely touch the window are kept, and they are copied whole, not clipped.
        if (OutLocation.WindowStart > Segment.EndDistance || OutLocation.WindowEnd < Segment.StartDistance)
            continue;
        OutLocation.WindowSegments.push_back(
            {Segment.Start, Segment.End, Segment.Direction, Segment.Length, Segment.StartDistance, Segment.EndDistance, Segment.Kind, Segment.SourceBits, Index});
    }
    return OutLocation.IsValid();
}

// Returns the geometry's segment index in place of the window's. The outputs are left alone when
// the window has no segments.
bool ProjectOntoWindow(const FOstraUnifiedPathLocation& Location, const FVector& Point, FVector& OutPoint, float& OutDistance, int32& OutSegmentIndex)
{
    FWindowProjection Projection;
    if (!ProjectOntoWindowSegments(Location, Point, Projection))
        return false;
    OutPoint = Projection.Point;
    OutDistance = Projection.Distance;
    OutSegmentIndex = Location.WindowSegments[size_t(Projection.WindowIndex)].SegmentIndex;
    return true;
}

// Checks that everything the flood needs is present and that the path was built on a Recast mesh.
// The query is reset first, so a refusal leaves no pointers from an earlier call.
bool PrepareRegionQuery(const FOstraUnifiedPathGeometry& Geometry, const FOstraUnifiedPathLocation& Location, const FNavigationPath* Path, const APawn* Pawn,
                        const FOstraUnifiedPathTuning& Tuning, FOstraUnifiedRegionQuery& OutQuery)
{
    OutQuery = FOstraUnifiedRegionQuery();
    if (Geometry.Segments.empty() || Geometry.Corridor.empty() || !Location.IsValid() || !Path)
        return false;
    const auto* NavMesh = Cast<ARecastNavMesh>(Path->GetNavigationDataUsed());
    if (!NavMesh)
        return false;
    OutQuery.Geometry = &Geometry;
    OutQuery.Location = &Location;
    OutQuery.NavMesh = NavMesh;
    OutQuery.Pawn = Pawn;
    OutQuery.Filter = NavMesh->GetDefaultQueryFilter().get();
    OutQuery.SearchRadius = Tuning.PolygonSearchRadius;
    OutQuery.MaxPolygons = Tuning.MaxPolygons;
    return true;
}

// Works in four steps: seed from the corridor, choose the start polygon, flood outwards through
// neighbours near the window, then collect the edges of what was taken. The result is false when
// no edge was found, even if the region holds polygons.
bool BuildRegion(const FOstraUnifiedRegionQuery& Query, FOstraUnifiedPathRegion& OutRegion)
{
    const double StartSeconds = FPlatformTime::Seconds();
    ResetKeepingStorage(OutRegion, &FOstraUnifiedPathRegion::Polygons, &FOstraUnifiedPathRegion::PolygonCenters, &FOstraUnifiedPathRegion::Edges);
    if (!Query.IsUsable() || Query.Geometry->Corridor.empty())
        return false;
    const FOstraUnifiedPathLocation& Location = *Query.Location;
    const ARecastNavMesh& NavMesh = *Query.NavMesh;
    OutRegion.Location = Location.Point;
    OutRegion.SegmentIndex = Location.SegmentIndex;

    TInlineArray<NavNodeRef, 32> Seeds;
    // Visited: the polygons taken into the flood; Rejected: those found away from the window, which the flood
    // reaches again from each neighbour and need not be measured twice.
    FNodeSet Visited;
    FNodeSet Rejected;
    // Remembers refusals but not acceptances: the caller has to add an accepted polygon to
    // Visited, or it would be queued again from the next neighbour.
    const auto IsNewAndNearWindow = [&](NavNodeRef Polygon) {
        if (Polygon == INVALID_NAVNODEREF || Contains(Visited, Polygon) || Contains(Rejected, Polygon))
            return false;
        if (IsPolygonNearWindow(Query, Polygon))
            return true;
        Rejected.Add(Polygon);
        return false;
    };
    // All corridor polygons near the window become seeds, so the flood covers parts of the
    // corridor even where the polygons between them fail the test.
    for (const NavNodeRef Polygon : Query.Geometry->Corridor)
    {
        if (IsNewAndNearWindow(Polygon))
        {
            Visited.Add(Polygon);
            Seeds.Add(Polygon);
        }
    }
    // If the window test accepts nothing, the corridor polygon closest in plan to the agent's path
    // point is used, provided it lies within SearchRadius.
    if (Seeds.IsEmpty())
    {
        NavNodeRef Nearest = INVALID_NAVNODEREF;
        double NearestDistance = Query.SearchRadius;
        for (const NavNodeRef Polygon : Query.Geometry->Corridor)
        {
            FVector Closest;
            if (Polygon == INVALID_NAVNODEREF || !NavMesh.GetClosestPointOnPoly(Polygon, Location.Point, Closest))
                continue;
            const double Distance = FVector::Dist2D(Closest, Location.Point);
            if (Distance <= Query.SearchRadius && (Nearest == INVALID_NAVNODEREF || Distance < NearestDistance))
            {
                Nearest = Polygon;
                NearestDistance = Distance;
            }
        }
        if (Nearest != INVALID_NAVNODEREF)
        {
            Visited.Add(Nearest);
            Seeds.Add(Nearest);
        }
    }

    // The start polygon is the seed whose centre is nearest to the path point. Seeds without a
    // centre cannot be chosen, and if none has one the build ends here with its time recorded.
    double StartDistance = std::numeric_limits<double>::max();
    for (const NavNodeRef Seed : Seeds)
    {
        FVector Center;
        if (NavMesh.GetPolyCenter(Seed, Center) && FVector::Dist2D(Center, Location.Point) < StartDistance)
        {
            StartDistance = FVector::Dist2D(Center, Location.Point);
            OutRegion.StartPolygon = Seed;
            OutRegion.StartPolygonCenter = Center;
        }
    }
    if (OutRegion.StartPolygon == INVALID_NAVNODEREF)
    {
        OutRegion.BuildMilliseconds = MillisecondsSince(StartSeconds);
        return false;
    }

    TInlineArray<NavNodeRef, 64> Queue;
    for (const NavNodeRef Seed : Seeds)
        Queue.Add(Seed);
    // The navigation mesh answers into vectors, and the analysis runs every frame: this thread's spares.
    TThreadRecycledList<NavNodeRef> Neighbors;
    // Breadth first: Next walks along a queue that grows behind it and is never shortened, so
    // seeds are taken before their neighbours. MaxPolygons limits the polygons taken, not those
    // queued.
    for (int32 Next = 0; Next < Queue.Num() && int32(OutRegion.Polygons.size()) < Query.MaxPolygons; ++Next)
    {
        const NavNodeRef Polygon = Queue[Next];
        FVector Center;
        if (Polygon == INVALID_NAVNODEREF || !NavMesh.GetPolyCenter(Polygon, Center))
            continue;
        // The two lists are filled together and must stay parallel, with one centre for each
        // polygon.
        OutRegion.Polygons.push_back(Polygon);
        OutRegion.PolygonCenters.push_back(Center);
        NavMesh.GetPolyNeighbors(Polygon, Neighbors);
        for (const NavNodeRef Neighbor : Neighbors)
        {
            if (IsNewAndNearWindow(Neighbor))
            {
                Visited.Add(Neighbor);
                Queue.Add(Neighbor);
            }
        }
    }

    TThreadRecycledList<FNavigationPortalEdge> Edges;
    for (const NavNodeRef Polygon : OutRegion.Polygons)
    {
        NavMesh.GetPolyWallSegments(Polygon, Query.Filter, Query.Pawn, Edges);
        for (const FNavigationPortalEdge& Wall : Edges)
            AddRegionEdge(OutRegion, Wall.Left, Wall.Right, Polygon, INVALID_NAVNODEREF, EOstraUnifiedEdgeKind::Wall);
        NavMesh.GetPolyNeighbors(Polygon, Edges);
        for (const FNavigationPortalEdge& Portal : Edges)
        {
            // A portal between two visited polygons is inside the region and gives no edge. One
            // leading to a polygon outside Visited marks where the flood stopped though the mesh
            // goes on.
            if (Portal.ToRef != INVALID_NAVNODEREF && !Contains(Visited, Portal.ToRef))
                AddRegionEdge(OutRegion, Portal.Left, Portal.Right, Polygon, Portal.ToRef, EOstraUnifiedEdgeKind::Border);
        }
    }
    OutRegion.BuildMilliseconds = MillisecondsSince(StartSeconds);
    return !OutRegion.Edges.empty();
}

// Adjacent polygons can report the same edge, often with its ends swapped, so both orders are
// compared. The first edge added stays, with its polygon and kind.
void AddRegionEdge(FOstraUnifiedPathRegion& Region, const FVector& Start, const FVector& End, NavNodeRef Polygon, NavNodeRef OtherRef, int32 Kind)
{
    for (const FOstraUnifiedBoundaryEdge& Edge : Region.Edges)
    {
        if ((IsNearlySamePoint(Edge.Start, Start) && IsNearlySamePoint(Edge.End, End)) || (IsNearlySamePoint(Edge.Start, End) && IsNearlySamePoint(Edge.End, Start)))
            return;
    }
    const FVector Along = End - Start;
    // The flat normal lies to one side of the edge's direction: from (0,0,0) to (10,0,0) it is
    // (0,-1,0). Swapping the ends turns it round, so it does not tell where the path is.
    Region.Edges.push_back({Start, End, SafeNormal2D(FVector(Along.Y, -Along.X, 0.0)), Polygon, OtherRef, Kind});
}

// Sorts the region's edges into measured walls and markers. Each of the three cases leaves at
// least one entry, and the last number in a marker differs by reason: 2 for no valid location, 3
// for no edges, 4 for a border and 7 for a wall that could not be measured.
bool BuildWalls(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedPathRegion& Region, FOstraUnifiedPathWalls& OutWalls)
{
    ResetKeepingStorage(OutWalls, &FOstraUnifiedPathWalls::Walls, &FOstraUnifiedPathWalls::Markers);
    OutWalls.Location = Location.Point;
    OutWalls.Distance = Location.Distance;
    OutWalls.WindowStart = Location.WindowStart;
    OutWalls.WindowEnd = Location.WindowEnd;
    const double StartSeconds = FPlatformTime::Seconds();

    if (!Location.IsValid())
    {
        OutWalls.Markers.push_back({Location.Point, -1, 0, 2});
    }
    else if (Region.Edges.empty())
    {
        // BuildRegion leaves the region's location unset when its query is unusable, so a location
        // near zero is replaced by the agent's path point.
        const FVector Where = Region.Location.IsNearlyZero(FMath::KindaSmallNumber) ? Location.Point : Region.Location;
        OutWalls.Markers.push_back({Where, Region.SegmentIndex, 0, 3});
    }
    else
    {
        // Counts borders and unmeasured walls too: 10 edges with 3 borders and 1 unmeasured wall
        // give 6 walls and 4 markers.
        OutWalls.EdgeCount = int32(Region.Edges.size());
        for (const FOstraUnifiedBoundaryEdge& Edge : Region.Edges)
        {
            const FVector Mid = (Edge.Start + Edge.End) * 0.5;
            FOstraUnifiedWall Wall;
            // Borders are tested first because the mesh continues beyond them; they must not be
            // reported as walls.
            if (Edge.Kind == EOstraUnifiedEdgeKind::Border)
                OutWalls.Markers.push_back({Mid, Region.SegmentIndex, 2, 4});
            else if (ProjectWall(Location, Edge, Wall))
                OutWalls.Walls.push_back(Wall);
            else
                OutWalls.Markers.push_back({Mid, Region.SegmentIndex, 2, 7});
        }
    }
    OutWalls.BuildMilliseconds = MillisecondsSince(StartSeconds);
    return !OutWalls.Walls.empty() || !OutWalls.Markers.empty();
}
} // namespace OstraRoadsUnified
