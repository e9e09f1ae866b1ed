// The asynchronous schedule's console variables and the fixed time step of the record step.
#include "Character/OstraCharacterMovementAsync/OstraAsyncMovementSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

using namespace OstraAsyncMovement;

// Checks the three ov.movement variables, the getters that read them, and the clock functions that
// cut frame time into fixed steps. The first two tests go through the console manager, whose
// variables are shared between tests, so the second one leaves both variables it sets at 0, the
// default the first expects. The last two tests use no variables: they fill the RemainingTime of a
// clock by hand and pass the step length in directly.
TEST(AsyncMovementSettings, TheThreeVariablesExistWithTheirTypesDefaultsAndHelp)
{
    struct FCase
    {
        const char* Name;
        EConsoleVariableType Type;
        const char* Default;
        const char* Help;
    };
    const FCase Cases[] = {
        {"ov.movement.async", EConsoleVariableType::Int, "3",
         "Whether to enable async thread safe movement calculations for pawns, 0 - disabled, 1 - enable for all pawns, 2 - enable only for the player, 3 - "
         "enable for all pawns except the player"},
        {"ov.movement.asyncmode", EConsoleVariableType::Int, "0",
         "Async movement mode, 0 - use threaded calculation results from previous frame in PrePhysics tick, 1 - run calculations on Game Thread in "
         "PostPhysics tick, 2 - run calculations on Game Thread in PrePhysics tick, 3 - run threaded calculations in PrePhysics tick and wait for the result "
         "in PostPhysics using current frame delta time"},
        {"ov.movement.asynctimestep", EConsoleVariableType::Float, "0", "Async thread safe movement calculations time step, 0 means fixed async time step is disabled"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Case.Name);
        // Ends the test on a missing variable, since the checks below go through the pointer.
        ASSERT_NE(Variable, nullptr);
        EXPECT_EQ(Variable->GetType(), Case.Type);
        EXPECT_EQ(Variable->GetHelp(), Case.Help);
        // Compared as numbers, so a default spelled 0 or 0.0 matches either way.
        EXPECT_EQ(std::stod(Variable->GetDefaultString()), std::stod(Case.Default));
    }
    EXPECT_EQ(GetSelection(), 3);
    EXPECT_EQ(GetMode(), 0);
    EXPECT_EQ(GetTimeStep(), 0.0f);
}

TEST(AsyncMovementSettings, OutOfRangeValuesReadAsZeroWithAWarningNamingTheVariable)
{
    IConsoleVariable* Mode = FConsoleManager::Get().FindVariable("ov.movement.asyncmode");
    IConsoleVariable* Step = FConsoleManager::Get().FindVariable("ov.movement.asynctimestep");
    FLogCapture Log;
    for (const char* Value : {"4", "-1"})
    {
        Mode->Set(Value);
        // Cleared after Set and before the read, so the warning has to come from GetMode itself
        // and not from setting the value.
        Log.Clear();
        EXPECT_EQ(GetMode(), 0) << Value;
        EXPECT_TRUE(Log.Contains("ov.movement.asyncmode")) << Value;
    }
    // 3 is the highest mode accepted: it comes back unchanged and without a warning, where 4 read
    // as 0.
    Mode->Set("3");
    Log.Clear();
    EXPECT_EQ(GetMode(), 3);
    EXPECT_FALSE(Log.Contains("ov.movement.asyncmode"));
    Mode->Set("0");

    Step->Set("-0.02");
    EXPECT_EQ(GetTimeStep(), 0.0f);
    EXPECT_TRUE(Log.Contains("ov.movement.asynctimestep"));
    Step->Set("0.02");
    EXPECT_FLOAT_EQ(GetTimeStep(), 0.02f);
    Step->Set("0");
}

TEST(AsyncMovementSettings, AFixedStepRunsOnlyOnTimeBeyondAWholeStepAndCarriesTheRest)
{
    // A 0.05 s frame with 0.02 s steps: two steps, 0.01 s carried.
    FStepClock Clock;
    Clock.RemainingTime = 0.05f;
    float CallerRemaining = 0.0f;
    int32 Steps = 0;
    // The clock goes 0.05, 0.03, 0.01; the third call finds less than a step, returns 0 and ends
    // the loop.
    while (TakeFixedStep(Clock, 0.02f, CallerRemaining) > 0.0f)
        ++Steps;
    EXPECT_EQ(Steps, 2);
    EXPECT_NEAR(Clock.RemainingTime, 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(Clock.DeltaTime, 0.02f);
    // 0.03 is what the clock held going into the second step (0.01 left plus the 0.02 taken). The
    // refused third call must not replace it with 0.01.
    EXPECT_NEAR(CallerRemaining, 0.03f, 1e-6f);

    // Exactly one step accumulated runs none.
    FStepClock Exact;
    Exact.RemainingTime = 0.02f;
    EXPECT_EQ(TakeFixedStep(Exact, 0.02f, CallerRemaining), 0.0f);
    // A refused call does not use up the time; it stays on the clock for a later call.
    EXPECT_FLOAT_EQ(Exact.RemainingTime, 0.02f);
    // A step of 0 returns 0 even with time on the clock, so a loop like the one above still ends.
    EXPECT_EQ(TakeFixedStep(Exact, 0.0f, CallerRemaining), 0.0f);
}

TEST(AsyncMovementSettings, TheAccumulatorKeepsAtMostTheStepsOneCallMayRun)
{
    // A tiny step on a long frame: what the iterations cannot run is dropped, not carried for ever.
    FStepClock Clock;
    Clock.RemainingTime = 1.0f;
    // The cap is step times iterations, 0.001 x 8 = 0.008 s, so 0.992 s is dropped.
    LimitAccumulatedTime(Clock, 0.001f, 8);
    EXPECT_FLOAT_EQ(Clock.RemainingTime, 0.008f);
    // Now the cap is 0.08 s, above the 0.008 s held: the limit may lower the time but not raise
    // it.
    LimitAccumulatedTime(Clock, 0.01f, 8);
    EXPECT_FLOAT_EQ(Clock.RemainingTime, 0.008f);
    // Multiplied out, a zero step would give a cap of 0 and empty the clock, so the time has to
    // stay as it is.
    LimitAccumulatedTime(Clock, 0.0f, 8);
    EXPECT_FLOAT_EQ(Clock.RemainingTime, 0.008f);
}
