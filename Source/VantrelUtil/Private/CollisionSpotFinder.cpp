/*
 * Searches near a start transform for a place where a set of boxes overlaps nothing blocking, a
 * sphere can sweep there from the start, and, if asked, there is ground underneath. FindSpot walks
 * a grid of candidates and hands each to IsFree, stopping at the first that passes.
 * CollectOverlaps then records which reported actors lie inside the chosen placement. The world
 * queries share QueryParams, filled once in the constructor, while Overlaps is emptied at the
 * start of each search, so read it before searching again.
 */
#include "CollisionSpotFinder.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>

FCollisionSpotFinder::FCollisionSpotFinder(float InVisibilityRadius, FName InCollisionProfile, FName InVisibilityProfile, bool bInCheckGround,
                                           const FCollisionFinderGridParams& InGrid, float InGroundCheckPassPercentage,
                                           std::vector<AActor*> InIgnoredActors, std::vector<AActor*> InReportedActors)
    : VisibilityRadius(InVisibilityRadius), CollisionProfile(InCollisionProfile), VisibilityProfile(InVisibilityProfile), bCheckGround(bInCheckGround),
      Grid(InGrid), GroundCheckPassPercentage(InGroundCheckPassPercentage), IgnoredActors(std::move(InIgnoredActors)),
      ReportedActors(std::move(InReportedActors))
{
    // The members are read here because the parameters were already moved from. Reported actors
    // are ignored by the queries too, so they don't block a spot and are only listed afterwards.
    QueryParams.AddIgnoredActors(IgnoredActors);
    QueryParams.AddIgnoredActors(ReportedActors);
}

FTransform FCollisionSpotFinder::FindSpot(const UWorld* World, const FTransform& Start, const FBox& SequenceBounds, const std::vector<FBox>& AdditionalBounds,
                                          FTransform& OutPlacement, bool& bOutMoved)
{
    Overlaps.clear();
    OutPlacement = FTransform(Start.GetRotation(), FVector());
    bOutMoved = false;
    if (!World)
    {
        return Start;
    }
    // The main bounds must stay first: IsFree takes the sweep's middle and the ground points from
    // the front box alone.
    std::vector<FBox> Boxes{SequenceBounds};
    Boxes.insert(Boxes.end(), AdditionalBounds.begin(), AdditionalBounds.end());

    // Yaw steps in a full turn, rounded up: a step of 100 gives 4 (0, 100, 200, 300). The small
    // subtraction keeps float error in an even division from adding a step that repeats the first
    // direction. A step of zero or less leaves one direction.
    const int32 Steps = Grid.RotationAngleStep > 0.0f ? std::max(1, int32(std::ceil(360.0f / Grid.RotationAngleStep - 1e-4f))) : 1;
    const FRotator StartRotation = Start.Rotator();
    for (int32 Vertical = 0; Vertical <= std::max(0, Grid.AdditionalVerticalLevels); ++Vertical)
    {
        const double Height = double(Grid.InitialZOffset) + double(Vertical) * Grid.VerticalLevelsOffset;
        for (int32 Level = 0; Level <= std::max(0, Grid.HorizontalPositionLevels); ++Level)
        {
            for (int32 Step = 0; Step < (Level == 0 ? 1 : Steps); ++Step)
            {
                // The yaw that picks the direction also turns the candidate, so the placed space
                // faces the way it was shifted.
                const FRotator Rotation(StartRotation.Pitch, StartRotation.Yaw + double(Step) * Grid.RotationAngleStep, StartRotation.Roll);
                const FVector Along = Rotation.Vector() * (double(Level) * Grid.HorizontalPositionOffset);
                const FTransform Candidate(Rotation, Start.GetLocation() + FVector(Along.X, Along.Y, Height), Start.GetScale3D());
                const bool bIsStart = Vertical == 0 && Level == 0 && Height == 0.0;
                if (IsFree(*World, Start, Candidate, bIsStart, Boxes))
                {
                    CollectOverlaps(Candidate, Boxes);
                    OutPlacement = FTransform(Candidate.GetRotation(), FVector());
                    bOutMoved = !(Vertical == 0 && Level == 0 && Height == 0.0);
                    return Candidate;
                }
            }
        }
    }
    // Nothing fitted: Start comes back with bOutMoved false and Overlaps empty.
    return Start;
}

bool FCollisionSpotFinder::IsFree(const UWorld& World, const FTransform& Start, const FTransform& Candidate, bool bIsStart, const std::vector<FBox>& Boxes) const
{
    const FQuat Rotation = Candidate.GetRotation();
    for (const FBox& Box : Boxes)
    {
        if (Box.bIsValid &&
            World.OverlapBlockingTestByProfile(Candidate.TransformPosition(Box.GetCenter()), Rotation, CollisionProfile, FCollisionShape::MakeBox(Box.GetExtent()), QueryParams))
        {
            return false;
        }
    }
    // From the middle of the space at the start to its middle at the candidate, clear of the ground both stand on.
    const FVector Middle = Boxes.front().bIsValid ? Boxes.front().GetCenter() : FVector();
    if (!bIsStart && World.SweepTestByProfile(Start.TransformPosition(Middle), Candidate.TransformPosition(Middle), FQuat::Identity(), VisibilityProfile,
                                              FCollisionShape::MakeSphere(VisibilityRadius), QueryParams))
    {
        return false;
    }
    if (!bCheckGround || !Boxes.front().bIsValid)
    {
        return true;
    }
    const FBox& Floor = Boxes.front();
    const FVector Checks[] = {FVector(Floor.GetCenter().X, Floor.GetCenter().Y, Floor.Min.Z), Floor.Min, FVector(Floor.Max.X, Floor.Min.Y, Floor.Min.Z),
                              FVector(Floor.Min.X, Floor.Max.Y, Floor.Min.Z), FVector(Floor.Max.X, Floor.Max.Y, Floor.Min.Z)};
    int32 Hits = 0;
    for (const FVector& Local : Checks)
    {
        const FVector Point = Candidate.TransformPosition(Local);
        FHitResult Hit;
        // The trace runs from 50 above the point to 100 below it, so ground slightly higher than
        // the box's bottom still counts.
        if (World.LineTraceSingleByProfile(Hit, Point + FVector(0.0, 0.0, 50.0), Point - FVector(0.0, 0.0, 100.0), CollisionProfile, QueryParams))
        {
            ++Hits;
        }
    }
    // With five points, a share of 0.5 asks for 2.5 hits, so 3 are needed; 0.8 asks for 4, and the
    // tolerance absorbs rounding in that product.
    return float(Hits) >= GroundCheckPassPercentage * float(std::size(Checks)) - 1e-4f;
}

void FCollisionSpotFinder::CollectOverlaps(const FTransform& Placement, const std::vector<FBox>& Boxes)
{
    for (AActor* Actor : ReportedActors)
    {
        if (!IsValid(Actor))
        {
            continue;
        }
        const FVector Local = Placement.InverseTransformPosition(Actor->GetActorLocation());
        for (const FBox& Box : Boxes)
        {
            // Only the actor's location is tested, in the placement's local space with the box
            // faces included. The break lists an actor once even where boxes overlap.
            if (Box.bIsValid && Local.X >= Box.Min.X && Local.X <= Box.Max.X && Local.Y >= Box.Min.Y && Local.Y <= Box.Max.Y && Local.Z >= Box.Min.Z &&
                Local.Z <= Box.Max.Z)
            {
                FOverlapResult Overlap;
                Overlap.Actor = Actor;
                Overlaps.push_back(Overlap);
                break;
            }
        }
    }
}
