#pragma once
// Finds where a block of space (a level sequence's bounds and further boxes, given in the space of a start transform)
// fits free of blocking geometry near the start. Candidates are tried in this fixed order, the first free one wins:
//   1. the start itself;
//   2. the horizontal levels outwards (level h at h x HorizontalPositionOffset from the start), each through the
//      rotation steps: step k turns the placement by k x RotationAngleStep of yaw about the start and puts it the
//      level's distance along the turned forward direction (k from 0 while the angle stays below 360);
//   3. then the vertical levels: level v repeats 1 and 2 raised by v x VerticalLevelsOffset.
// Every candidate is raised by InitialZOffset. A candidate is free when none of its boxes touches anything that
// blocks the collision profile, the sweep of a sphere of the visibility radius from the sequence bounds' centre at the
// start to their centre at the candidate with the visibility profile is clear (not needed for the start itself), and, with the ground check on, at least the pass
// fraction of its ground checks hit: straight down from the centre and the four corners of the sequence bounds'
// floor, from 50 above it to 100 below it, against the collision profile. Both actor lists are ignored by every
// query. The second list's actors whose location lies inside a box of the chosen placement are kept as its
// overlaps. Game thread only.
#include "VantrelUtilTypes.h"
#include "Core/Box.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/CollisionQueries.h"

#include <vector>

class AActor;
class UWorld;

class FCollisionSpotFinder
{
public:
    // PassPercentage is a fraction, 0 to 1, of the ground checks that must hit.
    FCollisionSpotFinder(float InVisibilityRadius, FName InCollisionProfile, FName InVisibilityProfile, bool bInCheckGround,
                         const FCollisionFinderGridParams& InGrid, float InGroundCheckPassPercentage, std::vector<AActor*> InIgnoredActors,
                         std::vector<AActor*> InReportedActors);

    // The found spot; OutPlacement carries its rotation, bOutMoved whether it differs from the start. Without a
    // world or a free candidate: the start, moved false, no overlaps.
    FTransform FindSpot(const UWorld* World, const FTransform& Start, const FBox& SequenceBounds, const std::vector<FBox>& AdditionalBounds,
                        FTransform& OutPlacement, bool& bOutMoved);
    // The second list's actors inside the chosen placement's boxes.
    const std::vector<FOverlapResult>& GetOverlaps() const { return Overlaps; }

private:
    bool IsFree(const UWorld& World, const FTransform& Start, const FTransform& Candidate, bool bIsStart, const std::vector<FBox>& Boxes) const;
    void CollectOverlaps(const FTransform& Placement, const std::vector<FBox>& Boxes);

    float VisibilityRadius;
    FName CollisionProfile;
    FName VisibilityProfile;
    bool bCheckGround;
    FCollisionFinderGridParams Grid;
    float GroundCheckPassPercentage;
    std::vector<AActor*> IgnoredActors;
    std::vector<AActor*> ReportedActors;
    FCollisionQueryParams QueryParams;
    std::vector<FOverlapResult> Overlaps;
};
