// The AI plug-in's console variables: each with its type, default, cheat flag and help text as the tools show them.
#include "Core/ConsoleManager.h"

#include <gtest/gtest.h>

// Each row is looked up by name in the live console manager, so row order is free. A variable that
// has no row here goes unnoticed, so a new one needs a row of its own to be covered.
TEST(AIConsoleVariableTest, ThePlugInsVariablesCarryTheirTypesDefaultsFlagsAndHelpTexts)
{
    struct FCase
    {
        const char* Name;
        EConsoleVariableType Type;
        // Kept as text because the variable reports its default as text; how it is compared
        // depends on Type.
        const char* Default;
        bool bCheat;
        const char* Help;
    };
    const EConsoleVariableType Int = EConsoleVariableType::Int;
    const EConsoleVariableType Float = EConsoleVariableType::Float;
    const FCase Cases[] = {
        {"ov.ai.Subsystem", Int, "0", false, "Enable Ostra AI Subsystem.\n<=0: off\n  1: on"},
        {"ov.ai.Actions", Int, "0", true, "Show AI actions.\n<=0: off\n  1: on"},
        {"ov.ai.Animations", Int, "0", true, "Show AI animations.\n<=0: off\n  1: on"},
        {"ov.ai.DebugInfo", Int, "0", true, "Show AI Debug Info.\n<=0: off\n  1: on"},
        {"ov.ai.LT", Int, "0", true, "Show LT Service Debug.\n<=0: off\n  1: on"},
        {"ov.ai.Names", Int, "0", true, "Show AI names.\n<=0: off\n  1: on"},
        {"ov.ai.ST.Debug", Int, "0", true, "Show debug for AI StateTree.\n<=0: off\n  1: on"},
        {"ov.ai.Services", Int, "0", true, "Show AI Services.\n<=0: off\n  1: on"},
        {"ov.ai.Registration", Int, "0", true, "Show AI Stubs Registration Info.\n<=0: off\n  1: on"},
        {"ov.ai.Reactions", Int, "1", true, "Show AI Reactions Info.\n<=0: off\n  1: on"},
        {"ov.ai.Reactions.Condition.ShowLineTrace", Int, "0", true, "Show AI Reactions Info.\n<=0: off\n  1: on"},
        {"ov.ai.SplineMovement", Int, "0", true, "Show spline movement debug spheres.\n<=0: off\n  1: on"},
        {"ov.ai.LT.DebugLogCallstackHistory", Int, "0", false, "Enable Ostra AI Logic Tree Debug Mode.\n<=0: off\n  1: on"},
        {"ov.ai.LT.DebugLogMode", Int, "0", false,
         "Enable Ostra AI Logic Tree Debug Mode.\n<=0: off\n  1: all without tick  2: all with tick  3: simple without tick  4: simple with tick"},
        {"ov.ai.LT.DebugMessages", Int, "0", false, "Enable Ostra AI Logic Tree Debug Messages.\n<=0: off\n  1: on"},
        {"ov.ai.LT.SetSuspension", Int, "0", false, "Sets Ostra AI Logic Tree in suspension mode.\n<=0: off (running)\n  1: on (suspended)"},
        {"ov.ai.LT.SetTestMode", Int, "0", false, "Sets Ostra AI Logic Tree in test mode.\n<=0: off\n  1: on"},
        {"ov.ai.eqs.AsyncPathfinding.Enabled", Int, "1", false,
         "Enables UOstraAIEnvQueryTest_AsyncPathfinding. PathCost/PathLength use async; PathExist always uses the engine test. Zero disables async."},
        {"ov.ai.eqs.AsyncPathfinding.MaxGlobalRequests", Int, "24", false, "Maximum number of active async EQS path requests per world."},
        {"ov.ai.eqs.AsyncPathfinding.OrphanTimeout", Float, "10.0", false, "Timeout before cached requests are aborted [s]."},
        {"ov.ai.FactionController.ForgetAggroAfter", Int, "1", false, ""},
        {"ov.ai.OstraAI.ReactToDeadBodiesDistance", Float, "15000.0", false, "Distance (to the Player) bellow which AI reacts to found dead bodies"},
    };
    for (const FCase& Case : Cases)
    {
        // Adds the variable's name to a failure below, since the checks themselves print only the
        // differing values.
        SCOPED_TRACE(Case.Name);
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Case.Name);
        // Fatal, because the next checks dereference the pointer. It leaves the whole test, so the
        // rows after a missing variable are not checked in that run.
        ASSERT_NE(Variable, nullptr);
        EXPECT_EQ(Variable->GetType(), Case.Type);
        // A float's default can be spelled in several ways: "10.0" and "10.000000" are the same
        // number but different strings. Both sides are therefore parsed and compared as floats,
        // while an integer's default must match character for character.
        if (Case.Type == Float)
        {
            EXPECT_FLOAT_EQ(std::stof(Variable->GetDefaultString()), std::stof(Case.Default));
        }
        else
        {
            EXPECT_EQ(Variable->GetDefaultString(), Case.Default);
        }
        // Only the cheat bit is compared, so other flags may be set without failing the row. The
        // inner parentheses matter, as != binds tighter than &.
        EXPECT_EQ((Variable->GetFlags() & uint32(EConsoleVariableFlags::Cheat)) != 0, Case.bCheat);
        // The whole help text counts, line breaks and spacing included, so rewording a variable's
        // help means changing its row too.
        EXPECT_EQ(Variable->GetHelp(), Case.Help);
    }
}
