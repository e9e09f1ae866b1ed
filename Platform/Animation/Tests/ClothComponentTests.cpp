#include "Animation/ChaosClothComponent.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"

#include <gtest/gtest.h>

using ClothComponentTest = FEngineTest;

TEST_F(ClothComponentTest, ASuspendedClothRunsNoSimulationStepsUntilResumed)
{
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Cloth = Cast<UChaosClothComponent>(Owner->AddComponentByClass(UChaosClothComponent::StaticClass()));
    ASSERT_NE(Cloth, nullptr);
    Loop.TickFrames(3);
    const int32 Running = Cloth->GetSimulationTickCount();
    EXPECT_GT(Running, 0);
    Cloth->bSuspendSimulation = true;
    Loop.TickFrames(3);
    EXPECT_EQ(Cloth->GetSimulationTickCount(), Running);
    Cloth->bSuspendSimulation = false;
    Loop.TickFrames(1);
    EXPECT_EQ(Cloth->GetSimulationTickCount(), Running + 1);
}
