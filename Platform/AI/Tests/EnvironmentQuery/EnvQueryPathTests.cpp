// The path test on a mesh that Recast builds from a floor split by a wall, with an island apart from it: existence,
// cost and length of the paths from the querier, and unreachable items.
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"
#include "AI/Tests/AIWallSceneTest.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/SceneComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "AI/Tests/EnvQueryFixedPoints.h"

#include <gmock/gmock.h>

// Items at fixed places.
QS_FIXED_POINTS_GENERATOR(UEnvQueryGenerator_Fixed)
QS_IMPLEMENT_CLASS(UEnvQueryGenerator_Fixed, "PlatformAITests")

namespace
{
// Beside the querier, behind the wall (round its end at Y 400) and on the island.
const FVector Near(-500, 500, 0);
// Straight across the wall from Near's side, so a path has to go round the end.
const FVector Behind(500, -500, 0);
const FVector Island(3000, 0, 0);
} // namespace

// The wall scene with an island floor around (3000, 0) that no path reaches. The querier stands at (-500, -500).
class EnvQueryPathTest : public FAIWallSceneTest
{
protected:
    // The island is added before the second Build so that the mesh covers it. It spans X 2700 to
    // 3300, with a gap to the main floor that no path crosses.
    void SetUp() override
    {
        FAIWallSceneTest::SetUp();
        AddBox(FVector(3000, 0, -50), FVector(300, 300, 50));
        Build();
        Querier = World()->SpawnActor<AActor>();
        Querier->SetRootComponent(Cast<USceneComponent>(Querier->AddComponentByClass(USceneComponent::StaticClass())));
        Querier->SetActorLocation(FVector(-500, -500, 0));
        Manager = UEnvQueryManager::GetCurrent(World());
        Query = NewObject<UEnvQuery>(World());
        auto* Fixed = NewObject<UEnvQueryGenerator_Fixed>(Query);
        // Behind comes before Near on purpose of order: a result with Near first can then only
        // come from scoring, not from the order of generation.
        Fixed->Locations = {Behind, Near, Island};
        Query->Generator = Fixed;
        Test = NewObject<UEnvQueryTest_Pathfinding>(Query);
        Query->Tests.push_back(Test);
    }
    // Runs the whole query inside the call, so no frames are needed. A null result gives an empty
    // list, and otherwise the pairs keep the order in which the result holds its items.
    std::vector<std::pair<FVector, float>> RunAll() const
    {
        const std::shared_ptr<FEnvQueryResult> Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
        std::vector<std::pair<FVector, float>> Out;
        for (int32 Index = 0; Result && Index < int32(Result->Items.size()); ++Index)
        {
            Out.emplace_back(Result->GetItemAsLocation(Index), Result->GetItemScore(Index));
        }
        return Out;
    }
    static std::vector<FVector> Locations(const std::vector<std::pair<FVector, float>>& Items)
    {
        std::vector<FVector> Out;
        for (const auto& Item : Items)
        {
            Out.push_back(Item.first);
        }
        return Out;
    }

    AActor* Querier = nullptr;
    UEnvQueryManager* Manager = nullptr;
    UEnvQuery* Query = nullptr;
    UEnvQueryTest_Pathfinding* Test = nullptr;
};

TEST_F(EnvQueryPathTest, TheNavigationMeasuresFullPathsOnly)
{
    double Length = 0.0;
    double Cost = 0.0;
    EXPECT_EQ(System->GetPathLength(FVector(-500, -500, 0), Near, Length), ENavigationQueryResult::Success);
    EXPECT_NEAR(Length, 1000.0, 20.0) << "straight along the wall";
    EXPECT_EQ(System->GetPathCost(FVector(-500, -500, 0), Behind, Cost), ENavigationQueryResult::Success);
    // The wall's end is at Y 400, so the shortest way runs from (-500, -500) to about (0, 400) and
    // on to (500, -500): twice 1030 cm.
    EXPECT_GT(Cost, 2000.0) << "round the wall's end";
    EXPECT_EQ(System->GetPathLength(FVector(-500, -500, 0), Island, Length), ENavigationQueryResult::Fail);
    // The failed call overwrites the length of about 1000 left by the first one, so a caller
    // cannot take an old value for a measured path.
    EXPECT_EQ(Length, std::numeric_limits<double>::max());
}

TEST_F(EnvQueryPathTest, PathExistPassesTheReachableItemsOnly)
{
    Test->TestPurpose = EEnvTestPurpose::Filter;
    EXPECT_THAT(Locations(RunAll()), testing::UnorderedElementsAre(Behind, Near));
    // Reverses the wanted answer: items pass when no path exists, which leaves the island.
    Test->BoolValue.DefaultValue = false;
    EXPECT_THAT(Locations(RunAll()), testing::ElementsAre(Island)) << "wanting no path";
}

TEST_F(EnvQueryPathTest, CostAndLengthScoreByThePathAndSkipTheUnreachable)
{
    for (const EEnvTestPathfinding Mode : {EEnvTestPathfinding::PathCost, EEnvTestPathfinding::PathLength})
    {
        Test->TestMode = Mode;
        Test->TestPurpose = EEnvTestPurpose::Score;
        // A negative factor makes the smaller value better. The values are first scaled to 0..1,
        // so Near, the smallest, ends at 0 and Behind, the largest, at -1.
        Test->ScoringFactor.DefaultValue = -1.0f;
        Test->SkipUnreachable.DefaultValue = true;
        const auto Scored = RunAll();
        ASSERT_EQ(Scored.size(), 2u) << "the island item is discarded";
        EXPECT_EQ(Scored[0].first, Near) << "the shorter path first";
        EXPECT_FLOAT_EQ(Scored[0].second, 0.0f);
        EXPECT_FLOAT_EQ(Scored[1].second, -1.0f);

        // The island now stays in with a huge value in place of a length, so it ranks last.
        Test->SkipUnreachable.DefaultValue = false;
        const auto Kept = RunAll();
        ASSERT_EQ(Kept.size(), 3u);
        EXPECT_EQ(Kept.back().first, Island) << "the largest value scores lowest";

        // A filter on the length: only the near item lies below 1500.
        Test->TestPurpose = EEnvTestPurpose::Filter;
        Test->FilterType = EEnvTestFilterType::Maximum;
        // Near measures about 1000 and Behind over 2000, so 1500 parts them. SkipUnreachable is
        // still off here, and the island falls to the maximum itself.
        Test->FloatValueMax.DefaultValue = 1500.0f;
        EXPECT_THAT(Locations(RunAll()), testing::ElementsAre(Near));
        // The same test object serves the second mode, so the filter goes back to its defaults,
        // Range and 1000, before the loop turns.
        Test->FilterType = EEnvTestFilterType::Range;
        Test->FloatValueMax.DefaultValue = 1000.0f;
    }
}

TEST_F(EnvQueryPathTest, PathsFromTheItemToTheContextSeeTheSameReachability)
{
    Test->TestPurpose = EEnvTestPurpose::Filter;
    // Searches from each item to the querier. Floor and island are linked in neither direction, so
    // the same two items pass.
    Test->PathFromContext.DefaultValue = false;
    EXPECT_THAT(Locations(RunAll()), testing::UnorderedElementsAre(Behind, Near));
}

TEST(EnvQueryPathTestDefaults, EngineDefaultsAndTitle)
{
    // Reads the class's default object, so no world or mesh is needed.
    const UEnvQueryTest_Pathfinding* Test = GetDefault<UEnvQueryTest_Pathfinding>();
    EXPECT_EQ(Test->Cost, EEnvTestCost::High);
    EXPECT_EQ(Test->TestMode, EEnvTestPathfinding::PathExist);
    EXPECT_EQ(Test->Context.Get(), UEnvQueryContext_Querier::StaticClass());
    EXPECT_TRUE(Test->PathFromContext.GetValue());
    EXPECT_TRUE(Test->SkipUnreachable.GetValue());
    EXPECT_EQ(Test->FloatValueMin.GetValue(), 1000.0f);
    EXPECT_EQ(Test->FloatValueMax.GetValue(), 1000.0f);
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "PathExist: from Querier");
    EXPECT_TRUE(Test->IsSupportedItem(UEnvQueryItemType_Point::StaticClass()));
}
