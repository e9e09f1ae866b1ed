#pragma once
// The asynchronous movement schedule's console variables, read through checks, and the fixed time step that the
// record step takes out of its accumulated time.
#include "Core/CoreTypes.h"

namespace OstraAsyncMovement
{
// "ov.movement.async": which characters may step on the record (0 none, 1 all, 2 the player, 3 all but the player).
int32 GetSelection();
// "ov.movement.asyncmode", 0 to 3; any other value reads as 0, with a warning naming the variable.
int32 GetMode();
// "ov.movement.asynctimestep" (s); a negative value reads as 0, with a warning naming the variable. 0: no fixed step.
float GetTimeStep();

// The record's time fields as the fixed step uses them: RemainingTime accumulates the frames' time.
struct FStepClock
{
    float DeltaTime = 0.0f;
    float RemainingTime = 0.0f;
};

// Takes one fixed Step out of the accumulated time while more than one step has accumulated: the caller's remaining
// time becomes the accumulator's, the accumulator loses the step and DeltaTime is the step, which is answered.
// Answers 0 (the caller stops, the accumulator carries over) otherwise.
float TakeFixedStep(FStepClock& Clock, float Step, float& InOutCallerRemainingTime);
// After a physics call: keeps at most MaxIterations steps of accumulated time, so that a step too small for a long
// frame cannot make the accumulator grow without end.
void LimitAccumulatedTime(FStepClock& Clock, float Step, int32 MaxIterations);
} // namespace OstraAsyncMovement
