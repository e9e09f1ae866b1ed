// The links and straight-line path tests on meshes that Recast builds from the wall scene: an island that only a
// custom link reaches, an obstacle that bends a path, and the engine test as the reference.
#include "EQS/OstraAIEnvQueryTest_PathfindingWithNavVisibility.h"
#include "EQS/OstraAIEnvQueryTest_PathfindingWithoutLinks.h"
#include "PathQueryScene.h"

#include "Navigation/NavLinkProxy.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Registers the fixed-points generator, then runs path tests as instant queries and compares the
// places that pass. The fixture builds the geometry and the link before the mesh, and spawns the
// querier last. The query tests fill a query through MakeTestQuery, set the test's fields, run it
// and read the result through ScoresByPlace. Two of them run the engine's own test on the same
// items as a reference. The last test needs no world and calls MaxDeviation directly on hand-made
// paths.
QS_IMPLEMENT_CLASS(UEnvQueryGenerator_OstraFixedPoints, "OstraAITests")

namespace
{
const FVector OnIsland(1500, 0, 0);
// Straight ahead of the querier, and behind the obstacle that stands between.
const FVector Ahead(-500, -800, 0);
const FVector PastObstacle(-500, 100, 0);
} // namespace

// The wall scene with an island X 1200..1800 joined to the floor by one smart link from (950, 0) to (1250, 0), and
// a block X -670..-330, Y -250..-150 on the straight way from the querier to PastObstacle.
class PathQueryTest : public FPathQueryScene
{
protected:
    void SetUp() override
    {
        // The base scene has to exist before boxes are added, and boxes and link have to stand
        // before Build so that the mesh takes them in.
        FPathQueryScene::SetUp();
        // AddBox takes a centre and half extents: 1500 ± 300 gives X 1200..1800, and -50 ± 50 puts
        // the top at Z 0, where the items lie.
        AddBox(FVector(1500, 0, -50), FVector(300, 300, 50));
        AddBox(FVector(-500, -200, 100), FVector(170, 50, 100));
        // Spawning is deferred so that the link's ends are set before the proxy finishes spawning.
        // The ends are relative to the proxy: 1100 - 150 = 950 on the floor and 1100 + 150 = 1250
        // on the island.
        auto* Proxy = World()->SpawnActorDeferred<ANavLinkProxy>(ANavLinkProxy::StaticClass(), FTransform(FVector(1100, 0, 0)));
        Proxy->PointLinks.clear();
        Proxy->bSmartLinkIsRelevant = true;
        Proxy->SmartLinkComp->LinkRelativeStart = FVector(-150, 0, 0);
        Proxy->SmartLinkComp->LinkRelativeEnd = FVector(150, 0, 0);
        Proxy->FinishSpawning(FTransform(FVector(1100, 0, 0)));
        Build();
        SpawnQuerier();
    }
};

TEST_F(PathQueryTest, TheLinksTestCountsAPathThroughACustomLinkAsNone)
{
    // The reference run proves that the link works. Without it, a broken link would also leave the
    // island out below and the test would pass for the wrong reason.
    UEnvQuery* Reference = nullptr;
    auto* Engine = MakeTestQuery<UEnvQueryTest_Pathfinding>({Near, OnIsland}, Reference);
    Engine->TestMode = EEnvTestPathfinding::PathCost;
    Engine->TestPurpose = EEnvTestPurpose::Score;
    const auto Through = RunInstant(Reference);
    ASSERT_NE(Through, nullptr);
    ASSERT_EQ(Through->Items.size(), 2u) << "the engine test takes the link";

    UEnvQuery* Query = nullptr;
    auto* Links = MakeTestQuery<UOstraAIEnvQueryTest_PathfindingWithoutLinks>({Near, OnIsland}, Query);
    Links->TestMode = EEnvTestPathfinding::PathCost;
    Links->TestPurpose = EEnvTestPurpose::Score;
    const auto Skipped = RunInstant(Query);
    ASSERT_NE(Skipped, nullptr);
    EXPECT_THAT(ScoresByPlace(*Skipped), testing::ElementsAre(testing::Key(std::make_tuple(Near.X, Near.Y))));

    // With SkipUnreachable off, an item without a path stays and gets the largest float as its
    // cost. A minimum of 1e38 lets that value through and rejects Near, whose real cost is far
    // smaller.
    Links->SkipUnreachable.DefaultValue = false;
    Links->TestPurpose = EEnvTestPurpose::Filter;
    Links->FilterType = EEnvTestFilterType::Minimum;
    Links->FloatValueMin.DefaultValue = 1e38f;
    const auto Largest = RunInstant(Query);
    ASSERT_NE(Largest, nullptr);
    EXPECT_THAT(ScoresByPlace(*Largest), testing::ElementsAre(testing::Key(std::make_tuple(OnIsland.X, OnIsland.Y))))
        << "the island's item alone gets 3.4e38";

    // The same test object goes on with the fields set above. The minimum of 1e38 doesn't count in
    // this mode, or Near would fail.
    Links->TestMode = EEnvTestPathfinding::PathExist;
    Links->TestPurpose = EEnvTestPurpose::Filter;
    const auto Exists = RunInstant(Query);
    ASSERT_NE(Exists, nullptr);
    EXPECT_THAT(ScoresByPlace(*Exists), testing::ElementsAre(testing::Key(std::make_tuple(Near.X, Near.Y))));
    EXPECT_EQ(Links->GetDescriptionTitle().ToString(), "PathExistWithoutLinks: from Querier");
}

TEST_F(PathQueryTest, TheStraightLineTestPassesPathsWithinTheLimitOfTheLine)
{
    UEnvQuery* Query = nullptr;
    // The line to PastObstacle runs along X -500 through the block, whose sides are 170 away, and
    // the path has to keep clear of them too.
    auto* Visibility = MakeTestQuery<UOstraAIEnvQueryTest_PathfindingWithNavVisibility>({Ahead, PastObstacle, FVector(-500, -500, 0), OnIsland}, Query);
    Visibility->bUsePathVisibility = true;
    Visibility->TestPurpose = EEnvTestPurpose::Filter;
    const auto Result = RunInstant(Query);
    ASSERT_NE(Result, nullptr);
    using testing::Key;
    EXPECT_THAT(ScoresByPlace(*Result), testing::UnorderedElementsAre(Key(std::make_tuple(Ahead.X, Ahead.Y)), Key(std::make_tuple(-500.0, -500.0))))
        << "the path round the block bends over 200 away, the one to the island round the wall's end; the querier's own place has no line to leave";
    // The same query runs again with the wider limit. OnIsland still fails: the line to it crosses
    // X 0 at Y -375, so the wall's end at Y 400 lies about 752 from it.
    Visibility->MaxDeviationFromLine = 400.0f;
    const auto Wider = RunInstant(Query);
    ASSERT_NE(Wider, nullptr);
    EXPECT_THAT(ScoresByPlace(*Wider), testing::UnorderedElementsAre(Key(std::make_tuple(Ahead.X, Ahead.Y)), Key(std::make_tuple(-500.0, -500.0)),
                                                                     Key(std::make_tuple(PastObstacle.X, PastObstacle.Y))));
}

TEST_F(PathQueryTest, TheStraightLineTestWithoutPathVisibilityIsTheEngineTestInEveryMode)
{
    // The items cover a detour round the block, one round the wall, a place reached over the link
    // and a distant point.
    const std::vector<FVector> Items = {Near, Behind, PastObstacle, OnIsland, FVector(3000, 3000, 0)};
    for (const EEnvTestPathfinding Mode : {EEnvTestPathfinding::PathExist, EEnvTestPathfinding::PathCost, EEnvTestPathfinding::PathLength})
    {
        SCOPED_TRACE(int(Mode));
        UEnvQuery* Reference = nullptr;
        UEnvQuery* Query = nullptr;
        auto* Engine = MakeTestQuery<UEnvQueryTest_Pathfinding>(Items, Reference);
        auto* Visibility = MakeTestQuery<UOstraAIEnvQueryTest_PathfindingWithNavVisibility>(Items, Query);
        // The casts give both pointers the base type, which the braced list needs to deduce one
        // element type. The shared loop keeps the two tests' settings equal.
        for (UEnvQueryTest_Pathfinding* Test : {static_cast<UEnvQueryTest_Pathfinding*>(Engine), static_cast<UEnvQueryTest_Pathfinding*>(Visibility)})
        {
            Test->TestMode = Mode;
            Test->FloatValueMax.DefaultValue = 5000.0f;
            Test->FloatValueMin.DefaultValue = 0.0f;
        }
        const auto Expected = RunInstant(Reference);
        const auto Actual = RunInstant(Query);
        ASSERT_NE(Expected, nullptr);
        ASSERT_NE(Actual, nullptr);
        // Comparing the maps checks both which places passed and their exact scores.
        EXPECT_EQ(ScoresByPlace(*Actual), ScoresByPlace(*Expected));
    }
}

TEST(PathLineDeviationTest, TheLargestHorizontalDistanceOfAPathPointFromTheSegment)
{
    struct FCase
    {
        const char* Name;
        FVector Start;
        FVector End;
        std::vector<FVector> Points;
        float Expected;
    };
    // Height is ignored, so the point at Z 80 counts as 0. Past either end the distance is to that
    // end: (130, 40) from (100, 0) is 30 and 40 off, so 50. In the short case the ends are about
    // 0.007 apart horizontally, and the result is 0 despite the 300 of height and the far point.
    const FCase Cases[] = {
        {"on the line", FVector(0, 0, 0), FVector(100, 0, 0), {FVector(0, 0, 0), FVector(50, 0, 80), FVector(100, 0, 0)}, 0.0f},
        {"a bend of 200", FVector(0, 0, 0), FVector(1000, 0, 0), {FVector(0, 0, 0), FVector(500, 200, 0), FVector(1000, 0, 0)}, 200.0f},
        {"beyond the end measures to the end", FVector(0, 0, 0), FVector(100, 0, 0), {FVector(130, 40, 0)}, 50.0f},
        {"before the start measures to the start", FVector(0, 0, 0), FVector(100, 0, 0), {FVector(-30, -40, 0)}, 50.0f},
        {"start and end under 0.01 apart", FVector(0, 0, 0), FVector(0.005, 0.005, 300), {FVector(900, 900, 0)}, 0.0f},
        {"no points", FVector(0, 0, 0), FVector(100, 0, 0), {}, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FNavigationPath Path;
        for (const FVector& Point : Case.Points)
        {
            Path.PathPoints.emplace_back(Point);
        }
        EXPECT_NEAR(UOstraAIEnvQueryTest_PathfindingWithNavVisibility::MaxDeviation(Path, Case.Start, Case.End), Case.Expected, 1e-3f);
    }
}
