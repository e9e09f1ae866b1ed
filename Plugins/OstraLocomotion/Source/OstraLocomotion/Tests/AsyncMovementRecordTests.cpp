// The asynchronous movement record's revertible moves and its reuse from step to step.
#include "Character/OstraCharacterMovementAsync/OstraAsyncMovementRecord.h"

#include <gtest/gtest.h>

namespace
{
FHitResult HitAt(double X)
{
    FHitResult Hit;
    Hit.bBlockingHit = true;
    Hit.Location = FVector(X, 0, 0);
    return Hit;
}
} // namespace

TEST(AsyncMovementRecord, ARevertedStepUpRestoresLocationRotationTheListsAndTheFlags)
{
    FOstraAsyncMovementRecord Record;
    Record.Location = FVector(1, 2, 3);
    Record.Rotation = FRotator(0, 30, 0).Quaternion();
    Record.BlockingHits.push_back(HitAt(1));
    Record.Impacts.push_back({HitAt(1), 0.5f, FVector(1, 0, 0)});
    Record.bMoved = true;

    Record.PushSavedMove();
    Record.Location = FVector(9, 9, 9);
    Record.Rotation = FRotator(0, 90, 0).Quaternion();
    Record.BlockingHits.push_back(HitAt(2));
    Record.BlockingHits.push_back(HitAt(3));
    Record.PendingOverlaps.push_back({});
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
    EXPECT_FALSE(Record.Impacts[0].Hit.bBlockingHit);
    EXPECT_FALSE(Record.bJustTeleported);
    EXPECT_FALSE(Record.bOverlapsIncluded);
    EXPECT_TRUE(Record.bMoved);
    EXPECT_TRUE(Record.SavedMoves.empty());

    // Nothing open: nothing changes.
    EXPECT_FALSE(Record.RevertSavedMove());
    EXPECT_FALSE(Record.PopSavedMove());
    EXPECT_EQ(Record.Location, FVector(1, 2, 3));
}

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
