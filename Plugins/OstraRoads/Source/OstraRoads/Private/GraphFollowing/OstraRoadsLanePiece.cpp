/*
 * Builds short lane polylines from a road path and answers projection and look-ahead questions on
 * them. BuildLanePiece treats the two ends of a stretch in two passes: FLaneEndView gathers the
 * flags around the end, ChooseSegment or a distance test picks the road segment and its direction,
 * MakeLaneEndPoint puts the point on the lane, and MakeCrossingCurve may add two points that lead
 * over a crossing. The projection functions that take a path build a new piece for each call, so
 * nothing is kept between calls. A segment or crossing of -1 stands for "none" throughout and has
 * to be tested before it is used as an index.
 */
#include "GraphFollowing/OstraRoadsLanePiece.h"

#include "GraphFollowing/OstraRoadsFollowState.h"
#include "OstraRoadsGraphData.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A path-end point this close to the path's first or last point keeps its own place.
constexpr double LanePathEndKeepDistance = 50.0;

// True only when every bit of Bits is set. The rules below depend on this for pairs such as
// VirtualNode | InLanes, where a plain mask test would accept a point that has just one of the
// two.
bool HasPointFlags(uint8 Flags, uint8 Bits) { return (Flags & Bits) == Bits; }

// The projection parameter is clamped, so the result stays between A and B. With A at 0, B at 10
// and P at 14 along the same axis it is 140 / 100 = 1.4, clamped to 1, which gives B.
FVector ClosestOnLaneSubSegment(const FVector& P, const FVector& A, const FVector& B)
{
    const FVector AB = B - A;
    const double L2 = AB.SizeSquared();
    // A sub-segment of zero length has no direction; returning A here keeps the division below
    // from dividing by zero.
    if (L2 <= 0.0)
        return A;
    return A + AB * std::clamp((P - A).Dot(AB) / L2, 0.0, 1.0);
}

// The chosen segment of one end and whether the piece runs from the segment's end node to its start node.
struct FLaneEndSegment
{
    // -1 when no rule applied or the lookup found nothing.
    int32 Segment = -1;
    bool bReversed = false;
};

// One end of the piece as the rules read it: the flags, crossings and locations of the end's point and its two
// neighbours on the path.
struct FLaneEndView
{
    // Both are held by reference, so a view may not outlive the graph data or the path view it was
    // made from.
    const FOstraRoadsGraphData& Data;
    const FOstraRoadsPathView& Path;
    int32 V;
    // At the first or last path point one neighbour does not exist. GetFlags then yields 0 and
    // GetCrossing -1, so the rules see a neighbour without properties and need no bounds checks of
    // their own.
    uint8 Prev, Cur, Next;
    int32 PrevCrossing, CurCrossing, NextCrossing;

    FLaneEndView(const FOstraRoadsGraphData& InData, const FOstraRoadsPathView& InPath, int32 InV)
        : Data(InData), Path(InPath), V(InV), Prev(InPath.GetFlags(InV - 1)), Cur(InPath.GetFlags(InV)), Next(InPath.GetFlags(InV + 1)),
          PrevCrossing(InPath.GetCrossing(InV - 1)), CurCrossing(InPath.GetCrossing(InV)), NextCrossing(InPath.GetCrossing(InV + 1))
    {
    }
    static bool OnCrossing(uint8 Flags, int32 Crossing) { return (Flags & EOstraRoadsPointFlags::WayPoint) != 0 && Crossing != -1; }
    bool PrevOnCrossing() const { return OnCrossing(Prev, PrevCrossing); }
    bool CurOnCrossing() const { return OnCrossing(Cur, CurCrossing); }
    bool NextOnCrossing() const { return OnCrossing(Next, NextCrossing); }

    FVector NodeOf(int32 Segment, bool bEnd) const
    {
        const FOstraRoadsSegmentData& Seg = Data.Segments[size_t(Segment)];
        return Data.Nodes[bEnd ? Seg.EndNodeIdx : Seg.StartNodeIdx];
    }
    // Crossings and nodes share one numbering, which is why a crossing index can be compared
    // directly with a segment's node index.
    bool IsStartNode(int32 Segment, int32 Crossing) const { return Segment >= 0 && uint32(Crossing) == Data.Segments[size_t(Segment)].StartNodeIdx; }
    bool IsEndNode(int32 Segment, int32 Crossing) const { return Segment >= 0 && uint32(Crossing) == Data.Segments[size_t(Segment)].EndNodeIdx; }
    // Point I farther than point J from the segment's start (or end) node.
    bool Farther(int32 Segment, bool bEndNode, int32 I, int32 J) const
    {
        // With no segment there is no node to measure from; false leads to "not reversed".
        if (Segment < 0)
            return false;
        const FVector Node = NodeOf(Segment, bEndNode);
        return FVector::DistSquared(Path.GetLocation(I), Node) > FVector::DistSquared(Path.GetLocation(J), Node);
    }
    // A lookup that found nothing also drops the direction. UnlessNode would otherwise report such
    // an end as reversed, because -1 never matches a node.
    FLaneEndSegment Make(int32 Segment, bool bReversed) const { return {Segment < int32(Data.Segments.size()) ? Segment : -1, Segment >= 0 && bReversed}; }

    // The segment of one end and its direction. The two ends' rules mirror each other: at the start (pass 0) the
    // piece goes on to V + 1 and came from V - 1, and the start node is the near one; at the end (pass 1) it came
    // from V - 1 and goes on to V + 1, and the end node is the near one.
    FLaneEndSegment ChooseSegment(int32 Pass) const
    {
        using namespace EOstraRoadsPointFlags;
        const bool bStart = Pass == 0;
        // For a piece from point 3 to point 4, pass 0 has V = 3 and Ahead = 4, pass 1 has V = 4
        // and Ahead = 3. Ahead is thus the piece's other end in both passes, and Behind (2 or 5)
        // is the point beyond it.
        const int32 Ahead = bStart ? V + 1 : V - 1;
        const int32 Behind = bStart ? V - 1 : V + 1;
        const uint8 AheadFlags = bStart ? Next : Prev;
        const uint8 BehindFlags = bStart ? Prev : Next;
        const bool bAheadOnCrossing = bStart ? NextOnCrossing() : PrevOnCrossing();
        const bool bBehindOnCrossing = bStart ? PrevOnCrossing() : NextOnCrossing();
        const int32 AheadCrossing = bStart ? NextCrossing : PrevCrossing;
        const int32 BehindCrossing = bStart ? PrevCrossing : NextCrossing;
        // The segment from the earlier of two path points to the later.
        const auto Between = [&](int32 X, int32 Y) { return OstraRoads::FindPieceSegment(Data, Path, std::min(X, Y), std::max(X, Y)); };
        // Reversed unless the crossing is the segment's node on this side (near) or the other (far).
        const auto UnlessNode = [&](int32 Segment, int32 Crossing, bool bNear) {
            // The near node is the start node in pass 0 and the end node in pass 1. On a segment
            // from node 7 to node 9, a piece ending at crossing 9 matches the end node and runs
            // forward; one ending at crossing 7 does not match and is reversed.
            return Make(Segment, !(bNear == bStart ? IsStartNode(Segment, Crossing) : IsEndNode(Segment, Crossing)));
        };
        // Reversed when V is farther than point J from the segment's near (or far) node.
        const auto WhenFarther = [&](int32 Segment, bool bNear, int32 J) { return Make(Segment, Farther(Segment, bNear != bStart, V, J)); };

        // The rules are tried from here down and the first match wins, so their order is part of
        // the result. Two crossings come first because they name the segment and its direction
        // without measuring distances.
        if (CurOnCrossing() && bAheadOnCrossing)
            return UnlessNode(Between(V, Ahead), CurCrossing, true);
        if (CurOnCrossing() && HasPointFlags(AheadFlags, VirtualNode | InLanes) && (BehindFlags & (InLanes | VirtualNode)) != 0)
            return UnlessNode(Between(V, Ahead), CurCrossing, true);
        const bool bProjectedNode = HasPointFlags(Cur, VirtualNode | OnRoad);
        // V lies on the road between nodes and the crossing is on the outer side of it, so that
        // crossing stands in for the near node.
        if (bProjectedNode && (AheadFlags & VirtualNode) && bBehindOnCrossing)
            return UnlessNode(Between(V, Ahead), BehindCrossing, true);
        // Here the crossing is the piece's other end, so a forward piece must find it at the far
        // node of the segment.
        if (bProjectedNode && bAheadOnCrossing)
            return UnlessNode(Between(V, Ahead), AheadCrossing, false);
        // No crossing is at hand, so distances decide. With the start node at 0, V at 80 and the
        // point ahead at 30, V is farther from the start node, so the piece runs back towards it
        // and is reversed.
        if (bProjectedNode && HasPointFlags(AheadFlags, VirtualNode | OnRoad))
            return WhenFarther(Between(V, Ahead), true, Ahead);
        // Same idea, measured against the outer neighbour and the far node. In pass 0 with the end
        // node at 100, the previous point at 80 and V at 30, V is 70 away against 20, so travel
        // leads away from the end node and is reversed.
        if (bProjectedNode && (AheadFlags & VirtualNode) && HasPointFlags(BehindFlags, VirtualNode | OnRoad))
            return WhenFarther(Between(V, Ahead), false, Behind);
        const bool bProjectedIn = HasPointFlags(Cur, VirtualNode | InLanes);
        if (bProjectedIn && HasPointFlags(AheadFlags, VirtualNode | InLanes))
            return WhenFarther(Between(V, Ahead), true, Ahead);
        // The point ahead is not in the lanes, so the segment is looked up from V and the outer
        // neighbour instead, both of which are.
        if (bProjectedIn && HasPointFlags(BehindFlags, VirtualNode | InLanes) && (AheadFlags & VirtualNode) && !(AheadFlags & InLanes))
            return WhenFarther(Between(V, Behind), false, Behind);
        // No rule fits. BuildLanePiece then leaves this end at the path point's own location.
        return {};
    }
};

// The side of travel: lane 0 is the rightmost lane in the direction of travel, and the graph lays lane i of n at
// (i - (n - 1) / 2) x width to the left of the segment's direction.
FVector LaneLeftOfSegment(const FVector& Dir) { return FVector(-Dir.Y, Dir.X, 0.0); }

struct FLaneEndPoint
{
    FVector Location;
    // Speaks for Location only. The lane, width and point indices may be filled in while this is
    // still false, namely for an end that is neither on a crossing nor a VirtualNode.
    bool bMade = false;
    int32 LanePoint = -1;
    int32 WaitPoint = -1;
    float Width = 0.0f;
    int32 Lane = -1; // global lane index
};

// Chosen.Segment must be a valid index; BuildLanePiece checks that before calling. An end without
// a usable lane comes back with bMade false and the caller supplies the location.
FLaneEndPoint MakeLaneEndPoint(const FLaneEndView& End, const FLaneEndSegment& Chosen, int32 Pass, uint8 LaneSide, const FOstraRoadsLaneBuildOptions& Options)
{
    FLaneEndPoint Out;
    const FOstraRoadsGraphData& Data = End.Data;
    const FOstraRoadsSegmentData& Seg = Data.Segments[size_t(Chosen.Segment)];
    const int32 LanesNum = Seg.LanesNum;
    // LaneSide counts from the right of travel, the stored lanes from the right of the segment's
    // direction, so a reversed piece mirrors the index. With two lanes, side 0 is lane 0 going
    // forward and 2 - 0 - 1 = lane 1 going back.
    const int32 LaneIndex = Chosen.bReversed ? LanesNum - int32(LaneSide) - 1 : int32(LaneSide);
    // Index 0 of the per-lane pairs belongs to the segment's start and 1 to its end. A reversed
    // piece therefore starts at 1 and finishes at 0.
    const int32 LaneEnd = (Pass == 1) != Chosen.bReversed ? 1 : 0;
    // A side the segment does not have lands outside the range: side 2 on a two-lane road gives
    // lane 2 forward and -1 reversed.
    if (!(End.Cur & EOstraRoadsPointFlags::InLanes) || LanesNum == 0 || LaneIndex < 0 || LaneIndex >= LanesNum)
        return Out;
    const uint32 LaneIdx = Seg.LanesStartIdx + uint32(LaneIndex);
    if (LaneIdx >= Data.Lanes.size())
        return Out;
    const FOstraRoadsLaneData& Lane = Data.Lanes[LaneIdx];
    const FVector& Left = Data.LanePoints[Lane.LeftBoundaryIndices[LaneEnd]];
    const FVector& Right = Data.LanePoints[Lane.RightBoundaryIndices[LaneEnd]];
    // Maps an offset of -0.5 to 0.5 onto the fraction 0 to 1 across the lane, with 0 in the
    // middle. An offset of 0.25 gives 0.75, three quarters of the way to the right boundary of
    // travel.
    const double D = double(Options.SideOffset) + 0.5;
    Out.Lane = int32(LaneIdx);
    Out.Width = float(FVector::Dist(Left, Right));
    Out.LanePoint = int32(Lane.LaneIndices[LaneEnd]);
    Out.WaitPoint = int32(Lane.WaitPointIndices[LaneEnd]);
    if (End.CurOnCrossing())
    {
        Out.Location = Data.LanePoints[Lane.LaneIndices[LaneEnd]];
        // The boundaries are named for the segment's direction. Swapping them when reversed keeps
        // a positive offset on the right of travel.
        if (Options.bSideOffset)
            Out.Location = Chosen.bReversed ? Right + (Left - Right) * D : Left + (Right - Left) * D;
        Out.bMade = true;
    }
    else if (End.Cur & EOstraRoadsPointFlags::VirtualNode)
    {
        const FVector& A = Data.Nodes[Seg.StartNodeIdx];
        const FVector& B = Data.Nodes[Seg.EndNodeIdx];
        // A projected point has no stored lane point. Its path location is put on the line between
        // the two nodes and then moved sideways by whole lane widths.
        const FVector Projection = ClosestOnLaneSubSegment(End.Path.GetLocation(End.V), A, B);
        // Nodes that practically coincide give a zero direction, so the sideways shift vanishes
        // and the point stays on the projection.
        const FVector Dir = (B - A).SizeSquared() < 1e-8 ? FVector() : (B - A).GetSafeNormal();
        // Lanes are spread evenly about the centre line: with two lanes the shifts are -0.5 and
        // 0.5 widths, with three they are -1, 0 and 1.
        double S = double(LaneIndex) - double(LanesNum - 1) * 0.5;
        // A positive offset lies to the right of travel: to the right of the segment's direction (negative left)
        // going forward, to its left going back.
        if (Options.bSideOffset)
            S += Chosen.bReversed ? double(Options.SideOffset) : -double(Options.SideOffset);
        // Without a lane profile the width is 0 and the point falls on the centre line.
        const float Width = Lane.LaneProfileIdx < Data.LaneProfiles.size() ? Data.LaneProfiles[Lane.LaneProfileIdx].Width : 0.0f;
        Out.Location = Projection + LaneLeftOfSegment(Dir) * (S * double(Width));
        Out.Location.Z = Projection.Z;
        Out.bMade = true;
    }
    return Out;
}

// The curve through the crossing at the piece's end onto the next segment: its control point and target point.
bool MakeCrossingCurve(const FOstraRoadsGraphData& Data, const FLaneEndSegment& Chosen, const FLaneEndPoint& EndPoint, int32 NextSegment,
                       const FOstraRoadsLaneBuildOptions& Options, FVector& OutControl, FVector& OutTarget)
{
    const FOstraRoadsSegmentData& Seg = Data.Segments[size_t(Chosen.Segment)];
    const FOstraRoadsSegmentData& Next = Data.Segments[size_t(NextSegment)];
    // The node at which the piece ends, which is the segment's start node when it is travelled
    // backwards.
    const uint32 CrossingNode = Chosen.bReversed ? Seg.StartNodeIdx : Seg.EndNodeIdx;
    const bool bNextStartsHere = Next.StartNodeIdx == CrossingNode;
    const int32 CurrentIndex = EndPoint.Lane - int32(Seg.LanesStartIdx);
    // Keeps the same side of travel on the next segment. The index carries over if both segments
    // are travelled in the same sense and is mirrored if not: lane 0 becomes 2 - 0 - 1 = 1 on a
    // two-lane segment travelled backwards. With differing lane counts it can fall outside the
    // next segment, hence the range test further down.
    const int32 NextIndex = (!bNextStartsHere) == Chosen.bReversed ? CurrentIndex : int32(Next.LanesNum) - CurrentIndex - 1;
    // A lane's end at the crossing: the graph's link flags name the owning lane's end, so the target lane's end
    // is taken from where its segment meets the crossing.
    const int32 NextEnd = bNextStartsHere ? 0 : 1;

    int32 CurveIdx = -1;
    const FOstraRoadsLaneData& Lane = Data.Lanes[size_t(EndPoint.Lane)];
    // The links of the piece's own lane are searched first; the first one that leads to the next
    // segment settles both curve and target.
    for (uint32 L = Lane.LaneLinksStartIdx; Lane.LaneLinksStartIdx != OstraRoads::IndexNone && L < Lane.LaneLinksStartIdx + Lane.LaneLinksNum; ++L)
    {
        const FOstraRoadsLaneLinkData& Link = Data.LaneLinks[L];
        if (Link.TargetLaneIdx < Data.Lanes.size() && Data.Lanes[Link.TargetLaneIdx].SegmentIdx == uint32(NextSegment))
        {
            CurveIdx = int32(Link.CurvePointIdx);
            OutTarget = Data.LanePoints[Data.Lanes[Link.TargetLaneIdx].LaneIndices[NextEnd]];
            break;
        }
    }
    // A link may be stored only on the other side, so the next segment's lanes are searched for
    // one that leads back here. The CurveIdx test in the loop condition skips this when the first
    // search succeeded and ends the outer loop once the inner one has.
    for (uint32 M = Next.LanesStartIdx; CurveIdx < 0 && M < Next.LanesStartIdx + Next.LanesNum; ++M)
    {
        const FOstraRoadsLaneData& NextLane = Data.Lanes[M];
        for (uint32 L = NextLane.LaneLinksStartIdx; NextLane.LaneLinksStartIdx != OstraRoads::IndexNone && L < NextLane.LaneLinksStartIdx + NextLane.LaneLinksNum; ++L)
        {
            const FOstraRoadsLaneLinkData& Link = Data.LaneLinks[L];
            if (Link.TargetLaneIdx < Data.Lanes.size() && Data.Lanes[Link.TargetLaneIdx].SegmentIdx == uint32(Chosen.Segment))
            {
                CurveIdx = int32(Link.CurvePointIdx);
                OutTarget = Data.LanePoints[NextLane.LaneIndices[NextEnd]];
                break;
            }
        }
    }
    // On false the out parameters carry no meaning, as OutTarget may already have been written by
    // a link whose curve index is unusable.
    if (CurveIdx < 0 || size_t(CurveIdx) >= Data.CurvePoints.size())
        return false;
    OutControl = Data.CurvePoints[size_t(CurveIdx)];
    if (Options.bSideOffset && NextIndex >= 0 && NextIndex < int32(Next.LanesNum))
    {
        const FOstraRoadsLaneData& NextLane = Data.Lanes[Next.LanesStartIdx + uint32(NextIndex)];
        // The boundary on the left of travel along the next lane; moving away from it by 2 x SideOffset reaches
        // the right boundary at 0.5.
        const auto& Boundary = bNextStartsHere ? NextLane.LeftBoundaryIndices : NextLane.RightBoundaryIndices;
        const FVector& B0 = Data.LanePoints[Boundary[0]];
        const FVector& B1 = Data.LanePoints[Boundary[1]];
        // Of the boundary's two ends, the one nearer to the piece's end point is the one at the
        // crossing.
        const FVector& Bound = FVector::DistSquared(B0, EndPoint.Location) <= FVector::DistSquared(B1, EndPoint.Location) ? B0 : B1;
        const double Factor = 2.0 * double(Options.SideOffset);
        OutTarget = OutTarget + (OutTarget - Bound) * Factor;
        // Taken after the target has moved, so the control point is shifted at right angles to the
        // line towards the final target.
        const FVector Dir = (OutTarget - OutControl).GetSafeNormal();
        const FVector RightOfTravel = Dir.Cross(FVector::UpVector()).GetSafeNormal();
        // Half the width times twice the offset is width x SideOffset: 300 wide at 0.25 moves the
        // control point by 75.
        OutControl = OutControl + RightOfTravel * (double(EndPoint.Width) * 0.5 * Factor);
    }
    return true;
}
} // namespace

FOstraRoadsPathView::FOstraRoadsPathView(const FOstraRoadsNavigationPath& Path) : Points(Path.PathPoints), Infos(Path.RoadPointInfos) {}

uint8 FOstraRoadsPathView::GetFlags(int32 Index) const
{
    // Answers 0 for an index outside the path, which FLaneEndView relies on for its neighbours.
    return Index >= 0 && size_t(Index) < Infos.size() ? Infos[size_t(Index)].PointFlags : uint8(0);
}

// NodeRef is read as a crossing index only on points flagged WayPoint; on other points the result
// is -1.
int32 FOstraRoadsPathView::GetCrossing(int32 Index) const
{
    if (!IsValidIndex(Index) || !(GetFlags(Index) & EOstraRoadsPointFlags::WayPoint))
        return -1;
    const uint32 WayPointIndex = uint32(Points[size_t(Index)].NodeRef);
    return WayPointIndex == OstraRoads::IndexNone ? -1 : int32(WayPointIndex);
}

// The zero vector stands for a point that does not exist. BuildLanePiece tests for it before it
// compares distances to a neighbour.
FVector FOstraRoadsPathView::GetLocation(int32 Index) const
{
    return IsValidIndex(Index) ? Points[size_t(Index)].Location : FVector();
}

// Needed before a piece is built into again, because BuildLanePiece appends its points to those
// already there.
void FOstraRoadsLanePiece::Reset()
{
    StartCrossing = EndCrossing = CrossingAfterEnd = CrossingBeforeStart = -1;
    Segment = -1;
    StartLanePoint = EndLanePoint = StartWaitPoint = EndWaitPoint = -1;
    StartWidth = EndWidth = 0.0f;
    Points.Reset();
}

int32 OstraRoads::FindPieceSegment(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, int32 X, int32 Y)
{
    if (!Path.IsUsable())
        return -1;
    const int32 CrossX = Path.GetCrossing(X);
    const int32 CrossY = Path.GetCrossing(Y);
    const int32 NodeCount = int32(Data.Nodes.size());
    // Two different crossings decide the lookup alone. If no connection of X leads to Y the answer
    // is -1, and the segments noted on the points are not consulted.
    if (CrossX != -1 && CrossY != -1 && CrossX != CrossY && CrossX < NodeCount && CrossY < NodeCount)
    {
        if (size_t(CrossX) >= Data.Crossings.size())
            return -1;
        const FOstraRoadsCrossingData& Crossing = Data.Crossings[size_t(CrossX)];
        for (uint32 C = 0; Crossing.CrossingConnectionsStartIdx != IndexNone && C < Crossing.CrossingConnectionsNum; ++C)
        {
            const uint32 Segment = Data.CrossingConnections[Crossing.CrossingConnectionsStartIdx + C].SegmentIdx;
            // Y may be at either end of the segment, so the same road is found in both directions
            // of travel. The first matching connection wins.
            if (Segment < Data.Segments.size() &&
                (Data.Segments[Segment].StartNodeIdx == uint32(CrossY) || Data.Segments[Segment].EndNodeIdx == uint32(CrossY)))
                return int32(Segment);
        }
        return -1;
    }
    // Indexes Path.Infos directly, so the index must have been checked first, as both uses below
    // do.
    const auto SegmentOf = [&](int32 I) {
        const int32 Segment = Path.Infos[size_t(I)].SegmentIndex;
        return Segment >= 0 && Segment < int32(Data.Segments.size()) ? Segment : -1;
    };
    // X takes precedence if both points are projected into lanes; swapping the two tests would
    // change the segment at places where the path passes from one to the next.
    if (Path.IsValidIndex(X) && HasPointFlags(Path.GetFlags(X), EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::InLanes))
        return SegmentOf(X);
    if (Path.IsValidIndex(Y) && HasPointFlags(Path.GetFlags(Y), EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::InLanes))
        return SegmentOf(Y);
    return -1;
}

// Appends to OutPiece: start point, end point and, if there is a curve, its control and target
// points. An end without a segment or lane does not make it fail; that end falls back to a node or
// to the path point itself.
bool OstraRoads::BuildLanePiece(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, int32 A, int32 B, uint8 LaneSide,
                                const FOstraRoadsLaneBuildOptions& Options, FOstraRoadsLanePiece& OutPiece)
{
    if (!Path.IsUsable() || !Path.IsValidIndex(A) || !Path.IsValidIndex(B))
        return false;
    const int32 Last = Path.Num() - 1;
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        const int32 V = Pass == 0 ? A : B;
        const FLaneEndView End(Data, Path, V);
        const FVector Location = Path.GetLocation(V);

        FLaneEndSegment Chosen;
        bool bSearchLane = true;
        // Both passes make this test, so on a first piece whose end lies within the keep distance,
        // say 40 from the path's start, both ends keep their place.
        const bool bNearFirst = A == 0 && FVector::Dist(Location, Path.GetLocation(0)) <= LanePathEndKeepDistance;
        const bool bNearLast = B == Last && FVector::Dist(Location, Path.GetLocation(Last)) <= LanePathEndKeepDistance;
        if (bNearFirst || bNearLast)
        {
            bSearchLane = false;
            if (Options.bSideOffset)
            {
                // A side offset has to be applied at the path's ends too, so the lane is looked up
                // after all.
                bSearchLane = true;
                // V + 1 can lie past the last point. FindPieceSegment then goes by its first index
                // alone.
                Chosen.Segment = bNearFirst ? FindPieceSegment(Data, Path, 0, V + 1) : FindPieceSegment(Data, Path, B, V + 1);
                if (Chosen.Segment >= 0)
                {
                    const FVector StartNode = End.NodeOf(Chosen.Segment, false);
                    const FVector EndNode = End.NodeOf(Chosen.Segment, true);
                    const FVector Prev = Path.GetLocation(V - 1);
                    const FVector Next = Path.GetLocation(V + 1);
                    // Coming from near the end node, or going on to near the start node, means
                    // reversed. On a segment from 0 to 100 a previous point at 90 is 10 from the
                    // end node and 90 from the start, so the piece runs back.
                    Chosen.bReversed = (!Prev.IsZero() && FVector::DistSquared(Prev, EndNode) < FVector::DistSquared(Prev, StartNode)) ||
                                       (!Next.IsZero() && FVector::DistSquared(Next, EndNode) > FVector::DistSquared(Next, StartNode));
                }
            }
        }
        else
        {
            Chosen = End.ChooseSegment(Pass);
        }

        int32 NextSegment = -1;
        // The segment after this piece matters only at its end, and only if the path is in lanes
        // on both sides of V.
        if (Pass == 1 && (End.Prev & EOstraRoadsPointFlags::InLanes) && (End.Next & EOstraRoadsPointFlags::InLanes))
            NextSegment = FindPieceSegment(Data, Path, V, V + 1);

        FLaneEndPoint Point;
        bool bCurve = false;
        FVector Control, Target;
        if (bSearchLane && Chosen.Segment >= 0 && (End.Cur & EOstraRoadsPointFlags::InLanes))
        {
            Point = MakeLaneEndPoint(End, Chosen, Pass, LaneSide, Options);
            if (!Point.bMade)
            {
                // Same choice of end as in MakeLaneEndPoint, so the fallback node is the one the
                // lane point would have been next to.
                const int32 LaneEnd = (Pass == 1) != Chosen.bReversed ? 1 : 0;
                Point.Location = End.NodeOf(Chosen.Segment, LaneEnd == 1);
            }
            if (Pass == 1 && End.CurOnCrossing() && Point.Lane >= 0 && NextSegment >= 0)
                bCurve = MakeCrossingCurve(Data, Chosen, Point, NextSegment, Options, Control, Target);
        }
        else
        {
            Point.Location = Location;
        }

        // The end's segment overrides the start's; if the end found none, the start's stays.
        if (Chosen.Segment >= 0)
            OutPiece.Segment = Chosen.Segment;
        if (Pass == 0)
        {
            OutPiece.StartCrossing = End.CurCrossing;
            OutPiece.CrossingBeforeStart = End.PrevCrossing;
            OutPiece.StartLanePoint = Point.LanePoint;
            OutPiece.StartWaitPoint = Point.WaitPoint;
            OutPiece.StartWidth = Point.Width;
        }
        else
        {
            OutPiece.EndCrossing = End.CurCrossing;
            OutPiece.CrossingAfterEnd = End.NextCrossing;
            OutPiece.EndLanePoint = Point.LanePoint;
            OutPiece.EndWaitPoint = Point.WaitPoint;
            OutPiece.EndWidth = Point.Width;
        }
        // Follows from the point's flags and not from the location found, so an end that fell back
        // to a node still carries its kind.
        const EOstraRoadsLanePointKind Kind = End.CurOnCrossing() ? EOstraRoadsLanePointKind::LanePoint
                                              : (End.Cur & EOstraRoadsPointFlags::VirtualNode) ? EOstraRoadsLanePointKind::Projected
                                                                        : EOstraRoadsLanePointKind::PathPoint;
        OutPiece.Points.Add({Point.Location, Kind, Chosen.bReversed, Chosen.bReversed});
        if (bCurve)
        {
            OutPiece.Points.Add({Control, EOstraRoadsLanePointKind::CurvePoint, false, false});
            OutPiece.Points.Add({Target, EOstraRoadsLanePointKind::CurvePoint, false, false});
        }
    }
    return true;
}

// With fewer than two points it returns false, hands Location back as OutPoint and leaves
// OutSubSegment as it was, so callers set that beforehand.
bool OstraRoads::ProjectOntoPolyline(std::span<const FOstraRoadsLanePiecePoint> Polyline, const FVector& Location, FVector& OutPoint, int32& OutSubSegment)
{
    if (Polyline.size() < 2)
    {
        OutPoint = Location;
        return false;
    }
    double Best = std::numeric_limits<double>::infinity();
    for (size_t I = 0; I + 1 < Polyline.size(); ++I)
    {
        const FVector Candidate = ClosestOnLaneSubSegment(Location, Polyline[I].Location, Polyline[I + 1].Location);
        const double D = FVector::DistSquared(Candidate, Location);
        // Strictly less, so a location equally near to two sub-segments, as at their common
        // corner, belongs to the earlier one.
        if (D < Best)
        {
            Best = D;
            OutPoint = Candidate;
            OutSubSegment = int32(I);
        }
    }
    return true;
}

// Leaves OutIndex untouched if no sub-segment passes through Location; the value the caller put
// there is the fallback.
void OstraRoads::FindPolylineSubSegment(std::span<const FOstraRoadsLanePiecePoint> Polyline, const FVector& Location, int32& OutIndex)
{
    for (size_t I = 0; I + 1 < Polyline.size(); ++I)
    {
        const FVector& A = Polyline[I].Location;
        const FVector AB = Polyline[I + 1].Location - A;
        const double L2 = AB.SizeSquared();
        if (L2 <= 0.0)
            continue;
        const double T = (Location - A).Dot(AB) / L2;
        // T is not clamped, so one percent of the length is allowed beyond either end: -2 to 202
        // on a sub-segment of 200. Sideways the limit is 0.01, the root of 1e-4.
        if (T >= -0.01 && T <= 1.01 && FVector::DistSquared(Location, A + AB * T) <= 1e-4)
        {
            OutIndex = int32(I);
            return;
        }
    }
}

bool OstraRoads::ProjectOntoLanePiece(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, const FVector& Location, int32 A, int32 B,
                                      FVector& OutLocation)
{
    FOstraRoadsLanePiece Piece;
    // Uses lane side 1 without a side offset, whatever lane the agent itself runs on.
    if (!BuildLanePiece(Data, Path, A, B, 1, {}, Piece))
        return false;
    int32 SubSegment = 0;
    return ProjectOntoPolyline(Piece.Points, Location, OutLocation, SubSegment);
}

// Projects Location onto the piece from A to B and walks Distance onwards from there. OutProjected
// is set as soon as the projection succeeds, even if the path then proves too short.
bool OstraRoads::FindPointAheadOnLane(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, int32 A, int32 B, uint8 LaneSide,
                                      const FVector& Location, float Distance, FVector& OutPointAhead, FVector& OutProjected)
{
    FOstraRoadsLanePiece Piece;
    if (!BuildLanePiece(Data, Path, A, B, LaneSide, {}, Piece))
        return false;
    int32 SubSegment = 0;
    if (!ProjectOntoPolyline(Piece.Points, Location, OutProjected, SubSegment))
        return false;
    const FVector SubEnd = Piece.Points[SubSegment + 1].Location;
    const FVector SubDir = (SubEnd - Piece.Points[SubSegment].Location).GetSafeNormal();
    if (double(Distance) <= FVector::Dist(OutProjected, SubEnd))
    {
        OutPointAhead = OutProjected + SubDir * double(Distance);
        return true;
    }
    // E is the distance still to go and S the part of the current sub-segment already behind. At
    // 70 on a sub-segment of 100 with 50 to go, 50 + 70 exceeds 100, so E drops by 30 and the
    // point lies 20 into the next one.
    double E = Distance;
    double S = FVector::Dist(Piece.Points[SubSegment].Location, OutProjected);
    const int32 Last = Path.Num() - 1;
    // The pieces after the first run from From to From + 1, beginning at A + 1, so the walk joins
    // up without overlap when B is A + 1.
    for (int32 From = A; From < Last; ++From)
    {
        if (From != A)
        {
            Piece.Reset();
            if (!BuildLanePiece(Data, Path, From, From + 1, LaneSide, {}, Piece))
                return false;
            SubSegment = 0;
        }
        if (Piece.Points.Num() < 2)
            return false;
        for (int32 I = SubSegment; I + 1 < Piece.Points.Num(); ++I)
        {
            const FVector& Start = Piece.Points[I].Location;
            const FVector Along = Piece.Points[I + 1].Location - Start;
            const double L = Along.Size();
            if (E + S <= L)
            {
                OutPointAhead = Start + Along.GetSafeNormal() * (E + S);
                return true;
            }
            E -= L - S;
            S = 0.0;
        }
    }
    // The path ended before the distance was used up; OutPointAhead has not been set.
    return false;
}

// The result says whether the start index should change, not whether a projection was found. If
// the current piece cannot be projected onto, it returns false with OutProjected and OutStartIndex
// untouched.
bool FOstraRoadsFollowState::FindNearestLanePiece(const FOstraRoadsGraphData& Data, FVector& OutLocation, FVector& OutProjected, int32& OutStartIndex) const
{
    const FOstraRoadsPathView Path(PathPoints, RoadPointInfos);
    if (!OstraRoads::ProjectOntoLanePiece(Data, Path, AgentLocation, StartIndex, EndIndex, OutLocation))
        return false;
    double Best = std::numeric_limits<double>::infinity();
    int32 BestStart = StartIndex;
    FVector BestPoint = OutLocation;
    // Looks only from the current start onwards, so an agent is never sent back to a piece it has
    // passed.
    for (int32 From = std::max(StartIndex, 0); From + 1 < Path.Num(); ++From)
    {
        FVector Projected;
        if (!OstraRoads::ProjectOntoLanePiece(Data, Path, AgentLocation, From, From + 1, Projected))
            continue;
        // Measured without height, so an agent standing above or below the road line still gets
        // the piece nearest in plan.
        const double D = FVector::DistSquared2D(Projected, AgentLocation);
        if (D < Best)
        {
            Best = D;
            BestStart = From;
            BestPoint = Projected;
        }
    }
    OutProjected = BestPoint;
    OutStartIndex = BestStart;
    bool bChanged = BestStart != StartIndex;
    // Off the road, in a path that mixes in navigation mesh parts, coming within 35 of the current
    // destination ends the segment. The next index is then taken whatever the search found, while
    // OutProjected keeps the nearest point.
    if (HasFlag(EOstraRoadsFollowStateFlags::SegmentOffRoad) &&
        (HasFlag(EOstraRoadsFollowStateFlags::NavPathSegmentsEnabled) || HasFlag(EOstraRoadsFollowStateFlags::PathMixesNavMeshAndRoad)) &&
        FVector::DistSquared2D(CurrentDestination, AgentLocation) < 35.0 * 35.0)
    {
        OutStartIndex = StartIndex + 1;
        bChanged = true;
    }
    return bChanged;
}
