// The shadowstep arrivals that a traversal helper volume gives by its type, and the tags the other two volumes set.
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/SplineComponent.h"
#include "Traversal/NonTraversalVolume.h"
#include "Traversal/TraversalHelperVolume.h"
#include "Traversal/TraversalModVolume.h"
#include "VantrelAbilityTags.h"
#include "TraversalTestMatchers.h"

using namespace testing;

class TraversalHelperVolumeTest : public FEngineTest
{
protected:
    // The volume has a type and nothing else. Outline, centre and spline are left for the test to
    // add, so that a platform can also be tried without them.
    ATraversalHelperVolume* Spawn(ETraversalHelperType Type)
    {
        ATraversalHelperVolume* Volume = World()->SpawnActor<ATraversalHelperVolume>();
        Volume->Type = Type;
        return Volume;
    }
    // Every call in a test writes into this one target, so its fields are checked right after the
    // call that should have filled them and not after a refusal.
    FTraversalHelperShadowstepTarget Target;
};

TEST_F(TraversalHelperVolumeTest, WallsCeilingsAndRoofsAcceptWithTheirOwnUpAndFoot)
{
    const FVector Hit(0, 0, 100);
    // The arguments are the radius, the start of the aim, the point hit and the surface normal
    // there. On a wall the foot lies one radius out along the normal, from x = 0 to -30, and the
    // normal itself becomes up.
    EXPECT_TRUE(Spawn(ETraversalHelperType::Wall)->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), Hit, FVector(-1, 0, 0), Target));
    EXPECT_EQ(Target.FootPoint, FVector(-30, 0, 100));
    EXPECT_EQ(Target.UpNormal, FVector(-1, 0, 0));

    EXPECT_TRUE(Spawn(ETraversalHelperType::Ceiling)->GetShadowstepTarget(30.0f, FVector(-500, 0, 0), Hit, FVector(0, 0, -1), Target));
    EXPECT_EQ(Target.UpNormal, FVector(0, 0, -1));
    // The direction follows the ceiling's normal, although the aim from (-500, 0, 0) runs mostly
    // along +X.
    EXPECT_EQ(Target.Direction, FVector(0, 0, -1));
    // One radius down from the hit, 100 - 30 = 70.
    EXPECT_EQ(Target.FootPoint, FVector(0, 0, 70));

    ATraversalHelperVolume* Roof = Spawn(ETraversalHelperType::Roof);
    EXPECT_TRUE(Roof->GetShadowstepTarget(30.0f, FVector(0, 0, -900), Hit, FVector(-1, 0, 0), Target));
    // The aim runs straight up, so both parts add to the height: 100 + 60 + 25 = 185.
    EXPECT_THAT(Target.Point, VectorNear(Hit + FVector(0, 0, 60 + 25), 1e-9)) << "aimed upwards: two radii on and 25 up";
    EXPECT_TRUE(Roof->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), Hit, FVector(-1, 0, 0), Target));
    EXPECT_EQ(Target.Point, Hit);
    // Up is the world's up on a roof, even though the surface hit faces sideways. A wall would
    // have returned the normal.
    EXPECT_EQ(Target.UpNormal, FVector(0, 0, 1));
}

TEST_F(TraversalHelperVolumeTest, APlatformWithoutASplineStepsOverTheNearestOutlineEdgeTowardsItsCentre)
{
    ATraversalHelperVolume* Platform = Spawn(ETraversalHelperType::Platform);
    const FVector Start(-500, 0, 100);
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, Start, FVector(0, 0, 100), FVector(-1, 0, 0), Target)) << "no outline";
    // The first edge runs along x = 0 and the second along y = 200. From a hit at (-10, 0, 100)
    // the first is 10 away and the second about 200, so the first decides the step.
    Platform->PlatformTopOutlineEdges = {{FVector(0, -200, 100), FVector(0, 200, 100)}, {FVector(0, 200, 100), FVector(400, 200, 100)}};
    Platform->PlatformCenter = FVector(200, 0, 100);
    EXPECT_TRUE(Platform->GetShadowstepTarget(30.0f, Start, FVector(-10, 0, 100), FVector(-1, 0, 0), Target));
    // The nearest point on the edge is (0, 0, 100), and the arrival lies 75 past it towards the
    // centre at x = 200.
    EXPECT_THAT(Target.Point, VectorNear(FVector(75, 0, 100), 1e-9));
    // This hit is 200 from the nearest edge.
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, Start, FVector(-200, 0, 100), FVector(-1, 0, 0), Target)) << "farther than 125 from the outline";
    // Beyond the centre, the step over the edge leads away from it.
    Platform->PlatformCenter = FVector(-200, 0, 100);
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, Start, FVector(-10, 0, 100), FVector(-1, 0, 0), Target));
    // The centre is still on the wrong side here, so the downward aim alone turns the refusal
    // above into an arrival.
    EXPECT_TRUE(Platform->GetShadowstepTarget(30.0f, FVector(-500, 0, 900), FVector(-10, 0, 100), FVector(-1, 0, 0), Target)) << "aimed downwards";
}

TEST_F(TraversalHelperVolumeTest, APlatformWithASplineArrivesOnItsNearestPointWithin125)
{
    ATraversalHelperVolume* Platform = Spawn(ETraversalHelperType::Platform);
    auto* Spline = Cast<USplineComponent>(Platform->AddComponentByClass(USplineComponent::StaticClass()));
    // The spline is a straight line along y at x = 0, so a hit's distance from it is simply its x
    // offset.
    Spline->Points = {FVector(0, -500, 100), FVector(0, 500, 100)};
    EXPECT_TRUE(Platform->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), FVector(-100, 50, 100), FVector(-1, 0, 0), Target));
    // The hit is 100 away, within the limit. The arrival is on the spline itself, not 75 past it
    // as with an outline edge.
    EXPECT_THAT(Target.Point, VectorNear(FVector(0, 50, 100), 1e-3));
    // At 130 from the spline the hit is just over the limit of 125.
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), FVector(-130, 50, 100), FVector(-1, 0, 0), Target));
}

// The tags the two traversal volumes put on the player character while it overlaps them.
class TraversalVolumeTagsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        // The ability system is the one the player character brings with it. The assertion stops
        // the test here, since every count below goes through this pointer.
        Abilities = Player->FindComponentByClass<UAbilitySystemComponent>();
        ASSERT_NE(Abilities, nullptr);
    }
    // What the volume's box raises when the actor's capsule starts or stops overlapping it.
    template <typename TVolume>
    static void Overlap(TVolume& Volume, AActor* Other, bool bBegin)
    {
        if (bBegin)
        {
            Volume.Box->OnComponentBeginOverlap.Broadcast(Volume.Box, Other, nullptr, 0, false, FHitResult());
        }
        else
        {
            Volume.Box->OnComponentEndOverlap.Broadcast(Volume.Box, Other, nullptr, 0);
        }
    }
    // Returns how many times the tag is held, not just whether it is, which lets a test tell the
    // volume's share from the player's own.
    int32 Count(const FGameplayTag& Tag) const { return Abilities->GetTagCount(Tag); }

    AQuillstonePlayerCharacter* Player = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
};

TEST_F(TraversalVolumeTagsTest, AModVolumeUndoesExactlyItsFlagsTagsOnLeavingAndOnlyThePlayerCounts)
{
    auto* Volume = World()->SpawnActor<ATraversalModVolume>();
    // Two of the flags are set and the others stay off, so the test can also see that tags of
    // unset flags are not added.
    Volume->bForceLedgeLookingDown = true;
    Volume->bForceEndClawRide = true;
    // The player carries one of the tags of its own already.
    Abilities->AddLooseGameplayTag(TAG_Traversal_ForceLLD);
    AActor* Other = World()->SpawnActor<AActor>();
    Overlap(*Volume, Other, true);
    EXPECT_EQ(Count(TAG_Traversal_ClawRide_ForceEnd), 0) << "another actor's overlap is ignored";
    EXPECT_EQ(Volume->GetOverlappingPlayer(), nullptr);

    Overlap(*Volume, Player, true);
    EXPECT_EQ(Count(TAG_Traversal_ForceLLD), 2);
    EXPECT_EQ(Count(TAG_Traversal_ClawRide_ForceEnd), 1);
    EXPECT_EQ(Count(TAG_Traversal_BlockedLLD), 0);
    EXPECT_EQ(Count(TAG_Traversal_ClawRide_ForceWhenFalling), 0);
    // Another actor leaving must not undo the tags while the player is still inside.
    Overlap(*Volume, Other, false);
    EXPECT_EQ(Count(TAG_Traversal_ClawRide_ForceEnd), 1);
    Overlap(*Volume, Player, false);
    EXPECT_EQ(Count(TAG_Traversal_ForceLLD), 1) << "the player's own tag stays";
    EXPECT_EQ(Count(TAG_Traversal_ClawRide_ForceEnd), 0);

    // Ended while overlapped: the end of play undoes them too.
    Overlap(*Volume, Player, true);
    // No end overlap is raised before this, so only the volume's end of play can take the tags
    // back.
    Volume->Destroy();
    EXPECT_EQ(Count(TAG_Traversal_ForceLLD), 1);
    EXPECT_EQ(Count(TAG_Traversal_ClawRide_ForceEnd), 0);
}

TEST_F(TraversalVolumeTagsTest, ANonTraversalVolumeBlocksTraversalWhileThePlayerIsInside)
{
    auto* Volume = World()->SpawnActor<ANonTraversalVolume>();
    Overlap(*Volume, World()->SpawnActor<AActor>(), true);
    EXPECT_EQ(Count(TAG_Traversal_Blocked), 0);
    Overlap(*Volume, Player, true);
    // The repeated begin must not add the tag again, because the single end below has to bring the
    // count back to 0.
    Overlap(*Volume, Player, true);
    EXPECT_EQ(Count(TAG_Traversal_Blocked), 1) << "one player at a time, once";
    Overlap(*Volume, Player, false);
    EXPECT_EQ(Count(TAG_Traversal_Blocked), 0);
    // A new entry after leaving works again, and this time the volume is destroyed with the player
    // still inside.
    Overlap(*Volume, Player, true);
    Volume->Destroy();
    EXPECT_EQ(Count(TAG_Traversal_Blocked), 0);
}
