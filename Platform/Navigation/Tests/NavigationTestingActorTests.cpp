// The navigation testing actor: its path to its goal at begin play and after either moves, through the query its
// derived class builds, on the navigation data it prefers.
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationTestingActor.h"
#include "NavigationTestScene.h"
#include "Object/ClassRegistration.h"

// Counts the queries it builds and asks for whole paths only.
class ACountingTestingActor : public ANavigationTestingActor
{
    QS_CLASS(ACountingTestingActor, ANavigationTestingActor)
public:
    FPathFindingQuery BuildPathFindingQuery(const AActor& Goal) const override
    {
        ++Queries;
        FPathFindingQuery Query = ANavigationTestingActor::BuildPathFindingQuery(Goal);
        Query.bAllowPartialPaths = false;
        return Query;
    }
    mutable int32 Queries = 0;
};
QS_IMPLEMENT_CLASS(ACountingTestingActor, "NavigationTests")

namespace
{
class NavigationTestingActorTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        AddFloor(FVector(), 1000, 1000);
        AddBox(FVector(0, -300, 100), FVector(10, 700, 100));
        ASSERT_NE(Build(), nullptr);
    }
};

TEST_F(NavigationTestingActorTest, ItFindsThePathToItsGoalAtBeginPlayAndAgainWhenEitherMoves)
{
    auto* Goal = World()->SpawnActor<ANavigationTestingActor>(ANavigationTestingActor::StaticClass(), FTransform(FVector(500, 0, 0)));
    auto* Probe = World()->SpawnActorDeferred<ACountingTestingActor>(ACountingTestingActor::StaticClass(), FTransform(FVector(-500, 0, 0)));
    Probe->GoalActor = Goal;
    Probe->PreferredNavData = NavMesh()->GetFName();
    Probe->FinishSpawning(FTransform(FVector(-500, 0, 0)));
    ASSERT_TRUE(Probe->HasActorBegunPlay());
    EXPECT_EQ(Probe->Queries, 1);
    EXPECT_EQ(Probe->GetNavData(), NavMesh());
    EXPECT_EQ(Probe->GetLastResult(), ENavigationQueryResult::Success);
    ASSERT_NE(Probe->GetLastPath(), nullptr);
    EXPECT_THAT(Probe->GetLastPath()->GetEndLocation(), IsNear2D(FVector(500, 0, 0), 1.0));
    EXPECT_EQ(Probe->GetLastPath()->GetQuerier(), Probe);
    Frame();
    EXPECT_EQ(Probe->Queries, 1) << "nothing moved";
    Goal->SetActorLocation(FVector(500, -600, 0));
    Frame();
    EXPECT_EQ(Probe->Queries, 2);
    EXPECT_THAT(Probe->GetLastPath()->GetEndLocation(), IsNear2D(FVector(500, -600, 0), 1.0));
    Probe->SetActorLocation(FVector(-500, -600, 0));
    Frame();
    EXPECT_EQ(Probe->Queries, 3);
    EXPECT_THAT(Probe->GetLastPath()->PathPoints.front().Location, IsNear2D(FVector(-500, -600, 0), 1.0));
    // A goal beyond the floor: the derived query wants whole paths only.
    Goal->SetActorLocation(FVector(3000, 0, 0));
    Frame();
    EXPECT_NE(Probe->GetLastResult(), ENavigationQueryResult::Success);
    Probe->GoalActor = nullptr;
    Frame();
    EXPECT_EQ(Probe->GetLastPath(), nullptr);
    EXPECT_EQ(Probe->GetLastResult(), ENavigationQueryResult::Invalid);
}
} // namespace
