/*
 * Tests the road graph search on its own, without a navigation mesh. Small graphs are put together
 * with a builder, baked and passed to FindRoadPath, mostly through Find, which also keeps the
 * search context so that tests can read its virtual nodes, edges, costs and predecessors
 * afterwards. Way points are known by their index from 0 up; the start is -100, the end -99, and
 * nodes added around them also have negative ids. Two tests go deeper: one runs the steps of a
 * search by hand with a broken projection, another checks random towns against a slow and simple
 * reference search.
 */
#include "RoadsTestGraphs.h"

#include "GraphFollowing/OstraRoadsPathSearch.h"
#include "Core/StringUtils.h"
#include "OstraRoadsNavigationPath.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <limits>
#include <map>
#include <random>

namespace
{
using namespace OstraRoads;

// The outcome of one search together with its context. The context points to the graph it
// searched, so the graph has to outlive this result whenever the context is asked for neighbours.
struct FSearchResult
{
    EOstraRoadsFindPathStatus Status;
    std::vector<FOstraRoadsPathPoint> Points;
    std::shared_ptr<FOstraRoadsPathSearch> Search;
};

// Flags replace the options' default flags and are not added to them. A zero AgentDirection means
// that the agent has no direction, which leaves out the penalty for turning back.
FSearchResult Find(const FOstraRoadsGraphData& Data, const FVector& Start, const FVector& End, uint8 Flags = FOstraRoadsPathFindingOptions::bNavMeshIfNoRoadPath,
                   const FVector& AgentDirection = FVector(), bool bTrace = false)
{
    FOstraRoadsPathQuery Query;
    Query.GraphData = &Data;
    Query.StartLocation = Start;
    Query.EndLocation = End;
    Query.Options.Flags = Flags;
    Query.AgentDirection = AgentDirection;
    Query.bTrace = bTrace;
    FSearchResult Result;
    Result.Status = FindRoadPath(Query, Result.Points, &Result.Search);
    return Result;
}

// Turns the path into node ids. A way point gives its index. Other points carry -1, so they are
// looked up among the virtual nodes by exactly equal location, the first match winning; -1 stays
// in the list if none fits.
std::vector<int32> Chain(const FSearchResult& Result)
{
    std::vector<int32> Ids;
    for (const FOstraRoadsPathPoint& Point : Result.Points)
        Ids.push_back(Point.NodeIdx != -1 ? Point.NodeIdx : [&] {
            for (const FOstraRoadsVirtualNode& Node : Result.Search->VirtualNodes)
                if (Node.NodeId != -1 && Node.Location == Point.Location)
                    return Node.NodeId;
            return -1;
        }());
    return Ids;
}

// Two roads in a line: (0,0)-(1000,0) and (1000,0)-(2000,0), plus a road north from (2000,0).
FOstraRoadsGraphData LineRoads()
{
    FOstraRoadsGraphBuilder Builder;
    // Way points and segments are numbered in the order they are added, here 0 to 3 and 0 to 2.
    // The tests name them by these numbers, so the order must stay as it is.
    const uint32 A = Builder.AddWayPoint(FVector(0, 0, 0));
    const uint32 B = Builder.AddWayPoint(FVector(1000, 0, 0));
    const uint32 C = Builder.AddWayPoint(FVector(2000, 0, 0));
    const uint32 D = Builder.AddWayPoint(FVector(2000, 1000, 0));
    Builder.AddSegment(A, B);
    Builder.AddSegment(B, C);
    Builder.AddSegment(C, D);
    return BakeRoads(Builder);
}

TEST(RoadPathSearch, TiesAnOffRoadStartInWithProjectedBeforeAndAfterNodes)
{
    const FOstraRoadsGraphData Data = LineRoads();
    // The start is 400 beside the middle of the first road, outside its lanes, and so needs helper
    // nodes. The end lies on the road north and is tied to that road's two way points directly.
    const FSearchResult Result = Find(Data, FVector(500, 400, 0), FVector(2000, 600, 0));
    ASSERT_EQ(Result.Status, EOstraRoadsFindPathStatus::Success);
    const FOstraRoadsPathSearch& S = *Result.Search;
    struct FNodeCase
    {
        int32 Id;
        FVector Location;
    };
    // The start projects to 500 on the road, and the nodes before and after it lie 150 to either
    // side, at 350 and 650.
    const FNodeCase Nodes[] = {{-100, FVector(500, 400, 0)}, {-98, FVector(500, 0, 0)}, {-96, FVector(350, 0, 0)}, {-95, FVector(650, 0, 0)}};
    for (const FNodeCase& Node : Nodes)
    {
        const FOstraRoadsVirtualNode* Virtual = S.FindVirtualNode(Node.Id);
        ASSERT_NE(Virtual, nullptr) << Node.Id;
        EXPECT_EQ(Virtual->Location, Node.Location) << Node.Id;
        EXPECT_EQ(Virtual->SegmentIndex, 0) << Node.Id;
        // The helper nodes name the start as the node they were made for; the start itself has no
        // anchor.
        EXPECT_EQ(Virtual->AnchorNodeId, Node.Id == -100 ? -1 : -100) << Node.Id;
    }
    EXPECT_EQ(S.FindVirtualNode(-99)->Location, FVector(2000, 600, 0)) << "the end lies within the lanes of the road north";
    // Start and end are not counted, just the three nodes added on the road.
    EXPECT_EQ(S.VirtualNodeCount, 3);
    EXPECT_THAT(S.SplitSegments, testing::ElementsAre(0));
    // Edge ids go up from -101 by position, so the first edge is -101 and the second -100. An edge
    // id can thus equal a node id, and the two must not be mixed up.
    for (size_t I = 0; I < S.VirtualEdges.size(); ++I)
        EXPECT_EQ(S.VirtualEdges[I].EdgeId, int32(I) - 101);
    // The chain along the split road runs A, before, projected, after, B in both directions.
    auto HasEdge = [&S](int32 From, int32 To) {
        return std::any_of(S.VirtualEdges.begin(), S.VirtualEdges.end(), [&](const FOstraRoadsVirtualEdge& E) { return E.From == From && E.To == To; });
    };
    // Nine links, each expected as two separate edges, one for either direction.
    for (auto [X, Y] : {std::pair{0, -96}, {-96, -98}, {-98, -95}, {-95, 1}, {-100, -98}, {-100, -96}, {-100, -95}, {-99, 2}, {-99, 3}})
    {
        EXPECT_TRUE(HasEdge(X, Y)) << X << "->" << Y;
        EXPECT_TRUE(HasEdge(Y, X)) << Y << "->" << X;
    }
    // The way by the after node is shorter than by the projection: about 427 across to 650 and 350
    // along the road make 777 to way point 1, against 400 and 500, which make 900.
    EXPECT_EQ(Chain(Result), (std::vector<int32>{-100, -95, 1, 2, -99}));
    EXPECT_EQ(Result.Points[1].Flags, EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes);
    EXPECT_EQ(Result.Points[2].Flags, EOstraRoadsPointFlags::WayPoint | EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes);
    EXPECT_EQ(Result.Points[0].Flags, EOstraRoadsPointFlags::VirtualNode) << "the start is off the lanes";
    EXPECT_EQ(Result.Points[4].Flags, EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::InLanes);
    EXPECT_EQ(Result.Points[4].SegmentIdx, 2);
    EXPECT_EQ(Result.Points[2].NodeIdx, 1);
}

// Shows how the nodes beside a projection depend on the road's length and how nodes too close to
// either end of the road, or past it, are left out. The search's status is not checked, since only
// the placing matters here.
TEST(RoadPathSearch, PlacesItsNodesBySegmentLengthAndDropsThoseNearAnEnd)
{
    struct FCase
    {
        const char* Name;
        double Length;
        FVector Start;
        std::vector<std::pair<int32, double>> Nodes; // identifier, X on the road
        std::vector<int32> Missing;
    };
    // On the road of 100 the projection at 75 is 25 from the end and is dropped, the after node
    // would be at 105, past the end, and the before node at 45 stays. On the road of 1000 a
    // projection at 30 is dropped too, a before node would be at -120, and the after node at 180
    // stays. The last case mirrors this: 961 less 150 is 811.
    const FCase Cases[] = {
        {"1000 long: 150 either side", 1000, FVector(500, 300, 0), {{-98, 500}, {-96, 350}, {-95, 650}}, {}},
        {"100 long: 30 before; the projection and the after node lie near the end", 100, FVector(75, 300, 0), {{-96, 45}}, {-98, -95}},
        {"within 40 of the start node: no projected node", 1000, FVector(30, 300, 0), {{-95, 180}}, {-98, -96}},
        {"within 40 of the end node", 1000, FVector(1000 - 39, 300, 0), {{-96, 1000 - 189}}, {-98, -95}},
    };
    for (const FCase& Case : Cases)
    {
        const FOstraRoadsGraphData Data = StraightRoad(Case.Length);
        const FSearchResult Result = Find(Data, Case.Start, FVector(Case.Length * 0.5, 0, 0));
        for (const auto& [Id, X] : Case.Nodes)
        {
            const FOstraRoadsVirtualNode* Node = Result.Search->FindVirtualNode(Id);
            ASSERT_NE(Node, nullptr) << Case.Name << ": " << Id;
            EXPECT_NEAR(Node->Location.X, X, 1e-3) << Case.Name << ": " << Id;
        }
        for (int32 Id : Case.Missing)
            EXPECT_EQ(Result.Search->FindVirtualNode(Id), nullptr) << Case.Name << ": " << Id;
    }
}

// Both places are 50 from the middle line, within the lanes, so one direct step joins them and no
// helper node is needed on the road.
TEST(RoadPathSearch, AStartAndEndWithinOneRoadsLanesGoStraightToEachOther)
{
    const FOstraRoadsGraphData Data = StraightRoad(1000.0);
    const FSearchResult Result = Find(Data, FVector(100, 50, 0), FVector(900, -50, 0));
    ASSERT_EQ(Result.Status, EOstraRoadsFindPathStatus::Success);
    EXPECT_EQ(Chain(Result), (std::vector<int32>{-100, -99}));
    EXPECT_EQ(Result.Search->VirtualNodeCount, 0);
}

TEST(RoadPathSearch, RefusesGraphsItCannotSearch)
{
    FOstraRoadsGraphData NoRoads;
    // Way points without a segment are no graph to search, just like a graph with nothing in it;
    // both count as bad input and not as a search that found no way.
    NoRoads.Nodes = {FVector(0, 0, 0), FVector(100, 0, 0)};
    EXPECT_EQ(Find(NoRoads, FVector(), FVector(100, 0, 0)).Status, EOstraRoadsFindPathStatus::InvalidInput);
    EXPECT_EQ(Find(FOstraRoadsGraphData(), FVector(), FVector(100, 0, 0)).Status, EOstraRoadsFindPathStatus::InvalidInput);

    FOstraRoadsGraphBuilder Builder;
    // C++ leaves open which of the two way points is added first, since both calls are arguments
    // of one function. That does no harm here, as the test names no index.
    Builder.AddSegment(Builder.AddWayPoint(FVector(0, 0, 0)), Builder.AddWayPoint(FVector(1000, 0, 0)));
    Builder.AddSegment(Builder.AddWayPoint(FVector(0, 5000, 0)), Builder.AddWayPoint(FVector(1000, 5000, 0)));
    const FOstraRoadsGraphData Apart = BakeRoads(Builder);
    // Each place is on a road, so the input is valid, but the two roads share no way point and the
    // search runs out of nodes.
    const FSearchResult Result = Find(Apart, FVector(500, 0, 0), FVector(500, 5000, 0));
    EXPECT_EQ(Result.Status, EOstraRoadsFindPathStatus::NoPathFound);
    EXPECT_TRUE(Result.Points.empty());
}

// Ends at 1e20 or the largest float used to square past a float in the projection, which then named no segment and
// the virtual graph indexed the segments with -1.
TEST(RoadPathSearch, AnEndBeyondTheWorldOrOnNoSegmentFindsNoPathAndReadsNoSegment)
{
    const FOstraRoadsGraphData Data = LineRoads();
    // Each place is tried as the start and then as the end, with a good place at the other side,
    // so a check on one side alone would not pass.
    for (const FVector& Far : {FVector(1e20, 0, 0), FVector(0, -3.4e38, 10), FVector(0, 0, std::numeric_limits<double>::quiet_NaN())})
    {
        EXPECT_EQ(Find(Data, Far, FVector(1500, 0, 0)).Status, EOstraRoadsFindPathStatus::InvalidInput) << Far.Y;
        EXPECT_EQ(Find(Data, FVector(500, 0, 0), Far).Status, EOstraRoadsFindPathStatus::InvalidInput) << Far.Y;
    }
    // A context whose projection names no segment, as a caller running the steps itself may give.
    for (const int32 Broken : {-1, 3, 1000})
    {
        FOstraRoadsPathSearch Search;
        const FOstraRoadsPathFindingOptions Options;
        Search.GraphData = &Data;
        Search.Options = &Options;
        Search.NodeCount = int32(Data.Nodes.size());
        // The steps are run by hand here, so the virtual nodes need their types set first; each
        // type has the number of its slot.
        for (size_t Slot = 0; Slot < Search.VirtualNodes.size(); ++Slot)
            Search.VirtualNodes[Slot].Type = EOstraRoadsVirtualNodeType(Slot);
        Search.StartLocation = FVector(500, 300, 0);
        Search.EndLocation = FVector(1500, 300, 0);
        // The start gets a proper projection, which leaves the end's segment as the one broken
        // input.
        ASSERT_TRUE(FindNearestPointOnSegments(Data, Search.StartLocation, Search.StartProjection));
        Search.EndProjection.SegmentIndex = Broken;
        BuildVirtualGraph(Search);
        // One bad projection is enough to leave out the edges on the good side as well, so the two
        // steps after it find nothing to work on and report failure in their own way.
        EXPECT_TRUE(Search.VirtualEdges.empty()) << Broken;
        EXPECT_FALSE(RunSearch(Search)) << Broken;
        std::vector<FOstraRoadsPathPoint> Points;
        EXPECT_EQ(BuildRoadPathPoints(Search, Points), EOstraRoadsFindPathStatus::NoPathFound) << Broken;
    }
}

TEST(RoadPathSearch, TheEfficiencyTestWeighsTheOffRoadShare)
{
    struct FCase
    {
        float Length, OffRoad;
        bool bInefficient;
    };
    // The off-road part decides together with the length, and not in one direction: 1100 off the
    // road is accepted at a length of 3000 but refused at 1200 and at 4000. At a length of 900 the
    // limit lies between 700 and 750. A path of no length is not called inefficient.
    const FCase Cases[] = {{900, 700, false}, {900, 750, true}, {4000, 1100, true}, {1200, 1100, true}, {3000, 1100, false}, {0, 0, false}};
    for (const FCase& Case : Cases)
        EXPECT_EQ(IsRoadPathTooInefficient(Case.Length, Case.OffRoad), Case.bInefficient) << Case.Length << "/" << Case.OffRoad;

    // 900 off the road to a place on it about 100 on: too much of the way is off the road, unless the path is hybrid.
    const FOstraRoadsGraphData Line = LineRoads();
    EXPECT_EQ(Find(Line, FVector(1100, 900, 0), FVector(900, 0, 0)).Status, EOstraRoadsFindPathStatus::PathTooInefficient);
    EXPECT_EQ(Find(Line, FVector(1100, 900, 0), FVector(900, 0, 0), FOstraRoadsPathFindingOptions::bHybridPath).Status, EOstraRoadsFindPathStatus::Success);
    // Across the road from one side to the other is no detour.
    const FOstraRoadsGraphData Data = StraightRoad(1000.0);
    // About 1600 of this way is off the road and next to none along it, and still it must succeed,
    // unlike the first search above.
    EXPECT_EQ(Find(Data, FVector(500, 800, 0), FVector(520, -800, 0)).Status, EOstraRoadsFindPathStatus::Success);
}

// A square of roads 1000 on a side: bottom 0-1 (y = 0), right 1-2, top 2-3, left 3-0.
FOstraRoadsGraphData SquareRoads()
{
    FOstraRoadsGraphBuilder Builder;
    // A braced list is evaluated from left to right, unlike function arguments, so the corners
    // reliably get the indices 0 to 3 in the order written.
    const uint32 Corners[] = {Builder.AddWayPoint(FVector(0, 0, 0)), Builder.AddWayPoint(FVector(1000, 0, 0)), Builder.AddWayPoint(FVector(1000, 1000, 0)),
                              Builder.AddWayPoint(FVector(0, 1000, 0))};
    // The remainder wraps the last step round, so the fourth segment joins corner 3 to corner 0
    // and closes the square.
    for (uint32 I = 0; I < 4; ++I)
        Builder.AddSegment(Corners[I], Corners[(I + 1) % 4]);
    return BakeRoads(Builder);
}

// The start is halfway along the bottom road and the end 300 up the left one: 500 and 300 make 800
// going west, against 3200 going east. An agent facing east would have to turn back to go west,
// and the penalty for that far outweighs the 2400 saved.
TEST(RoadPathSearch, DirectionPenaltiesSendAnEastboundAgentTheLongWayRound)
{
    const FOstraRoadsGraphData Data = SquareRoads();
    const FVector Start(500, 0, 0);
    const FVector End(0, 300, 0);
    const uint8 Penalties = FOstraRoadsPathFindingOptions::bNavMeshIfNoRoadPath | FOstraRoadsPathFindingOptions::bDirectionPenalties;
    EXPECT_EQ(Chain(Find(Data, Start, End)), (std::vector<int32>{-100, 0, -99})) << "without penalties the short way west";
    const FSearchResult East = Find(Data, Start, End, Penalties, FVector(1, 0, 0));
    EXPECT_EQ(Chain(East), (std::vector<int32>{-100, 1, 2, 3, -99}));
    float Cost = 0.0f;
    ASSERT_TRUE(East.Search->GetCost(-99, Cost));
    // The cost is the bare length, 3200, which shows that the long way picked up no penalty, not
    // even at its three right-angled corners.
    EXPECT_FLOAT_EQ(Cost, 500.0f + 1000.0f + 1000.0f + 700.0f);
    EXPECT_EQ(Chain(Find(Data, Start, End, Penalties)), (std::vector<int32>{-100, 0, -99})) << "no agent direction, no turning-back penalty";
}

TEST(RoadPathSearch, StepsLeavingTheZonePayItsPenalty)
{
    const FOstraRoadsGraphData Data = SquareRoads();
    FOstraRoadsPathQuery Query;
    Query.GraphData = &Data;
    Query.StartLocation = FVector(500, 0, 0);
    Query.EndLocation = FVector(0, 300, 0);
    // The flag is added to the default flags here, while Find would replace them.
    Query.Options.Flags |= FOstraRoadsPathFindingOptions::bUseZone;
    // The zone, turned 45 degrees, holds the square but its bottom-left corner.
    Query.Options.ZoneTransform.SetRotation(FRotator(0, 45, 0).Quaternion());
    // The extents are half sizes along the turned axes. Corner (0, 0) is about 807 from the centre
    // along the first axis, past 700, and so outside. The opposite corner is at about 607 on that
    // axis, and the other two are about 707 out on the second, within 750.
    Query.Options.ZoneTransform.SetLocation(FVector(570.71, 570.71, 0));
    Query.Options.ZoneExtent = FVector(700, 750, 100);
    std::vector<FOstraRoadsPathPoint> Points;
    std::shared_ptr<FOstraRoadsPathSearch> Search;
    ASSERT_EQ(FindRoadPath(Query, Points, &Search), EOstraRoadsFindPathStatus::Success);
    EXPECT_EQ(Points.size(), 5u) << "round by the other three corners";
    std::vector<FOstraRoadsNeighbor> Steps;
    // Asks for the steps as the search does at its very start: depth 0 and no predecessor. The
    // start is on the bottom road, so its two neighbours are way points 0 and 1, of which 0 is
    // outside the zone.
    Search->GetNeighbors(-100, 0, -1, Steps);
    ASSERT_EQ(Steps.size(), 2u);
    EXPECT_EQ(Steps[0].NodeId, 0u);
    EXPECT_EQ(Steps[0].Penalties, OutOfZone);
    // A penalty of 1e8 dwarfs the 2400 that the way by corner 0 would save. Penalties are flags,
    // and the amounts of those set are added up: 1e6, 1e6 and 1e5 give 2,100,000.
    EXPECT_EQ(PenaltyAmount(Steps[0].Penalties), 1e8f);
    EXPECT_EQ(PenaltyAmount(BackwardsToLastPath | ReusingStartSegment | SharpAngle), 1e6f + 1e6f + 1e5f);
}

TEST(RoadPathSearch, TracesOnlyWhenAsked)
{
    const FOstraRoadsGraphData Data = SquareRoads();
    EXPECT_TRUE(Find(Data, FVector(500, 0, 0), FVector(0, 300, 0)).Search->TraceLines.empty());
    const FSearchResult Traced = Find(Data, FVector(500, 0, 0), FVector(0, 300, 0), FOstraRoadsPathFindingOptions::bNavMeshIfNoRoadPath, FVector(), true);
    ASSERT_FALSE(Traced.Search->TraceLines.empty());
    // The trace begins with the start node on a line of its own; a way is written backwards, from
    // the node reached to the start.
    EXPECT_EQ(Traced.Search->TraceLines.front(), "-100");
    EXPECT_THAT(Traced.Search->TraceLines, testing::Contains("-99 <- 0 <- -100"));
}

// The Part's plain order over the same virtual graph: the cheapest open node by a linear scan (the first in
// join order among equal costs), only strictly cheaper ways replace a cost, no closed set.
struct FReferenceResult
{
    bool bReached = false;
    // The cheapest cost found so far. Once the search has stopped at the end node, the costs of
    // nodes still open need not be final.
    std::map<int32, float> Costs;
    // The start never gets an entry, since no step can cost less than its 0. Walking back through
    // this map therefore ends there.
    std::map<int32, int32> Preds;
};
FReferenceResult ReferenceSearch(FOstraRoadsPathSearch& Search)
{
    FReferenceResult R;
    // This search does not go through RunSearch, so the start's segment is set here before the
    // first neighbours are asked for.
    Search.StartSegment = Search.FindVirtualNode(StartNodeId)->SegmentIndex;
    std::vector<int32> Open{StartNodeId};
    R.Costs[StartNodeId] = 0.0f;
    std::vector<FOstraRoadsNeighbor> Steps;
    while (!Open.empty())
    {
        size_t Pick = 0;
        // The strict comparison keeps the earliest of equal nodes, which fixes the order among
        // ties.
        for (size_t I = 1; I < Open.size(); ++I)
            if (R.Costs[Open[I]] < R.Costs[Open[Pick]])
                Pick = I;
        const int32 C = Open[Pick];
        // The search stops when the end is the cheapest open node, not when it is first reached,
        // because a cheaper way to it may turn up until then.
        if (C == EndNodeId)
            break;
        Open.erase(Open.begin() + std::ptrdiff_t(Pick));
        const int32 Pred = R.Preds.count(C) ? R.Preds[C] : -1;
        // No true depth but three cases: 0 for the start, 1 for a node reached straight from the
        // start, 2 for whatever lies beyond. The start has no predecessor, which is how a node one
        // step away is recognised.
        const int32 Depth = Pred == -1 && !R.Preds.count(C) ? 0 : (R.Preds.count(Pred) ? 2 : 1);
        Search.GetNeighbors(C, Depth, R.Preds.count(C) ? Pred : -1, Steps);
        for (const FOstraRoadsNeighbor& Step : Steps)
        {
            const int32 M = int32(Step.NodeId);
            // Float sums depend on the order of adding, which matters once penalties of a million
            // or more are in them; a change here can turn a tie into a difference.
            const float Candidate = Step.Cost + PenaltyAmount(Step.Penalties) + R.Costs[C];
            if (!R.Costs.count(M) || Candidate < R.Costs[M])
            {
                R.Costs[M] = Candidate;
                R.Preds[M] = C;
                // A node already waiting keeps its place when it gets cheaper. One that was taken
                // out before is put back, so its own neighbours are looked at again with the lower
                // cost.
                if (std::find(Open.begin(), Open.end(), M) == Open.end())
                    Open.push_back(M);
            }
        }
    }
    R.bReached = R.Preds.count(EndNodeId) != 0;
    return R;
}

TEST(RoadPathSearch, FindsThePlainOrdersPathsOnRandomTownsWithPenaltiesAndZones)
{
    // A fixed seed gives the same towns on each run with the same toolchain, so the town and pair
    // numbers in a failure message lead back to the same case.
    std::mt19937 Random(1234);
    std::uniform_real_distribution<double> Unit(0.0, 1.0);
    int32 Compared = 0;
    int32 ComparedChains = 0;
    for (int32 Town = 0; Town < 6; ++Town)
    {
        FOstraRoadsGraphBuilder Builder;
        // Each town is a grid of 81 way points 700 apart, each moved by up to 150 in X and Y and
        // raised by up to 50. A link between neighbours is present four times in five, so some
        // places may be cut off.
        const int32 Size = 9;
        for (int32 Y = 0; Y < Size; ++Y)
            for (int32 X = 0; X < Size; ++X)
                Builder.AddWayPoint(FVector(X * 700.0 + (Unit(Random) - 0.5) * 300.0, Y * 700.0 + (Unit(Random) - 0.5) * 300.0, Unit(Random) * 50.0));
        for (int32 Y = 0; Y < Size; ++Y)
            for (int32 X = 0; X < Size; ++X)
            {
                // Way points were added row by row, so the one at X 2 and Y 3 has the index 3 * 9
                // + 2 = 29.
                if (X + 1 < Size && Unit(Random) < 0.8)
                    Builder.AddSegment(uint32(Y * Size + X), uint32(Y * Size + X + 1));
                if (Y + 1 < Size && Unit(Random) < 0.8)
                    Builder.AddSegment(uint32(Y * Size + X), uint32((Y + 1) * Size + X));
            }
        const FOstraRoadsGraphData Data = BakeRoads(Builder);
        for (int32 Pair = 0; Pair < 30; ++Pair)
        {
            FOstraRoadsPathQuery Query;
            Query.GraphData = &Data;
            Query.StartLocation = FVector(Unit(Random) * 5600.0, Unit(Random) * 5600.0, 0.0);
            Query.EndLocation = FVector(Unit(Random) * 5600.0, Unit(Random) * 5600.0, 0.0);
            // Hybrid paths are not refused as inefficient, so success here comes down to whether
            // the end was reached. The comparison with the reference search relies on that.
            Query.Options.Flags = FOstraRoadsPathFindingOptions::bHybridPath;
            // Odd pairs get direction penalties and every third one a zone, so the mixtures all
            // occur: pair 0 has the zone alone, 1 the penalties alone, 2 neither and 3 both.
            if (Pair % 2)
                Query.Options.Flags |= FOstraRoadsPathFindingOptions::bDirectionPenalties;
            if (Pair % 3 == 0)
            {
                Query.Options.Flags |= FOstraRoadsPathFindingOptions::bUseZone;
                Query.Options.ZoneTransform = FTransform(FVector(Unit(Random) * 5600.0, Unit(Random) * 5600.0, 0.0));
                Query.Options.ZoneExtent = FVector(2500, 2500, 1000);
            }
            Query.AgentDirection = FVector(std::cos(Pair), std::sin(Pair), 0.0);
            std::vector<FOstraRoadsPathPoint> Points;
            std::shared_ptr<FOstraRoadsPathSearch> Search;
            const EOstraRoadsFindPathStatus Status = FindRoadPath(Query, Points, &Search);
            // Without a context to keep, the search reuses the thread's own from the query before: the same answer.
            std::vector<FOstraRoadsPathPoint> Alone;
            ASSERT_EQ(FindRoadPath(Query, Alone), Status) << Town << "/" << Pair;
            if (Status == EOstraRoadsFindPathStatus::Success)
            {
                ASSERT_EQ(Alone.size(), Points.size()) << Town << "/" << Pair;
                for (size_t I = 0; I < Points.size(); ++I)
                    EXPECT_TRUE(Alone[I].Location == Points[I].Location && Alone[I].NodeIdx == Points[I].NodeIdx &&
                                Alone[I].SegmentIdx == Points[I].SegmentIdx && Alone[I].Flags == Points[I].Flags)
                        << Town << "/" << Pair << " point " << I;
            }
            // A copy, because the reference search changes the context it works on, while the
            // original's costs and predecessors are still to be read.
            FOstraRoadsPathSearch Reference = *Search;
            const FReferenceResult Plain = ReferenceSearch(Reference);
            ASSERT_EQ(Status == EOstraRoadsFindPathStatus::Success, Plain.bReached) << Town << "/" << Pair;
            if (!Plain.bReached)
                continue;
            float Cost = 0.0f;
            ASSERT_TRUE(Search->GetCost(EndNodeId, Cost));
            // The tolerance grows with the cost, as float rounding does: 0.05 at a cost of 5000
            // and about 1000 at 1e8. It does not fall below 0.001 for short ways.
            EXPECT_NEAR(Cost, Plain.Costs.at(EndNodeId), std::max(1e-5f * Cost, 1e-3f)) << Town << "/" << Pair;
            std::vector<int32> PlainChain{EndNodeId};
            while (PlainChain.back() != StartNodeId)
                PlainChain.push_back(Plain.Preds.at(PlainChain.back()));
            std::vector<int32> FoundChain{EndNodeId};
            FOstraRoadsPathPredecessor Pred;
            // The limit of 1000 nodes ends the walk should the predecessors ever form a ring. A
            // walk cut short shows up as a chain that differs from the reference.
            while (FoundChain.back() != StartNodeId && Search->GetPredecessor(FoundChain.back(), Pred) && FoundChain.size() < 1000)
                FoundChain.push_back(Pred.NodeId);
            // Past a million a float's steps are so coarse that different ways often cost exactly the same; either
            // may then be found.
            if (Cost < 1e6f)
            {
                EXPECT_EQ(FoundChain, PlainChain) << Town << "/" << Pair << QS::Printf(": %.9g against %.9g", Cost, Plain.Costs.at(EndNodeId));
                EXPECT_EQ(Points.size(), PlainChain.size()) << Town << "/" << Pair;
                ++ComparedChains;
            }
            ++Compared;
        }
    }
    // Searches that reach nothing or cost too much are skipped above. These lower bounds, out of
    // 180 searches, keep the test from passing with hardly anything compared.
    EXPECT_GT(Compared, 100);
    EXPECT_GT(ComparedChains, 30);
}

TEST(RoadPathSearch, AWayOfEqualCostKeepsTheFirstPredecessor)
{
    // A diamond: from the west corner two roads of equal length reach the east corner.
    FOstraRoadsGraphBuilder Builder;
    const uint32 West = Builder.AddWayPoint(FVector(0, 0, 0));
    const uint32 North = Builder.AddWayPoint(FVector(500, 500, 0));
    const uint32 South = Builder.AddWayPoint(FVector(500, -500, 0));
    const uint32 East = Builder.AddWayPoint(FVector(1000, 0, 0));
    const uint32 Beyond = Builder.AddWayPoint(FVector(2000, 0, 0));
    Builder.AddSegment(West, North);
    Builder.AddSegment(West, South);
    Builder.AddSegment(North, East);
    Builder.AddSegment(South, East);
    // The start and end of the search lie on this road and on the one added next, outside the
    // diamond, so the choice between north and south is made by the search alone, at equal lengths
    // of about 1414.
    Builder.AddSegment(East, Beyond);
    Builder.AddSegment(Builder.AddWayPoint(FVector(-1000, 0, 0)), West);
    const FOstraRoadsGraphData Data = BakeRoads(Builder);
    const FSearchResult Result = Find(Data, FVector(-500, 0, 0), FVector(1500, 0, 0));
    ASSERT_EQ(Result.Status, EOstraRoadsFindPathStatus::Success);
    std::vector<FOstraRoadsNeighbor> Steps;
    // Asks West for its steps as the search would when coming from the start, one step in, so that
    // they come in the same order as they did in the search.
    Result.Search->GetNeighbors(int32(West), 1, -100, Steps);
    // West's first neighbour (the road it lists first around its crossing) reached East first.
    const int32 First = std::find_if(Steps.begin(), Steps.end(), [&](const auto& S) { return S.NodeId == North || S.NodeId == South; })->NodeId;
    FOstraRoadsPathPredecessor Pred;
    // The second way reaches East at the same cost and must not replace the first, since only a
    // strictly cheaper way may do so.
    ASSERT_TRUE(Result.Search->GetPredecessor(int32(East), Pred));
    EXPECT_EQ(Pred.NodeId, First);
}
} // namespace
