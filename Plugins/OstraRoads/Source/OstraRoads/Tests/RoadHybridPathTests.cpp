/*
 * Checks how a road path and a navigation mesh path are joined into one hybrid path. The first
 * group feeds hand-built splices and points to the window, smoothing and merging helpers and needs
 * no world. The second runs queries against a scene with a built mesh and one straight road, and
 * follows them to the points and road records of the path that comes back, once through the
 * asynchronous request as well. Points and records are parallel arrays, record i describing point
 * i, so their sizes have to agree before either is read by index.
 */
#include "RoadsNavMeshScene.h"

#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsHybridPath.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"

#include <gtest/gtest.h>

namespace
{
// A querier that counts the start projections it is told of.
class UProjectedStartAgent : public UObject, public IOstraRoadsAgentInterface
{
    QS_CLASS(UProjectedStartAgent, UObject)
public:
    // The count runs on over every query made with the same agent, so what a test expects of it
    // depends on the order of its calls.
    void OnStartProjected() override { ++Told; }
    int32 Told = 0;
};
} // namespace

// Placed between the two halves of the anonymous namespace, at global scope, where the class is
// still visible by its plain name. The template keyword is needed because C is a generic lambda's
// parameter, so its type is dependent.
QS_IMPLEMENT_CLASS(UProjectedStartAgent, "OstraRoadsTests", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })

namespace
{
using FOptions = FOstraRoadsPathFindingOptions;
// Compared by equality below, not as a bit test: a mesh point that had also picked up a road flag
// would fail.
constexpr uint8 MeshFlag = EOstraRoadsPointFlags::NavMesh;

// A splice along X: mesh points at 0 and Start, road points every 100 from Start to End, mesh points at End and
// End + 500; the splice indices at Start and End.
FOstraHybridPathSplice StraightSplice(double Start, double End, double Bend = 0.0)
{
    // With Start 1000 and End 2000 this gives 13 points: X 0 and 1000, nine road points from 1100
    // to 1900, then 2000 and 2500. The splice indices are 1 and 11.
    FOstraHybridPathSplice Splice;
    Splice.Points.emplace_back(FVector(0, 0, 0));
    Splice.PointInfos.push_back({-1, MeshFlag});
    Splice.Points.emplace_back(FVector(Start, 0, 0));
    Splice.PointInfos.push_back({-1, MeshFlag});
    Splice.SpliceStartIndex = 1;
    // The strict comparison leaves End to the mesh point added after the loop. A stretch of 100 or
    // less gets no road points at all, and Bend then has no effect.
    for (double X = Start + 100.0; X < End; X += 100.0)
    {
        Splice.Points.emplace_back(FVector(X, Bend, 0));
        Splice.PointInfos.push_back({3, EOstraRoadsPointFlags::WayPoint | EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes});
    }
    Splice.Points.emplace_back(FVector(End, 0, 0));
    Splice.PointInfos.push_back({-1, MeshFlag});
    // Taken before the last mesh point is appended, so that it names the point at End and not the
    // one 500 beyond it.
    Splice.SpliceEndIndex = int32(Splice.Points.size()) - 1;
    Splice.Points.emplace_back(FVector(End + 500.0, 0, 0));
    Splice.PointInfos.push_back({-1, MeshFlag});
    // Has to follow the last append, since the transition windows are expressed as distances along
    // the whole splice.
    Splice.FillLocationsAndDistances();
    return Splice;
}

double LargestTurn(const std::vector<FNavPathPoint>& Points)
{
    double Largest = 0.0;
    // Only inner points have a turn. Writing the bound as Index + 1 keeps the unsigned arithmetic
    // from wrapping on an empty list; fewer than three points give 0.
    for (size_t Index = 1; Index + 1 < Points.size(); ++Index)
        Largest = std::max(Largest, OstraRoads::TurnAngleDegrees(Points[Index - 1].Location, Points[Index].Location, Points[Index + 1].Location));
    return Largest;
}

TEST(HybridPathSplicing, TransitionWindowsCoverHalfOfAShortRoadStretchAndSevenHundredOfALongOne)
{
    struct FCase
    {
        double Length;
        float EntryEnd;
        float ExitStart;
    };
    // For 1000 of road, half is 500, so both windows meet at 1000 + 500 = 1500. For 3000 of road,
    // half would be 1500 and the 700 cap applies: the entry ends at 1700 and the exit starts at
    // 4000 - 700 = 3300.
    for (const FCase& Case : {FCase{1000.0, 1500.0f, 1500.0f}, FCase{3000.0, 1700.0f, 3300.0f}})
    {
        const FOstraHybridPathSplice Splice = StraightSplice(1000.0, 1000.0 + Case.Length);
        FOstraHybridTransitionWindows Windows;
        OstraRoads::MakeTransitionWindows(Splice, Windows);
        EXPECT_FLOAT_EQ(Windows.StartDistance, 1000.0f) << Case.Length;
        EXPECT_NEAR(Windows.EndDistance, 1000.0f + float(Case.Length), 1.0f) << Case.Length;
        EXPECT_NEAR(Windows.EntryWindowEnd, Case.EntryEnd, 1.0f) << Case.Length;
        EXPECT_NEAR(Windows.ExitWindowStart, Case.ExitStart, 1.0f) << Case.Length;
        EXPECT_GT(Windows.EntryPolyline.Num(), 1) << Case.Length;
        EXPECT_GT(Windows.ExitPolyline.Num(), 1) << Case.Length;
    }
}

TEST(HybridPathSplicing, SmoothingReplacesTheJointsCornersWithGentlerTurnsAndKeepsTheEnds)
{
    // The road runs 100 to the side of the mesh legs: sharp corners at both joints.
    const FOstraHybridPathSplice Splice = StraightSplice(1000.0, 2500.0, 100.0);
    FOstraRoadsNavigationPath Copied, Smoothed;
    // Both paths come from the same splice and differ only in the smoothing argument, which makes
    // the unsmoothed one the reference for the turn comparison below.
    OstraRoads::FillFromSplice(Splice, false, Copied);
    OstraRoads::FillFromSplice(Splice, true, Smoothed);
    ASSERT_EQ(Copied.PathPoints.size(), Splice.Points.size()) << "copied unchanged without smoothing";
    for (size_t Index = 0; Index < Splice.Points.size(); ++Index)
        EXPECT_EQ(Copied.PathPoints[Index].Location, Splice.Points[Index].Location) << Index;
    ASSERT_EQ(Smoothed.PathPoints.size(), Smoothed.RoadPointInfos.size());
    EXPECT_EQ(Smoothed.PathPoints.front().Location, Splice.Points.front().Location);
    EXPECT_EQ(Smoothed.PathPoints.back().Location, Splice.Points.back().Location);
    // From (1000, 0) the unsmoothed path heads for (1100, 100) and then runs level again, a 45
    // degree corner at each of the two points. The other joint mirrors this.
    EXPECT_LT(LargestTurn(Smoothed.PathPoints), LargestTurn(Copied.PathPoints));
    // Distances are compared squared: 25 is the merging distance of 5 times itself.
    for (size_t Index = 1; Index < Smoothed.PathPoints.size(); ++Index)
        EXPECT_GT(FVector::DistSquared2D(Smoothed.PathPoints[Index - 1].Location, Smoothed.PathPoints[Index].Location), 25.0) << "merged within 5";

    // The first road point would be at 1100, past the end at 1040, so this splice has just its
    // four mesh points. Half of the 40 between the joints is a window of 20.
    const FOstraHybridPathSplice Short = StraightSplice(1000.0, 1040.0, 30.0);
    FOstraHybridTransitionWindows Windows;
    OstraRoads::MakeTransitionWindows(Short, Windows);
    EXPECT_EQ(Windows.EntryPolyline.Num(), 0) << "a window under 50 is not smoothed";
    FOstraRoadsNavigationPath Kept;
    OstraRoads::FillFromSplice(Short, true, Kept);
    EXPECT_EQ(Kept.PathPoints.size(), Short.Points.size());
}

TEST(HybridPathSplicing, EachAppendingMergesANearPointByItsOwnRule)
{
    FOstraHybridPathSplice Splice;
    OstraRoads::AppendSplicePoint(Splice, FNavPathPoint(FVector(0, 0, 0), 7, 0x100), {-1, MeshFlag});
    // The offset of 3 and 4 is exactly 5 in plan, which still merges, and the 9 of height does not
    // keep the points apart. The returned 0 is the place of the point merged into, whose location
    // stays as it was.
    EXPECT_EQ(OstraRoads::AppendSplicePoint(Splice, FNavPathPoint(FVector(3, 4, 9), 0, 0), {2, EOstraRoadsPointFlags::WayPoint}), 0);
    ASSERT_EQ(Splice.Points.size(), 1u);
    EXPECT_EQ(Splice.Points[0].Location, FVector(0, 0, 0));
    EXPECT_EQ(Splice.Points[0].NodeRef, 0u) << "the splice takes the new point's reference and flags";
    EXPECT_EQ(Splice.PointInfos[0].SegmentIndex, 2);
    EXPECT_EQ(Splice.PointInfos[0].PointFlags, EOstraRoadsPointFlags::WayPoint) << "and replaces its information";

    // The last point starts with reference 0, flags 0 and segment -1, so all three can be filled
    // from the new point. The splice's rule above differs: there the new point's reference of 0
    // replaced an existing 7.
    std::vector<FNavPathPoint> Points{FNavPathPoint(FVector(0, 0, 0), 0, 0)};
    std::vector<FOstraRoadsPointInfo> Infos{{-1, uint8(MeshFlag | 0x20)}};
    OstraRoads::AppendPathPoint(Points, Infos, FNavPathPoint(FVector(4, 0, 0), 9, 0x200),
                                {5, uint8(EOstraRoadsPointFlags::WayPoint | EOstraRoadsPointFlags::OnRoad)});
    ASSERT_EQ(Points.size(), 1u);
    EXPECT_EQ(Points[0].NodeRef, 9u) << "the window fills what the last point lacks";
    EXPECT_EQ(Points[0].Flags, 0x200u);
    EXPECT_EQ(Infos[0].SegmentIndex, 5);
    EXPECT_EQ(Infos[0].PointFlags, uint8(0x20 | MeshFlag | EOstraRoadsPointFlags::OnRoad)) << "way point dropped, higher bits kept";
    // This also shows that the merge left the first point at X 0. Had it moved to 4, the new point
    // at 6 would be only 2 away and would merge too.
    OstraRoads::AppendPathPoint(Points, Infos, FNavPathPoint(FVector(6, 0, 0)), {});
    EXPECT_EQ(Points.size(), 2u) << "6 apart is a point of its own";

    // A joint takes the segment from the road's side, 4 in place of -1, and of all the flags on
    // either side only the two road ones remain.
    const FOstraRoadsPointInfo Merged = OstraRoads::MergeJointInfo({-1, uint8(MeshFlag | EOstraRoadsPointFlags::WayPoint)}, {4, 0x0F});
    EXPECT_EQ(Merged.SegmentIndex, 4);
    EXPECT_EQ(Merged.PointFlags, EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes);
}

// The road navigation mesh over the floor with a road along X (Y -100..100) and its graph from -1000 to 1000, and
// a wall beyond the floor's +X edge.
class HybridPaths : public RoadsNavMeshScene
{
protected:
    void SetUp() override
    {
        // The base scene has to exist before actors are spawned into it, and both the road and the
        // wall have to be in place before the mesh is built from them.
        RoadsNavMeshScene::SetUp();
        AddStraightRoad();
        Wall = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Wall->SetBoxExtent(FVector(10, 300, 200));
        // With its half extents the wall covers X 2005 to 2025 and Y 1200 to 1800, so it affects
        // only starts projected from beyond the floor near Y 1500.
        Wall->SetWorldTransform(FTransform(FQuat(), FVector(2015, 1500, 100)));
        Mesh = BuildMesh();
        // A fatal failure during SetUp makes googletest skip the test body, so the tests can use
        // Mesh without checking it again.
        ASSERT_NE(Mesh, nullptr);
    }
    UOstraRoadsPathFindingQueryOwnerWithContext* HybridOwner() const
    {
        auto* Owner = NewObject<UOstraRoadsPathFindingQueryOwnerWithContext>(World());
        // Asks for a hybrid path through the request itself. The test of the inefficient road
        // builds its own owner without bHybridPath, because that flag changes the outcome there.
        Owner->Options.Flags = FOptions::bRoadPath | FOptions::bHybridAllowed | FOptions::bHybridPath;
        return Owner;
    }

    UBoxComponent* Wall = nullptr;
};

TEST_F(HybridPaths, AHybridRequestSplicesTheRoadIntoAMeshPathOverThreeHundredOfRoadButNot299)
{
    const FPathFindingResult Long = AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Query(HybridOwner(), FVector(-700, 50, 0), FVector(700, -50, 0)));
    ASSERT_EQ(Long.Result, ENavigationQueryResult::Success);
    const auto* Spliced = Long.Path ? Long.Path->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    ASSERT_NE(Spliced, nullptr);
    ASSERT_EQ(Spliced->RoadPointInfos.size(), Spliced->PathPoints.size());
    EXPECT_EQ(Spliced->RoadPointInfos.front().PointFlags, MeshFlag);
    EXPECT_EQ(Spliced->RoadPointInfos.back().PointFlags, MeshFlag);
    const auto OnSegment = std::count_if(Spliced->RoadPointInfos.begin(), Spliced->RoadPointInfos.end(),
                                         [](const FOstraRoadsPointInfo& Info) { return Info.SegmentIndex == 0; });
    EXPECT_GE(OnSegment, 2) << "the road path's points between the mesh ends";

    // From -149.5 to 149.5 is 299 along the road, just under the 300 from which a road stretch is
    // spliced in.
    const FPathFindingQuery Short = Query(HybridOwner(), FVector(-149.5, 50, 0), FVector(149.5, 50, 0));
    const FPathFindingResult Kept = AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Short);
    ASSERT_EQ(Kept.Result, ENavigationQueryResult::Success);
    ASSERT_NE(Kept.Path, nullptr);
    const auto* Plain = Kept.Path->CastPath<FOstraRoadsNavigationPath>();
    // Either form is accepted, a plain mesh path or a road path with no records, as neither
    // carries road information.
    EXPECT_TRUE(!Plain || Plain->RoadPointInfos.empty()) << "the mesh path without road information";
    EXPECT_EQ(Kept.Path->PathPoints.size(), 2u);
}

TEST_F(HybridPaths, AroundTheRoadTheLegsJoinItsEndsWithoutDuplicatingThem)
{
    auto Road = std::make_shared<FOstraRoadsNavigationPath>();
    // The road path is made by hand so that its ends are known to lie at X -500 and 500.
    // Projecting the points gives them the mesh's own height, as a searched path would have.
    for (const double X : {-500.0, 0.0, 500.0})
    {
        FNavLocation OnMesh;
        ASSERT_TRUE(Mesh->ProjectPoint(FVector(X, 0, 0), OnMesh));
        Road->PathPoints.emplace_back(OnMesh.Location);
        Road->RoadPointInfos.push_back({0, EOstraRoadsPointFlags::OnRoad});
    }
    // Both ends lie 600 to the side, so one leg has to run from (-900, 600) to (-500, 0) and the
    // other from (500, 0) to (900, 600).
    const FPathFindingQuery Asked = Query(HybridOwner(), FVector(-900, 600, 0), FVector(900, 600, 0));
    FPathFindingResult Result;
    ASSERT_TRUE(OstraRoads::BuildHybridPathAroundRoadPath(*Mesh, FNavAgentProperties(), Asked, nullptr, Road, Asked.EndLocation, false, Result));
    const auto* Around = Result.Path->CastPath<FOstraRoadsNavigationPath>();
    ASSERT_NE(Around, nullptr);
    const auto AtRoadEnd = std::count_if(Around->PathPoints.begin(), Around->PathPoints.end(),
                                         [](const FNavPathPoint& Point) { return FVector::Dist2D(Point.Location, FVector(500, 0, 0)) < 5.0; });
    EXPECT_EQ(AtRoadEnd, 1) << "leg B's first point merges into the road's last";
    EXPECT_EQ(Around->RoadPointInfos.front().PointFlags, MeshFlag);
    EXPECT_TRUE(FVector::Dist2D(Around->PathPoints.back().Location, Asked.EndLocation) < 5.0);

    // Everything but the querier is the same as in the call that succeeded, so the refusal can
    // only come from its absence.
    FPathFindingQuery Nobody = Asked;
    Nobody.Querier = nullptr;
    EXPECT_FALSE(OstraRoads::BuildHybridPathAroundRoadPath(*Mesh, FNavAgentProperties(), Nobody, nullptr, Road, Asked.EndLocation, false, Result));
}

TEST_F(HybridPaths, AnOffMeshStartIsMovedOntoTheMeshWhenASphereCanBeSweptThere)
{
    auto* Agent = NewObject<UProjectedStartAgent>(World());
    FNavAgentProperties Props;
    Props.AgentRadius = 34.0f;
    Props.AgentHeight = 176.0f;
    const auto Project = [&](const FVector& Start, FVector& Out) {
        return OstraRoads::ProjectStartForHybridPath(*Mesh, Props, Query(Agent, Start, FVector()), Out);
    };
    FVector Moved;
    EXPECT_FALSE(Project(FVector(1960, 0, 0), Moved)) << "within 15 of the mesh";
    // A distance of 200 puts the mesh's edge near X 1966. The start at 2060 used below is then
    // about 94 away, between the two refused distances.
    EXPECT_FALSE(Project(FVector(2166, 0, 0), Moved)) << "200 away";
    EXPECT_EQ(Agent->Told, 0);
    // The two refusals above left the count at 0, so the agent hears of a projection only once the
    // distance to the mesh calls for one.
    ASSERT_TRUE(Project(FVector(2060, 0, 0), Moved));
    EXPECT_LT(Moved.X, 2000.0);
    EXPECT_NEAR(Moved.Y, 0.0, 1.0);
    EXPECT_EQ(Agent->Told, 1);
    EXPECT_FALSE(Project(FVector(2060, 1500, 0), Moved)) << "a wall between the start and the mesh";
    EXPECT_EQ(Agent->Told, 2) << "told whatever comes of it";
}
// The points of a found path, and how many of them lie on the road's segment.
std::vector<FVector> PointsOf(const FPathFindingResult& Result)
{
    // A missing path gives an empty list, so two failed searches would compare equal. Callers
    // check that there is a path before relying on the comparison.
    std::vector<FVector> Out;
    if (Result.Path)
        for (const FNavPathPoint& Point : Result.Path->PathPoints)
            Out.push_back(Point.Location);
    return Out;
}
// The mesh search of the query under its road-preferring filter stops at the query's cost limit.
bool ReachesLimit(const ANavigationData& NavData, const FPathFindingQuery& Asked)
{
    // Works on a copy, so the caller's query keeps its own filter for the search under test, while
    // the cost limit is carried over. The plain mesh search is called directly, without the road
    // logic.
    FPathFindingQuery Filtered = Asked;
    Filtered.QueryFilter = OstraRoads::GetQueryFilterWithRoadCosts(Asked, NavData);
    const FPathFindingResult Found = ARecastNavMesh::FindPath(FNavAgentProperties(), Filtered);
    return Found.Path && Found.Path->DidSearchReachedLimit();
}
int64 OnTheRoad(const FOstraRoadsNavigationPath& Path)
{
    return std::count_if(Path.RoadPointInfos.begin(), Path.RoadPointInfos.end(), [](const FOstraRoadsPointInfo& Info) { return Info.SegmentIndex == 0; });
}

TEST_F(HybridPaths, WhenTheMeshSearchReachesItsLimitTheRoadIsJoinedByLegsToTheEnds)
{
    // The ends are 1800 apart, which over plain ground would cost 18000 against the limit of 6000.
    // A leg of 300 to the road costs 3000 at most.
    const FVector Start(-900, 300, 0), End(900, 300, 0);
    FPathFindingQuery Asked = Query(HybridOwner(), Start, End);
    // Plain ground costs ten times its length under the road-preferring filter: the whole way does not fit, a leg
    // of about 300 to the road does.
    Asked.CostLimit = 6000.0;
    ASSERT_TRUE(ReachesLimit(*Mesh, Asked)) << "the scene must cut the mesh search short";

    const FPathFindingResult Around = AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Asked);
    ASSERT_EQ(Around.Result, ENavigationQueryResult::Success);
    const auto* Road = Around.Path ? Around.Path->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    ASSERT_NE(Road, nullptr);
    ASSERT_EQ(Road->RoadPointInfos.size(), Road->PathPoints.size());
    // The mesh search for this very query was cut short, so a partial mark carried over from it
    // would show here.
    EXPECT_FALSE(Road->IsPartial());
    EXPECT_LT(FVector::Dist2D(Road->PathPoints.back().Location, End), 5.0) << "leg B reaches the end the limited search missed";
    EXPECT_LT(FVector::Dist2D(Road->PathPoints.front().Location, Start), 5.0);
    // The road path runs from the start to the end itself, so the legs there are points that merge into its ends.
    EXPECT_TRUE(Road->RoadPointInfos.front().PointFlags & EOstraRoadsPointFlags::VirtualNode);
    EXPECT_TRUE(Road->RoadPointInfos.back().PointFlags & EOstraRoadsPointFlags::VirtualNode);
    EXPECT_GE(OnTheRoad(*Road), 2);
}

TEST_F(HybridPaths, AnInefficientRoadOfAHybridRequestGivesTheMeshPathAsARoadRecordOnlyWithNavPathSegments)
{
    // A wall between two points 500 off the road: the mesh search goes round it and is cut short, and the road path
    // between them, 1000 off the road for 100 on it, is too inefficient.
    auto* Between = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    // The wall covers Y 200 to 800. Going round either end from Y 500 and back takes at least 600,
    // a cost of 6000 over plain ground against the limit of 1000.
    Between->SetBoxExtent(FVector(10, 300, 200));
    Between->SetWorldTransform(FTransform(FQuat(), FVector(0, 500, 100)));
    // SetUp built its mesh before this wall existed, so the mesh has to be built again for the
    // search to go round it.
    Mesh = BuildMesh();
    ASSERT_NE(Mesh, nullptr);
    // Hybrid by the console variable alone: the request's own options do not spare it the efficiency test.
    FScopedRoadsVariable Hybrid("ov.Roads.EnableHybridPath", 1);
    auto* Owner = NewObject<UOstraRoadsPathFindingQueryOwnerWithContext>(World());
    Owner->Options.Flags = FOptions::bRoadPath | FOptions::bHybridAllowed;
    FPathFindingQuery Asked = Query(Owner, FVector(-50, 500, 0), FVector(50, 500, 0));
    Asked.CostLimit = 1000.0;
    ASSERT_TRUE(ReachesLimit(*Mesh, Asked)) << "the scene must cut the mesh search short";

    // Has to run before the second variable is set below: this result is the reference that the
    // road record is compared with.
    const FPathFindingResult Without = AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Asked);
    ASSERT_NE(Without.Path, nullptr);
    const auto* Plain = Without.Path->CastPath<FOstraRoadsNavigationPath>();
    EXPECT_TRUE(!Plain || Plain->RoadPointInfos.empty()) << "the mesh path as it came";

    FScopedRoadsVariable Segments("ov.Roads.PathFollowing.EnableNavPathSegments", 1);
    const FPathFindingResult With = AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Asked);
    const auto* Road = With.Path ? With.Path->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    ASSERT_NE(Road, nullptr);
    EXPECT_EQ(PointsOf(With), PointsOf(Without));
    ASSERT_EQ(Road->RoadPointInfos.size(), Road->PathPoints.size());
    // Without this check an empty list would let the loop below pass without looking at anything.
    ASSERT_FALSE(Road->RoadPointInfos.empty());
    for (const FOstraRoadsPointInfo& Info : Road->RoadPointInfos)
    {
        EXPECT_EQ(Info.SegmentIndex, -1);
        EXPECT_EQ(Info.PointFlags, MeshFlag);
    }
}

TEST_F(HybridPaths, AnAsynchronousHybridRequestDeliversTheSplicedPathTheGameThreadFinds)
{
    const FPathFindingQuery Asked = Query(HybridOwner(), FVector(-700, 50, 0), FVector(700, -50, 0));
    const FPathFindingResult Synchronous = AOstraRoadsNavMesh::FindPathWithRoads(FNavAgentProperties(), Asked);
    ASSERT_EQ(Synchronous.Result, ENavigationQueryResult::Success);

    std::vector<std::pair<ENavigationQueryResult, std::shared_ptr<FNavigationPath>>> Delivered;
    // The callback writes to a local vector by reference, so the vector has to outlive the
    // delivery. Recording instead of checking inside the callback lets the test also notice a
    // missing or repeated call.
    const auto Recorder = FNavPathQueryDelegate::CreateLambda([&](uint32, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path) {
        Delivered.emplace_back(Result, std::move(Path));
    });
    const uint32 Id = Mesh->FindPathAsync(System, FNavAgentProperties(), Asked, Recorder, nullptr, 0);
    ASSERT_NE(Id, 0u);
    // The wait lies between two ticks: the request is given a tick to get under way, the tasks are
    // left to finish, and the result is looked for only after another tick.
    Loop.Tick();
    FTasks::WaitUntilIdle();
    Loop.Tick();
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].first, ENavigationQueryResult::Success);
    const auto* Road = Delivered[0].second ? Delivered[0].second->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    ASSERT_NE(Road, nullptr);
    EXPECT_GE(OnTheRoad(*Road), 2) << "spliced on the worker as on the game thread";
    // Wrapped in a result only so that PointsOf can read both paths the same way.
    FPathFindingResult AsFound;
    AsFound.Path = Delivered[0].second;
    EXPECT_EQ(PointsOf(AsFound), PointsOf(Synchronous));
    // Turns the records into pairs, which have an equality of their own, so that one comparison
    // covers the length, the order, the segments and the flags.
    const auto Infos = [](const FOstraRoadsNavigationPath& Path) {
        std::vector<std::pair<int32, uint8>> Out;
        for (const FOstraRoadsPointInfo& Info : Path.RoadPointInfos)
            Out.emplace_back(Info.SegmentIndex, Info.PointFlags);
        return Out;
    };
    EXPECT_EQ(Infos(*Road), Infos(*Synchronous.Path->CastPath<FOstraRoadsNavigationPath>()));
}
} // namespace
