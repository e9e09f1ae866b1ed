/*
 * Runs a cloth component and cloth assets through suspension, LOD removal on load and solver
 * setup, checking counters and recorded steps instead of simulated shapes. The first test advances
 * frames through the fixture's loop, while the other two call the asset or component directly
 * after setting a console variable. Those variables live in the global console manager, so both
 * tests put the default back once their checks are done.
 */
#include "Animation/ChaosClothComponent.h"
#include "Core/ConsoleManager.h"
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
    // Only a positive count is required here; the later checks compare against this baseline, so
    // they don't depend on how many steps the first frames ran.
    const int32 Running = Cloth->GetSimulationTickCount();
    EXPECT_GT(Running, 0);
    Cloth->bSuspendSimulation = true;
    Loop.TickFrames(3);
    EXPECT_EQ(Cloth->GetSimulationTickCount(), Running);
    Cloth->bSuspendSimulation = false;
    Loop.TickFrames(1);
    // Exactly one more step shows that suspended frames are dropped, not caught up: a baseline of
    // 3 stays 3 through three suspended frames, then becomes 4, not 7.
    EXPECT_EQ(Cloth->GetSimulationTickCount(), Running + 1);
}

namespace
{
UChaosClothAsset* ClothAssetWithLODs(int32 NumLODs, bool bAllowRemoveLOD0)
{
    auto* Asset = NewObject<UChaosClothAsset>();
    // Every LOD starts with 100, the vertex count the load test reads back for an LOD that was
    // kept.
    Asset->RenderLODs.assign(NumLODs, FChaosClothAssetLODRenderData{100});
    Asset->bAllowRemoveLOD0 = bAllowRemoveLOD0;
    return Asset;
}
} // namespace

TEST_F(ClothComponentTest, LOD0IsRemovedOnLoadOnlyWhenTheSwitchAndTheAssetAllowItAndAnotherLODRemains)
{
    IConsoleVariable* Switch = FConsoleManager::Get().FindVariable("ov.ClothAsset.AllowRemoveLOD0OnLoad");
    ASSERT_NE(Switch, nullptr);
    struct FCase
    {
        const char* Switch;
        int32 NumLODs;
        bool bAllow;
        bool bRemoved;
    };
    // The first case meets all three conditions; each of the others breaks just one, so a failure
    // points at a single condition.
    for (const FCase& Case : {FCase{"1", 2, true, true}, FCase{"0", 2, true, false}, FCase{"1", 2, false, false}, FCase{"1", 1, true, false}})
    {
        SCOPED_TRACE(testing::Message() << Case.Switch << " " << Case.NumLODs << " " << Case.bAllow);
        ASSERT_TRUE(Switch->Set(Case.Switch, EConsoleSetBy::Console));
        // PostLoad changes the asset, so each case needs a fresh one.
        UChaosClothAsset* Asset = ClothAssetWithLODs(Case.NumLODs, Case.bAllow);
        Asset->PostLoad();
        // Removal empties entry 0 but leaves it in the array, so indices don't shift: with two
        // LODs, entry 0 reports 0 vertices and the first usable index becomes 1.
        EXPECT_EQ(Asset->RenderLODs[0].GetNumVertices(), Case.bRemoved ? 0 : 100);
        EXPECT_EQ(Asset->CurrentFirstLODIdx, Case.bRemoved ? 1 : 0);
        EXPECT_EQ(Asset->PendingFirstLODIdx, Case.bRemoved ? 1 : 0);
        EXPECT_EQ(Asset->MinLod, Case.bRemoved ? 1 : 0);
    }
    Switch->ResetToDefault();
}

TEST_F(ClothComponentTest, ConstraintsAreCreatedInParallelOnlyForExactlyOneAndTwoLODsOrMore)
{
    IConsoleVariable* Parallel = FConsoleManager::Get().FindVariable("ov.cloth.ParallelConstraintsCreation");
    ASSERT_NE(Parallel, nullptr);
    EXPECT_EQ(Parallel->GetDefaultString(), "1");
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Cloth = Cast<UChaosClothComponent>(Owner->AddComponentByClass(UChaosClothComponent::StaticClass()));
    ASSERT_NE(Cloth, nullptr);

    Cloth->SetSkinnedAsset(ClothAssetWithLODs(3, false), false);
    const FClothSolverAddRecord InParallel = Cloth->AddToSolver();
    EXPECT_TRUE(InParallel.bParallelConstraints);
    // Particles go from the last LOD to the first, constraints from the first to the last, and
    // every completion precedes the colliders.
    EXPECT_EQ(InParallel.Steps, (std::vector<FString>{"Particles 2", "Particles 1", "Particles 0", "Constraints 0", "Constraints 1", "Constraints 2",
                                                      "Complete 0", "Complete 1", "Complete 2", "Colliders"}));
    const std::vector<FString> Sequential{"Particles 2", "Particles 1", "Particles 0", "Constraints 0", "Constraints 1", "Constraints 2", "Colliders"};
    // The value "2" shows that the switch must equal 1, not merely be nonzero. The sequential path
    // records no completion steps.
    for (const char* Value : {"2", "0"})
    {
        ASSERT_TRUE(Parallel->Set(Value, EConsoleSetBy::Console));
        EXPECT_EQ(Cloth->AddToSolver().Steps, Sequential) << Value;
    }
    // With the switch back at "1", the single LOD alone accounts for the sequential result below.
    Parallel->ResetToDefault();
    Cloth->SetSkinnedAsset(ClothAssetWithLODs(1, false), false);
    const FClothSolverAddRecord OneLOD = Cloth->AddToSolver();
    EXPECT_FALSE(OneLOD.bParallelConstraints);
    EXPECT_EQ(OneLOD.Steps, (std::vector<FString>{"Particles 0", "Constraints 0", "Colliders"}));
}
