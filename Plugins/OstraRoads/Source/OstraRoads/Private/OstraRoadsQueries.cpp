/*
 * Answers geometric questions about the road graphs: the nearest road point, segments within a
 * radius, crossing edges, box membership, and picked or evenly spread places on roads. The free
 * functions work on graph data handed to them, while the service's methods go through its graph
 * slots, skip empty ones and filter by zone, boxes or circle. Radius searches pass on 64-bit keys
 * that join a graph id to an index into that graph's quadtree infos, so a key must be decoded
 * against the same graph. Random places draw from FMath::Rand, so adding or reordering draws
 * changes which places come out.
 */
#include "OstraRoadsGraph.h"
#include "OstraRoadsQueries.h"
#include "OstraRoadsSubsystemImpl.h"

#include "Core/Random.h"
#include "OstraRoadsUtils.h"
#include "Navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Measures in the ground plane only, and a point exactly on the circle counts as within.
bool IsWithinRoadsRadius(const FVector2D& Point, const FVector& Center, double RadiusSquared)
{
    const double DX = Point.X - Center.X;
    const double DY = Point.Y - Center.Y;
    return DX * DX + DY * DY <= RadiusSquared;
}
// Projects onto the 3D segment from S to E; the squared distance in single precision.
// The squared distance in double: in single precision a point 1.9e19 away squares past the largest float, and
// every segment would be as far as none.
double ProjectOntoRoadSegment(const FVector& P, const FVector& S, const FVector& E, FVector& OutPoint)
{
    // V and L2 are compared before the division, so a zero-length segment gives V = 0 and returns
    // S without dividing by zero. With S at the origin, E = (10, 0, 0) and P = (4, 3, 0), V is 40
    // and L2 is 100, so the point is (4, 0, 0) and the result 9.
    const FVector D = E - S;
    const double V = (P - S).Dot(D);
    const double L2 = D.SizeSquared();
    OutPoint = V <= 0.0 ? S : (V >= L2 ? E : S + D * (V / L2));
    return (P - OutPoint).SizeSquared();
}

// Location receives the point on the road, not the place asked about. The distance is narrowed to
// float only here, for the result; the searches go on comparing their doubles.
void FillNearestRoadPoint(const FOstraRoadsGraphData& Data, uint32 Segment, const FVector& Point, double DistanceSquared, FOstraRoadsNearestPoint& Out)
{
    Out.Location = Point;
    Out.SegmentIndex = int32(Segment);
    Out.StartNodeIdx = int32(Data.Segments[Segment].StartNodeIdx);
    Out.EndNodeIdx = int32(Data.Segments[Segment].EndNodeIdx);
    Out.DistanceSquared = float(DistanceSquared);
}

// Gives 0 inside the box, otherwise the squared gap to its nearest edge or corner. For a box from
// (0, 0) to (10, 10) and P = (13, 14) that is 9 + 16 = 25. Height is ignored, which can only make
// the value smaller than the true 3D distance.
double SquaredDistanceToRoadsBox(const FBox2D& Box, const FVector& P)
{
    const double DX = P.X < Box.Min.X ? Box.Min.X - P.X : (P.X > Box.Max.X ? P.X - Box.Max.X : 0.0);
    const double DY = P.Y < Box.Min.Y ? Box.Min.Y - P.Y : (P.Y > Box.Max.Y ? P.Y - Box.Max.Y : 0.0);
    return DX * DX + DY * DY;
}
} // namespace

// Tries every segment in index order. The strict comparison leaves a tie with the lowest index,
// and OutNearest is written only when something is found.
bool OstraRoads::FindNearestPointOnSegmentsByScan(const FOstraRoadsGraphData& Data, const FVector& Location, FOstraRoadsNearestPoint& OutNearest)
{
    // Starting at infinity means that an overflowed or NaN distance fails the comparison and is
    // not taken as a find.
    double Best = std::numeric_limits<double>::infinity();
    bool bFound = false;
    for (uint32 S = 0; S < Data.Segments.size(); ++S)
    {
        FVector Point;
        const double D = ProjectOntoRoadSegment(Location, Data.Nodes[Data.Segments[S].StartNodeIdx], Data.Nodes[Data.Segments[S].EndNodeIdx], Point);
        if (D < Best)
        {
            Best = D;
            bFound = true;
            FillNearestRoadPoint(Data, S, Point, D, OutNearest);
        }
    }
    return bFound;
}

// Decides whether the quadtree may stand in for a full scan: there must be a root, one info per
// segment, each segment held exactly once, and each held segment inside its node's bounds. Info,
// segment and node indices are used unchecked, so they must already be in range.
bool OstraRoads::IsEverySegmentIndexed(const FOstraRoadsGraphData& Data)
{
    const FOstraRoadsQuadTree& Tree = Data.QuadTree;
    if (Tree.RootIndex == IndexNone || Tree.Infos.size() != Data.Segments.size())
        return false;
    std::vector<uint8> Seen(Data.Segments.size(), 0);
    size_t Held = 0;
    for (const FOstraRoadsQuadTreeNode& Node : Tree.Nodes)
    {
        for (uint32 Info : Node.SegmentIndices)
        {
            const uint32 Segment = Tree.Infos[Info].SegmentIdx;
            // The old count is tested: the first visit reads 0 and passes, a second reads 1 and
            // fails the tree.
            if (Seen[Segment]++)
                return false;
            ++Held;
            // The tree's boxes must hold the segment as it is, or the search could skip it.
            const FVector& A = Data.Nodes[Data.Segments[Segment].StartNodeIdx];
            const FVector& B = Data.Nodes[Data.Segments[Segment].EndNodeIdx];
            FBox2D Box;
            Box += FVector2D(A.X, A.Y);
            Box += FVector2D(B.X, B.Y);
            if (!Node.Bounds.IsInside(Box))
                return false;
        }
    }
    // Repeats were refused above, so an equal count means that no segment is left out.
    return Held == Data.Segments.size();
}

// Best-first search through the quadtree. The open node with the smallest distance bound is taken
// next, its own segments are measured, and its children are queued with their bounds. Distances to
// segments are in 3D, the bounds in the ground plane.
bool OstraRoads::FindNearestPointOnSegments(const FOstraRoadsGraphData& Data, const FVector& Location, FOstraRoadsNearestPoint& OutNearest)
{
    if (!Data.bQuadTreeIndexesEverySegment)
        return FindNearestPointOnSegmentsByScan(Data, Location, OutNearest);
    // Nodes by their horizontal distance, a lower bound of every 3D distance to the segments they hold; the walk
    // ends once that bound passes the best distance found.
    const FOstraRoadsQuadTree& Tree = Data.QuadTree;
    using FOpen = std::pair<double, uint32>;
    // The open nodes' heap, kept per thread: a search projects its two ends, and neither allocates once warm.
    thread_local std::vector<FOpen> OpenNodes;
    // The early break below can leave nodes from the previous search in the heap; clearing drops
    // them but keeps the capacity.
    OpenNodes.clear();
    // The standard heap functions put the largest element in front; comparing with greater turns
    // that round, so the smallest bound comes out first.
    const std::greater<> Nearer;
    auto PushOpen = [&](double Bound, uint32 Index) {
        OpenNodes.emplace_back(Bound, Index);
        std::push_heap(OpenNodes.begin(), OpenNodes.end(), Nearer);
    };
    PushOpen(SquaredDistanceToRoadsBox(Tree.Nodes[Tree.RootIndex].Bounds, Location), Tree.RootIndex);
    double Best = std::numeric_limits<double>::infinity();
    uint32 BestSegment = IndexNone;
    while (!OpenNodes.empty())
    {
        std::pop_heap(OpenNodes.begin(), OpenNodes.end(), Nearer);
        const auto [Bound, NodeIdx] = OpenNodes.back();
        OpenNodes.pop_back();
        // The slack keeps rounding from ending the walk while a node with an equally near segment
        // is still open. With Best = 100 the walk goes on until a bound passes about 100.002.
        if (BestSegment != IndexNone && Bound > Best * (1.0 + 1e-5) + 1e-3)
            break;
        const FOstraRoadsQuadTreeNode& Node = Tree.Nodes[NodeIdx];
        // Nodes with children can hold segments too, so every opened node is measured, not just
        // the leaves.
        for (uint32 Info : Node.SegmentIndices)
        {
            const uint32 S = Tree.Infos[Info].SegmentIdx;
            FVector Point;
            const double D = ProjectOntoRoadSegment(Location, Data.Nodes[Data.Segments[S].StartNodeIdx], Data.Nodes[Data.Segments[S].EndNodeIdx], Point);
            // Nodes are not opened in segment order, so equal finite distances are settled by the
            // lower index, the same choice the scan makes.
            if (D < Best || (D == Best && S < BestSegment))
            {
                Best = D;
                BestSegment = S;
                FillNearestRoadPoint(Data, S, Point, D, OutNearest);
            }
        }
        for (uint32 Child : Node.ChildrenIndices)
            PushOpen(SquaredDistanceToRoadsBox(Tree.Nodes[Child].Bounds, Location), Child);
    }
    // A location of no finite distance to any segment (NaN, or past a double's square) is nearest to none.
    return BestSegment != IndexNone;
}

// Finds the parameter in the ground plane but returns a point on the 3D segment, with its height
// interpolated. From A = (0, 0, 0) to B = (10, 0, 20), a location of (5, 3, 50) gives T = 0.5 and
// the point (5, 0, 10); the location's own height plays no part.
FVector OstraRoads::ClosestPointOnSegment(const FVector& Location, const FVector& A, const FVector& B)
{
    const double DX = B.X - A.X;
    const double DY = B.Y - A.Y;
    const double L2 = DX * DX + DY * DY;
    // Written as a negated test so that a NaN length also returns A. Segments no longer than 0.01
    // on the ground count as a point.
    if (!(L2 > 0.0001))
        return A;
    const float T = float(std::clamp(((Location.X - A.X) * DX + (Location.Y - A.Y) * DY) / L2, 0.0, 1.0));
    return A + (B - A) * double(T);
}

// Looks through all given graphs, but only at segments within 2000 units on the ground. When there
// are none, OutLocation is the input location and OutSegmentIndex is -1. Ties keep the first one
// found.
bool OstraRoads::FindNearestRoadPoint(std::span<const FOstraRoadsGraphDataEntry> Graphs, const FVector& Location, FVector& OutLocation, int32& OutSegmentIndex)
{
    OutLocation = Location;
    OutSegmentIndex = -1;
    double Best = std::numeric_limits<double>::max();
    std::vector<int64> Keys;
    for (const FOstraRoadsGraphDataEntry& Entry : Graphs)
    {
        if (!Entry.Data)
            continue;
        const FOstraRoadsGraphData& Data = *Entry.Data;
        // Keys from the previous graph must go, because their low halves index that graph's infos
        // and would be looked up in the wrong table.
        Keys.clear();
        QueryQuadTree(Data.QuadTree, Entry.GraphId, Location, 2000.0f, Keys);
        for (int64 Key : Keys)
        {
            const uint32 Info = uint32(uint64(Key) & 0xFFFFFFFFu);
            // The low half of a key is an info index, not a segment index, so it takes one more
            // step through Infos. An info out of range becomes IndexNone, which the next test
            // turns away.
            const uint32 Segment = Info < Data.QuadTree.Infos.size() ? Data.QuadTree.Infos[Info].SegmentIdx : IndexNone;
            if (Segment >= Data.Segments.size())
                continue;
            const FVector C = ClosestPointOnSegment(Location, Data.Nodes[Data.Segments[Segment].StartNodeIdx], Data.Nodes[Data.Segments[Segment].EndNodeIdx]);
            const double D = (C.X - Location.X) * (C.X - Location.X) + (C.Y - Location.Y) * (C.Y - Location.Y);
            if (D < Best)
            {
                Best = D;
                OutLocation = C;
                OutSegmentIndex = int32(Segment);
            }
        }
    }
    return OutSegmentIndex != -1;
}

// Gives a view into the graph's connection array for one node, or an empty span when the node has
// no usable crossing. The view does not own anything: it holds only while that array is neither
// changed nor freed.
std::span<const FOstraRoadsCrossingConnectionData> OstraRoads::GetCrossingConnections(const FOstraRoadsGraphData& Data, uint32 Node)
{
    if (Node == IndexNone || Node >= Data.Crossings.size())
        return {};
    const FOstraRoadsCrossingData& Crossing = Data.Crossings[Node];
    if (Crossing.CrossingConnectionsStartIdx == IndexNone || Crossing.CrossingConnectionsNum == 0 ||
        uint64(Crossing.CrossingConnectionsStartIdx) + Crossing.CrossingConnectionsNum > Data.CrossingConnections.size())
        return {};
    return std::span(Data.CrossingConnections).subspan(Crossing.CrossingConnectionsStartIdx, Crossing.CrossingConnectionsNum);
}

// Reports the stored number without testing that the range fits the connection array, so it can be
// above zero where GetCrossingConnections gives an empty span.
uint32 OstraRoads::GetCrossingConnectionCount(const FOstraRoadsGraphData& Data, uint32 Node)
{
    if (Node == IndexNone || Node >= Data.Crossings.size() || Data.Crossings[Node].CrossingConnectionsStartIdx == IndexNone)
        return 0;
    return Data.Crossings[Node].CrossingConnectionsNum;
}

bool OstraRoads::IsControlledCrossing(const FOstraRoadsGraphData& Data, uint32 Node) { return Node != IndexNone && GetCrossingConnectionCount(Data, Node) >= 3; }

// Finds the two corner points of the crossing's outline that face one segment. Starting at the
// first connection it follows LeftSegmentIdx from segment to segment; the number of steps K to
// reach the wanted segment also picks the corner, so the corners must be stored in that same
// order.
bool OstraRoads::GetCrossingEdgeForSegment(const FOstraRoadsGraphData& Data, uint32 Node, uint32 Segment, uint32& OutFirst, uint32& OutSecond)
{
    const std::span<const FOstraRoadsCrossingConnectionData> Connections = GetCrossingConnections(Data, Node);
    if (Connections.empty())
        return false;
    uint32 Current = Connections[0].SegmentIdx;
    // At most one step per connection, so left links that circle without meeting the segment still
    // come to an end.
    for (uint32 K = 0; K < Connections.size(); ++K)
    {
        const auto It = std::find_if(Connections.begin(), Connections.end(), [Current](const auto& C) { return C.SegmentIdx == Current; });
        // The left link names a segment that is not part of this crossing, so the chain cannot be
        // followed further.
        if (It == Connections.end())
            return false;
        if (Current == Segment)
        {
            const FOstraRoadsCrossingData& Crossing = Data.Crossings[Node];
            const uint32 V0 = Crossing.ConvexVerticesStartIdx;
            if (V0 == IndexNone || Crossing.ConvexVerticesEndIdx == IndexNone)
                return false;
            OutSecond = V0 + K;
            // The outline is closed, so the first edge begins at the last corner, and the end
            // index is itself a corner. With corners 10 to 13, K = 0 gives the edge 13 to 10 and K
            // = 2 gives 11 to 12.
            OutFirst = K == 0 ? Crossing.ConvexVerticesEndIdx : V0 + K - 1;
            return OutFirst < Data.LanePoints.size() && OutSecond < Data.LanePoints.size();
        }
        Current = It->LeftSegmentIdx;
    }
    return false;
}

// Same lookup, but returning positions. The index version has already checked both against
// LanePoints, and on failure the output vectors are left alone.
bool OstraRoads::GetCrossingEdgeForSegment(const FOstraRoadsGraphData& Data, uint32 Node, uint32 Segment, FVector& OutFirst, FVector& OutSecond)
{
    uint32 First = IndexNone;
    uint32 Second = IndexNone;
    if (!GetCrossingEdgeForSegment(Data, Node, Segment, First, Second))
        return false;
    OutFirst = Data.LanePoints[First];
    OutSecond = Data.LanePoints[Second];
    return true;
}

// Brings the point into the box's own space by undoing the translation, then the rotation, then
// the scale, and compares it with half sizes, borders included. With a scale of 2 an extent of 100
// therefore reaches 200 units from the centre.
bool OstraRoads::IsPointInTransformedBox(const FVector& Point, const FTransform& Transform, const FVector& Extent)
{
    const FVector Rotated = Transform.GetRotation().UnrotateVector(Point - Transform.GetLocation());
    const FVector& Scale = Transform.GetScale3D();
    // An axis with nearly no scale would divide by zero; it maps to 0 instead, so with an extent
    // of zero or more that axis excludes nothing.
    auto Unscale = [](double V, double S) { return std::fabs(S) <= 1e-8 ? 0.0 : V / S; };
    const FVector Local(Unscale(Rotated.X, Scale.X), Unscale(Rotated.Y, Scale.Y), Unscale(Rotated.Z, Scale.Z));
    return -Extent.X <= Local.X && Local.X <= Extent.X && -Extent.Y <= Local.Y && Local.Y <= Extent.Y && -Extent.Z <= Local.Z && Local.Z <= Extent.Z;
}

// Angle in degrees between the directions A to B and B to C, without height: 0 for straight on,
// 180 for turning back. (0, 0), (10, 0), (10, 10) gives 90. When two neighbouring points coincide
// there is no direction, and the result is 0.
float OstraRoads::GetTurnAngle2D(const FVector& A, const FVector& B, const FVector& C)
{
    const double X1 = B.X - A.X, Y1 = B.Y - A.Y, X2 = C.X - B.X, Y2 = C.Y - B.Y;
    const double L1 = X1 * X1 + Y1 * Y1, L2 = X2 * X2 + Y2 * Y2;
    if (L1 <= 1e-8 || L2 <= 1e-8)
        return 0.0f;
    // Rounding can push the cosine slightly past 1, for which acos would return NaN.
    const double Dot = std::clamp((X1 * X2 + Y1 * Y2) / std::sqrt(L1 * L2), -1.0, 1.0);
    return float(std::acos(Dot) * 180.0 / 3.14159265358979323846);
}

// Solves |Offset + T * Direction| = Radius for the smaller T, with Offset measured from the
// circle's centre. For Offset (-10, 0, 0), Direction (1, 0, 0) and Radius 3, B is -20 and C is 91,
// the root is 6 and T = (20 - 6) / 2 = 7. T counts lengths of Direction, so it is a distance only
// for a unit vector.
float OstraRoads::GetCircleEntryDistance(const FVector& Offset, const FVector& Direction, float Radius, float MaxDistance)
{
    // A positive B means moving away from the centre; capped at 0, it makes T zero or negative,
    // and the final clamp returns 0.
    const float B = std::min(float(2.0 * Direction.Dot(Offset)), 0.0f);
    const float A = float(Direction.SizeSquared());
    const float C = float(Offset.SizeSquared()) - Radius * Radius;
    // On a miss the root is held at 0, so T becomes the point of closest approach instead of NaN.
    // A direction of almost no length gives 0.
    const float T = (-B - std::sqrt(std::max(B * B - 4.0f * A * C, 0.0f))) * (A > 1e-8f ? 0.5f / A : 0.0f);
    return std::clamp(T, 0.0f, MaxDistance);
}

// Weighs an offset by nearness and by how far it lies ahead along Direction. With a unit
// direction, 10 units straight ahead gives 0.5 / 5 = 0.1, 10 to the side 0.125 / 2.5 = 0.05, and
// 10 straight behind 0.125 / 5 = 0.025.
float OstraRoads::GetApproachWeight(const FVector& Offset, const FVector& Direction)
{
    const float A = float(Offset.Dot(Direction));
    // (Offset x Up) . Direction
    const float B = float(Offset.Y * Direction.X - Offset.X * Direction.Y);
    // The factors 0.0625 here and 0.125 below belong together: at A = 0 both sides come to 0.5 /
    // |B|, so the weight does not jump as an offset passes from ahead to behind. Changing one
    // alone breaks that.
    const float W = B * B * (A > 0.0f ? 1.0f : 0.0625f) + A * A * 0.25f;
    return W > 1e-8f ? (A > 0.0f ? 0.5f : 0.125f) / std::sqrt(W) : 0.0f;
}

// Appends a key for each segment within Radius of Center on the ground. OutKeys is not cleared, so
// a caller can gather several graphs in one list, as QueryRoadsInRadius does.
void OstraRoads::QueryQuadTree(const FOstraRoadsQuadTree& QuadTree, uint32 GraphId, const FVector& Center, float Radius, std::vector<int64>& OutKeys)
{
    if (QuadTree.RootIndex == IndexNone)
        return;
    const double R = Radius;
    const double RadiusSquared = R * R;
    const FBox2D Square(FVector2D(Center.X - R, Center.Y - R), FVector2D(Center.X + R, Center.Y + R));
    // Depth first from the root, children in their order; the load check made sure no walk can loop.
    std::vector<uint32> Open{QuadTree.RootIndex};
    while (!Open.empty())
    {
        const uint32 NodeIdx = Open.back();
        Open.pop_back();
        if (NodeIdx >= QuadTree.Nodes.size())
            continue;
        const FOstraRoadsQuadTreeNode& Node = QuadTree.Nodes[NodeIdx];
        // The square around the circle is a coarse filter that drops whole subtrees; its corners
        // lie outside the circle, so each segment is still measured below.
        if (!Node.Bounds.Intersect(Square))
            continue;
        for (uint32 InfoIdx : Node.SegmentIndices)
        {
            if (InfoIdx >= QuadTree.Infos.size())
                continue;
            const FOstraRoadsQuadTreeSegmentInfo& Info = QuadTree.Infos[InfoIdx];
            bool bHit = IsWithinRoadsRadius(Info.Start, Center, RadiusSquared) || IsWithinRoadsRadius(Info.End, Center, RadiusSquared);
            const FVector2D D = Info.End - Info.Start;
            const double LengthSquared = D.X * D.X + D.Y * D.Y;
            // The ends were already tested, so only the inner part of the segment remains; one too
            // short to divide by is settled by its ends.
            if (!bHit && LengthSquared > 0.0001)
            {
                const double T = std::clamp(((Center.X - Info.Start.X) * D.X + (Center.Y - Info.Start.Y) * D.Y) / LengthSquared, 0.0, 1.0);
                bHit = IsWithinRoadsRadius(Info.Start + D * T, Center, RadiusSquared);
            }
            // The graph id goes in the high half and the info index in the low half: graph 2 and
            // info 5 give 0x200000005.
            const int64 Key = int64((uint64(GraphId) << 32) | InfoIdx);
            // A segment listed in several nodes is reported once. The search runs through all keys
            // so far, so its cost grows with the number of hits.
            if (bHit && std::find(OutKeys.begin(), OutKeys.end(), Key) == OutKeys.end())
                OutKeys.push_back(Key);
        }
        // Pushed in reverse so that the children are visited in their order.
        for (auto It = Node.ChildrenIndices.rbegin(); It != Node.ChildrenIndices.rend(); ++It)
            Open.push_back(*It);
    }
}

// Needs both a centre and a radius. The list is emptied first, so a refused query also leaves it
// empty.
bool UOstraRoadsSubsystemImpl::QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const
{
    OutSegments.clear();
    if (!Query.Center || !Query.Radius || !OstraRoads::AreWithinWorld("UOstraRoadsSubsystemImpl::QueryRoadsInRadius", {{"the centre", *Query.Center}}))
        return false;
    for (const FGraphSlot& Slot : Graphs)
    {
        if (Slot.Graph && !Slot.Graph->Data.Segments.empty())
            OstraRoads::QueryQuadTree(Slot.Graph->Data.QuadTree, Slot.GraphId, *Query.Center, *Query.Radius, OutSegments);
    }
    return !OutSegments.empty();
}

// Looks the graph up by id, and the first slot with that id decides. Out is written only when the
// segment exists.
bool UOstraRoadsSubsystemImpl::GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const
{
    for (const FGraphSlot& Slot : Graphs)
    {
        if (!Slot.Graph || Slot.GraphId != GraphId)
            continue;
        const FOstraRoadsGraphData& Data = Slot.Graph->Data;
        // Callers start from zero vectors: an index outside the graph leaves them so.
        if (SegmentIndex >= Data.Segments.size())
            return false;
        const FOstraRoadsSegmentData& Segment = Data.Segments[SegmentIndex];
        Out.Start = Data.Nodes[Segment.StartNodeIdx];
        Out.End = Data.Nodes[Segment.EndNodeIdx];
        // One sum of lane widths for each end of the segment; the narrower end becomes the width.
        // Two lanes of 350 and 350 at the start, 350 and 300 at the end, give 650. A lane without
        // valid boundary points at an end adds nothing there.
        float Widths[2] = {0.0f, 0.0f};
        for (uint32 L = 0; L < Segment.LanesNum; ++L)
        {
            const FOstraRoadsLaneData& Lane = Data.Lanes[Segment.LanesStartIdx + L];
            for (int32 E = 0; E < 2; ++E)
            {
                if (Lane.LeftBoundaryIndices[E] < Data.LanePoints.size() && Lane.RightBoundaryIndices[E] < Data.LanePoints.size())
                    Widths[E] += float(FVector::Dist(Data.LanePoints[Lane.LeftBoundaryIndices[E]], Data.LanePoints[Lane.RightBoundaryIndices[E]]));
            }
        }
        Out.Width = std::min(Widths[0], Widths[1]);
        return true;
    }
    return false;
}

// --- the service's queries ------------------------------------------------------------------------------------

namespace
{
using OstraRoads::IndexNone;

// min(truncate(r x n), n - 1) with r a 15-bit draw scaled to [0, 1]; 0 when n < 1.
int32 RandomRoadsIndexBelow(int32 N)
{
    // The mask keeps 15 bits, so R includes both 0 and about 1. That upper end is why the index
    // needs its cap: for N = 10 the largest draw would give 10 and becomes 9.
    const float R = float(FMath::Rand() & 0x7FFF) * (1.0f / 32767.0f);
    return N < 1 ? 0 : std::min(int32(R * float(N)), N - 1);
}
// The largest draw adds 32767 * 2.4414807e-5, about 0.8, so places stay at least a tenth of the
// lane away from either end.
float RandomRoadsFraction10To90() { return 0.1f + float(FMath::Rand() & 0x7FFF) * 2.4414807e-5f; }
float RandomRoadsFraction25To75() { return 0.25f + float(FMath::Rand() & 0x7FFF) * (1.0f / 65534.0f); }
float RandomRoadsFraction5To95() { return 0.05f + float(FMath::Rand() & 0x7FFF) * 2.7466658e-5f; }
// Runs from -0.5 to 0.5; times the lane width it is a sideways shift that stays within the lane.
float RandomRoadsFractionHalf() { return float(FMath::Rand() & 0x7FFF) * (1.0f / 32767.0f) - 0.5f; }

// Pitch and yaw in degrees that point along V, with no roll. (1, 1, 0) gives yaw 45, (0, 0, 5)
// gives pitch 90 and yaw 0, and a zero vector gives no rotation.
FRotator RoadsRotationOf(const FVector& V)
{
    const double Horizontal = std::sqrt(V.X * V.X + V.Y * V.Y);
    const double ToDegrees = 180.0 / 3.14159265358979323846;
    const double Pitch = (V.Z == 0.0 && Horizontal == 0.0) ? 0.0 : std::atan2(V.Z, Horizontal) * ToDegrees;
    const double Yaw = (V.X == 0.0 && V.Y == 0.0) ? 0.0 : std::atan2(V.Y, V.X) * ToDegrees;
    return FRotator(Pitch, Yaw, 0.0);
}
// Query results carry rotations as a vector in the order pitch, yaw, roll; GetRandomRoadLocation
// unpacks them in that same order.
FVector RoadsRotationAsVector(const FRotator& R) { return FVector(R.Pitch, R.Yaw, R.Roll); }

// Without a zone, or without its extent, nothing is excluded.
bool InRoadsZone(const FVector& P, const FTransform* Zone, const FVector* Extent)
{
    return !Zone || !Extent || OstraRoads::IsPointInTransformedBox(P, *Zone, *Extent);
}
// Puts the point at the height of the box's centre first, so for an upright box only the ground
// position counts.
bool InFlatRoadsBox(const FVector& P, const FTransform& Box, const FVector& Extent)
{
    return OstraRoads::IsPointInTransformedBox(FVector(P.X, P.Y, Box.GetLocation().Z), Box, Extent);
}
// The point must be in the zone and in every box, so the boxes narrow the area rather than add to
// it. Fewer extents than boxes rejects every point; surplus extents are ignored.
bool InRoadsBoxes(const FVector& P, const FTransform& Zone, const FVector& ZoneExtent, const std::vector<FTransform>& Boxes,
                  const std::vector<FVector>& BoxExtents)
{
    if (BoxExtents.size() < Boxes.size() || !InFlatRoadsBox(P, Zone, ZoneExtent))
        return false;
    for (size_t I = 0; I < Boxes.size(); ++I)
    {
        if (!InFlatRoadsBox(P, Boxes[I], BoxExtents[I]))
            return false;
    }
    return true;
}
// The circle applies only when both centre and radius are given, and the point must also lie in
// every box. Missing lists count as empty, so a query with no limits accepts all points, while
// lists of different lengths accept none.
bool InRoadsArea(const FVector& P, const FOstraRoadsAreaQuery& Query)
{
    if (Query.Center && Query.Radius)
    {
        const double DX = P.X - Query.Center->X;
        const double DY = P.Y - Query.Center->Y;
        if (DX * DX + DY * DY > double(*Query.Radius) * double(*Query.Radius))
            return false;
    }
    const size_t Boxes = Query.Boxes ? Query.Boxes->size() : 0;
    const size_t Extents = Query.BoxExtents ? Query.BoxExtents->size() : 0;
    if (Boxes != Extents)
        return false;
    for (size_t I = 0; I < Boxes; ++I)
    {
        if (!InFlatRoadsBox(P, (*Query.Boxes)[I], (*Query.BoxExtents)[I]))
            return false;
    }
    return true;
}

// A place f of the way along the lane, with the lane's rotation.
FOstraRoadsQueryResult PlaceOnRoadsLane(const FOstraRoadsGraphData& Data, const FOstraRoadsLaneData& Lane, float F)
{
    const FVector P0 = Data.LanePoints[Lane.LaneIndices[0]];
    const FVector P1 = Data.LanePoints[Lane.LaneIndices[1]];
    return FOstraRoadsQueryResult{P0 + (P1 - P0) * double(F), RoadsRotationAsVector(RoadsRotationOf(P1 - P0))};
}
// Tests just the two end points, which must both be inside. It reads them unchecked, so
// HasRoadsLanePoints has to come before it in a condition.
bool RoadsLaneInZone(const FOstraRoadsGraphData& Data, const FOstraRoadsLaneData& Lane, const FTransform* Zone, const FVector* Extent)
{
    return InRoadsZone(Data.LanePoints[Lane.LaneIndices[0]], Zone, Extent) && InRoadsZone(Data.LanePoints[Lane.LaneIndices[1]], Zone, Extent);
}
bool HasRoadsLanePoints(const FOstraRoadsGraphData& Data, const FOstraRoadsLaneData& Lane)
{
    return Lane.LaneIndices[0] < Data.LanePoints.size() && Lane.LaneIndices[1] < Data.LanePoints.size();
}
} // namespace

// Lists graph nodes with a zero rotation. A negative MaxCount means no limit and 0 returns true at
// once. The limit counts what this call appends, so an Out that already holds 3 entries may end up
// with 3 + MaxCount.
bool UOstraRoadsSubsystemImpl::GetRoadWayPointsLocations(int32 MaxCount, std::vector<FOstraRoadsQueryResult>& Out, const FTransform* Zone,
                                                         const FVector* ZoneExtent) const
{
    if (MaxCount == 0)
        return true;
    int32 Appended = 0;
    for (const FGraphSlot& Slot : Graphs)
    {
        if (!Slot.Graph)
            continue;
        for (const FVector& Node : Slot.Graph->Data.Nodes)
        {
            if (InRoadsZone(Node, Zone, ZoneExtent))
            {
                Out.push_back(FOstraRoadsQueryResult{Node, FVector()});
                ++Appended;
            }
            if (MaxCount >= 0 && Appended >= MaxCount)
                return true;
        }
    }
    return Appended > 0;
}

// Starts at a random node and goes once round the list, so a node in the zone is found if the
// graph has one. With N = 5 and Start = 3 the order is 3, 4, 0, 1, 2.
bool UOstraRoadsSubsystemImpl::GetRandomRoadWayPointLocation(FVector& OutLocation, FRotator& OutRotation, const FTransform* Zone,
                                                             const FVector* ZoneExtent) const
{
    OutRotation = FRotator();
    for (const FGraphSlot& Slot : Graphs)
    {
        if (!Slot.Graph || Slot.Graph->Data.Nodes.empty())
            continue;
        const std::vector<FVector>& Nodes = Slot.Graph->Data.Nodes;
        const int32 N = int32(Nodes.size());
        const int32 Start = RandomRoadsIndexBelow(N);
        for (int32 Step = 0; Step < N; ++Step)
        {
            const FVector& Node = Nodes[(Start + Step) % N];
            if (InRoadsZone(Node, Zone, ZoneExtent))
            {
                OutLocation = Node;
                return true;
            }
        }
        // The first graph that has nodes settles the answer; later graphs are not tried.
        return false;
    }
    return false;
}

bool UOstraRoadsSubsystemImpl::GetRandomRoadLocation(FVector& OutLocation, FRotator& OutRotation, const FTransform* Zone, const FVector* ZoneExtent) const
{
    for (const FGraphSlot& Slot : Graphs)
    {
        if (!Slot.Graph || Slot.Graph->Data.Lanes.empty())
            continue;
        const FOstraRoadsGraphData& Data = Slot.Graph->Data;
        const int32 N = int32(Data.Lanes.size());
        const int32 Start = RandomRoadsIndexBelow(N);
        const bool bZone = Zone && ZoneExtent;
        // With a zone, all lanes are tried from the random start; without one, a single lane is
        // enough. If nothing fits, the search goes on to the next graph.
        for (int32 Step = 0; Step < (bZone ? N : 1); ++Step)
        {
            const FOstraRoadsLaneData& Lane = Data.Lanes[(Start + Step) % N];
            if (HasRoadsLanePoints(Data, Lane) && RoadsLaneInZone(Data, Lane, Zone, ZoneExtent))
            {
                const FOstraRoadsQueryResult Place = PlaceOnRoadsLane(Data, Lane, RandomRoadsFraction10To90());
                OutLocation = Place.Location;
                OutRotation = FRotator(Place.Second.X, Place.Second.Y, Place.Second.Z);
                return true;
            }
        }
    }
    return false;
}

// Spreads Count picks evenly over the lane indices of the first graph that has lanes, then puts a
// random place on each picked lane that lies in the zone.
bool UOstraRoadsSubsystemImpl::GetRandomRoadLocation1(int32 Count, const FTransform& Zone, const FVector& ZoneExtent, std::vector<FOstraRoadsQueryResult>& Out) const
{
    if (Count <= 0)
        return false;
    for (const FGraphSlot& Slot : Graphs)
    {
        if (!Slot.Graph || Slot.Graph->Data.Lanes.empty())
            continue;
        const FOstraRoadsGraphData& Data = Slot.Graph->Data;
        const int32 N = int32(Data.Lanes.size());
        int32 Deficit = 0;
        for (int32 I = 0; I < Count; ++I)
        {
            // With N = 100 and Count = 4 the picks are lanes 0, 25, 50 and 75; with N = 3 and
            // Count = 6 each lane comes up twice. The clamp guards against float rounding at the
            // end.
            const int32 LaneIdx = std::clamp(int32(float(N) / float(Count) * float(I)), 0, N - 1);
            const FOstraRoadsLaneData& Lane = Data.Lanes[LaneIdx];
            if (HasRoadsLanePoints(Data, Lane) && RoadsLaneInZone(Data, Lane, &Zone, &ZoneExtent))
            {
                Out.push_back(PlaceOnRoadsLane(Data, Lane, RandomRoadsFraction10To90()));
                // A pick outside the zone is owed and made up by a second place on a later lane
                // that fits, one per lane. Misses on picks 0 and 1 followed by hits on 2 and 3
                // still give four places; misses at the end are not made up.
                if (Deficit > 0)
                {
                    Out.push_back(PlaceOnRoadsLane(Data, Lane, RandomRoadsFraction10To90()));
                    --Deficit;
                }
            }
            else
            {
                ++Deficit;
            }
        }
        break;
    }
    return !Out.empty();
}

// Lays the segments chosen by Collect end to end as one line, cuts it into Count equal steps and
// puts one place at a random spot in each. Keep then drops unwanted places without replacing them.
// Count applies to each graph separately and must be above zero, which the callers check.
template <typename FCollect, typename FKeep>
void UOstraRoadsSubsystemImpl::SampleAlongSegments(int32 Count, bool bWideLaterSpacing, FCollect&& Collect, FKeep&& Keep,
                                                   std::vector<FOstraRoadsQueryResult>& Out) const
{
    std::vector<uint32> Collected;
    Collected.reserve(200);
    for (const FGraphSlot& Slot : Graphs)
    {
        if (!Slot.Graph || Slot.Graph->Data.Segments.empty())
            continue;
        const FOstraRoadsGraphData& Data = Slot.Graph->Data;
        Collected.clear();
        float Total = 0.0f;
        for (uint32 S = 0; S < Data.Segments.size(); ++S)
        {
            const FVector& A = Data.Nodes[Data.Segments[S].StartNodeIdx];
            const FVector& B = Data.Nodes[Data.Segments[S].EndNodeIdx];
            if (Collect(A, B))
            {
                Collected.push_back(S);
                Total += float((B - A).Size());
            }
        }
        const float Step = Total / float(Count);
        // No length to spread the places over, or a step too small to move the walk on: no places.
        if (Collected.empty() || !(Step > 0.0f) || !std::isfinite(Step))
            continue;
        // Walked is where the current step begins, Target the place wanted within it, and Head the
        // length of the segments already passed. A total of 1000 with Count 4 makes Step 250, so
        // the first target lies between 62.5 and 187.5 and the second step begins at 250.
        float Walked = 0.0f;
        float Target = RandomRoadsFraction25To75() * Step;
        float Head = 0.0f;
        bool bStuck = false;
        for (size_t C = 0; C < Collected.size() && !bStuck; ++C)
        {
            const FOstraRoadsSegmentData& Segment = Data.Segments[Collected[C]];
            const FVector& A = Data.Nodes[Segment.StartNodeIdx];
            const FVector& B = Data.Nodes[Segment.EndNodeIdx];
            const float Length = float((B - A).Size());
            // One segment can take several places: with Step 250 a first segment of 600 gets two
            // or three. A segment shorter than a step may get none.
            while (Target >= Head && Target <= Head + Length)
            {
                const float D = Target - Head;
                FVector Sample;
                if (Segment.LanesNum > 0)
                {
                    // Each place draws its own lane, so neighbouring places on one segment can lie
                    // on different lanes.
                    const FOstraRoadsLaneData& Lane = Data.Lanes[Segment.LanesStartIdx + RandomRoadsIndexBelow(Segment.LanesNum)];
                    const FVector Q = Data.LanePoints[Lane.LaneIndices[0]];
                    const FVector Along = Data.LanePoints[Lane.LaneIndices[1]] - Q;
                    const FVector U = Along.SizeSquared() < 1e-8 ? FVector() : Along / Along.Size();
                    const float Side = RandomRoadsFractionHalf();
                    const float Width = Data.LaneProfiles[Lane.LaneProfileIdx].Width;
                    // D was measured along the segment but is walked from the lane's first point.
                    // (U.Y, -U.X) is U turned a quarter on the ground, so with a width of 300 the
                    // place moves up to 150 to either side.
                    Sample = Q + U * double(D) + FVector(U.Y, -U.X, 0.0) * double(Side * Width);
                }
                else
                {
                    const FVector Dir = Length > 0.0f ? (B - A) / double(Length) : FVector();
                    Sample = A + Dir * double(D);
                }
                // The test is made on the final place, after the sideways shift. The rotation
                // follows the segment from start to end, whichever lane was drawn.
                if (Keep(Sample))
                    Out.push_back(FOstraRoadsQueryResult{Sample, RoadsRotationAsVector(RoadsRotationOf(B - A))});
                const float NextWalked = Walked + Step;
                // In float a small step can vanish in a large sum: 16777216 + 1 stays 16777216.
                // Target would then never leave the segment, and this loop would not end.
                if (NextWalked == Walked)
                {
                    bStuck = true;
                    break;
                }
                Walked = NextWalked;
                // The wide range lets later places come closer together or further apart; the
                // first place uses 0.25 to 0.75 in either mode.
                Target = Walked + (bWideLaterSpacing ? RandomRoadsFraction5To95() : RandomRoadsFraction25To75()) * Step;
            }
            Head += Length;
        }
    }
}

// Takes segments with both ends in the zone and keeps every place on them, so the sideways shift
// can carry one slightly over the zone's border. The unnamed float has no effect.
bool UOstraRoadsSubsystemImpl::GetRandomRoadLocation2(int32 Count, float, const FTransform& Zone, const FVector& ZoneExtent,
                                                      std::vector<FOstraRoadsQueryResult>& Out) const
{
    if (Count <= 0)
        return false;
    SampleAlongSegments(
        Count, false,
        [&](const FVector& A, const FVector& B) { return InRoadsZone(A, &Zone, &ZoneExtent) && InRoadsZone(B, &Zone, &ZoneExtent); },
        [](const FVector&) { return true; }, Out);
    return false;
}

// One end inside is enough to take a segment, and its full length counts towards the spacing.
// Places that fall outside are then dropped, so fewer than Count can come out.
bool UOstraRoadsSubsystemImpl::GetRandomRoadLocation3(int32 Count, float, const FTransform& Zone, const FVector& ZoneExtent, const std::vector<FTransform>& Boxes,
                                                      const std::vector<FVector>& BoxExtents, std::vector<FOstraRoadsQueryResult>& Out) const
{
    if (Count <= 0)
        return false;
    auto Inside = [&](const FVector& P) { return InRoadsBoxes(P, Zone, ZoneExtent, Boxes, BoxExtents); };
    SampleAlongSegments(Count, false, [&](const FVector& A, const FVector& B) { return Inside(A) || Inside(B); }, Inside, Out);
    return false;
}

// Works like GetRandomRoadLocation3, but with the query's optional circle and boxes as the area
// and with the wider spacing after the first place.
bool UOstraRoadsSubsystemImpl::GetRandomRoadLocation4(const FOstraRoadsAreaQuery& Query, std::vector<FOstraRoadsQueryResult>& Out) const
{
    if (Query.Count <= 0)
        return false;
    auto Inside = [&](const FVector& P) { return InRoadsArea(P, Query); };
    SampleAlongSegments(Query.Count, true, [&](const FVector& A, const FVector& B) { return Inside(A) || Inside(B); }, Inside, Out);
    return false;
}

// Lists the segments that have at least one end inside the zone and all boxes. Here the second
// vector of a result is the segment's end, not a rotation.
bool UOstraRoadsSubsystemImpl::GetRoadSegments(float, const FTransform& Zone, const FVector& ZoneExtent, const std::vector<FTransform>& Boxes,
                                               const std::vector<FVector>& BoxExtents, std::vector<FOstraRoadsQueryResult>& Out) const
{
    for (const FGraphSlot& Slot : Graphs)
    {
        if (!Slot.Graph)
            continue;
        const FOstraRoadsGraphData& Data = Slot.Graph->Data;
        for (const FOstraRoadsSegmentData& Segment : Data.Segments)
        {
            const FVector& A = Data.Nodes[Segment.StartNodeIdx];
            const FVector& B = Data.Nodes[Segment.EndNodeIdx];
            if (InRoadsBoxes(A, Zone, ZoneExtent, Boxes, BoxExtents) || InRoadsBoxes(B, Zone, ZoneExtent, Boxes, BoxExtents))
                Out.push_back(FOstraRoadsQueryResult{A, B});
        }
    }
    return false;
}

// Searches only the graph that GetGraphData returns, not every slot. OutLocation is the zero
// vector whenever the result is false.
bool UOstraRoadsSubsystemImpl::FindNearestPointOnSegments(const FVector& Location, FVector& OutLocation) const
{
    OutLocation = FVector();
    const FOstraRoadsGraphData* Data = GetGraphData();
    FOstraRoadsNearestPoint Nearest;
    if (!Data || !OstraRoads::AreWithinWorld("UOstraRoadsSubsystemImpl::FindNearestPointOnSegments", {{"the location", Location}}) ||
        !OstraRoads::FindNearestPointOnSegments(*Data, Location, Nearest))
        return false;
    OutLocation = Nearest.Location;
    return true;
}

// Runs a synchronous path search on the world's default navigation data. OutPath is changed only
// on success, so after a failure it still holds what the caller had in it.
bool UOstraRoadsSubsystemImpl::GeneratePath(const UObject* WorldContext, const FVector& Start, const FVector& End, std::shared_ptr<FNavigationPath>& OutPath)
{
    UNavigationSystemV1* Navigation = WorldContext ? UNavigationSystemV1::GetCurrent(WorldContext->GetWorld()) : nullptr;
    ANavigationData* NavData = Navigation ? Navigation->GetDefaultNavDataInstance() : nullptr;
    if (!NavData || !OstraRoads::AreWithinWorld("UOstraRoadsSubsystemImpl::GeneratePath", {{"the start", Start}, {"the end", End}}))
        return false;
    FPathFindingQuery Query;
    // FillRoadOptionsFromQuerier recognises the service by this pointer and switches on road
    // paths; with another querier the options would come from elsewhere or not be filled.
    Query.Querier = this;
    Query.NavData = NavData;
    Query.StartLocation = Start;
    Query.EndLocation = End;
    Query.bRequireNavigableEndLocation = true;
    FPathFindingResult Result = Navigation->FindPathSync(FNavAgentProperties(), Query, EPathFindingMode::Regular);
    if (!Result.IsSuccessful() || !Result.Path)
        return false;
    OutPath = Result.Path;
    return true;
}
