// The navigation testing actor: its path to its goal at begin play and after either moves, through the query its
// derived class builds, on the navigation data it prefers.
#include "Framework/DebugDraw.h"
#include "Framework/DebugDrawService.h"
#include "Framework/PrimitiveSceneProxy.h"
#include "Framework/SceneView.h"
#include "Navigation/NavTestRenderingComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationTestingActor.h"
#include "NavigationTestScene.h"
#include "Object/ClassRegistration.h"

// Counts the queries it builds and asks for whole paths only.
class ACountingTestingActor : public ANavigationTestingActor
{
    QS_CLASS(ACountingTestingActor, ANavigationTestingActor)
public:
    // The base class builds the query and this override only withdraws the leave for partial
    // paths, so a goal that can't be reached gives a failed result and not a path that stops
    // short.
    FPathFindingQuery BuildPathFindingQuery(const AActor& Goal) const override
    {
        ++Queries;
        FPathFindingQuery Query = ANavigationTestingActor::BuildPathFindingQuery(Goal);
        Query.bAllowPartialPaths = false;
        return Query;
    }
    // Mutable because the override that counts is const. The tests compare it before and after a
    // frame to see whether the actor asked again.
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
        // The wall covers Y -1000 to 400 across X = 0, which leaves a gap at Y 400 to 1000. A path
        // between X -500 and 500 at Y 0 therefore has to bend round its end.
        AddBox(FVector(0, -300, 100), FVector(10, 700, 100));
        // A fatal failure here keeps the test body from running, so the tests may take the mesh as
        // built.
        ASSERT_NE(Build(), nullptr);
    }
};

TEST_F(NavigationTestingActorTest, ItFindsThePathToItsGoalAtBeginPlayAndAgainWhenEitherMoves)
{
    auto* Goal = World()->SpawnActor<ANavigationTestingActor>(ANavigationTestingActor::StaticClass(), FTransform(FVector(500, 0, 0)));
    // Spawning is deferred because the first search happens at begin play: the goal and the
    // preferred data have to be set before FinishSpawning.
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
    // The count stays at 1 over a frame in which neither actor moved, so the counts of 2 and 3
    // below come from the moves and not from the ticks.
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
    // The floor ends at X 1000, so no whole path leads to X 3000, and the query has refused a
    // partial one.
    Frame();
    EXPECT_NE(Probe->GetLastResult(), ENavigationQueryResult::Success);
    // Losing the goal counts as a change too: the next frame drops the old path and sets the
    // result to Invalid, so no stale path is left to draw.
    Probe->GoalActor = nullptr;
    Frame();
    EXPECT_EQ(Probe->GetLastPath(), nullptr);
    EXPECT_EQ(Probe->GetLastResult(), ENavigationQueryResult::Invalid);
}

TEST_F(NavigationTestingActorTest, ItsRenderingDrawsTheLastPathUnderTheNavigationFlag)
{
    auto* Goal = World()->SpawnActor<ANavigationTestingActor>(ANavigationTestingActor::StaticClass(), FTransform(FVector(500, 0, 0)));
    auto* Probe = World()->SpawnActorDeferred<ANavigationTestingActor>(ANavigationTestingActor::StaticClass(), FTransform(FVector(-500, 0, 0)));
    Probe->GoalActor = Goal;
    Probe->FinishSpawning(FTransform(FVector(-500, 0, 0)));
    ASSERT_NE(Probe->GetLastPath(), nullptr);
    ASSERT_NE(Cast<UNavTestRenderingComponent>(Probe->RenderingComponent), nullptr);
    const std::vector<FNavPathPoint>& Points = Probe->GetLastPath()->PathPoints;
    // Start, at least one corner at the wall's end, and goal. A straight path of two points would
    // mean the wall did not cut the mesh.
    ASSERT_GE(Points.size(), 3u) << "round the wall";

    const FSceneView View = MakeSceneView(FVector(-2000, 0, 500), FRotator());
    // Show flags outlive a single test's actors, so they are reset before the first draw and again
    // at the end.
    UDebugDrawService::ResetShowFlags();
    EXPECT_EQ(DrawScenePrimitives(*World(), {View}), 0) << "Navigation is off unless set";
    UDebugDrawService::SetShowFlag(FName("Navigation"), true);
    EXPECT_EQ(DrawScenePrimitives(*World(), {View}), 2) << "both actors' components";
    const std::vector<FDebugLine> Lines = GetDebugLines(World());
    // Each line joins two neighbouring points, so 3 points give 2 lines. The goal actor's
    // component is drawn as well but adds no line, as that actor has no goal of its own.
    ASSERT_EQ(Lines.size(), Points.size() - 1);
    for (size_t Index = 0; Index < Lines.size(); ++Index)
    {
        EXPECT_EQ(Lines[Index].Start, Points[Index].Location);
        EXPECT_EQ(Lines[Index].End, Points[Index + 1].Location);
        EXPECT_EQ(Lines[Index].Color, UNavTestRenderingComponent::PathColor);
    }
    // The bounds have to span the path and not just the actor at X -500; otherwise the path could
    // be culled while its far end is in view.
    const FBox Bounds = Probe->RenderingComponent->CalcBounds(Probe->RenderingComponent->GetComponentTransform());
    EXPECT_LE(Bounds.Min.X, -500 + 1);
    EXPECT_GE(Bounds.Max.X, 500 - 1);
    UDebugDrawService::ResetShowFlags();
}
} // namespace
