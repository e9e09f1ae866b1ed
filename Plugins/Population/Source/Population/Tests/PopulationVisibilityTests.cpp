// How the population sees its stubs: states from the probes' render times and from forced-visibility volumes, the
// visibility score, and the movement quality handed out by it.
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/MaterialInterface.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "PopulationSystemImpl.h"
#include "ScopedConsoleVariable.h"

#include <gmock/gmock.h>

#include <cfloat>

namespace
{
// Drives a UPopulationSystemImpl by hand. A test registers stubs, calls Tick() so that the
// population makes probes and judges visibility, fakes the renderer with Render(), then ticks
// again and reads the results straight from the registry records. Positions are in centimetres and
// the view sits at the origin until a test moves it, so the X coordinate of a stub on that axis is
// its distance.
class FPopulationVisibilityTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The object is made directly instead of being fetched from the world, so the setup the
        // tests rely on is called here by hand, once the base SetUp has run.
        Population = NewObject<UPopulationSystemImpl>(World());
        Population->SpawnVisibilityActor();
        Population->SetViewFrustum(FConvexVolume());
        Population->SetViewLocation(FVector());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the population shuts down while the engine fixture is still up.
        Population->Deinitialize();
        FEngineTest::TearDown();
    }
    // The reference points into the registry and holds only until the next registration, which may
    // move the records. Tests that keep several stubs register them all first, then look them up
    // with at().
    FRegEntry& Stub(uint32 Id, const FVector& Location)
    {
        auto* Made = NewObject<UTestActorStub>(World());
        Made->Id = Id;
        Made->Location = Location;
        Population->RegisterStub(Made);
        return Population->Registry.at(Id);
    }
    void Tick() { Population->Tick(1.0f / 60.0f); }
    // Pretends the renderer drew the probe at the current world time. The record needs a probe, so
    // a Tick() has to come first. A failed assertion leaves only this helper; the calling test
    // goes on.
    void Render(const FRegEntry& Record)
    {
        ASSERT_NE(Record.VisibilityComponent, nullptr);
        Cast<UStaticMeshComponent>(Record.VisibilityComponent)->SetLastRenderTime(float(World()->GetTimeSeconds()));
    }
    UPopulationSystemImpl* Population = nullptr;
};
} // namespace

// The score is a sum: 22500 minus the squared distance, floored at 0, plus 5625 when visible or
// becoming visible, or 400 when seen recently, plus 225 when close. Seen recently at 224 gives
// 22276 + 400 + 225 = 22901.
TEST(PopulationVisibilityScore, FallsWithDistanceAndRisesWhenSeenOrClose)
{
    struct FCase
    {
        EVisibilityType Visibility;
        double DistanceSquared;
        float Score;
    };
    // 224 and 225 sit on either side of the closeness bonus, whose bound is exclusive. 30000 would
    // go negative without the floor, and -5 counts as distance 0, giving 22500 and not 22505.
    const FCase Cases[] = {
        {EVisibilityType::Visible, 0.1, 22500.0f - 0.1f + 5625.0f + 225.0f},
        {EVisibilityType::BecomesVisible, 400.0, 22100.0f + 5625.0f},
        {EVisibilityType::NotVisibleButSeenRecently, 224.0, 22276.0f + 400.0f + 225.0f},
        {EVisibilityType::NotVisibleAndNotSeenRecently, 225.0, 22275.0f},
        {EVisibilityType::NotVisibleAndNotSeenRecently, 30000.0, 0.0f},
        {EVisibilityType::Unknown, -5.0, 22500.0f + 225.0f},
    };
    for (const FCase& Case : Cases)
        EXPECT_FLOAT_EQ(UPopulationSystemImpl::ComputeVisibilityScore(Case.Visibility, Case.DistanceSquared), Case.Score) << Case.DistanceSquared;
}

TEST_F(FPopulationVisibilityTest, AProbeRenderedInTheLastFrameMakesTheStubBecomeVisibleThenVisible)
{
    // Looked up once all are registered: a registration may move the records.
    Stub(3, FVector(1000.0, 0.0, 0.0));
    // DBL_MAX stands for a stub that has no location.
    Stub(5, FVector(DBL_MAX, 0.0, 0.0));
    // 500 m from the view.
    Stub(7, FVector(50000.0, 0.0, 0.0));
    FRegEntry& Seen = Population->Registry.at(3);
    FRegEntry& Nowhere = Population->Registry.at(5);
    FRegEntry& Far = Population->Registry.at(7);
    Tick();
    EXPECT_EQ(Seen.Visibility, EVisibilityType::NotVisibleAndNotSeenRecently) << "a new probe was never rendered";
    EXPECT_EQ(Nowhere.Visibility, EVisibilityType::NotVisibleAndNotSeenRecently);
    EXPECT_EQ(Nowhere.VisibilityComponent, nullptr) << "no place, no probe";
    EXPECT_EQ(Far.VisibilityComponent, nullptr) << "out of the far range";
    ASSERT_NE(Seen.VisibilityComponent, nullptr);
    EXPECT_TRUE(Seen.VisibilityComponent->GetComponentLocation().Equals(FVector(1000.0, 0.0, 0.0)));
    EXPECT_TRUE(Seen.VisibilityComponent->GetComponentScale().Equals(FVector(4.0, 4.0, 3.0)));

    // BecomesVisible is a step between unseen and Visible: the first tick after a render enters
    // it, and a second tick with a fresh render time completes it.
    Render(Seen);
    Tick();
    EXPECT_EQ(Seen.Visibility, EVisibilityType::BecomesVisible);
    Render(Seen);
    Tick();
    EXPECT_EQ(Seen.Visibility, EVisibilityType::Visible);
    EXPECT_TRUE(Population->IsStubVisibleById(3));
    // The score takes square metres: 1000 cm is 10 m, so 100. That makes 22400 + 5625 + 225 =
    // 28250.
    EXPECT_FLOAT_EQ(Seen.Score, UPopulationSystemImpl::ComputeVisibilityScore(EVisibilityType::Visible, 100.0));

    // Not rendered since: seen recently within a second, then not at all.
    Cast<UStaticMeshComponent>(Seen.VisibilityComponent)->SetLastRenderTime(float(World()->GetTimeSeconds()) - 0.5f);
    Tick();
    EXPECT_EQ(Seen.Visibility, EVisibilityType::NotVisibleButSeenRecently);
    Cast<UStaticMeshComponent>(Seen.VisibilityComponent)->SetLastRenderTime(float(World()->GetTimeSeconds()) - 2.0f);
    Tick();
    EXPECT_EQ(Seen.Visibility, EVisibilityType::NotVisibleAndNotSeenRecently);
}

TEST_F(FPopulationVisibilityTest, TheProbesCarryTheDebugMaterialWhileTheDebugDrawIsOn)
{
    // The test content has no visibility materials: two stand in.
    Population->bVisibilityAssetsResolved = true;
    Population->VisibilityMaterial = NewObject<UMaterialInterface>(World());
    Population->DebugVisibilityMaterial = NewObject<UMaterialInterface>(World());
    Stub(3, FVector(1000.0, 0.0, 0.0));
    Tick();
    // Points to the component and not to the record, so it outlives the registration of stub 5
    // below. Comparing through the same pointer shows that the material changes without the probe
    // being replaced.
    const auto* Probe = Cast<UStaticMeshComponent>(Population->Registry.at(3).VisibilityComponent);
    ASSERT_NE(Probe, nullptr);
    EXPECT_EQ(Probe->GetMaterial(0), Population->VisibilityMaterial);
    {
        // In force until the closing brace, so the Tick() after the block runs with the debug draw
        // off again.
        FScopedConsoleVariable Draw("pop.Debug.DrawVisibility", "1");
        Tick();
        EXPECT_EQ(Probe->GetMaterial(0), Population->DebugVisibilityMaterial) << "switched in place";
        Stub(5, FVector(0.0, 1000.0, 0.0));
        Tick();
        const auto* Made = Cast<UStaticMeshComponent>(Population->Registry.at(5).VisibilityComponent);
        ASSERT_NE(Made, nullptr);
        EXPECT_EQ(Made->GetMaterial(0), Population->DebugVisibilityMaterial) << "made while the debug draw is on";
    }
    Tick();
    EXPECT_EQ(Probe->GetMaterial(0), Population->VisibilityMaterial) << "switched back";
}

TEST_F(FPopulationVisibilityTest, AStubInAForcedVisibilityVolumeTakesItsStateByWhetherThePlayerIsInside)
{
    auto* Owner = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(3000.0, 0.0, 0.0)));
    auto* Shape = NewObject<UBoxComponent>(Owner);
    Owner->SetRootComponent(Shape);
    Shape->SetWorldLocation(FVector(3000.0, 0.0, 0.0));
    // The extent is half the size: the box spans 2500 to 3500 on X. Stub 3 is inside; stub 5 at
    // 1000 and the view at the origin are outside.
    Shape->SetBoxExtent(FVector(500.0, 500.0, 500.0));
    Shape->RegisterComponent();
    // The state for a player outside comes first, the one for a player inside second.
    Population->RegisterForcedVisibilityVolume(Shape, EVisibilityType::NotVisibleAndNotSeenRecently, EVisibilityType::Visible);
    Stub(3, FVector(3000.0, 0.0, 0.0));
    Stub(5, FVector(1000.0, 0.0, 0.0));
    FRegEntry& Inside = Population->Registry.at(3);
    FRegEntry& Outside = Population->Registry.at(5);
    Tick();
    // An index into ForcedVisibilityVolumes, with -1 for no volume.
    EXPECT_EQ(Inside.ForcedVisibilityVolume, 0);
    EXPECT_EQ(Outside.ForcedVisibilityVolume, -1);
    EXPECT_EQ(Inside.Visibility, EVisibilityType::NotVisibleAndNotSeenRecently) << "the player is outside";
    Render(Inside);

    Population->SetViewLocation(FVector(3100.0, 0.0, 0.0));
    Tick();
    EXPECT_TRUE(Population->ForcedVisibilityVolumes[0].bPlayerInside);
    // The flag is checked after one tick and the state after another, so the test does not require
    // both to change in the same tick.
    Tick();
    EXPECT_EQ(Inside.Visibility, EVisibilityType::Visible) << "the renderer's answer does not count";
}

TEST_F(FPopulationVisibilityTest, WithoutAPawnLimitTheFirstFortyNearPawnsKeepFullQualityAndTheRestLoseAStepEach)
{
    for (uint32 Id = 1; Id <= 45; ++Id)
    {
        // The id is the distance in metres and the score falls from 999 to 955, so order by
        // distance, score and spawning all agree. The reference is used only before the next
        // Stub() call.
        FRegEntry& Record = Stub(Id, FVector(100.0 * Id, 0.0, 0.0));
        Record.Pawn = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
        Record.Visibility = EVisibilityType::Visible;
        Record.Score = 1000.0f - float(Id);
        Population->SpawnedIds.push_back(Id);
    }
    // Called without Tick(), so the visibility and scores set by hand are not recomputed first.
    Population->UpdateMovementQuality();
    EXPECT_EQ(Population->NumBestMovementQualityPawns, 40);
    // Past the fortieth pawn each place costs 0.05: id 41 gets 0.95 and id 45 gets 0.75.
    for (uint32 Id = 1; Id <= 45; ++Id)
        EXPECT_NEAR(Population->Registry.ColdAt(Id).PawnTimer, Id <= 40 ? 1.0f : 1.0f - 0.05f * float(Id - 40), 1e-5) << Id;
}

TEST_F(FPopulationVisibilityTest, ADebugVisibleRangeAndNewProbeExtentsReachEveryRecordOfTheirFrame)
{
    Stub(3, FVector(500.0, 0.0, 0.0));
    Stub(5, FVector(2000.0, 0.0, 0.0));
    FRegEntry& Near = Population->Registry.at(3);
    FRegEntry& Beyond = Population->Registry.at(5);
    Tick();
    {
        // 10 m: a rendered probe 20 m away counts only as seen recently.
        FScopedConsoleVariable Range("pop.Debug.VisibleRange", "10");
        // Both probes get a fresh render time, so only the distance, 5 m against 20 m, can
        // separate the two states.
        Render(Near);
        Render(Beyond);
        Tick();
        EXPECT_EQ(Near.Visibility, EVisibilityType::BecomesVisible);
        EXPECT_EQ(Beyond.Visibility, EVisibilityType::NotVisibleButSeenRecently);
    }
    // Beyond restarts at BecomesVisible and not Visible because the limited tick left it in an
    // unseen state.
    Render(Beyond);
    Tick();
    EXPECT_EQ(Beyond.Visibility, EVisibilityType::BecomesVisible) << "the range is off again";
    {
        // No stub is added here, so the probes that already exist have to be rescaled. Only X and
        // Y follow the variable, from 4 to 6; the height stays 3.
        FScopedConsoleVariable Extent("pop.DefaultStubExtent.XY", "6");
        Tick();
        for (const FRegEntry* Record : {&Near, &Beyond})
            EXPECT_TRUE(Record->VisibilityComponent->GetComponentScale().Equals(FVector(6.0, 6.0, 3.0)));
    }
}
