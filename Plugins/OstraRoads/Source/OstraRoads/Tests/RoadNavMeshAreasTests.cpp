/*
 * Tests the helpers that join mesh paths with roads, on a real navigation mesh with one road
 * stamped on it. They cover telling whether a path edge runs on the road, finding the stretch of a
 * path worth replacing by the graph, preparing the path record and the filter costs, and running
 * queries with a retry or with moved ends. The fixture builds the scene and a probe for the road
 * area. Tests of edges and stretches use handmade paths, while the query tests search the mesh
 * itself.
 */
#include "RoadsNavMeshScene.h"

#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsUtils.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
// A road 200 wide along X from -1000 to 1000 (Y -100..100) stamped on the floor, and a graph of a straight road
// from (0, 0) to (1000, 0).
class RoadAreas : public RoadsNavMeshScene
{
protected:
    void SetUp() override
    {
        // The base scene comes first, since the spawns need its world. The graph and the chunk are
        // in place before the mesh is built, so that the build finds the road's outline to stamp.
        // A null mesh is a fatal failure here, which keeps the test bodies from running and
        // dereferencing it.
        RoadsNavMeshScene::SetUp();
        SpawnGraph(1000.0);
        SpawnChunk({Rectangle(-1000, -100, 1000, 100)});
        Mesh = BuildMesh();
        ASSERT_NE(Mesh, nullptr);
        Probe = OstraRoads::FOstraRoadAreaProbe{Mesh, nullptr, std::nullopt};
    }
    // A path through the points, each carrying the road area or plain ground as its polygon's area.
    std::shared_ptr<FNavMeshPath> PathOf(const std::vector<std::pair<FVector, bool>>& Points) const
    {
        auto Path = std::make_shared<FNavMeshPath>();
        for (const auto& [Location, bRoad] : Points)
        {
            const int32 Area = bRoad ? RoadArea(*Mesh) : Mesh->GetAreaID(UNavArea_Default::StaticClass());
            // The area travels in the point's flags and the node reference stays invalid. A point
            // can therefore claim to be road or plain ground whatever the mesh has at its
            // location, which the zero-length case below relies on.
            Path->PathPoints.emplace_back(Location, INVALID_NAVNODEREF, FNavPathPoint::MakeFlags(0, uint8(Area), 1));
        }
        return Path;
    }
    FPathFindingQuery Query(const FVector& Start, const FVector& End) const { return RoadsNavMeshScene::Query(Roads(), Start, End); }

    OstraRoads::FOstraRoadAreaProbe Probe;
};

TEST_F(RoadAreas, AnEdgeIsOnTheRoadWhenEachEndIsRoadOrHasRoadFifteenAheadAndFifteenToASide)
{
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<FVector, bool>> Points;
        bool bOnRoad;
    };
    // The road ends at Y 100. From Y 108, a probe 15 to the side lands at Y 93, which is road;
    // from Y 130 it lands at Y 115, which is not. Both ends must pass, so an end at Y 800 fails
    // the whole edge. A zero-length edge has no direction to probe along, so its points' own areas
    // decide: the plain point fails although it lies in the middle of the road.
    const FCase Cases[] = {
        {"both ends road points", {{FVector(0, 0, 0), true}, {FVector(300, 0, 0), true}}, true},
        {"ends 8 beside the road, probes 7 inside it", {{FVector(0, 108, 0), false}, {FVector(200, 108, 0), false}}, true},
        {"ends 30 beside the road, probes 15 outside it", {{FVector(0, 130, 0), false}, {FVector(200, 130, 0), false}}, false},
        {"one end beside, the other far off", {{FVector(0, 108, 0), false}, {FVector(0, 800, 0), false}}, false},
        {"a zero-length edge of road points", {{FVector(0, 0, 0), true}, {FVector(0, 0, 0), true}}, true},
        {"a zero-length edge with one plain point", {{FVector(0, 0, 0), true}, {FVector(0, 0, 0), false}}, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Probe.IsPathEdgeOnRoad(*PathOf(Case.Points), 0), Case.bOnRoad) << Case.Name;
    }
    EXPECT_TRUE(Probe.IsRoadAreaAt(FVector(500, 50, 0)));
    EXPECT_FALSE(Probe.IsRoadAreaAt(FVector(500, 300, 0)));
    // The third member overrides which area counts. With the id of plain ground, a point off the
    // road now answers true; the id -1 below matches nothing, not even a point on the road.
    const OstraRoads::FOstraRoadAreaProbe ById{Mesh, nullptr, Mesh->GetAreaID(UNavArea_Default::StaticClass())};
    EXPECT_TRUE(ById.IsRoadAreaAt(FVector(500, 300, 0))) << "a given area id is what counts";
    const OstraRoads::FOstraRoadAreaProbe NoId{Mesh, nullptr, -1};
    EXPECT_FALSE(NoId.IsRoadAreaAt(FVector(500, 50, 0)));
}

TEST_F(RoadAreas, AStretchOfRoadEdgesCountsFromThreeHundredOnWithItsEndsOnTheGraph)
{
    const std::vector<FOstraRoadsGraphDataEntry>& Graphs = Roads()->GetGraphLock()->GraphDataList;
    const FPathFindingQuery Asked = Query(FVector(-200, 800, 0), FVector(700, 20, 0));
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<FVector, bool>> Points;
        int32 Answer;
        bool bUseStretch;
    };
    // The first two rows differ by one unit around the threshold: 399 - 100 is 299 and 400 - 100
    // is 300. Both answer 1, the edge from point 1 to point 2, because edge 0 starts on plain
    // ground far from the road. A stretch that is too short thus still reports its edge and only
    // turns the switch off. Without a road edge, or with a single point and so no edge at all, the
    // answer is -1.
    const FCase Cases[] = {
        {"299 of road", {{FVector(-200, 800, 0), false}, {FVector(100, 10, 0), true}, {FVector(399, 10, 0), true}}, 1, false},
        {"300 of road", {{FVector(-200, 800, 0), false}, {FVector(100, 10, 0), true}, {FVector(400, 10, 0), true}, {FVector(700, 600, 0), false}}, 1, true},
        {"no road edge", {{FVector(-200, 800, 0), false}, {FVector(700, 800, 0), false}}, -1, false},
        {"a single point", {{FVector(100, 10, 0), true}}, -1, false},
    };
    for (const FCase& Case : Cases)
    {
        const std::shared_ptr<FNavMeshPath> Path = PathOf(Case.Points);
        // The switch is read as well as written, so it has to start as true for a case to show
        // that the call turned it off.
        bool bUseStretch = true;
        OstraRoads::FOstraRoadStretch Stretch;
        EXPECT_EQ(OstraRoads::FindRoadStretch(Asked, Probe, Path.get(), bUseStretch, Stretch, Graphs), Case.Answer) << Case.Name;
        EXPECT_EQ(bUseStretch, Case.bUseStretch) << Case.Name;
        if (Case.bUseStretch)
        {
            // The path runs at Y 10 beside the graph's line at Y 0, so the stretch's ends are the
            // path points moved onto the segment: (100, 10) becomes (100, 0).
            EXPECT_TRUE(Stretch.Start.Equals(FVector(100, 0, 0), 0.01)) << Case.Name;
            EXPECT_TRUE(Stretch.End.Equals(FVector(400, 0, 0), 0.01)) << Case.Name;
            EXPECT_EQ(Stretch.StartSegment, 0);
            EXPECT_EQ(Stretch.EndSegment, 0);
        }
        else
        {
            // An unused stretch still gets defined values, the ends of the query itself and
            // segment -1, so a caller can read it without checking the switch first.
            EXPECT_EQ(Stretch.Start, Asked.StartLocation) << Case.Name;
            EXPECT_EQ(Stretch.End, Asked.EndLocation) << Case.Name;
            EXPECT_EQ(Stretch.StartSegment, -1) << Case.Name;
        }
    }

    bool bKept = true;
    OstraRoads::FOstraRoadStretch Stretch;
    EXPECT_EQ(OstraRoads::FindRoadStretch(Asked, Probe, nullptr, bKept, Stretch, Graphs), -1);
    EXPECT_TRUE(bKept) << "without a path the switch stays";
    bool bOff = false;
    // This road is 500 long, well over the threshold, so its length cannot be what gives -1.
    const std::shared_ptr<FNavMeshPath> Road = PathOf({{FVector(100, 10, 0), true}, {FVector(600, 10, 0), true}});
    EXPECT_EQ(OstraRoads::FindRoadStretch(Asked, Probe, Road.get(), bOff, Stretch, Graphs), -1) << "switched off on entry";
}

TEST_F(RoadAreas, ARoadPathInstanceIsResetAndReusedAnOrdinaryMeshPathGetsANewRecord)
{
    FPathFindingQuery Asked = Query(FVector(0, 0, 0), FVector(500, 0, 0));
    Asked.NavDataFlags = 0x20;
    auto Road = std::make_shared<FOstraRoadsNavigationPath>();
    // Leftover points and point infos make the reset visible: the same object must come back with
    // both lists empty.
    Road->PathPoints.emplace_back(FVector(1, 2, 3));
    Road->RoadPointInfos.push_back({4, 5});
    Asked.PathInstanceToFill = Road;
    const std::shared_ptr<FOstraRoadsNavigationPath> Reused = OstraRoads::CreateOrReuseRoadPath(*Mesh, Asked);
    EXPECT_EQ(Reused, Road);
    EXPECT_TRUE(Reused->PathPoints.empty());
    EXPECT_TRUE(Reused->RoadPointInfos.empty());

    auto Ordinary = std::make_shared<FNavMeshPath>();
    Asked.PathInstanceToFill = Ordinary;
    const std::shared_ptr<FOstraRoadsNavigationPath> Made = OstraRoads::CreateOrReuseRoadPath(*Mesh, Asked);
    ASSERT_NE(Made, nullptr);
    // The two pointers have different static types, so both are cast to their common base to
    // compare identity. An ordinary mesh path cannot hold the road point infos, hence the new
    // record, which takes over the mesh, querier and flags of the query and is listed among the
    // mesh's active paths.
    EXPECT_NE(static_cast<FNavigationPath*>(Made.get()), static_cast<FNavigationPath*>(Ordinary.get()));
    EXPECT_EQ(Made->GetNavigationDataUsed(), Mesh);
    EXPECT_EQ(Made->GetQuerier(), Roads());
    EXPECT_EQ(Made->GetNavDataFlags(), 0x20);
    std::vector<std::shared_ptr<FNavigationPath>> Active;
    Mesh->GetActivePaths(Active);
    EXPECT_NE(std::find(Active.begin(), Active.end(), std::static_pointer_cast<FNavigationPath>(Made)), Active.end());
}

TEST_F(RoadAreas, RoadCostsGoOnAPrivateCopyUnlessTheFilterSetsItsOwn)
{
    const uint8 Road = uint8(RoadArea(*Mesh));
    const uint8 Plain = uint8(Mesh->GetAreaID(UNavArea_Default::StaticClass()));
    const uint8 Obstacle = uint8(Mesh->GetAreaID(UNavArea_Obstacle::StaticClass()));
    const std::shared_ptr<const FNavigationQueryFilter> Default = Mesh->GetDefaultQueryFilter();
    // This is a copy by value, taken before the call, so that a later change to the shared default
    // filter would show in the comparison.
    const FNavigationQueryFilter Untouched = *Default;

    const std::shared_ptr<const FNavigationQueryFilter> FromDefault = OstraRoads::GetQueryFilterWithRoadCosts(Query(FVector(), FVector()), *Mesh);
    ASSERT_NE(FromDefault, nullptr);
    EXPECT_NE(FromDefault, Default);
    EXPECT_FLOAT_EQ(FromDefault->GetAreaCost(Plain), 10.0f);
    EXPECT_FLOAT_EQ(FromDefault->GetAreaCost(Road), 3.0f);
    EXPECT_FLOAT_EQ(FromDefault->GetAreaCost(Obstacle), 1000000.0f) << "the cap is not scaled";
    EXPECT_TRUE(*Default == Untouched) << "the mesh's default filter never changes";

    auto Twice = Default->GetCopy();
    Twice->SetAreaCost(Plain, 2.0f);
    FPathFindingQuery Own = Query(FVector(), FVector());
    Own.QueryFilter = Twice;
    const std::shared_ptr<const FNavigationQueryFilter> FromOwn = OstraRoads::GetQueryFilterWithRoadCosts(Own, *Mesh);
    // Only the plain cost was changed, to 2, yet the road cost doubles as well: the road is priced
    // from the ground's cost, 2 * 3 = 6, and the ground itself becomes 2 * 10 = 20.
    EXPECT_FLOAT_EQ(FromOwn->GetAreaCost(Road), 6.0f);
    EXPECT_FLOAT_EQ(FromOwn->GetAreaCost(Plain), 20.0f);
    EXPECT_FLOAT_EQ(Twice->GetAreaCost(Plain), 2.0f) << "nor does the query's own";

    // Either kind of price on the road area, per distance or on entering, counts as the filter's
    // own choice. The query's filter then comes back as the same object, with neither a copy nor
    // scaling.
    for (const bool bEntering : {false, true})
    {
        auto Priced = Default->GetCopy();
        bEntering ? Priced->SetFixedAreaEnteringCost(Road, 5.0f) : Priced->SetAreaCost(Road, 5.0f);
        EXPECT_TRUE(OstraRoads::IsRoadAreaCostOverridden(*Mesh, *Priced, Road));
        Own.QueryFilter = Priced;
        EXPECT_EQ(OstraRoads::GetQueryFilterWithRoadCosts(Own, *Mesh), Priced) << "entering " << bEntering;
    }
}

TEST_F(RoadAreas, AMeshQueryIsRetriedOnceWithTheFallbackAfterAnError)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    int32 Built = 0;
    // The builder gets the failed query and returns true once it has written a replacement. Here
    // it swaps the NaN start, which makes the first search end in an error, for a valid one. Built
    // counts the calls across all three parts of the test.
    const OstraRoads::FOstraFallbackQueryBuilder MoveStart = [&Built](const FPathFindingQuery& Failed, FPathFindingQuery& Out) {
        ++Built;
        Out = Failed;
        Out.StartLocation = FVector(0, 0, 0);
        return true;
    };
    const FNavAgentProperties Agent;
    const FPathFindingResult Retried = OstraRoads::RunPathQueryWithRetry(Agent, Query(FVector(NaN, 0, 0), FVector(500, 300, 0)), true, MoveStart);
    EXPECT_EQ(Retried.Result, ENavigationQueryResult::Success);
    ASSERT_NE(Retried.Path, nullptr);
    EXPECT_TRUE(Retried.Path->IsA(FOstraRoadsNavigationPath::Type));
    EXPECT_EQ(Built, 1);

    // This builder hands back the query with its NaN start unchanged, so the second attempt fails
    // too. Built going from 1 to 2 shows that the error is returned then instead of being retried
    // again.
    const OstraRoads::FOstraFallbackQueryBuilder KeepFailing = [&Built](const FPathFindingQuery& Failed, FPathFindingQuery& Out) {
        ++Built;
        Out = Failed;
        return true;
    };
    EXPECT_EQ(OstraRoads::RunPathQueryWithRetry(Agent, Query(FVector(NaN, 0, 0), FVector(500, 0, 0)), false, KeepFailing).Result, ENavigationQueryResult::Error);
    EXPECT_EQ(Built, 2) << "no third attempt";

    // These are the ends the retried query had after its repair, but the flag is false, so the
    // result is an ordinary mesh path and not a road path record. The null builder is acceptable
    // because it is consulted only after an error.
    const FPathFindingResult Plain = OstraRoads::RunPathQueryWithRetry(Agent, Query(FVector(0, 0, 0), FVector(500, 300, 0)), false, nullptr);
    EXPECT_EQ(Plain.Result, ENavigationQueryResult::Success);
    ASSERT_NE(Plain.Path, nullptr);
    EXPECT_FALSE(Plain.Path->IsA(FOstraRoadsNavigationPath::Type));
    EXPECT_EQ(Built, 2) << "a search that did not fail builds no fallback";
}
TEST_F(RoadAreas, AQueryBetweenNewEndsCountsACompletePathOrASuccessfulPartialOne)
{
    const FOstraRoadsPathFindingInstance Instance{Mesh};
    // The query's own ends lie in a far corner, so a result near (0, 0) and (500, 300) can only
    // come from the ends passed to the call.
    FPathFindingQuery Asked = RoadsNavMeshScene::Query(nullptr, FVector(-1500, -1500, 0), FVector(-1400, -1500, 0));
    Asked.PathInstanceToFill = std::make_shared<FNavMeshPath>();
    FPathFindingResult Result;
    EXPECT_TRUE(OstraRoads::RunPathQueryBetween(Instance, Asked, FVector(0, 0, 0), FVector(500, 300, 0), Result));
    ASSERT_NE(Result.Path, nullptr);
    EXPECT_NE(Result.Path, Asked.PathInstanceToFill) << "the moved query fills no instance of its own";
    EXPECT_LT(FVector::Dist(Result.Path->GetPathPoints().back().Location, FVector(500, 300, 0)), 30.0);
    EXPECT_LT(FVector::Dist(Result.Path->GetPathPoints().front().Location, FVector(0, 0, 0)), 30.0);

    // Cut short by its cost limit, the path is partial.
    Asked.CostLimit = 300.0;
    // The diagonal is about 4243 units long, far more than a cost limit of 300 lets the search
    // cover. The path comes back partial in both rounds; whether the query accepts partial paths
    // decides if the result is a success, and the return value follows that.
    for (const bool bAllowPartial : {true, false})
    {
        Asked.bAllowPartialPaths = bAllowPartial;
        const bool bCounted = OstraRoads::RunPathQueryBetween(Instance, Asked, FVector(-1500, 1500, 0), FVector(1500, -1500, 0), Result);
        ASSERT_NE(Result.Path, nullptr) << bAllowPartial;
        EXPECT_TRUE(Result.Path->IsPartial()) << bAllowPartial;
        EXPECT_EQ(Result.IsSuccessful(), bAllowPartial);
        EXPECT_EQ(bCounted, bAllowPartial);
    }

    EXPECT_EQ(OstraRoads::RunPathQuery(FOstraRoadsPathFindingInstance{}, Asked).Result, ENavigationQueryResult::Error) << "no data to search";
}
} // namespace
