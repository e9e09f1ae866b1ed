/*
 * Keeps the asynchronous movement schedule's console values and does the arithmetic of its fixed
 * step. The getters for the mode and the time step replace an unusable value and log it at every
 * such call, while the selection passes through as set. TakeFixedStep is called until it answers
 * 0, and LimitAccumulatedTime trims what is left.
 */
#include "OstraAsyncMovementSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"

#include <algorithm>

namespace
{
// Read by every character several times a frame: the values live in plain variables.
int32 GAsyncMovementSelection = 3;
int32 GAsyncMovementMode = 0;
FAutoConsoleVariableRef CVarAsyncMovement(
    "ov.movement.async", GAsyncMovementSelection,
    "Whether to enable async thread safe movement calculations for pawns, 0 - disabled, 1 - enable for all pawns, 2 - enable only for the player, 3 - "
    "enable for all pawns except the player");
FAutoConsoleVariableRef CVarAsyncMovementMode(
    "ov.movement.asyncmode", GAsyncMovementMode,
    "Async movement mode, 0 - use threaded calculation results from previous frame in PrePhysics tick, 1 - run calculations on Game Thread in PostPhysics "
    "tick, 2 - run calculations on Game Thread in PrePhysics tick, 3 - run threaded calculations in PrePhysics tick and wait for the result in PostPhysics "
    "using current frame delta time");
TAutoConsoleVariable<float> CVarAsyncMovementTimeStep("ov.movement.asynctimestep", 0.0f, FConsoleVariableRange{0.0, 1.0},
                                                      "Async thread safe movement calculations time step, 0 means fixed async time step is disabled");
} // namespace

namespace OstraAsyncMovement
{
int32 GetSelection() { return GAsyncMovementSelection; }

int32 GetMode()
{
    const int32 Mode = GAsyncMovementMode;
    if (Mode < 0 || Mode > 3)
    {
        QS_LOG(LogCore, Warning, "ov.movement.asyncmode is %d, outside 0 to 3: mode 0 is used", Mode);
        return 0;
    }
    return Mode;
}

float GetTimeStep()
{
    const float Step = CVarAsyncMovementTimeStep.GetValueOnGameThread();
    // Written as a negated comparison so that NaN, for which the comparison is false, is also
    // turned into 0.
    if (!(Step >= 0.0f))
    {
        QS_LOG(LogCore, Warning, "ov.movement.asynctimestep is %g, below 0: no fixed step is used", double(Step));
        return 0.0f;
    }
    return Step;
}

float TakeFixedStep(FStepClock& Clock, float Step, float& InOutCallerRemainingTime)
{
    // A remainder of exactly one step stays in the accumulator. With Step 0.02 and 0.05
    // accumulated, the caller gets 0.05 and 0.03 stays; the next call leaves 0.01, and the third
    // answers 0.
    if (!(Step > 0.0f) || !(Clock.RemainingTime > Step))
    {
        return 0.0f;
    }
    InOutCallerRemainingTime = Clock.RemainingTime;
    Clock.RemainingTime -= Step;
    Clock.DeltaTime = Step;
    return Step;
}

void LimitAccumulatedTime(FStepClock& Clock, float Step, int32 MaxIterations)
{
    if (Step > 0.0f)
    {
        // A negative MaxIterations counts as 0 and empties the accumulator.
        Clock.RemainingTime = std::min(Clock.RemainingTime, Step * float(std::max(0, MaxIterations)));
    }
}
} // namespace OstraAsyncMovement
