/*
 * Checks the console variables that let cinematic dialogue and gameplay override rendering
 * settings. Each holds a float whose value -10 means that no override applies; the first test
 * checks how they are registered, the second how a value typed at the console switches an override
 * on and off. The variables live in a manager shared by the whole process, so a changed value
 * reaches later tests unless it is put back.
 */
#include "Core/ConsoleManager.h"
#include "VantrelRenderingOverrides.h"

#include <gtest/gtest.h>

TEST(RenderingOverrides, TheFiveVariablesExistAsScalabilityFloatsAtTheSentinel)
{
    struct FRow
    {
        const char* Name;
        const char* Help;
    };
    // Names and help texts are compared character for character, spacing and punctuation included.
    const FRow Rows[] = {
        {"ov.Override.CinematicDialogue.r.VT.MaxUploadsPerFrame",
         "Cinematic Dialogue override for r.VT.MaxUploadsPerFrame.No override is applied when set to the default sentinel value."},
        {"ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min",
         "Cinematic Dialogue override for r.Nanite.ViewMeshLODBias.MinNo override is applied when set to the default sentinel value."},
        {"ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Offset",
         "Cinematic Dialogue override for r.Nanite.ViewMeshLODBias.OffsetNo override is applied when set to the default sentinel value."},
        {"ov.Override.Gameplay.Nanite.ViewMeshLODBias.Min",
         "Gameplay override for r.Nanite.ViewMeshLODBias.Min. No override is applied when set to the default sentinel value."},
        {"ov.Override.Gameplay.Nanite.ViewMeshLODBias.Offset",
         "Gameplay override for r.Nanite.ViewMeshLODBias.Offset. No override is applied when set to the default sentinel value."},
    };
    for (const FRow& Row : Rows)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Row.Name);
        // Stops the test at a missing variable, since the checks below dereference the pointer.
        ASSERT_NE(Variable, nullptr) << Row.Name;
        EXPECT_EQ(Variable->GetName(), Row.Name);
        EXPECT_EQ(Variable->GetType(), EConsoleVariableType::Float) << Row.Name;
        EXPECT_EQ(Variable->GetFloat(), -10.0f) << Row.Name;
        // Compares the whole flag mask, so an additional flag fails just as a missing one does.
        EXPECT_EQ(Variable->GetFlags(), uint32(EConsoleVariableFlags::Scalability)) << Row.Name;
        EXPECT_EQ(Variable->GetHelp(), Row.Help);
    }
}

TEST(RenderingOverrides, OnlyAValueOtherThanTheSentinelIsAnOverride)
{
    EXPECT_FALSE(VantrelRenderingOverrides::IsOverrideSet(CVarCinematicDialogueNaniteViewMeshLODBiasMin));
    ASSERT_TRUE(FConsoleManager::Get().ProcessLine("ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min 2"));
    EXPECT_TRUE(VantrelRenderingOverrides::IsOverrideSet(CVarCinematicDialogueNaniteViewMeshLODBiasMin));
    EXPECT_FLOAT_EQ(CVarCinematicDialogueNaniteViewMeshLODBiasMin.GetValueOnGameThread(), 2.0f);
    // Setting the sentinel by hand clears the override and also restores the value the first test
    // expects.
    ASSERT_TRUE(FConsoleManager::Get().ProcessLine("ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min -10"));
    EXPECT_FALSE(VantrelRenderingOverrides::IsOverrideSet(CVarCinematicDialogueNaniteViewMeshLODBiasMin));
}
