#pragma once
// The goal of a spline-following move's next stretch, shared by the follow-spline task and its behaviour-tree node.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

class AAIController;
class USplineComponent;

QS_ENUM(EFollowSplineGoalResult, uint8,
        // No target could be found (the look-ahead point is off the navigation).
        NoGoal = 0,
        // A target further along the spline.
        Intermediate = 1,
        // The spline's end is the target, or is reached.
        EndReached = 2)

namespace VantrelAI
{
// The look-ahead step without a movement profile (cm).
inline constexpr float DefaultFollowSplineStep = 100.0f;

// The next goal along the spline from the point of it nearest the controller's pawn: one second of travel ahead at
// the pawn's movement profile's MaxSpeed (DefaultFollowSplineStep without one), plus ExtraDistance (cm), towards
// the spline's end or, moving backwards, its start. The end itself once it is within the AI's acceptance radius of
// the target or of the pawn (EndReached); else the look-ahead point projected onto the navigation (Intermediate);
// NoGoal, OutGoal untouched, when it does not project or nothing is given.
EFollowSplineGoalResult ComputeFollowSplineGoal(const AAIController* Controller, const USplineComponent* Spline, bool bMoveBackwards, FVector& OutGoal,
                                                float ExtraDistance);
} // namespace VantrelAI
