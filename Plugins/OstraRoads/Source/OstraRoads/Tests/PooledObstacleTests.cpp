/*
 * Tests the pool of navigation obstacles lent to standing characters. Ticks fill the pool in
 * steps, a request hands out an obstacle and places it at once, but whether the obstacle counts
 * for navigation changes only in a batch that runs at intervals. The tests therefore move between
 * single ticks and whole batch intervals. The console variable has to be on before the engine
 * fixture starts the world, and a last fixture swaps in a pool whose first spawns fail.
 */
#include "EngineTestFixture.h"

#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraPooledNavModifierObstacle.h"
#include "OstraPooledNavModifierObstacleSubsystem.h"
#include "ServiceDoubles.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// The pool whose spawns fail while told to.
class UFailingSpawnPool : public UOstraPooledNavModifierObstacleSubsystem
{
    QS_CLASS(UFailingSpawnPool, UOstraPooledNavModifierObstacleSubsystem)
    QS_SERVICE_DOUBLE()
public:
    // Static, because the engine creates the pool and the count has to be set before any instance
    // exists. Each failed spawn uses one up; at 0 the real spawn takes over.
    static inline int32 FailuresLeft = 0;

protected:
    AOstraPooledNavModifierObstacle* SpawnObstacle() override
    {
        if (FailuresLeft > 0)
        {
            --FailuresLeft;
            return nullptr;
        }
        return UOstraPooledNavModifierObstacleSubsystem::SpawnObstacle();
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UFailingSpawnPool, "OstraRoadsTests")

namespace
{
// The pool switched on before the world begins play.
class PooledObstacles : public FEngineTest
{
protected:
    void SetUp() override
    {
        Variable = FConsoleManager::Get().FindVariable("ov.NavMesh.EnablePooledObstacles");
        ASSERT_NE(Variable, nullptr);
        Variable->Set("1");
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The world goes first, so the pool is still switched on while it is torn down.
        FEngineTest::TearDown();
        Variable->Set("0");
    }
    UOstraPooledNavModifierObstacleSubsystem* Pool() const { return World()->GetSubsystem<UOstraPooledNavModifierObstacleSubsystem>(); }
    ACharacter* Character(const FVector& Location) const { return World()->SpawnActor<ACharacter>(nullptr, FTransform(Location)); }
    // Needs a non-null obstacle from this pool, as the cast is not checked; the tests assert the
    // pointer before they call it.
    static UOstraPooledNavModifierObstacleComponent& Cylinder(AActor* Obstacle)
    {
        return *Cast<AOstraPooledNavModifierObstacle>(Obstacle)->NavModifierComponent;
    }
    // Until the first batch, 3 seconds after the pool started.
    void UntilBatch() { Loop.TickSeconds(UOstraPooledNavModifierObstacleSubsystem::BatchInterval + 0.05); }

    IConsoleVariable* Variable = nullptr;
};

TEST_F(PooledObstacles, TheFirstObstacleStandsAtTheCharactersFeetAndIsSwitchedOnAtTheNextBatch)
{
    ASSERT_NE(Pool(), nullptr);
    EXPECT_EQ(Pool()->GetDesiredPoolSize(), 40);
    // One tick makes 10 of the 40 wanted.
    Loop.Tick();
    EXPECT_EQ(Pool()->GetPoolSize(), 10) << "ten a tick";
    ACharacter* Standing = Character(FVector(300, 200, 88));
    const float HalfHeight = Standing->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    AActor* Obstacle = Pool()->AcquireObstacle(Standing);
    ASSERT_NE(Obstacle, nullptr);
    EXPECT_EQ(Obstacle->GetActorLocation(), Standing->GetActorLocation());
    // A capsule's half height counts from its middle, so the cylinder is twice as high and starts
    // one half height below the character's location.
    EXPECT_FLOAT_EQ(Cylinder(Obstacle).ObstacleHeight, 2.0f * HalfHeight);
    EXPECT_EQ(Cylinder(Obstacle).GetObstacleLocation(), Standing->GetActorLocation() - FVector(0, 0, HalfHeight)) << "at the feet";
    EXPECT_FALSE(Cylinder(Obstacle).IsNavigationRelevant());
    FNavigationRelevantData Data;
    // The area is already described before the batch. Only the relevance is still missing.
    Cylinder(Obstacle).GetNavigationData(Data);
    ASSERT_EQ(Data.Modifiers.Areas.size(), 1u);
    EXPECT_EQ(Data.Modifiers.Areas[0].GetShape(), FAreaNavModifier::EShape::Cylinder);
    EXPECT_EQ(Data.Modifiers.Areas[0].GetAreaClass().Get(), UNavArea_Obstacle::StaticClass());

    UntilBatch();
    EXPECT_TRUE(Cylinder(Obstacle).IsNavigationRelevant());
    Pool()->ReleaseObstacle(Standing);
    EXPECT_TRUE(Cylinder(Obstacle).IsNavigationRelevant()) << "switched off at the next batch only";
    UntilBatch();
    EXPECT_FALSE(Cylinder(Obstacle).IsNavigationRelevant());
    EXPECT_EQ(Pool()->GetNumInUse(), 0);
}

TEST_F(PooledObstacles, WithFortyLentTheNextRequestGetsNothingAndThePoolGrowsByFive)
{
    // Four ticks of ten make the full 40.
    Loop.TickFrames(4);
    ASSERT_EQ(Pool()->GetPoolSize(), 40);
    for (int32 Index = 0; Index < 40; ++Index)
        ASSERT_NE(Pool()->AcquireObstacle(Character(FVector(100.0 * Index, 0, 88))), nullptr) << Index;
    // The 41st request raises the wanted size by 5 and spawns them without a tick, yet itself
    // returns null, so a caller has to ask again to get one of the new ones.
    EXPECT_EQ(Pool()->AcquireObstacle(Character(FVector(0, 500, 88))), nullptr);
    EXPECT_EQ(Pool()->GetDesiredPoolSize(), 45);
    EXPECT_EQ(Pool()->GetPoolSize(), 45) << "spawned at once";
}

TEST_F(PooledObstacles, ACharacterKeepsOneObstacleAndTheObstacleOfOneThatIsGoneComesBack)
{
    Loop.Tick();
    ACharacter* Standing = Character(FVector(0, 0, 88));
    AActor* First = Pool()->AcquireObstacle(Standing);
    ASSERT_NE(First, nullptr);
    Standing->SetActorLocation(FVector(500, 0, 88));
    // Asking again moves the obstacle already held instead of lending a second, so the number in
    // use stays 1.
    EXPECT_EQ(Pool()->AcquireObstacle(Standing), First) << "the one it holds, placed anew";
    EXPECT_EQ(First->GetActorLocation(), FVector(500, 0, 88));
    EXPECT_EQ(Pool()->GetNumInUse(), 1);

    // Nobody releases the obstacle here; the batch has to notice that its character is gone.
    Standing->Destroy();
    UntilBatch();
    EXPECT_EQ(Pool()->GetNumInUse(), 0) << "its character left without giving it back";
    EXPECT_FALSE(Cylinder(First).IsNavigationRelevant());
}

// With the variable off, a release is ignored, a new request gets null although nine of the ten
// obstacles are free, and the batch changes nothing. The lent obstacle stays relevant and assigned
// to its character.
TEST_F(PooledObstacles, SwitchedOffThePoolLeavesLentObstaclesAsTheyAre)
{
    Loop.Tick();
    ACharacter* Standing = Character(FVector(0, 0, 88));
    AActor* Obstacle = Pool()->AcquireObstacle(Standing);
    ASSERT_NE(Obstacle, nullptr);
    UntilBatch();
    ASSERT_TRUE(Cylinder(Obstacle).IsNavigationRelevant());
    Variable->Set("0");
    Loop.Tick();
    Pool()->ReleaseObstacle(Standing);
    EXPECT_EQ(Pool()->AcquireObstacle(Character(FVector(300, 0, 88))), nullptr);
    UntilBatch();
    EXPECT_TRUE(Cylinder(Obstacle).IsNavigationRelevant());
    EXPECT_EQ(Pool()->GetObstacleOf(Standing), Obstacle);
}

class PooledObstaclesFailingSpawns : public PooledObstacles
{
protected:
    void SetUp() override
    {
        // The double has to be installed, and its count set, before the base SetUp creates the
        // world and with it the pool.
        FServiceDoubles::Install({UFailingSpawnPool::StaticClass()}, {UOstraPooledNavModifierObstacleSubsystem::StaticClass()});
        UFailingSpawnPool::FailuresLeft = 3;
        PooledObstacles::SetUp();
    }
    void TearDown() override
    {
        PooledObstacles::TearDown();
        // Removed only after the world is gone, so that later tests get the real pool again.
        FServiceDoubles::Install({});
    }
};

TEST_F(PooledObstaclesFailingSpawns, AFailedSpawnIsNotCountedAndTheNextFillMakesUpForIt)
{
    Loop.Tick();
    // Ten tries with three failures leave 7.
    EXPECT_EQ(Pool()->GetPoolSize(), 7);
    EXPECT_EQ(Pool()->GetNumFree(), 7) << "no empty entries";
    // The fill goes on from what is really there: 17, 27, 37 and then 40, so the fourth tick is
    // needed to make up for the failures.
    Loop.TickFrames(4);
    EXPECT_EQ(Pool()->GetPoolSize(), 40);
    EXPECT_EQ(Pool()->GetNumFree(), 40);
}
} // namespace
