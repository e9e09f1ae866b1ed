/*
 * Turns way points and the segments between them into complete road graph data: lanes, lane links,
 * crossings, a quad tree and bounds. Way points and segments are only collected at first; Build
 * checks them and then derives the rest in a fixed order. Roads are sorted around each way point,
 * which gives the setbacks that shorten the lanes; links and crossing outlines then use those
 * lanes and that order. Records refer to each other by index into shared arrays, so entries are
 * appended and never moved.
 */
#include "OstraRoadsGraphBuilder.h"

#include "Core/StringUtils.h"
#include "OstraRoadsQueries.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
using OstraRoads::IndexNone;

// Drops the height before scaling to length 1. A vector with no horizontal part, such as a
// vertical road, gives the X axis, so callers always get a usable direction and no division by
// zero.
FVector FlatUnit(const FVector& V)
{
    const double Len = std::sqrt(V.X * V.X + V.Y * V.Y);
    return Len > 1e-8 ? FVector(V.X / Len, V.Y / Len, 0.0) : FVector(1, 0, 0);
}
// The direction turned a quarter counter-clockwise seen from above: the road's left.
FVector LeftOf(const FVector& Dir) { return FVector(-Dir.Y, Dir.X, 0.0); }

// An explicit direction wins. Auto follows the side of the road: a negative offset is to the right
// and runs forward, a positive one is to the left and runs backward, and a lane exactly in the
// middle carries both. A road with one Auto lane is therefore two-way.
EOstraRoadsLaneDirection ResolveDirection(EOstraRoadsLaneDirection Direction, float CentreOffset)
{
    if (Direction != EOstraRoadsLaneDirection::Auto)
        return Direction;
    if (CentreOffset < 0.0f)
        return EOstraRoadsLaneDirection::Forward;
    return CentreOffset > 0.0f ? EOstraRoadsLaneDirection::Backward : EOstraRoadsLaneDirection::Both;
}
// Whether traffic on the lane leaves (or arrives at) the segment's end E (0 start, 1 end).
bool LeavesFrom(EOstraRoadsLaneDirection Direction, int32 E)
{
    return Direction == EOstraRoadsLaneDirection::Both || (Direction == EOstraRoadsLaneDirection::Forward && E == 0) ||
           (Direction == EOstraRoadsLaneDirection::Backward && E == 1);
}
// Mirror of LeavesFrom: a one-way lane arrives at the end it doesn't leave from, and a lane for
// both directions does both at either end.
bool ArrivesAt(EOstraRoadsLaneDirection Direction, int32 E)
{
    return Direction == EOstraRoadsLaneDirection::Both || (Direction == EOstraRoadsLaneDirection::Forward && E == 1) ||
           (Direction == EOstraRoadsLaneDirection::Backward && E == 0);
}

// Where the lines P + s·D and Q + t·E meet in the horizontal plane, or the midpoint of P and Q when they run
// (nearly) parallel or meet far away.
FVector CurvePointBetween(const FVector& P, const FVector& D, const FVector& Q, const FVector& E)
{
    const FVector Mid = (P + Q) * 0.5;
    // The cross product of the two directions, near 0 when they are parallel. Dividing by it then
    // would throw the meeting point very far away.
    const double Den = D.X * E.Y - D.Y * E.X;
    if (std::fabs(Den) < 1e-3)
        return Mid;
    // Distance along D to the meeting point. With P = (0, 0), D = (1, 0), Q = (10, 10) and E = (0,
    // 1), Den is 1 and S is 10, so the lines meet at (10, 0), the corner of the turn. The height
    // isn't solved for and comes from the midpoint.
    const double S = ((Q.X - P.X) * E.Y - (Q.Y - P.Y) * E.X) / Den;
    const FVector Hit(P.X + D.X * S, P.Y + D.Y * S, Mid.Z);
    // Accepts the meeting point only within twice the distance from P to Q, plus 1 so that nearly
    // equal points still have some room. Lines at a shallow angle can meet far beyond the
    // crossing, and the curve would swing out to there.
    return FVector::Dist(Hit, Mid) <= FVector::Dist(P, Q) * 2.0 + 1.0 ? Hit : Mid;
}

// Working data kept for each lane while building. Entry L belongs to Data.Lanes[L], and the link
// step relies on that. Travel is the resolved direction, while the stored lane profile may still
// say Auto.
struct FBuiltLane
{
    uint32 Segment;
    int32 IndexInSegment;
    EOstraRoadsLaneDirection Travel;
    FVector Points[2]; // centre at the start and end of the segment
    FVector Along;     // unit, the segment's direction
};

// One end of a segment as seen from its way point. Each segment produces two of these, one at
// either way point, with Out pointing in opposite directions.
struct FNodeConnection
{
    uint32 Segment;
    int32 End; // the segment's end at this node: 0 start, 1 end
    double Angle;
    FVector Out; // unit, from the node along the road
    float HalfWidth;
};

// Fills the nodes of a quad tree whose Infos are already complete. A segment is held by exactly
// one node, the deepest one whose box contains it whole, so a segment lying across a dividing line
// stays in the parent. Nodes are addressed by index because the array grows during the work.
class FQuadTreeBaker
{
public:
    FQuadTreeBaker(FOstraRoadsQuadTree& InTree, uint32 InCapacity, uint32 InMaxDepth) : Tree(InTree), Capacity(InCapacity), MaxDepth(InMaxDepth) {}

    void Bake(const FBox2D& Bounds)
    {
        if (Tree.Infos.empty())
            return;
        const FVector2D Centre = Bounds.GetCenter();
        // The root is a square around the longer side, 1 larger on each side. Bounds of 2200 by
        // 1400 give a half size of 1101. The margin keeps segments on the outer border inside, and
        // gives the root a size even if the bounds have none.
        const double Half = std::max(Bounds.Max.X - Bounds.Min.X, Bounds.Max.Y - Bounds.Min.Y) * 0.5 + 1.0;
        // Index 0 is right only if the tree has no nodes yet; Depths also runs parallel to
        // Tree.Nodes from its first entry.
        Tree.RootIndex = 0;
        Tree.Nodes.push_back(FOstraRoadsQuadTreeNode{FBox2D(Centre - FVector2D(Half, Half), Centre + FVector2D(Half, Half)), {}, {}});
        Depths.push_back(0);
        for (uint32 I = 0; I < Tree.Infos.size(); ++I)
            Insert(0, I);
    }

private:
    // Goes down while some child contains the whole box, then stores the segment where the descent
    // stops.
    void Insert(uint32 NodeIdx, uint32 InfoIdx)
    {
        while (!Tree.Nodes[NodeIdx].ChildrenIndices.empty())
        {
            const uint32 Child = ChildHolding(NodeIdx, InfoIdx);
            if (Child == IndexNone)
                break;
            NodeIdx = Child;
        }
        Tree.Nodes[NodeIdx].SegmentIndices.push_back(InfoIdx);
        // Only a leaf is split, so an inner node may hold more than Capacity segments that fit
        // none of its children. The depth limit ends the splitting when many segments share nearly
        // the same box.
        if (Tree.Nodes[NodeIdx].ChildrenIndices.empty() && Tree.Nodes[NodeIdx].SegmentIndices.size() > Capacity && Depths[NodeIdx] < MaxDepth)
            Split(NodeIdx);
    }
    uint32 ChildHolding(uint32 NodeIdx, uint32 InfoIdx) const
    {
        for (uint32 Child : Tree.Nodes[NodeIdx].ChildrenIndices)
        {
            if (Tree.Nodes[Child].Bounds.IsInside(Tree.Infos[InfoIdx].AABB))
                return Child;
        }
        return IndexNone;
    }
    void Split(uint32 NodeIdx)
    {
        // Copied, not referenced: adding the four children below may move the node array, and a
        // reference into it would then dangle.
        const FBox2D Box = Tree.Nodes[NodeIdx].Bounds;
        const FVector2D C = Box.GetCenter();
        const FBox2D Quarters[4] = {FBox2D(Box.Min, C), FBox2D(FVector2D(C.X, Box.Min.Y), FVector2D(Box.Max.X, C.Y)),
                                    FBox2D(FVector2D(Box.Min.X, C.Y), FVector2D(C.X, Box.Max.Y)), FBox2D(C, Box.Max)};
        for (const FBox2D& Quarter : Quarters)
        {
            Tree.Nodes[NodeIdx].ChildrenIndices.push_back(uint32(Tree.Nodes.size()));
            Tree.Nodes.push_back(FOstraRoadsQuadTreeNode{Quarter, {}, {}});
            Depths.push_back(Depths[NodeIdx] + 1);
        }
        std::vector<uint32> Held;
        // The list is emptied before its segments are handed out again, so none is held twice.
        // Those that fit no quarter return to this node; the others go through Insert, which may
        // split the child in turn.
        Held.swap(Tree.Nodes[NodeIdx].SegmentIndices);
        for (uint32 InfoIdx : Held)
        {
            const uint32 Child = ChildHolding(NodeIdx, InfoIdx);
            if (Child == IndexNone)
                Tree.Nodes[NodeIdx].SegmentIndices.push_back(InfoIdx);
            else
                Insert(Child, InfoIdx);
        }
    }

    FOstraRoadsQuadTree& Tree;
    const uint32 Capacity;
    const uint32 MaxDepth;
    std::vector<uint32> Depths;
};
} // namespace

// A negative count is treated as 0. The empty list that results is refused later by Build, which
// needs at least one lane.
std::vector<FOstraRoadsLaneProfile> FOstraRoadsGraphBuilder::MakeLanes(int32 Count, float Width)
{
    return std::vector<FOstraRoadsLaneProfile>(size_t(std::max(Count, 0)), FOstraRoadsLaneProfile{Width, EOstraRoadsLaneDirection::Auto});
}

uint32 FOstraRoadsGraphBuilder::AddWayPoint(const FVector& Location, EOstraRoadsCrossingType CrossingType)
{
    WayPoints.push_back(FWayPoint{Location, CrossingType});
    return uint32(WayPoints.size() - 1);
}

// The way point indices aren't checked here but in Build, so a segment may be added before its way
// points.
uint32 FOstraRoadsGraphBuilder::AddSegment(uint32 WayPoint1, uint32 WayPoint2, std::vector<FOstraRoadsLaneProfile> Lanes)
{
    Segments.push_back(FSegment{{WayPoint1, WayPoint2}, std::move(Lanes)});
    return uint32(Segments.size() - 1);
}

// Works on a local copy and moves it to Out at the very end, so a failed build leaves Out as it
// was and sets OutError. The builder itself isn't changed and can build again.
bool FOstraRoadsGraphBuilder::Build(FOstraRoadsGraphData& Out, FString& OutError, FOstraRoadsGraphStatistics* OutStatistics) const
{
    for (size_t S = 0; S < Segments.size(); ++S)
    {
        const FSegment& Seg = Segments[S];
        // The comma expression sets the message first and then returns false. This check has to
        // come first, since later steps index WayPoints without looking.
        if (Seg.WayPoints[0] >= WayPoints.size() || Seg.WayPoints[1] >= WayPoints.size())
            return OutError = QS::Printf("segment %d names an unknown way point", int32(S)), false;
        if (Seg.WayPoints[0] == Seg.WayPoints[1])
            return OutError = QS::Printf("segment %d runs from a way point to itself", int32(S)), false;
        // The upper limit comes from LanesNum, which is stored in 8 bits; 256 lanes would be
        // recorded as 0.
        if (Seg.Lanes.empty() || Seg.Lanes.size() > 255)
            return OutError = QS::Printf("segment %d has %d lanes (1 to 255)", int32(S), int32(Seg.Lanes.size())), false;
        for (const FOstraRoadsLaneProfile& Lane : Seg.Lanes)
        {
            // Written as a negated comparison so that a width that isn't a number is refused along
            // with zero and negative ones; the second test catches infinity.
            if (!(Lane.Width > 0.0f) || !std::isfinite(Lane.Width))
                return OutError = QS::Printf("segment %d has a lane without a width", int32(S)), false;
        }
    }

    FOstraRoadsGraphData Data;
    Data.GraphVersion = OstraRoads::CurrentGraphVersion;

    // Profiles, each distinct one once.
    std::map<uint8, uint32> CrossingProfileOf;
    for (const FWayPoint& Way : WayPoints)
    {
        // The emplace inserts only for a type not seen before, and the index offered is the place
        // the new profile is about to take. Way points with a known type add a node but no
        // profile.
        if (CrossingProfileOf.emplace(uint8(Way.CrossingType), uint32(Data.CrossingProfiles.size())).second)
            Data.CrossingProfiles.push_back(FOstraRoadsCrossingProfileData{Way.CrossingType});
        Data.Nodes.push_back(Way.Location);
    }
    // Finds an equal profile or appends one. Widths are compared exactly, so two that differ in
    // the last digit are separate profiles. Indices handed out earlier stay valid because nothing
    // is removed.
    auto LaneProfileOf = [&Data](const FOstraRoadsLaneProfile& Lane) {
        for (uint32 I = 0; I < Data.LaneProfiles.size(); ++I)
        {
            if (Data.LaneProfiles[I].Width == Lane.Width && Data.LaneProfiles[I].Direction == Lane.Direction)
                return I;
        }
        Data.LaneProfiles.push_back(FOstraRoadsLaneProfileData{Lane.Width, Lane.Direction});
        return uint32(Data.LaneProfiles.size() - 1);
    };

    // The roads at each way point, counter-clockwise seen from above: the next one is the next to the left.
    std::vector<std::vector<FNodeConnection>> AtNode(WayPoints.size());
    for (uint32 S = 0; S < Segments.size(); ++S)
    {
        float Width = 0.0f;
        for (const FOstraRoadsLaneProfile& Lane : Segments[S].Lanes)
            Width += Lane.Width;
        for (int32 E = 0; E < 2; ++E)
        {
            // Points from end E towards the other end, without height, so the angles compare
            // directions as seen from above.
            const FVector Out = FlatUnit(WayPoints[Segments[S].WayPoints[1 - E]].Location - WayPoints[Segments[S].WayPoints[E]].Location);
            AtNode[Segments[S].WayPoints[E]].push_back(FNodeConnection{S, E, std::atan2(Out.Y, Out.X), Out, Width * 0.5f});
        }
    }
    std::vector<float> Setback(WayPoints.size(), 0.0f);
    for (size_t N = 0; N < AtNode.size(); ++N)
    {
        // Connections were added in segment order, and a stable sort keeps that order for equal
        // angles, so the same input gives the same result.
        std::stable_sort(AtNode[N].begin(), AtNode[N].end(), [](const FNodeConnection& A, const FNodeConnection& B) { return A.Angle < B.Angle; });
        // Where three or more roads meet, they all stop short of the way point by the widest
        // road's half width: half widths of 400 and 300 give 400 for each road there. With one or
        // two roads the setback stays 0 and the lanes reach the way point.
        if (AtNode[N].size() >= 3)
        {
            for (const FNodeConnection& C : AtNode[N])
                Setback[N] = std::max(Setback[N], C.HalfWidth);
        }
    }

    // Segments and their lanes.
    std::vector<FBuiltLane> Built;
    for (uint32 S = 0; S < Segments.size(); ++S)
    {
        const FSegment& Seg = Segments[S];
        const FVector A = Data.Nodes[Seg.WayPoints[0]];
        const FVector B = Data.Nodes[Seg.WayPoints[1]];
        // Along follows the slope of the road, whereas Left is horizontal, so lanes lie side by
        // side at equal height even on a hill.
        const FVector Along = (B - A).Size() > 1e-8 ? (B - A) / (B - A).Size() : FVector(1, 0, 0);
        const FVector Left = LeftOf(FlatUnit(B - A));
        const double Length = (B - A).Size();
        double Back[2] = {Setback[Seg.WayPoints[0]], Setback[Seg.WayPoints[1]]};
        // On a short road the two setbacks could meet or pass each other. They are scaled to take
        // at most 80 percent of the length: 500 and 500 on a road of 1000 become 400 and 400,
        // leaving 200 for the lanes.
        if (Back[0] + Back[1] > Length * 0.8)
        {
            const double Scale = Length * 0.8 / std::max(Back[0] + Back[1], 1e-6);
            Back[0] *= Scale;
            Back[1] *= Scale;
        }
        const FVector Ends[2] = {A + Along * Back[0], B - Along * Back[1]};

        FOstraRoadsSegmentData Record;
        Record.StartNodeIdx = Seg.WayPoints[0];
        Record.EndNodeIdx = Seg.WayPoints[1];
        Record.LanesStartIdx = uint32(Data.Lanes.size());
        Record.LanesNum = uint8(Seg.Lanes.size());
        const int32 Num = int32(Seg.Lanes.size());
        float RoadHalf = 0.0f;
        for (int32 I = 0; I < Num; ++I)
        {
            const FOstraRoadsLaneProfile& Profile = Seg.Lanes[I];
            // Lanes are counted from the right edge to the left and centred on the road. Two lanes
            // of 400 lie at -200 and 200, three at -400, 0 and 400.
            const float Offset = (float(I) - float(Num - 1) / 2.0f) * Profile.Width;
            // The farthest lane edge from the middle, used for the outline: two lanes of 400 give
            // 200 + 200 = 400.
            RoadHalf = std::max(RoadHalf, std::fabs(Offset) + Profile.Width * 0.5f);
            FOstraRoadsLaneData Lane;
            Lane.SegmentIdx = S;
            Lane.LaneProfileIdx = LaneProfileOf(Profile);
            Lane.Flags = uint8(Offset > 0.0f ? EOstraRoadsLaneFlags::Left : Offset < 0.0f ? EOstraRoadsLaneFlags::Right : EOstraRoadsLaneFlags::Center);
            FBuiltLane Info{S, I, ResolveDirection(Profile.Direction, Offset), {}, Along};
            const double LaneLength = (Ends[1] - Ends[0]).Size();
            // Limited to a quarter of the lane, so the wait points of the two ends keep at least
            // half the lane between them and can't swap places.
            const double Wait = std::min(double(WaitPointSetback), LaneLength * 0.25);
            // Each end adds four points to LanePoints: centre, left edge, right edge and wait
            // point. Each index is read just before its push, so the pairs must stay together.
            for (int32 E = 0; E < 2; ++E)
            {
                const FVector Centre = Ends[E] + Left * double(Offset);
                Info.Points[E] = Centre;
                Lane.LaneIndices[E] = uint32(Data.LanePoints.size());
                Data.LanePoints.push_back(Centre);
                Lane.LeftBoundaryIndices[E] = uint32(Data.LanePoints.size());
                Data.LanePoints.push_back(Centre + Left * double(Profile.Width * 0.5f));
                Lane.RightBoundaryIndices[E] = uint32(Data.LanePoints.size());
                Data.LanePoints.push_back(Centre - Left * double(Profile.Width * 0.5f));
                Lane.WaitPointIndices[E] = uint32(Data.LanePoints.size());
                // The sign turns the offset inwards, forward from the start and back from the end.
                Data.LanePoints.push_back(Centre + Along * (E == 0 ? Wait : -Wait));
            }
            Data.Lanes.push_back(Lane);
            // Must follow in step with Data.Lanes, since both are read with the same lane index
            // below.
            Built.push_back(Info);
        }
        // The outline, counter-clockwise: start right, end right, end left, start left.
        Record.SegmentConvexStartIdx = uint32(Data.SegmentConvexPoints.size());
        const FVector Corners[4] = {Ends[0] - Left * double(RoadHalf), Ends[1] - Left * double(RoadHalf), Ends[1] + Left * double(RoadHalf),
                                    Ends[0] + Left * double(RoadHalf)};
        // The way points are included as well, because at a crossing the corners are set back and
        // wouldn't reach them.
        Record.Bounds += A;
        Record.Bounds += B;
        for (const FVector& Corner : Corners)
        {
            Data.SegmentConvexPoints.push_back(Corner);
            Record.Bounds += Corner;
        }
        Data.Segments.push_back(Record);
    }

    // Lane links through each way point: every lane arriving there to every lane of another road leaving it.
    std::vector<std::vector<FOstraRoadsLaneLinkData>> LinksOf(Data.Lanes.size());
    // Links are gathered for each lane first, as one pass over a way point adds to many lanes.
    // Storing them directly would scatter a lane's links, which are found through a start index
    // and a count.
    for (uint32 N = 0; N < AtNode.size(); ++N)
    {
        for (const FNodeConnection& From : AtNode[N])
        {
            const FOstraRoadsSegmentData& FromSeg = Data.Segments[From.Segment];
            for (uint32 L = FromSeg.LanesStartIdx; L < FromSeg.LanesStartIdx + FromSeg.LanesNum; ++L)
            {
                if (!ArrivesAt(Built[L].Travel, From.End))
                    continue;
                for (const FNodeConnection& To : AtNode[N])
                {
                    // No turning back onto the same road, so a way point with a single road gets
                    // no links.
                    if (To.Segment == From.Segment)
                        continue;
                    const FOstraRoadsSegmentData& ToSeg = Data.Segments[To.Segment];
                    for (uint32 M = ToSeg.LanesStartIdx; M < ToSeg.LanesStartIdx + ToSeg.LanesNum; ++M)
                    {
                        if (!LeavesFrom(Built[M].Travel, To.End))
                            continue;
                        // Both directions follow the traffic, into the way point and out of it.
                        // Arriving at a segment's start means driving against Along, hence the
                        // minus sign.
                        const FVector InDir = From.End == 1 ? Built[L].Along : -Built[L].Along;
                        const FVector OutDir = To.End == 0 ? Built[M].Along : -Built[M].Along;
                        const uint32 Curve = uint32(Data.CurvePoints.size());
                        Data.CurvePoints.push_back(CurvePointBetween(Built[L].Points[From.End], InDir, Built[M].Points[To.End], OutDir));
                        // Each connection is stored twice with the same curve point: as outgoing
                        // on the arriving lane and as incoming on the leaving one. The flag also
                        // tells which end of the lane that owns the link is meant.
                        LinksOf[L].push_back(FOstraRoadsLaneLinkData{
                            M, Curve, uint8(From.End == 1 ? EOstraRoadsLaneLinkFlags::OutgoingEnd : EOstraRoadsLaneLinkFlags::OutgoingStart)});
                        LinksOf[M].push_back(FOstraRoadsLaneLinkData{
                            L, Curve, uint8(To.End == 1 ? EOstraRoadsLaneLinkFlags::IncomingEnd : EOstraRoadsLaneLinkFlags::IncomingStart)});
                    }
                }
            }
        }
    }
    for (uint32 L = 0; L < Data.Lanes.size(); ++L)
    {
        // The count is stored in 8 bits too. It includes links in both directions and at both
        // ends, so many wide roads at one way point can reach it.
        if (LinksOf[L].size() > 255)
            return OutError = QS::Printf("lane %d has %d links (at most 255)", int32(L), int32(LinksOf[L].size())), false;
        if (!LinksOf[L].empty())
        {
            Data.Lanes[L].LaneLinksStartIdx = uint32(Data.LaneLinks.size());
            Data.Lanes[L].LaneLinksNum = uint8(LinksOf[L].size());
            Data.LaneLinks.insert(Data.LaneLinks.end(), LinksOf[L].begin(), LinksOf[L].end());
        }
    }

    // Crossings: one record per way point; an outline where three or more roads meet.
    for (uint32 N = 0; N < AtNode.size(); ++N)
    {
        const std::vector<FNodeConnection>& Conns = AtNode[N];
        if (Conns.size() > 255)
            return OutError = QS::Printf("way point %d has %d roads (at most 255)", int32(N), int32(Conns.size())), false;
        FOstraRoadsCrossingData Crossing;
        // The lookup always finds an entry, because the type of each way point was added when the
        // profiles were made.
        Crossing.CrossingProfileIdx = CrossingProfileOf[uint8(WayPoints[N].CrossingType)];
        if (!Conns.empty())
        {
            Crossing.CrossingConnectionsStartIdx = uint32(Data.CrossingConnections.size());
            Crossing.CrossingConnectionsNum = uint8(Conns.size());
        }
        const uint32 K = uint32(Conns.size());
        const bool bOutline = K >= 3;
        if (bOutline)
        {
            Crossing.ConvexVerticesStartIdx = uint32(Data.LanePoints.size());
            // The end index is the last vertex itself, not one past it. The vertices share the
            // LanePoints array with the lanes.
            Crossing.ConvexVerticesEndIdx = Crossing.ConvexVerticesStartIdx + K - 1;
            const FVector Node = Data.Nodes[N];
            for (uint32 I = 0; I < K; ++I)
            {
                // Between road I's left corner and the next road's right corner.
                const FNodeConnection& A = Conns[I];
                const FNodeConnection& B = Conns[(I + 1) % K];
                // Take roads going east and north with half widths and setback of 400 around the
                // origin. East's left corner is (400, 400) and so is north's right corner, so the
                // vertex lies there. For other angles or widths the corners differ and their
                // midpoint is used.
                const FVector LeftCorner = Node + A.Out * double(Setback[N]) + LeftOf(A.Out) * double(A.HalfWidth);
                const FVector RightCorner = Node + B.Out * double(Setback[N]) - LeftOf(B.Out) * double(B.HalfWidth);
                Data.LanePoints.push_back((LeftCorner + RightCorner) * 0.5);
            }
        }
        for (uint32 I = 0; I < K; ++I)
        {
            FOstraRoadsCrossingConnectionData Connection;
            Connection.SegmentIdx = Conns[I].Segment;
            // The modulo wraps from the last road to the first. With a single road this names that
            // road itself.
            Connection.LeftSegmentIdx = Conns[(I + 1) % K].Segment;
            if (bOutline)
            {
                Connection.ConvexEdgeStartIdx = I == 0 ? Crossing.ConvexVerticesEndIdx : Crossing.ConvexVerticesStartIdx + I - 1;
                Connection.ConvexEdgeEndIdx = Crossing.ConvexVerticesStartIdx + I;
            }
            Data.CrossingConnections.push_back(Connection);
        }
        Data.Crossings.push_back(Crossing);
    }

    // The quad tree over the segments' horizontal boxes.
    Data.QuadTree.Capacity = QuadTreeCapacity;
    Data.QuadTree.MaxDepth = MaxQuadTreeDepth;
    FBox2D All;
    // The boxes span the way points only, without the width of the road, so a road along an axis
    // has a box with no thickness. Length does include the height difference.
    for (uint32 S = 0; S < Data.Segments.size(); ++S)
    {
        const FVector A = Data.Nodes[Data.Segments[S].StartNodeIdx];
        const FVector B = Data.Nodes[Data.Segments[S].EndNodeIdx];
        FOstraRoadsQuadTreeSegmentInfo Info;
        Info.Start = FVector2D(A.X, A.Y);
        Info.End = FVector2D(B.X, B.Y);
        Info.SegmentIdx = S;
        Info.Length = float((B - A).Size());
        Info.AABB += Info.Start;
        Info.AABB += Info.End;
        All += Info.Start;
        All += Info.End;
        Data.QuadTree.Infos.push_back(Info);
    }
    // Runs only after the last Info is in place, with bounds that cover them all, so each segment
    // fits at least the root.
    FQuadTreeBaker(Data.QuadTree, QuadTreeCapacity, MaxQuadTreeDepth).Bake(All);

    for (const FVector& Node : Data.Nodes)
        Data.Bounds += Node;
    // Lane points take in the road edges and crossing outlines, which reach beyond the way points.
    for (const FVector& Point : Data.LanePoints)
        Data.Bounds += Point;

    // Depends on the finished quad tree and segments, so it can't move above the bake.
    Data.bQuadTreeIndexesEverySegment = OstraRoads::IsEverySegmentIndexed(Data);
    Data.BuildNeighborLinks();
    Out = std::move(Data);
    // The statistics are optional and are read from Out, as Data has just been moved from.
    if (OutStatistics)
    {
        OutStatistics->TotalNodes = int32(Out.Nodes.size());
        OutStatistics->TotalSegments = int32(Out.Segments.size());
        OutStatistics->QuadTreeTotalNodes = int32(Out.QuadTree.Nodes.size());
        OutStatistics->QuadTreeTotalSegments = int32(Out.QuadTree.Infos.size());
        OutStatistics->QuadTreeTotalMemory = Out.GetQuadTreeAllocatedSize();
        OutStatistics->TotalMemory = Out.GetAllocatedSize();
    }
    return true;
}
