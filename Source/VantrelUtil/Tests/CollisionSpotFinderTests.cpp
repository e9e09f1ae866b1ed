/*
 * Tests of a search that finds room for a box-shaped space: at the start if it is free, otherwise
 * at candidates on rings around it that fit and can be seen from the start. The fixture builds a
 * world with a floor, Block adds obstacles, and Make and Find run a finder over a small grid.
 * Obstacles have to stand before the search they are meant to affect. A search gives the spot, the
 * placement and whether it moved, and the finder keeps the overlaps it found.
 */
#include "CollisionSpotFinder.h"
#include "EngineTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

namespace
{
// A floor whose top is at height 0; the space to place is 80 x 80 x 175 above the start, just clear of the floor.
class CollisionSpotFinderTest : public FEngineTest
{
protected:
    // The game's two profiles of the finder, as Config/DefaultEngine.ini gives them.
    std::map<FString, FString> GetConfig() const override
    {
        // Make refers to these two profiles by name. The first ignores the Visibility channel, the
        // second does not.
        return {{"Engine", "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"FocusAbilitySequencePositioner\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"Pawn\",Response=ECR_Ignore),(Channel=\"Visibility\",Response=ECR_Ignore),(Channel=\"Camera\",Response=ECR_Ignore),(Channel=\"PhysicsBody\",Response=ECR_Ignore),(Channel=\"Vehicle\",Response=ECR_Ignore),(Channel=\"NPC\",Response=ECR_Ignore)),HelpMessage=\"The space a focus ability's sequence needs: blocked by the world, not by characters\")\n"
                           "+Profiles=(Name=\"FocusAbilitySequencePotentialSpot\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"Pawn\",Response=ECR_Ignore),(Channel=\"Camera\",Response=ECR_Ignore),(Channel=\"PhysicsBody\",Response=ECR_Ignore),(Channel=\"Vehicle\",Response=ECR_Ignore),(Channel=\"NPC\",Response=ECR_Ignore)),HelpMessage=\"The view from a focus ability's start to a candidate spot: walls block it, characters do not\")\n"
                           }};
    }
    void SetUp() override
    {
        FAssetRegistry::Get().ClearContentRoot(); // the bundled content's empty map, whatever a test before left
        FEngineTest::SetUp();
        Block(FVector(0.0, 0.0, -10.0), FVector(2000.0, 2000.0, 10.0));
        // Two rings at the default spacing of 100 with a candidate every 90 degrees, few enough to
        // work out the expected spots by hand.
        Grid.HorizontalPositionLevels = 2;
        Grid.RotationAngleStep = 90.0f;
    }
    // Extent is half the size on each axis: the floor's centre at -10 with an extent of 10 puts
    // its top at 0.
    AActor* Block(const FVector& Centre, const FVector& Extent)
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Actor->SetRootComponent(Box);
        Box->SetBoxExtent(Extent);
        Box->SetWorldLocation(Centre);
        return Actor;
    }
    FTransform Find(FCollisionSpotFinder& Finder, bool& bMoved, const FBox& Bounds = FBox(FVector(-40.0, -40.0, 5.0), FVector(40.0, 40.0, 180.0)))
    {
        FTransform Placement;
        return Finder.FindSpot(World(), FTransform(), Bounds, {}, Placement, bMoved);
    }
    FCollisionSpotFinder Make(std::vector<AActor*> Reported = {})
    {
        return FCollisionSpotFinder(10.0f, FName("FocusAbilitySequencePositioner"), FName("FocusAbilitySequencePotentialSpot"), true, Grid, 1.0f, {},
                                    std::move(Reported));
    }

    FCollisionFinderGridParams Grid;
};

TEST_F(CollisionSpotFinderTest, AFreeStartStaysWhereItIs)
{
    FCollisionSpotFinder Finder = Make();
    // Set to the wrong answer first, so the check fails unless the finder writes the flag.
    bool bMoved = true;
    EXPECT_TRUE(Find(Finder, bMoved).GetLocation().Equals(FVector(), 1e-3));
    EXPECT_FALSE(bMoved);
}

TEST_F(CollisionSpotFinderTest, ABlockedStartMovesOutwardsThroughTheRotationStepsInOrder)
{
    // Covers x from -55 to -35 and so cuts 5 into the space, which begins at -40. The candidate at
    // x = 100 takes 60 to 140 and is clear of it.
    Block(FVector(-45.0, 0.0, 100.0), FVector(10.0, 45.0, 100.0)); // into the start's space from behind
    FCollisionSpotFinder Finder = Make();
    bool bMoved = false;
    EXPECT_TRUE(Find(Finder, bMoved).GetLocation().Equals(FVector(100.0, 0.0, 0.0), 1e-3)) << "the first level, straight ahead";
    EXPECT_TRUE(bMoved);

    // A wall between the start and that spot hides it (neither space touches the wall): the next rotation step.
    Block(FVector(50.0, 0.0, 100.0), FVector(4.0, 30.0, 100.0));
    // The wall covers x from 46 to 54, between the start's space ending at 40 and the candidate's
    // beginning at 60, so the view alone rules that candidate out. FindSpot is called directly
    // because Find drops the placement.
    FTransform Placement;
    const FTransform Spot = Finder.FindSpot(World(), FTransform(), FBox(FVector(-40.0, -40.0, 5.0), FVector(40.0, 40.0, 180.0)), {}, Placement, bMoved);
    EXPECT_TRUE(Spot.GetLocation().Equals(FVector(0.0, 100.0, 0.0), 1e-3));
    EXPECT_NEAR(Placement.Rotator().Yaw, 90.0, 1e-3) << "the placement turns with the step";
}

TEST_F(CollisionSpotFinderTest, WithNoFreeCandidateTheStartIsAnsweredUnmoved)
{
    // The bounds below begin at -5, and as the grid adds no height, every candidate sinks 5 into
    // the floor.
    FCollisionSpotFinder Finder = Make();
    bool bMoved = true;
    // Space reaching into the floor never fits.
    EXPECT_TRUE(Find(Finder, bMoved, FBox(FVector(-40.0, -40.0, -5.0), FVector(40.0, 40.0, 180.0))).GetLocation().Equals(FVector(), 1e-3));
    EXPECT_FALSE(bMoved);
}

TEST_F(CollisionSpotFinderTest, OnlyTheSecondListsActorsInsideThePlacementAreItsOverlaps)
{
    AActor* Inside = Block(FVector(10.0, 0.0, 50.0), FVector(1.0));
    // Even the outer ring's space would end at 200 + 40 = 240, short of this box at 300.
    AActor* Outside = Block(FVector(300.0, 0.0, 50.0), FVector(1.0));
    FCollisionSpotFinder Finder = Make({Inside, Outside});
    bool bMoved = true;
    Find(Finder, bMoved);
    ASSERT_EQ(Finder.GetOverlaps().size(), 1u);
    EXPECT_EQ(Finder.GetOverlaps()[0].Actor.Get(), Inside);
}
} // namespace
