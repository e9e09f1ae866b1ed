/*
 * Describes, checks and measures the record of a road network. Its parts are flat arrays that
 * refer to each other by index: segments join two nodes and own a run of lanes, lanes own a run of
 * links, crossings own a run of connections, and a quad tree refers to the segments through its
 * infos. FindBrokenField has to pass before code follows those indices unchecked.
 * BuildNeighborLinks then derives a table of neighbours per node, which is not saved and is lost
 * on Reset.
 */
#include "OstraRoadsGraphData.h"

#include "Core/StringUtils.h"
#include "OstraRoadsQueries.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FOstraRoadsLaneProfileData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, Width);
    QS_PROPERTY(S, Direction);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsCrossingProfileData, "OstraRoads", [](auto& S) { QS_PROPERTY(S, CrossingType); })
QS_IMPLEMENT_STRUCT(FOstraRoadsLaneProfile, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, Width);
    QS_PROPERTY(S, Direction);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsSegmentData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, StartNodeIdx);
    QS_PROPERTY(S, EndNodeIdx);
    // Start and count name a run in Lanes. A lane's place in that run also gives its place across
    // the road, as IsPointOnSegmentLanes computes it, so the order of the lanes matters.
    QS_PROPERTY(S, LanesStartIdx);
    QS_PROPERTY(S, LanesNum);
    QS_PROPERTY(S, SegmentConvexStartIdx);
    QS_PROPERTY(S, Bounds);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsLaneData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, SegmentIdx);
    QS_PROPERTY(S, LaneProfileIdx);
    // The four pairs from here on hold indices into LanePoints, one for each end of the lane. Only
    // the wait points may be -1.
    QS_PROPERTY(S, LaneIndices);
    QS_PROPERTY(S, LeftBoundaryIndices);
    QS_PROPERTY(S, RightBoundaryIndices);
    QS_PROPERTY(S, WaitPointIndices);
    QS_PROPERTY(S, LaneLinksStartIdx);
    QS_PROPERTY(S, LaneLinksNum);
    QS_PROPERTY(S, Flags);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsLaneLinkData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, TargetLaneIdx);
    // May be -1 for a link without a curve point, unlike the target lane, which has to exist.
    QS_PROPERTY(S, CurvePointIdx);
    QS_PROPERTY(S, Flags);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsCrossingData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, CrossingProfileIdx);
    // A start of -1 means that the crossing has no connections; otherwise start and count name a
    // run in CrossingConnections.
    QS_PROPERTY(S, CrossingConnectionsStartIdx);
    QS_PROPERTY(S, CrossingConnectionsNum);
    QS_PROPERTY(S, ConvexVerticesStartIdx);
    QS_PROPERTY(S, ConvexVerticesEndIdx);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsCrossingConnectionData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, SegmentIdx);
    QS_PROPERTY(S, LeftSegmentIdx);
    QS_PROPERTY(S, ConvexEdgeStartIdx);
    QS_PROPERTY(S, ConvexEdgeEndIdx);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsQuadTreeNode, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, Bounds);
    // These index the tree's Infos and not the graph's Segments; an info's own SegmentIdx leads on
    // to the segment.
    QS_PROPERTY(S, SegmentIndices);
    QS_PROPERTY(S, ChildrenIndices);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsQuadTreeSegmentInfo, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, Start);
    QS_PROPERTY(S, End);
    QS_PROPERTY(S, SegmentIdx);
    QS_PROPERTY(S, Length);
    QS_PROPERTY(S, AABB);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsQuadTree, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, Capacity);
    QS_PROPERTY(S, MaxDepth);
    // -1 stands for an empty tree, which then must have no nodes.
    QS_PROPERTY(S, RootIndex);
    QS_PROPERTY(S, Nodes);
    QS_PROPERTY(S, Infos);
})
// CurrentGraphVersion and bShouldRebuildRoads are not saved.
QS_IMPLEMENT_STRUCT(FOstraRoadsGraphData, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, LaneProfiles);
    QS_PROPERTY(S, CrossingProfiles);
    QS_PROPERTY(S, Nodes);
    QS_PROPERTY(S, LanePoints);
    QS_PROPERTY(S, SegmentConvexPoints);
    QS_PROPERTY(S, CurvePoints);
    QS_PROPERTY(S, Lanes);
    QS_PROPERTY(S, LaneLinks);
    QS_PROPERTY(S, Segments);
    QS_PROPERTY(S, Crossings);
    QS_PROPERTY(S, CrossingConnections);
    QS_PROPERTY(S, QuadTree);
    QS_PROPERTY(S, Bounds);
    QS_PROPERTY(S, GraphVersion);
})

void FOstraRoadsGraphData::Reset()
{
    LaneProfiles.clear();
    CrossingProfiles.clear();
    Nodes.clear();
    LanePoints.clear();
    CurvePoints.clear();
    Lanes.clear();
    LaneLinks.clear();
    Segments.clear();
    Crossings.clear();
    CrossingConnections.clear();
    SegmentConvexPoints.clear();
    Bounds = FBox();
    // The emptied record counts as made by the current version, so it is not taken for an outdated
    // one.
    GraphVersion = CurrentGraphVersion;
    bQuadTreeIndexesEverySegment = false;
    NeighborLinkStart.clear();
    NeighborLinks.clear();
}

void FOstraRoadsGraphData::BuildNeighborLinks()
{
    // One start per node and one more at the end, so that node N's links run from
    // NeighborLinkStart[N] up to but not including NeighborLinkStart[N + 1]. Nodes with 2, 1 and 0
    // links give the starts 0, 2, 3, 3.
    NeighborLinkStart.assign(Nodes.size() + 1, 0);
    NeighborLinks.clear();
    for (uint32 Node = 0; Node < uint32(Nodes.size()); ++Node)
    {
        NeighborLinkStart[Node] = uint32(NeighborLinks.size());
        for (const FOstraRoadsCrossingConnectionData& Connection : OstraRoads::GetCrossingConnections(*this, Node))
        {
            // A connection or a far node outside the arrays is skipped, so the table holds only
            // links that can be followed.
            if (Connection.SegmentIdx >= Segments.size())
                continue;
            const FOstraRoadsSegmentData& Segment = Segments[Connection.SegmentIdx];
            // A segment is stored once but can be followed from both ends: one from node 4 to node
            // 9 leads to 9 when seen from 4, and to 4 when seen from 9.
            const uint32 To = Segment.StartNodeIdx == Node ? Segment.EndNodeIdx : Segment.StartNodeIdx;
            if (To >= Nodes.size())
                continue;
            NeighborLinks.push_back({To, Connection.SegmentIdx, float((Nodes[To] - Nodes[Node]).Size())});
        }
    }
    // Closes the run of the last node; without it the last node's end would remain 0.
    NeighborLinkStart[Nodes.size()] = uint32(NeighborLinks.size());
}

bool FOstraRoadsGraphData::IsPointOnSegmentLanes(uint32 SegmentIdx, const FVector& Point) const
{
    // Indices are checked here as well, so a caller may pass any segment number, including -1, and
    // gets false.
    if (SegmentIdx == OstraRoads::IndexNone || SegmentIdx >= Segments.size())
        return false;
    const FOstraRoadsSegmentData& Segment = Segments[SegmentIdx];
    if (Segment.LanesNum == 0 || Segment.StartNodeIdx >= Nodes.size() || Segment.EndNodeIdx >= Nodes.size())
        return false;
    const FVector A = Nodes[Segment.StartNodeIdx];
    const FVector D = Nodes[Segment.EndNodeIdx] - A;
    const float L = float(D.Size());
    // Written as a negated comparison so that a NaN length is refused too, along with a segment
    // too short to have a direction.
    if (!(L >= 0.0001f))
        return false;
    const FVector U = D / double(L);
    // T is the distance along the segment at which the point projects onto it; the clamped G gives
    // the nearest point C on the centre line.
    const float T = float(U.Dot(Point - A));
    const float G = std::max(std::min(T, L), 0.0f);
    const FVector C = A + U * double(G);
    // Signed distance to the side, from the X and Y parts alone. For a segment along +X it is
    // positive towards +Y.
    const float H = float(U.X * (Point.Y - C.Y) - U.Y * (Point.X - C.X));
    // A point before the start or past the end is not on the lanes, however close it is.
    if (T < 0.0f || T > L)
        return false;
    for (uint32 I = 0; I < Segment.LanesNum; ++I)
    {
        const uint32 LaneIdx = Segment.LanesStartIdx + I;
        if (LaneIdx >= Lanes.size() || Lanes[LaneIdx].LaneProfileIdx >= LaneProfiles.size())
            continue;
        const float W = LaneProfiles[Lanes[LaneIdx].LaneProfileIdx].Width;
        // Lanes lie side by side, centred on the segment's line. Three lanes 300 wide have their
        // centres at -300, 0 and 300; two have them at -150 and 150, so a point with H = 200 is 50
        // from the second centre and lies on that lane.
        const float Centre = (float(I) - float(Segment.LanesNum - 1) / 2.0f) * W;
        // The edge itself counts as part of the lane.
        if (std::fabs(H - Centre) <= W / 2.0f)
            return true;
    }
    return false;
}

namespace
{
bool IsFiniteRoadsVector(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// The first of the record's checks that fails names its field; later checks may rely on earlier ones.
class FRoadsGraphChecker
{
public:
    explicit FRoadsGraphChecker(const FOstraRoadsGraphData& InData) : Data(InData) {}

    FString Run()
    {
        // The order of the checks matters: segments come before lanes, and the tree comes last,
        // because later checks read through indices that earlier ones have passed. The loops stop
        // at the first failure for the same reason.
        CheckPoints("Nodes", Data.Nodes);
        CheckPoints("LanePoints", Data.LanePoints);
        CheckPoints("SegmentConvexPoints", Data.SegmentConvexPoints);
        CheckPoints("CurvePoints", Data.CurvePoints);
        for (size_t I = 0; I < Data.Segments.size() && Broken.empty(); ++I)
            CheckSegment(I);
        for (size_t I = 0; I < Data.Lanes.size() && Broken.empty(); ++I)
            CheckLane(I);
        for (size_t I = 0; I < Data.LaneLinks.size() && Broken.empty(); ++I)
        {
            const FString Where = QS::Printf("LaneLinks[%d].", int32(I));
            Index(Where + "TargetLaneIdx", Data.LaneLinks[I].TargetLaneIdx, Data.Lanes.size(), false);
            Index(Where + "CurvePointIdx", Data.LaneLinks[I].CurvePointIdx, Data.CurvePoints.size(), true);
        }
        // Crossings are looked up by node number, as in BuildNeighborLinks, so there can be fewer
        // of them than nodes but not more.
        if (Data.Crossings.size() > Data.Nodes.size())
            Fail("Crossings");
        for (size_t I = 0; I < Data.Crossings.size() && Broken.empty(); ++I)
            CheckCrossing(I);
        for (size_t I = 0; I < Data.CrossingConnections.size() && Broken.empty(); ++I)
        {
            const FString Where = QS::Printf("CrossingConnections[%d].", int32(I));
            const FOstraRoadsCrossingConnectionData& C = Data.CrossingConnections[I];
            Index(Where + "SegmentIdx", C.SegmentIdx, Data.Segments.size(), false);
            Index(Where + "LeftSegmentIdx", C.LeftSegmentIdx, Data.Segments.size(), true);
            Index(Where + "ConvexEdgeStartIdx", C.ConvexEdgeStartIdx, Data.LanePoints.size(), true);
            Index(Where + "ConvexEdgeEndIdx", C.ConvexEdgeEndIdx, Data.LanePoints.size(), true);
        }
        if (Broken.empty())
            CheckQuadTree();
        return Broken;
    }

private:
    void Fail(const FString& Field)
    {
        // Only the first failure is kept, so several checks can run in a row without hiding the
        // field that broke first.
        if (Broken.empty())
            Broken = Field;
    }
    // bAllowNone: -1 is allowed; otherwise the index must name an element.
    void Index(const FString& Field, uint32 Value, size_t Size, bool bAllowNone)
    {
        // With 8 elements, 7 passes and 8 fails; -1 passes only where the caller allows it.
        if (Value == OstraRoads::IndexNone ? !bAllowNone : Value >= Size)
            Fail(Field);
    }
    void Range(const FString& Field, uint32 Start, uint32 Num, size_t Size)
    {
        // An empty run passes whatever its start is. The sum is made in 64 bits, since in 32 bits
        // a start of 4294967290 with 10 elements would wrap round to 4 and look valid.
        if (Num != 0 && (Start == OstraRoads::IndexNone || uint64(Start) + Num > Size))
            Fail(Field);
    }
    void CheckPoints(const char* Field, const std::vector<FVector>& Points)
    {
        for (size_t I = 0; I < Points.size(); ++I)
        {
            // One NaN or infinite coordinate is enough to refuse the record.
            if (!IsFiniteRoadsVector(Points[I]))
                return Fail(QS::Printf("%s[%d]", Field, int32(I)));
        }
    }
    void CheckSegment(size_t I)
    {
        const FString Where = QS::Printf("Segments[%d].", int32(I));
        const FOstraRoadsSegmentData& S = Data.Segments[I];
        Index(Where + "StartNodeIdx", S.StartNodeIdx, Data.Nodes.size(), false);
        Index(Where + "EndNodeIdx", S.EndNodeIdx, Data.Nodes.size(), false);
        Index(Where + "SegmentConvexStartIdx", S.SegmentConvexStartIdx, Data.SegmentConvexPoints.size(), true);
        Range(Where + "LanesStartIdx", S.LanesStartIdx, S.LanesNum, Data.Lanes.size());
        // The loop is entered only if nothing has failed yet, so the run is known to lie inside
        // Lanes. As a lane names a single segment, this also stops two segments from claiming the
        // same lane.
        for (uint32 L = 0; L < S.LanesNum && Broken.empty(); ++L)
        {
            if (Data.Lanes[S.LanesStartIdx + L].SegmentIdx != I)
                Fail(Where + "LanesStartIdx");
        }
    }
    void CheckLane(size_t I)
    {
        const FString Where = QS::Printf("Lanes[%d].", int32(I));
        const FOstraRoadsLaneData& L = Data.Lanes[I];
        Index(Where + "SegmentIdx", L.SegmentIdx, Data.Segments.size(), false);
        if (Broken.empty())
        {
            // A lane names a segment whose range holds it.
            const FOstraRoadsSegmentData& S = Data.Segments[L.SegmentIdx];
            // The other direction of the check in CheckSegment. A segment with start 4 and count 3
            // holds lanes 4, 5 and 6; lane 7 naming that segment fails, as does a lane that no run
            // covers.
            if (S.LanesNum == 0 || I < S.LanesStartIdx || I >= uint64(S.LanesStartIdx) + S.LanesNum)
                Fail(Where + "SegmentIdx");
        }
        Index(Where + "LaneProfileIdx", L.LaneProfileIdx, Data.LaneProfiles.size(), false);
        // The lane pieces the followers steer by read the centre line and both boundaries at each end: those name
        // lane points; a lane may lack its wait points (-1), which the move targets check for.
        const struct
        {
            const char* Name;
            const std::array<uint32, 2>* Pair;
            bool bAllowNone;
        } Pairs[] = {{"LaneIndices", &L.LaneIndices, false},
                     {"LeftBoundaryIndices", &L.LeftBoundaryIndices, false},
                     {"RightBoundaryIndices", &L.RightBoundaryIndices, false},
                     {"WaitPointIndices", &L.WaitPointIndices, true}};
        for (const auto& Pair : Pairs)
        {
            // The field name includes the end, 0 or 1, so the message tells which of the two
            // indices is bad.
            for (int32 E = 0; E < 2; ++E)
                Index(Where + QS::Printf("%s[%d]", Pair.Name, E), (*Pair.Pair)[E], Data.LanePoints.size(), Pair.bAllowNone);
        }
        Range(Where + "LaneLinksStartIdx", L.LaneLinksStartIdx, L.LaneLinksNum, Data.LaneLinks.size());
    }
    void CheckCrossing(size_t I)
    {
        const FString Where = QS::Printf("Crossings[%d].", int32(I));
        const FOstraRoadsCrossingData& C = Data.Crossings[I];
        Index(Where + "CrossingProfileIdx", C.CrossingProfileIdx, Data.CrossingProfiles.size(), true);
        // A start of -1 means no connections whatever the count says.
        if (C.CrossingConnectionsStartIdx != OstraRoads::IndexNone)
            Range(Where + "CrossingConnectionsStartIdx", C.CrossingConnectionsStartIdx, C.CrossingConnectionsNum, Data.CrossingConnections.size());
        Index(Where + "ConvexVerticesStartIdx", C.ConvexVerticesStartIdx, Data.LanePoints.size(), true);
        Index(Where + "ConvexVerticesEndIdx", C.ConvexVerticesEndIdx, Data.LanePoints.size(), true);
        // Start and end are either both set or both -1; half a pair is refused.
        if (Broken.empty() && (C.ConvexVerticesStartIdx == OstraRoads::IndexNone) != (C.ConvexVerticesEndIdx == OstraRoads::IndexNone))
            Fail(Where + "ConvexVerticesEndIdx");
        // An end equal to the start is accepted, an end before it is not.
        if (Broken.empty() && C.ConvexVerticesStartIdx != OstraRoads::IndexNone && C.ConvexVerticesEndIdx < C.ConvexVerticesStartIdx)
            Fail(Where + "ConvexVerticesEndIdx");
    }
    void CheckQuadTree()
    {
        const FOstraRoadsQuadTree& Tree = Data.QuadTree;
        // The infos are checked even if the tree has no root, because they are stored apart from
        // the nodes.
        for (size_t I = 0; I < Tree.Infos.size() && Broken.empty(); ++I)
            Index(QS::Printf("QuadTree.Infos[%d].SegmentIdx", int32(I)), Tree.Infos[I].SegmentIdx, Data.Segments.size(), false);
        if (!Broken.empty())
            return;
        if (Tree.RootIndex == OstraRoads::IndexNone)
        {
            if (!Tree.Nodes.empty())
                Fail("QuadTree.RootIndex");
            return;
        }
        Index("QuadTree.RootIndex", Tree.RootIndex, Tree.Nodes.size(), false);
        // Every node is reached once from the root: no walk of the tree can loop or share a node.
        std::vector<uint8> Reached(Tree.Nodes.size(), 0);
        std::vector<uint32> Open;
        if (Broken.empty())
        {
            Open.push_back(Tree.RootIndex);
            // A node is marked when it is queued, not when it is visited, so a second reference to
            // it is caught at once, even from a node that names itself or the root as its child.
            Reached[Tree.RootIndex] = 1;
        }
        // Walks the tree with its own stack instead of recursion, so a deep tree in a bad record
        // cannot exhaust the call stack.
        while (!Open.empty() && Broken.empty())
        {
            const uint32 N = Open.back();
            Open.pop_back();
            const FOstraRoadsQuadTreeNode& Node = Tree.Nodes[N];
            for (size_t K = 0; K < Node.SegmentIndices.size() && Broken.empty(); ++K)
                Index(QS::Printf("QuadTree.Nodes[%d].SegmentIndices[%d]", int32(N), int32(K)), Node.SegmentIndices[K], Tree.Infos.size(), false);
            for (size_t K = 0; K < Node.ChildrenIndices.size() && Broken.empty(); ++K)
            {
                const uint32 Child = Node.ChildrenIndices[K];
                const FString Field = QS::Printf("QuadTree.Nodes[%d].ChildrenIndices[%d]", int32(N), int32(K));
                // The index has to pass before it is used to read Reached on the next step.
                Index(Field, Child, Tree.Nodes.size(), false);
                if (Broken.empty() && Reached[Child])
                    Fail(Field);
                if (Broken.empty())
                {
                    Reached[Child] = 1;
                    Open.push_back(Child);
                }
            }
        }
        // A node that the root does not lead to also breaks the record. With root 0 and children 1
        // and 2, a fourth node that nobody names is reported as QuadTree.Nodes[3].
        for (size_t I = 0; I < Reached.size() && Broken.empty(); ++I)
        {
            if (!Reached[I])
                Fail(QS::Printf("QuadTree.Nodes[%d]", int32(I)));
        }
    }

    const FOstraRoadsGraphData& Data;
    FString Broken;
};

template <typename T>
int64 RoadsArrayBytes(const std::vector<T>& Array)
{
    // Counts the reserved capacity and not just the elements in use, as that is what the array
    // occupies.
    return int64(Array.capacity() * sizeof(T));
}
} // namespace

FString FOstraRoadsGraphData::FindBrokenField() const { return FRoadsGraphChecker(*this).Run(); }

int64 FOstraRoadsGraphData::GetQuadTreeAllocatedSize() const
{
    int64 Bytes = RoadsArrayBytes(QuadTree.Nodes) + RoadsArrayBytes(QuadTree.Infos);
    // Each node owns two arrays of its own, whose storage is not part of the Nodes array and has
    // to be added per node.
    for (const FOstraRoadsQuadTreeNode& Node : QuadTree.Nodes)
        Bytes += RoadsArrayBytes(Node.SegmentIndices) + RoadsArrayBytes(Node.ChildrenIndices);
    return Bytes;
}

int64 FOstraRoadsGraphData::GetAllocatedSize() const
{
    // The size of the record itself covers the array headers and plain fields, so only the storage
    // behind the arrays is added to it.
    return int64(sizeof(*this)) + RoadsArrayBytes(LaneProfiles) + RoadsArrayBytes(CrossingProfiles) + RoadsArrayBytes(Nodes) +
           RoadsArrayBytes(LanePoints) + RoadsArrayBytes(SegmentConvexPoints) + RoadsArrayBytes(CurvePoints) + RoadsArrayBytes(Lanes) +
           RoadsArrayBytes(LaneLinks) + RoadsArrayBytes(Segments) + RoadsArrayBytes(Crossings) + RoadsArrayBytes(CrossingConnections) +
           GetQuadTreeAllocatedSize();
}
