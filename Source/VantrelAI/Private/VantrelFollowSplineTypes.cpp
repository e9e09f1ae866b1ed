/*
 * Picks the next point for a pawn that walks along a spline. The pawn's position becomes a
 * distance along the spline, a look-ahead step moves that distance towards the chosen end, and the
 * result is either the end itself or a point projected onto the navigation data. NoGoal leaves
 * OutGoal untouched, so a caller can keep its earlier goal.
 */
#include "VantrelFollowSplineTypes.h"

#include "AI/AIController.h"
#include "AI/AISystemSettings.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Framework/Pawn.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/SplineComponent.h"
#include "Navigation/NavigationSystem.h"
#include "OstraCharacterMovement.h"

#include <algorithm>
#include <cmath>

namespace
{
// The navigation extent a look-ahead point projects within (cm, half extents).
const FVector FollowSplineProjectionExtent(100.0, 100.0, 1000.0);

// Uses the profile's top speed as a distance, which is one second of travel at full speed; a pawn
// with another movement component or no profile gets the default step.
float FollowSplineStepOf(const APawn& Pawn)
{
    const auto* Movement = Cast<UOstraCharacterMovement>(Pawn.GetMovementComponent());
    const UOstraCharacterMovementProfile* Profile = Movement ? Movement->GetCurrentMovementProfile() : nullptr;
    return Profile ? Profile->MovementConfig.MaxSpeed : VantrelAI::DefaultFollowSplineStep;
}
} // namespace

EFollowSplineGoalResult VantrelAI::ComputeFollowSplineGoal(const AAIController* Controller, const USplineComponent* Spline, bool bMoveBackwards, FVector& OutGoal,
                                                           float ExtraDistance)
{
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (!Pawn || !Spline)
    {
        return EFollowSplineGoalResult::NoGoal;
    }
    const UPawnMovementComponent* Movement = Pawn->GetMovementComponent();
    const FVector Agent = Movement ? Movement->GetActorFeetLocation() : Pawn->GetActorLocation();
    const float Current = Spline->GetDistanceAlongSplineAtSplineInputKey(Spline->FindInputKeyClosestToWorldLocation(Agent));
    const float Length = Spline->GetSplineLength();
    const float Step = FollowSplineStepOf(*Pawn) + ExtraDistance;
    // Clamped to the spline: with length 1000 and step 400, a pawn at 800 targets 1000 forwards
    // and 400 backwards.
    const float Target = bMoveBackwards ? std::max(Current - Step, 0.0f) : std::min(Current + Step, Length);
    const float End = bMoveBackwards ? 0.0f : Length;
    const float Acceptance = FAISystemSettings::GetAcceptanceRadius();
    const FVector EndLocation = Spline->GetLocationAtDistanceAlongSpline(End, ESplineCoordinateSpace::World);
    // EndReached means that the goal is now the end, not that the pawn has arrived: a target
    // within the acceptance radius of the end is enough, even with the pawn still a whole step
    // away. The end location is handed out without projection.
    if (std::abs(End - Target) <= Acceptance || (Agent - EndLocation).Size() < Acceptance)
    {
        OutGoal = EndLocation;
        return EFollowSplineGoalResult::EndReached;
    }
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(Controller->GetWorld());
    const ANavigationData* NavData = Navigation ? Navigation->GetNavDataForProps(UNavigationSystemV1::GetAgentPropertiesOf(Controller), Agent) : nullptr;
    FNavLocation Projected;
    // NavData is null whenever Navigation is, so the first test also guards the call through
    // Navigation.
    if (!NavData || !Navigation->ProjectPointToNavigation(Spline->GetLocationAtDistanceAlongSpline(Target, ESplineCoordinateSpace::World), Projected,
                                                          FollowSplineProjectionExtent, NavData))
    {
        return EFollowSplineGoalResult::NoGoal;
    }
    OutGoal = Projected.Location;
    return EFollowSplineGoalResult::Intermediate;
}
