// The asynchronous movement record's revertible moves and its reuse from step to step.
#include "Character/OstraCharacterMovementAsync/OstraAsyncMovementRecord.h"
#include "OstraMovementTestScene.h"

#include <gtest/gtest.h>

namespace
{
// The X value serves as a label that tells one entry from another after a revert.
FHitResult HitAt(double X)
{
    FHitResult Hit;
    Hit.bBlockingHit = true;
    Hit.Location = FVector(X, 0, 0);
    return Hit;
}
} // namespace

// A saved move keeps the lists' lengths, not their contents. Blocking hits go from one to three
// and are cut back to the first, while the cleared impact list is only brought back to its old
// length.
TEST(AsyncMovementRecord, ARevertedStepUpRestoresLocationRotationTheListsAndTheFlags)
{
    FOstraAsyncMovementRecord Record;
    Record.Location = FVector(1, 2, 3);
    Record.Rotation = FRotator(0, 30, 0).Quaternion();
    Record.BlockingHits.push_back(HitAt(1));
    Record.Impacts.push_back({HitAt(1), 0.5f, FVector(1, 0, 0)});
    Record.bMoved = true;

    // Everything written from here on belongs to the tentative move and must be undone by the
    // revert.
    Record.PushSavedMove();
    Record.Location = FVector(9, 9, 9);
    Record.Rotation = FRotator(0, 90, 0).Quaternion();
    Record.BlockingHits.push_back(HitAt(2));
    Record.BlockingHits.push_back(HitAt(3));
    Record.PendingOverlaps.push_back({});
    // Shrinks the list below its saved length, the one case where cutting back cannot restore it.
    Record.Impacts.clear();
    Record.bJustTeleported = true;
    Record.bOverlapsIncluded = true;
    Record.bMoved = false;

    ASSERT_TRUE(Record.RevertSavedMove());
    EXPECT_EQ(Record.Location, FVector(1, 2, 3));
    EXPECT_TRUE(Record.Rotation.Equals(FRotator(0, 30, 0).Quaternion()));
    ASSERT_EQ(Record.BlockingHits.size(), 1u);
    EXPECT_EQ(Record.BlockingHits[0].Location, FVector(1, 0, 0));
    EXPECT_TRUE(Record.PendingOverlaps.empty());
    // The impact list had shrunk meanwhile: it grows back with an empty entry.
    ASSERT_EQ(Record.Impacts.size(), 1u);
    // The entry saved earlier had a blocking hit; a default one in its place shows that the
    // contents are not recovered.
    EXPECT_FALSE(Record.Impacts[0].Hit.bBlockingHit);
    EXPECT_FALSE(Record.bJustTeleported);
    EXPECT_FALSE(Record.bOverlapsIncluded);
    EXPECT_TRUE(Record.bMoved);
    // Reverting also closes the saved move, so the calls below find none open and answer false.
    EXPECT_TRUE(Record.SavedMoves.empty());

    // Nothing open: nothing changes.
    EXPECT_FALSE(Record.RevertSavedMove());
    EXPECT_FALSE(Record.PopSavedMove());
    EXPECT_EQ(Record.Location, FVector(1, 2, 3));
}

// The inner revert goes from X = 2 back to 1, the place saved when the inner move opened. Popping
// the outer move then closes it without going back, where a revert would have returned to the
// starting place.
TEST(AsyncMovementRecord, NestedMovesRevertInnermostFirstAndAKeptMoveStays)
{
    FOstraAsyncMovementRecord Record;
    Record.PushSavedMove();
    Record.Location = FVector(1, 0, 0);
    Record.PushSavedMove();
    Record.Location = FVector(2, 0, 0);
    ASSERT_TRUE(Record.RevertSavedMove());
    EXPECT_EQ(Record.Location, FVector(1, 0, 0));
    ASSERT_TRUE(Record.PopSavedMove());
    EXPECT_EQ(Record.Location, FVector(1, 0, 0));
    EXPECT_TRUE(Record.SavedMoves.empty());
}

// A record is reused step after step, so clearing must not give memory back. One entry in each
// list stays within the reserved capacity, and unchanged capacities afterwards show that nothing
// was released.
TEST(AsyncMovementRecord, ResettingTheOutputsKeepsTheListsAllocations)
{
    FOstraAsyncMovementRecord Record;
    const size_t HitCapacity = Record.BlockingHits.capacity();
    const size_t OverlapCapacity = Record.PendingOverlaps.capacity();
    EXPECT_GE(HitCapacity, 2u);
    EXPECT_GE(OverlapCapacity, 3u);
    Record.BlockingHits.push_back(HitAt(1));
    Record.PendingOverlaps.push_back({});
    Record.bMoved = Record.bOverlapsIncluded = true;
    Record.ResetOutputs();
    EXPECT_TRUE(Record.BlockingHits.empty());
    EXPECT_TRUE(Record.PendingOverlaps.empty());
    EXPECT_FALSE(Record.bMoved);
    EXPECT_FALSE(Record.bOverlapsIncluded);
    EXPECT_EQ(Record.BlockingHits.capacity(), HitCapacity);
    EXPECT_EQ(Record.PendingOverlaps.capacity(), OverlapCapacity);
}

// The record starts at the pose of the character's root component, so a move on the record and a
// move of the component begin at the same place and can be compared exactly.
class AsyncRecordMoveTest : public FLocomotionTest
{
protected:
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        SpawnCharacter(FVector(0, 0, 92));
        Updated = Cast<UPrimitiveComponent>(Character->GetRootComponent());
        Record.Location = Updated->GetComponentLocation();
        Record.Rotation = Updated->GetComponentQuat();
    }
    UPrimitiveComponent* Updated = nullptr;
    FOstraAsyncMovementRecord Record;
};

TEST_F(AsyncRecordMoveTest, ASweptMoveStopsTheRecordAtAWallAndLeavesTheComponentWhereItIs)
{
    // Centre 200 and half extent 10 put the near face of the wall at X = 190.
    AddBox(FVector(200, 0, 100), FVector(10, 200, 100));
    const FVector Start = Record.Location;
    FHitResult Hit;
    // A move cut short by the wall still answers true, because the record did travel part of the
    // way.
    EXPECT_TRUE(MoveOnRecord(Record, *Updated, FVector(400, 0, 0), Record.Rotation, true, &Hit));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_TRUE(Record.bMoved);
    EXPECT_TRUE(Record.bOverlapsIncluded);
    ASSERT_EQ(Record.BlockingHits.size(), 1u);
    EXPECT_EQ(Updated->GetComponentLocation(), Start);
    // Where the component's own move stops, short of the wall.
    FHitResult LiveHit;
    // Can be made after the record's move from the same start, since that move left the component
    // alone. This one does move the component.
    Updated->MoveComponent(FVector(400, 0, 0), Updated->GetComponentQuat(), true, &LiveHit);
    EXPECT_EQ(Record.Location, Updated->GetComponentLocation());
    // The capsule's centre must stop more than one radius before the face at 190, so it ends clear
    // of the wall rather than touching it.
    EXPECT_LT(Record.Location.X, 190.0 - Character->GetCapsuleComponent()->GetScaledCapsuleRadius());
    EXPECT_EQ(Hit.Time, LiveHit.Time);

    // Unswept, it goes straight through; too short a sweep does not move it, and answers no hit of time 1.
    const FVector Before = Record.Location;
    EXPECT_TRUE(MoveOnRecord(Record, *Updated, FVector(400, 0, 0), Record.Rotation, false));
    EXPECT_EQ(Record.Location, Before + FVector(400, 0, 0));
    // The earlier moves left the flag set; without clearing it the check below would say nothing
    // about the short sweep.
    Record.bMoved = false;
    // The hit passed in still holds the wall's blocking hit, so the checks below also show that a
    // refused move overwrites it.
    EXPECT_FALSE(MoveOnRecord(Record, *Updated, FVector(1e-5, 0, 0), Record.Rotation, true, &Hit));
    EXPECT_FALSE(Record.bMoved);
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Hit.Time, 1.0);
}

TEST_F(AsyncRecordMoveTest, ATurnAloneIsAMoveButTheSameRotationNegatedIsNot)
{
    const FQuat Q = Record.Rotation;
    // The negated quaternion differs in every nonzero component but turns nothing, so comparing
    // components would wrongly count it as a move.
    EXPECT_FALSE(MoveOnRecord(Record, *Updated, FVector(), FQuat(-Q.X, -Q.Y, -Q.Z, -Q.W), true));
    EXPECT_FALSE(Record.bMoved);
    // With no translation there is nothing to sweep along, yet the 45 degree turn must still be
    // stored and flagged.
    EXPECT_TRUE(MoveOnRecord(Record, *Updated, FVector(), FRotator(0, 45, 0).Quaternion(), true));
    EXPECT_TRUE(Record.Rotation.Equals(FRotator(0, 45, 0).Quaternion()));
    EXPECT_TRUE(Record.bMoved);
}
