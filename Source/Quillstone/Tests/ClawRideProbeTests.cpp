// The claw-ride probe step, run on workers against the cliff of the bundled traversal test scene.
#include "Core/ConsoleManager.h"
#include "TraversalMapTest.h"
#include "Traversal/NonTraversalVolume.h"
#include "Traversal/TraversalHelperVolume.h"
#include "Traversal/TraversalModVolume.h"
#include "VantrelAbilityTags.h"
#include "World/QsWaterActor.h"

using namespace testing;
using Ride = EQuillstoneClawRideState;

QS_IMPLEMENT_CLASS(UTestClawRideComponent, "QuillstoneTests")

class ClawRideProbeTest : public FTraversalMapTest
{
protected:
    // A ride down the cliff's face (x = 2300) with the capsule centred at the height.
    void StartRide(double Height)
    {
        // The face is at 2300 and the capsule's radius is 30, so 2269.98 leaves a gap of 0.02
        // between capsule and wall.
        ACharacter* Player = SpawnPlayer(FVector(2269.98, 0, Height));
        // Refreshes the overlaps at the spawn point, so that a volume already around the capsule
        // is known to the first probe.
        Player->GetCapsuleComponent()->UpdateOverlaps();
        // Busy is the state in which a wall update is under way. The update replaces it with its
        // result, which is what the tests read.
        ClawRide->State = Ride::Busy;
        ClawRide->bShouldRide = true;
        ClawRide->Wall.RidePoint = FVector(2269.98, 0, Height);
        ClawRide->Wall.WallNormal = FVector(-1, 0, 0);
        ClawRide->Wall.SlideDirection = FVector(0, 0, -1);
    }
    // Runs one probe in its two halves: the preparation on the test's thread, then the wall update
    // on a worker. The preparation has to come first, and the tests read the result as soon as
    // this returns.
    void Probe()
    {
        ClawRide->PrepareProbeStep();
        OnWorker([this] { ClawRide->UpdateRideWall(); });
    }
};

TEST_F(ClawRideProbeTest, OnAWallThatGoesOnTheRideIsReadyAndCouldTurnToAntiGravity)
{
    StartRide(1500);
    Probe();
    EXPECT_EQ(ClawRide->State, Ride::Ready);
    EXPECT_EQ(ClawRide->PublishedRideState, Ride::Ready);
    EXPECT_THAT(ClawRide->Wall.WallNormal, VectorNear(FVector(-1, 0, 0), 1e-6));
    EXPECT_THAT(ClawRide->Wall.SlideDirection, VectorNear(FVector(0, 0, -1), 1e-6));
    // The wall at 2300 less the radius of 30 gives 2270. The tolerance of 0.1 covers the small gap
    // to the wall.
    EXPECT_NEAR(ClawRide->Wall.RidePoint.X, 2270.0, 0.1);
    EXPECT_TRUE(ClawRide->Wall.WallHit.IsGoodHit());
    EXPECT_TRUE(ClawRide->bAntiGravPossible);
}

TEST_F(ClawRideProbeTest, AFloorWithinTheDetectionDistanceLandsBeforeAnyWallSweep)
{
    for (const char* FloorTest : {"1", "0"})
    {
        FScopedConsoleVariable Variable("ov.ClawRide.FloorTest", FloorTest);
        // Gives each value of the variable a new scene and ride, so trace record 0 belongs to this
        // pass.
        ReloadMap();
        StartRide(250);
        Probe();
        EXPECT_EQ(ClawRide->PublishedRideState, Ride::Landing) << "floor test " << FloorTest;
        // The reach below the centre is 60 + 250 + 1 = 311, so the sweep from 250 ends at -61.
        EXPECT_EQ(ClawRide->GetGeom().GetTraceRecord(0).Hit.TraceEnd.Z, 250 - (60 + 250 + 1)) << "the first sweep looks down the slide";
        EXPECT_THAT(ClawRide->Wall.WallPoint, VectorNear(FVector(), 1e-9)) << "no wall sweep";
    }
}

TEST_F(ClawRideProbeTest, WithoutRideInputOnlyTheFirstLandingTestOfTheRideRuns)
{
    // At this height the test above lands. Here the input is released and the first ground test is
    // marked as done, so the same floor must not end the ride.
    StartRide(250);
    ClawRide->bShouldRide = false;
    ClawRide->Wall.bGroundTestDone = true;
    Probe();
    EXPECT_NE(ClawRide->PublishedRideState, Ride::Landing);
}

TEST_F(ClawRideProbeTest, LosingTheWallExits)
{
    StartRide(1500);
    // Moves the ride point 800 in front of the face while the character stays at the wall. The
    // probe goes by the wall record and finds nothing there.
    ClawRide->Wall.RidePoint = FVector(1500, 0, 1500);
    Probe();
    EXPECT_EQ(ClawRide->PublishedRideState, Ride::Exiting);
    EXPECT_FALSE(ClawRide->bAntiGravPossible);
}

TEST_F(ClawRideProbeTest, TheForceEndTagEndsARideWhollyInsideAForceEndVolume)
{
    struct FCase
    {
        const char* Name;
        double Height;
        bool bTag;
        Ride Expected;
    };
    // With a half height of 90 the capsule reaches up to 690 in the first two cases and to 1040 in
    // the last. The last one carries the tag but is only partly inside, so it rides on.
    const FCase Cases[] = {
        {"inside with the tag", 600, true, Ride::Exiting},
        {"inside without the tag", 600, false, Ride::Ready},
        {"the top outside", 950, true, Ride::Ready},
    };
    for (const FCase& Case : Cases)
    {
        ReloadMap();
        StartRide(Case.Height);
        if (Case.bTag)
        {
            // Added after the reload and the spawn, because those bring a new character and the
            // tag must be on the one that is probed.
            Abilities->AddLooseGameplayTag(TAG_Traversal_ClawRide_ForceEnd);
        }
        Probe();
        EXPECT_EQ(ClawRide->PublishedRideState, Case.Expected) << Case.Name;
    }
}

TEST(ClawRideStateTest, AGracefulExitLeavesIdleRidesAndEndTransitionsAlone)
{
    // This is the class default object, which outlives the test, so its state is saved here and
    // put back at the end.
    UTestClawRideComponent* Component = GetMutableDefault<UTestClawRideComponent>();
    const Ride Saved = Component->State;
    // Walks the raw enum values from 0 to 17, so states without a case of their own are covered
    // too.
    for (uint8 Value = 0; Value <= uint8(Ride::ClawRideStartTransition); ++Value)
    {
        Component->State = Ride(Value);
        // Undefined keeps its state without being a transition, which is why the check below takes
        // it out again. LandTransition, for example, stays as it is, while Ready becomes Exiting.
        const bool bKeeps = Component->State == Ride::Undefined || Component->State == Ride::ToAntiGravTransition ||
                            Component->State == Ride::LandTransition || Component->State == Ride::ClimbTransition ||
                            Component->State == Ride::JumpAwayTransition;
        // Asked before the exit, because the exit may change the state.
        EXPECT_EQ(Component->IsInRideTransition(), bKeeps && Component->State != Ride::Undefined) << int(Value);
        Component->ExitClawRideGracefully();
        EXPECT_EQ(Component->State, bKeeps ? Ride(Value) : Ride::Exiting) << int(Value);
    }
    Component->State = Saved;
    // Pins the end of the loop above: a state inserted before this one would shift its value and
    // fail here.
    EXPECT_EQ(uint8(Ride::ClawRideStartTransition), 17);
}

// Checks the actors of the bundled scene by name and setting, so a changed scene shows up here as
// well as in the ride tests that depend on it.
TEST_F(FTraversalMapTest, TheTestSceneBringsItsVolumesVinesAndWater)
{
    const auto* Helper = Cast<ATraversalHelperVolume>(World()->FindActorByName(FName("HelperVolume")));
    ASSERT_NE(Helper, nullptr);
    EXPECT_EQ(Helper->Type, ETraversalHelperType::Wall);
    EXPECT_TRUE(Helper->EncompassesPoint(FVector(0, -1000, 100)));
    const auto* ForceEnd = Cast<ATraversalModVolume>(World()->FindActorByName(FName("ForceEnd")));
    ASSERT_NE(ForceEnd, nullptr);
    EXPECT_TRUE(ForceEnd->bForceEndClawRide);
    EXPECT_NE(Cast<ANonTraversalVolume>(World()->FindActorByName(FName("NonTraversal"))), nullptr);
    const AActor* Vines = World()->FindActorByName(FName("Vines"));
    ASSERT_NE(Vines, nullptr);
    EXPECT_TRUE(Vines->ActorHasTag(FName("VineMesh")));
    const auto* Water = Cast<AQsWaterActor>(World()->FindActorByName(FName("Water")));
    ASSERT_NE(Water, nullptr);
    EXPECT_EQ(Water->InWaterTagApplicationDepth, 90.0f);
}
