/*
 * These tests bake small road networks with the graph builder and check the geometry and indices
 * of the result. The lanes are checked first, then crossings and the links between lanes, then the
 * quad tree over the segments, and last the input that Build refuses. Most checks follow indices
 * from one array of the record into another, so they depend on the order in which way points and
 * segments were added.
 */
#include "RoadsTestGraphs.h"

#include <gmock/gmock.h>
#include <cmath>
#include <set>

namespace
{
using OstraRoads::IndexNone;

// Signed distance of P from the segment's line, positive to the left of its direction: the cross
// product of the unit direction and the offset from the start. For a road along X, P = (500, 100,
// 0) gives 1 * 100 - 0 * 500 = 100. The two nodes must not coincide, since their distance is the
// divisor.
double Lateral(const FOstraRoadsGraphData& Data, uint32 Segment, const FVector& P)
{
    const FVector A = Data.Nodes[Data.Segments[Segment].StartNodeIdx];
    const FVector B = Data.Nodes[Data.Segments[Segment].EndNodeIdx];
    const FVector U = (B - A) / (B - A).Size();
    return U.X * (P.Y - A.Y) - U.Y * (P.X - A.X);
}

TEST(RoadsGraphBuilder, LanesSitAcrossTheRoadAsTheLaneTestReadsThem)
{
    const FOstraRoadsGraphData Data = StraightRoad(1000.0, 3, 100.0f);
    ASSERT_EQ(Data.Segments.size(), 1u);
    ASSERT_EQ(Data.Segments[0].LanesNum, 3);
    // Three lanes of 100 are centred on the road's line, numbered from right to left. Lane 0
    // therefore lies at -100 and reaches from -150 to -50.
    const double Centres[] = {-100.0, 0.0, 100.0};
    const uint8 Flags[] = {uint8(EOstraRoadsLaneFlags::Right), uint8(EOstraRoadsLaneFlags::Center), uint8(EOstraRoadsLaneFlags::Left)};
    for (uint32 I = 0; I < 3; ++I)
    {
        const FOstraRoadsLaneData& Lane = Data.Lanes[Data.Segments[0].LanesStartIdx + I];
        EXPECT_EQ(Lane.SegmentIdx, 0u);
        EXPECT_EQ(Lane.Flags, Flags[I]);
        // E selects the end of the lane: 0 at the segment's start, 1 at its end.
        for (int32 E = 0; E < 2; ++E)
        {
            EXPECT_NEAR(Lateral(Data, 0, Data.LanePoints[Lane.LaneIndices[E]]), Centres[I], 1e-9) << I;
            EXPECT_NEAR(Lateral(Data, 0, Data.LanePoints[Lane.LeftBoundaryIndices[E]]), Centres[I] + 50.0, 1e-9) << I;
            EXPECT_NEAR(Lateral(Data, 0, Data.LanePoints[Lane.RightBoundaryIndices[E]]), Centres[I] - 50.0, 1e-9) << I;
            EXPECT_TRUE(Data.IsPointOnSegmentLanes(0, Data.LanePoints[Lane.WaitPointIndices[E]]));
        }
        // Wait points stand inside the lane, back from each end.
        EXPECT_NEAR(Data.LanePoints[Lane.WaitPointIndices[0]].X, 50.0, 1e-9);
        // 50 back from the end at 1000, as the other wait point is 50 in from the start at 0.
        EXPECT_NEAR(Data.LanePoints[Lane.WaitPointIndices[1]].X, 950.0, 1e-9);
    }
    EXPECT_EQ(Data.GraphVersion, 1u);
    EXPECT_EQ(Data.FindBrokenField(), "");
}

TEST(RoadsGraphBuilder, CrossingConnectionsGoLeftAroundTheCrossingAndFaceTheirOutlineEdges)
{
    const FOstraRoadsGraphData Data = BakeRoads(CrossroadsBuilder());
    const FOstraRoadsCrossingData& Crossing = Data.Crossings[0];
    ASSERT_EQ(Crossing.CrossingConnectionsNum, 4);
    ASSERT_NE(Crossing.ConvexVerticesStartIdx, IndexNone);
    // The end index is inclusive: four roads give four outline vertices, from the start index to
    // the start index + 3.
    EXPECT_EQ(Crossing.ConvexVerticesEndIdx, Crossing.ConvexVerticesStartIdx + 3);
    // Segments 0..3 run east, north, west and south: going left (counter-clockwise) from one reaches the next.
    std::vector<uint32> Order;
    // The walk begins at whichever road the first connection names and then follows
    // LeftSegmentIdx. If a link were wrong, a road would come up twice or out of turn in Order,
    // and the comparison after the loop would fail.
    uint32 Segment = Data.CrossingConnections[Crossing.CrossingConnectionsStartIdx].SegmentIdx;
    for (int32 K = 0; K < 4; ++K)
    {
        Order.push_back(Segment);
        for (uint32 C = Crossing.CrossingConnectionsStartIdx; C < Crossing.CrossingConnectionsStartIdx + 4u; ++C)
        {
            if (Data.CrossingConnections[C].SegmentIdx == Segment)
            {
                const FOstraRoadsCrossingConnectionData& Conn = Data.CrossingConnections[C];
                const uint32 V0 = Crossing.ConvexVerticesStartIdx;
                // Edge K runs from vertex K - 1 to vertex K. For K = 0 it starts at the last
                // vertex, which closes the outline.
                EXPECT_EQ(Conn.ConvexEdgeStartIdx, K == 0 ? Crossing.ConvexVerticesEndIdx : V0 + K - 1);
                EXPECT_EQ(Conn.ConvexEdgeEndIdx, V0 + K);
                // The edge's midpoint lies on the segment's side of the crossing.
                const FVector Mid = (Data.LanePoints[Conn.ConvexEdgeStartIdx] + Data.LanePoints[Conn.ConvexEdgeEndIdx]) * 0.5;
                // Both vectors are measured from the world's origin, where the crossing stands, so
                // a positive dot product means the same side.
                const FVector Far = Data.Nodes[Data.Segments[Segment].EndNodeIdx];
                EXPECT_GT(Mid.Dot(Far), 0.0) << Segment;
                EXPECT_NEAR(Lateral(Data, Segment, Mid), 0.0, 1e-6) << Segment;
                // Segment is also what the inner loop compares against, so the loop has to stop
                // right after this change.
                Segment = Conn.LeftSegmentIdx;
                break;
            }
        }
    }
    // Any starting road is accepted; from road 2 the expected order is 2, 3, 0, 1.
    const std::vector<uint32> Expected = {Order[0], (Order[0] + 1) % 4, (Order[0] + 2) % 4, (Order[0] + 3) % 4};
    EXPECT_EQ(Order, Expected);
    // Dead ends have one connection and no outline.
    EXPECT_EQ(Data.Crossings[1].CrossingConnectionsNum, 1);
    EXPECT_EQ(Data.Crossings[1].ConvexVerticesStartIdx, IndexNone);
}

TEST(RoadsGraphBuilder, LaneLinksJoinArrivingLanesToLeavingLanesOfTheOtherRoads)
{
    const FOstraRoadsGraphData Data = BakeRoads(CrossroadsBuilder());
    // Every road runs out from the crossing: its right lane (0) leaves the crossing, its left lane (1) arrives.
    for (uint32 S = 0; S < 4; ++S)
    {
        const FOstraRoadsLaneData& Arriving = Data.Lanes[Data.Segments[S].LanesStartIdx + 1];
        // A set, so that two links to the same road count once and the size check proves three
        // different roads.
        std::set<uint32> Targets;
        for (uint32 L = Arriving.LaneLinksStartIdx; L < Arriving.LaneLinksStartIdx + Arriving.LaneLinksNum; ++L)
        {
            const FOstraRoadsLaneLinkData& Link = Data.LaneLinks[L];
            ASSERT_NE(Link.CurvePointIdx, IndexNone);
            EXPECT_EQ(Link.Flags, uint8(EOstraRoadsLaneLinkFlags::OutgoingStart));
            const FOstraRoadsLaneData& Target = Data.Lanes[Link.TargetLaneIdx];
            EXPECT_NE(Target.SegmentIdx, S);
            // A road's right lane is its first one, so the target must be the lane at
            // LanesStartIdx and not just any lane of that road.
            EXPECT_EQ(Link.TargetLaneIdx, Data.Segments[Target.SegmentIdx].LanesStartIdx) << "the target's right lane";
            Targets.insert(Target.SegmentIdx);
            // The curve point lies inside the crossing.
            EXPECT_LT(Data.CurvePoints[Link.CurvePointIdx].Size(), 150.0);
        }
        EXPECT_EQ(Targets.size(), 3u) << S;
        const FOstraRoadsLaneData& Leaving = Data.Lanes[Data.Segments[S].LanesStartIdx];
        // Each join is listed from both sides: the leaving lane has a link for each of the three
        // other roads, flagged as incoming where the arriving lane's is outgoing.
        ASSERT_EQ(Leaving.LaneLinksNum, 3);
        for (uint32 L = Leaving.LaneLinksStartIdx; L < Leaving.LaneLinksStartIdx + Leaving.LaneLinksNum; ++L)
            EXPECT_EQ(Data.LaneLinks[L].Flags, uint8(EOstraRoadsLaneLinkFlags::IncomingStart));
    }
    // Lanes at a crossing of three or more roads end where its outline begins: the widest road's half width out.
    EXPECT_NEAR(Data.LanePoints[Data.Lanes[0].LaneIndices[0]].X, 100.0, 1e-9);
}

TEST(RoadsGraphBuilder, TheQuadTreeHoldsEverySegmentOnceWithinItsLimits)
{
    FOstraRoadsGraphBuilder Builder;
    // A 12 x 12 grid of way points joined to their east and north neighbours.
    for (int32 Y = 0; Y < 12; ++Y)
        for (int32 X = 0; X < 12; ++X)
            Builder.AddWayPoint(FVector(X * 500.0, Y * 500.0, 0));
    // Way points were added row by row, so the one at (X, Y) has index Y * 12 + X. The bounds
    // checks keep the last column from being joined to the first way point of the next row.
    for (uint32 Y = 0; Y < 12; ++Y)
        for (uint32 X = 0; X < 12; ++X)
        {
            if (X + 1 < 12)
                Builder.AddSegment(Y * 12 + X, Y * 12 + X + 1);
            if (Y + 1 < 12)
                Builder.AddSegment(Y * 12 + X, (Y + 1) * 12 + X);
        }
    FOstraRoadsGraphData Data;
    FString Error;
    FOstraRoadsGraphStatistics Stats;
    ASSERT_TRUE(Builder.Build(Data, Error, &Stats)) << Error;
    ASSERT_EQ(Data.FindBrokenField(), "");
    const FOstraRoadsQuadTree& Tree = Data.QuadTree;
    EXPECT_EQ(Tree.Infos.size(), Data.Segments.size());
    // 264 segments do not fit into one leaf of 8, so the root must have split.
    EXPECT_GT(Tree.Nodes.size(), 1u);
    std::vector<int32> Held(Tree.Infos.size(), 0);
    for (const FOstraRoadsQuadTreeNode& Node : Tree.Nodes)
    {
        // The limit of 8 is checked on leaves alone, since a node with children may keep segments
        // of its own.
        if (Node.ChildrenIndices.empty())
        {
            EXPECT_LE(Node.SegmentIndices.size(), 8u);
        }
        for (uint32 Info : Node.SegmentIndices)
        {
            ++Held[Info];
            // A node must contain the whole box of each segment it holds, and its children must
            // lie within it. A search can then skip a node's entire subtree once its bounds miss.
            EXPECT_TRUE(Node.Bounds.IsInside(Tree.Infos[Info].AABB));
        }
        for (uint32 Child : Node.ChildrenIndices)
            EXPECT_TRUE(Node.Bounds.IsInside(Tree.Nodes[Child].Bounds));
    }
    EXPECT_THAT(Held, testing::Each(1));
    EXPECT_EQ(Stats.TotalNodes, 144);
    // 11 joins in each of 12 rows and 11 in each of 12 columns: 132 + 132 = 264.
    EXPECT_EQ(Stats.TotalSegments, 264);
    EXPECT_EQ(Stats.QuadTreeTotalNodes, int32(Tree.Nodes.size()));
    EXPECT_EQ(Stats.QuadTreeTotalSegments, 264);
    EXPECT_GT(Stats.TotalMemory, Stats.QuadTreeTotalMemory);
}

TEST(RoadsGraphBuilder, RefusesRoadsItCannotBake)
{
    // Each row has one fault and is otherwise sound, so the message can come from that fault
    // alone.
    struct FCase
    {
        const char* Error;
        uint32 A, B;
        int32 Lanes;
    };
    const FCase Cases[] = {
        {"segment 0 names an unknown way point", 0, 5, 2},
        {"segment 0 runs from a way point to itself", 1, 1, 2},
        {"segment 0 has 0 lanes (1 to 255)", 0, 1, 0},
    };
    for (const FCase& Case : Cases)
    {
        FOstraRoadsGraphBuilder Builder;
        // Two way points take the indices 0 and 1, which makes 5 unknown while 0 and 1 are valid
        // ends.
        Builder.AddWayPoint(FVector(0, 0, 0));
        Builder.AddWayPoint(FVector(100, 0, 0));
        // Adding the faulty segment reports nothing; the fault comes out of Build, as a false
        // result with the message in Error.
        Builder.AddSegment(Case.A, Case.B, FOstraRoadsGraphBuilder::MakeLanes(Case.Lanes));
        FOstraRoadsGraphData Data;
        FString Error;
        EXPECT_FALSE(Builder.Build(Data, Error));
        EXPECT_EQ(Error, Case.Error);
    }
}
} // namespace
