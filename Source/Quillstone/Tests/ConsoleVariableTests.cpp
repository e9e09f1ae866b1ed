/*
 * Checks the console variables and commands that the game's modules register while the process
 * starts, working on the shared console manager rather than a world of its own. One test walks a
 * table of expected declarations. Others set values through the manager or a typed console line
 * and read the result back from the variable, the captured log or the module's own C++ variable.
 * The registry and those C++ variables outlive a single test, so a value set here stays unless the
 * test puts it back.
 */
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"
#include "QuillstoneConsoleVariables.h"
#include "VantrelSystemConsoleVariables.h"

#include <gtest/gtest.h>

namespace
{
const char* const EngineApplyOnSetHelp = "Change the behavior of when the settings which require engine apply (see UOstraGameUserSettings::SettingsRequiringEngineApply) are actually applied to the renderer:" "\n"
    "0 - only apply when Confirming the setting, changing it with the slider will not actually push the changes to the engine" "\n"
    "1 - only apply when Setting the setting, subsequent Confirm does not change anything" "\n"
    "NOTE: Using 0 produces less hitches, but causes desynchronization between behavior, depending on the setting." "\n"
    "\t\tMost settings will work and apply their full state on Setting still, only the options which need additional processing on the engine side will be delayed till the Confirm." "\n"
    "\t\tThose are usually only scalability settings. So changing audio volume will work instantly, but changing shadow quality will not, it will require Confirm." "\n"
    "\t\tMake sure to pick the right one based on your project needs. In projects where the quality settings menu does not show game or any preview, this is acceptable." "\n"
    "\t\tIn games where you expect real time preview of the option before settling onto one, this will lead the player to confusion.";

// One expected declaration. Name, type, flags and help text are compared exactly, the default only
// to float precision.
struct FVariableRow
{
    const char* Name;
    EConsoleVariableType Type;
    // Compared through GetFloat whatever the row's type, so a default of another type is written
    // here as its number.
    double Default;
    // Stands for the whole flags word: 1 when true, 0 when false. A variable with any further flag
    // fails its row.
    bool bCheat;
    const char* Help;
};

// The table is pasted between the braces, so its entries must be initialisers in the field order
// of FVariableRow. Only variables with a row are checked; one missing from the table goes
// unnoticed here.
const FVariableRow Rows[] = {
#include "ConsoleVariableTable.inc"
};
} // namespace

TEST(GameConsoleVariables, EveryVariableExistsWithItsTypeDefaultFlagsAndHelpText)
{
    for (const FVariableRow& Row : Rows)
    {
        // A missing variable stops the whole test, since the lines below dereference the pointer;
        // a wrong property is only recorded and the remaining rows still run.
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Row.Name);
        ASSERT_NE(Variable, nullptr) << Row.Name;
        EXPECT_EQ(Variable->GetName(), Row.Name);
        EXPECT_EQ(Variable->GetType(), Row.Type) << Row.Name;
        // An engine test that ran before may have applied the configuration's value: the declaration is checked
        // from its default, and the applied value is put back afterwards.
        const EConsoleSetBy AppliedBy = Variable->GetSetBy();
        // Read before the reset, which discards both the value and the record of who set it.
        const FString Applied = Variable->GetString();
        Variable->ResetToDefault();
        EXPECT_EQ(Variable->GetSetBy(), EConsoleSetBy::Constructor) << Row.Name;
        // Allows a few units in the last place, which is why the next test compares some defaults
        // exactly.
        EXPECT_FLOAT_EQ(Variable->GetFloat(), float(Row.Default)) << Row.Name;
        // With Constructor as the setter, the reset has already left the variable as it was.
        // Otherwise the value goes back under its former setter, so later tests see the same
        // origin too.
        if (AppliedBy != EConsoleSetBy::Constructor)
        {
            Variable->Set(Applied, AppliedBy);
        }
        EXPECT_EQ(Variable->GetFlags(), Row.bCheat ? 1u : 0u) << Row.Name;
        EXPECT_EQ(Variable->GetHelp(), Row.Help) << Row.Name;
    }
}

TEST(GameConsoleVariables, FloatDefaultsAreTheNearestFloatsToTheirDecimals)
{
    // EXPECT_EQ demands the very float that the literal 0.3f gives; a neighbouring float would
    // pass the table test but fail here.
    EXPECT_EQ(FConsoleManager::Get().FindVariable("ov.ShadowstepAim.Delay")->GetFloat(), 0.3f);
    EXPECT_EQ(FConsoleManager::Get().FindVariable("ov.ShadowstepCombat.CutTime")->GetFloat(), 0.9f);
    // The text is the short decimal, not the digits of the stored float, which is nearer
    // 0.300000012.
    EXPECT_EQ(FConsoleManager::Get().FindVariable("ov.ShadowstepAim.Delay")->GetString(), "0.3");
}

TEST(GameConsoleVariables, EveryFloatVariableRefusesAValueOutsideItsRangeNamingTheRange)
{
    int32 Floats = 0;
    for (IConsoleObject* Object : FConsoleManager::Get().GetAllObjects())
    {
        IConsoleVariable* Variable = Object->AsVariable();
        // AsVariable gives null for a command, so commands are skipped along with variables of
        // other types.
        if (!Variable || Variable->GetType() != EConsoleVariableType::Float)
        {
            continue;
        }
        ++Floats;
        const FString Before = Variable->GetString();
        // Created anew in each pass, so a message about one variable cannot satisfy the check of
        // the next.
        FLogCapture Log;
        // 1e30 still fits a float, whose limit is about 3.4e38, so the refusal comes from the
        // variable's range and not from an overflow in reading the number.
        EXPECT_FALSE(Variable->Set("1e30", EConsoleSetBy::Console)) << Object->GetName();
        EXPECT_FALSE(Variable->Set("-1e30", EConsoleSetBy::Console)) << Object->GetName();
        EXPECT_EQ(Variable->GetString(), Before) << Object->GetName();
        // Stops at "it holds " because the range differs between variables; the full wording is
        // checked once below.
        EXPECT_TRUE(Log.Contains("'" + Object->GetName() + "' cannot take the value '1e30': it holds ")) << Object->GetName();
    }
    // Without this count the loop would pass on an empty registry.
    EXPECT_GT(Floats, 100) << "every module's variables are registered";
    // The population's shares of pawns at full quality, which it counts into integers.
    FLogCapture Log;
    EXPECT_FALSE(FConsoleManager::Get().FindVariable("pop.Movement.MaxFullQualityPawns")->Set("1e30", EConsoleSetBy::Console));
    EXPECT_TRUE(Log.Contains("Console variable 'pop.Movement.MaxFullQualityPawns' cannot take the value '1e30': it holds 0 to 1."));
}

TEST(GameConsoleVariables, ReferenceVariablesWriteTheirModuleVariables)
{
    // Written through the console and read from the C++ variable, which shows that both share one
    // storage. The switches are set with both "1" and "true".
    FConsoleManager::Get().ProcessLine("ov.movement.navwalking 1");
    EXPECT_TRUE(QuillstoneCVars::bNavWalking);
    FConsoleManager::Get().ProcessLine("ov.anim.initialtickpose 2");
    EXPECT_EQ(QuillstoneCVars::InitialTickPose, 2);
    FConsoleManager::Get().ProcessLine("ov.debug.Photomode.ShouldPauseGame 1");
    EXPECT_EQ(VantrelSystemCVars::PhotomodeShouldPauseGame, 1);
    FConsoleManager::Get().ProcessLine("ov.ngp.Simulate true");
    EXPECT_TRUE(VantrelSystemCVars::bSimulateNewGamePlus);
}

TEST(GameConsoleVariables, VariablesDeclaredByTwoModulesAreOneVariable)
{
    // The world-objects module and the main module both declare it.
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("ov.Cheats.SkillsPurchasableInChapelsOnly");
    ASSERT_NE(Variable, nullptr);
    EXPECT_TRUE(Variable->GetBool());
    int32 Count = 0;
    // FindVariable returns a single object and would hide a duplicate, so the whole registry is
    // counted.
    for (IConsoleObject* Object : FConsoleManager::Get().GetAllObjects())
    {
        Count += Object->GetName() == "ov.Cheats.SkillsPurchasableInChapelsOnly" ? 1 : 0;
    }
    EXPECT_EQ(Count, 1);
}

TEST(GameConsoleCommands, DisableQuestMoviePlaybackStaysSetUntilExit)
{
    // Holds only while nothing has run the command earlier in this process, because the flag is
    // never cleared here.
    EXPECT_FALSE(QuillstoneCVars::IsQuestMoviePlaybackDisabled());
    IConsoleObject* Command = FConsoleManager::Get().FindObject("DisableQuestMoviePlayback");
    ASSERT_NE(Command, nullptr);
    EXPECT_TRUE(Command->IsCommand());
    EXPECT_EQ(Command->GetHelp(), "Disables movie playback from quest graph");
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("DisableQuestMoviePlayback"));
    EXPECT_TRUE(QuillstoneCVars::IsQuestMoviePlaybackDisabled());
    // The second run shows that the command sets the flag and does not toggle it.
    FConsoleManager::Get().ProcessLine("DisableQuestMoviePlayback");
    EXPECT_TRUE(QuillstoneCVars::IsQuestMoviePlaybackDisabled());
}
