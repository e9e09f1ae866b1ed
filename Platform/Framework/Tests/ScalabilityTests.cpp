// The scalability groups: a level applies its section at the Scalability priority, the user settings hold levels to
// the group's count and hand them over at their apply; and a placed post-process volume's registration with its world.
#include "FrameworkTestFixture.h"
#include "Core/ConsoleManager.h"
#include "Framework/Engine.h"
#include "Framework/GameUserSettings.h"
#include "Framework/PostProcessVolume.h"
#include "Framework/RenderRecords.h"
#include "Framework/Scalability.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

namespace
{
// CVarShadowDetail is a fixture member, so it is constructed before SetUp runs and destroyed after
// TearDown. The variable therefore exists for the whole test, including the resets in TearDown.
class ScalabilityTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // Only levels 1 and 2 get a section. The values 11 and 12 tell which one was applied, and
        // level 0 shows what a level without a section does.
        FConfigCache::Get().SetFileText(Scalability::ConfigFile, "[ShadowQuality@1]\ntest.Scalability.Shadow=11\n[ShadowQuality@2]\ntest.Scalability.Shadow=12\n");
    }
    void TearDown() override
    {
        // Console variables live in a process-wide manager, so a level or a level count left
        // behind would reach later tests. The lookup result is used directly, which requires all
        // three names to be registered here.
        for (const char* Name : {"sg.ShadowQuality", "sg.ShadowQuality.NumLevels", "test.Scalability.Shadow"})
        {
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
        FrameworkTest::TearDown();
    }
    TAutoConsoleVariable<int32> CVarShadowDetail{"test.Scalability.Shadow", 0, "A variable of the shadow group's sections."};
};
} // namespace

TEST_F(ScalabilityTest, AGroupsLevelAppliesItsSectionBelowEveryOtherSetter)
{
    EXPECT_EQ(Scalability::GetSectionName("sg.ShadowQuality", 2), "ShadowQuality@2");
    EXPECT_EQ(Scalability::GetNumLevels("sg.ShadowQuality"), 5);
    EXPECT_EQ(Scalability::GetNumLevels("sg.NoSuchQuality"), 0);

    FConsoleManager::Get().ProcessLine("sg.ShadowQuality 2", EConsoleSetBy::GameSetting);
    EXPECT_EQ(CVarShadowDetail.GetValueOnGameThread(), 12);
    // The command came in as GameSetting, yet the variable records Scalability: a section's values
    // do not inherit the priority of whoever set the level.
    EXPECT_EQ(CVarShadowDetail->GetSetBy(), EConsoleSetBy::Scalability);
    // A level without a section leaves the variables as they are.
    FConsoleManager::Get().ProcessLine("sg.ShadowQuality 0", EConsoleSetBy::GameSetting);
    EXPECT_EQ(CVarShadowDetail.GetValueOnGameThread(), 12);
    // A value the game set stays over the sections.
    CVarShadowDetail->Set("40", EConsoleSetBy::GameSetting);
    // Level 1 does have a section, with 11, so a value of 40 afterwards means the section's write
    // lost on priority and was not merely absent.
    FConsoleManager::Get().ProcessLine("sg.ShadowQuality 1", EConsoleSetBy::GameSetting);
    EXPECT_EQ(CVarShadowDetail.GetValueOnGameThread(), 40);
}

TEST_F(ScalabilityTest, TheUserSettingsHoldLevelsToTheGroupAndHandThemOverAtTheirApply)
{
    UGameUserSettings* Settings = Loop.GetEngine()->GetGameUserSettings();
    ASSERT_NE(Settings, nullptr);
    // With three levels the highest index is 2, so the 7 asked for below is held as 2.
    FConsoleManager::Get().FindVariable("sg.ShadowQuality.NumLevels")->Set("3");
    Settings->SetScalabilityGroupLevel("sg.ShadowQuality", 7);
    Settings->SetScalabilityGroupLevel("sg.NoSuchQuality", 1);
    // The name is given in capitals on purpose: the held level is found without regard to case.
    EXPECT_EQ(Settings->GetScalabilityGroupLevel("SG.SHADOWQUALITY"), std::optional<int32>(2));
    // Nothing is held for a group that does not exist, so the answer is empty rather than 1 or 0.
    EXPECT_EQ(Settings->GetScalabilityGroupLevel("sg.NoSuchQuality"), std::nullopt);
    EXPECT_EQ(Settings->GetScalabilityGroupLevel("sg.FogQuality"), Scalability::GetGroupLevel("sg.FogQuality")) << "none held: the group's own";
    EXPECT_EQ(Scalability::GetGroupLevel("sg.ShadowQuality"), std::optional<int32>(3)) << "held until the apply";
    Settings->ApplyNonResolutionSettings();
    EXPECT_EQ(Scalability::GetGroupLevel("sg.ShadowQuality"), std::optional<int32>(2));
    // The apply passes 2 to the group, which in turn applies the section ShadowQuality@2.
    EXPECT_EQ(CVarShadowDetail.GetValueOnGameThread(), 12);
    // The console's level stays.
    FConsoleManager::Get().ProcessLine("sg.ShadowQuality 1");
    // The level handed over before was 2, so reading 1 after this second apply shows that it did
    // not write over the console's choice.
    Settings->ApplyNonResolutionSettings();
    EXPECT_EQ(Scalability::GetGroupLevel("sg.ShadowQuality"), std::optional<int32>(1));
}

TEST_F(FrameworkTest, APostProcessVolumeBlendsInFromItsComponentsStartToItsEndOfPlay)
{
    LoadTestMap();
    // The comparison is relative because the test map may bring volumes of its own.
    const size_t Before = World()->GetPostProcessVolumes().size();
    APostProcessVolume* Volume = World()->SpawnActor<APostProcessVolume>();
    ASSERT_EQ(World()->GetPostProcessVolumes().size(), Before + 1);
    // The world lists interface pointers. With multiple inheritance these can differ in address
    // from the actor pointer, hence the cast before comparing.
    EXPECT_EQ(World()->GetPostProcessVolumes().back(), static_cast<IInterface_PostProcessVolume*>(Volume));
    EXPECT_FALSE(Volume->EncompassesPoint(FVector(0.0, 0.0, 0.0), 0.0f, nullptr)) << "bounded, without a shape";
    Volume->bUnbound = true;
    EXPECT_TRUE(Volume->EncompassesPoint(FVector(1e6, 0.0, 0.0), 0.0f, nullptr));
    EXPECT_EQ(Volume->GetProperties().Settings, &Volume->Settings);
    Volume->Destroy();
    // No tick lies between Destroy and this check, so the volume must leave the list within the
    // call.
    EXPECT_EQ(World()->GetPostProcessVolumes().size(), Before);
}

TEST_F(ScalabilityTest, TheHardwareBenchmarkGivesTheMachinesScoresRunByRun)
{
    FRenderRecords::FHardwareBenchmark& Machine = FRenderRecords::HardwareBenchmark();
    // Machine refers to shared records, so they are copied first and put back on the last line for
    // the tests that follow.
    const FRenderRecords::FHardwareBenchmark Saved = Machine;
    auto* Settings = NewObject<UGameUserSettings>();
    EXPECT_LT(Settings->GetLastCPUBenchmarkResult(), 0.0f) << "nothing measured yet";
    Machine = {};
    Settings->RunHardwareBenchmark();
    EXPECT_FLOAT_EQ(Settings->GetLastCPUBenchmarkResult(), 100.0f) << "the reference machine";
    // Each pair is a CPU score and a GPU score for one run. The assignment also sets the run count
    // back to 0, dropping the run made with empty records.
    Machine = {{{190.0f, 400.0f}, {180.0f, 300.0f}}, 0};
    // The second and third arguments scale the scores: 190 * 1.0 = 190 for the CPU and 400 * 0.5 =
    // 200 for the GPU. The 10 does not change either result.
    Settings->RunHardwareBenchmark(10, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(Settings->GetLastCPUBenchmarkResult(), 190.0f);
    EXPECT_FLOAT_EQ(Settings->GetLastGPUBenchmarkResult(), 200.0f);
    // The first pass takes the second pair; the second pass finds no third pair and gets the same
    // scores again.
    for (int32 Run = 0; Run < 2; ++Run)
    {
        Settings->RunHardwareBenchmark();
        EXPECT_FLOAT_EQ(Settings->GetLastCPUBenchmarkResult(), 180.0f) << "the last pair once the list is used up";
        EXPECT_FLOAT_EQ(Settings->GetLastGPUBenchmarkResult(), 300.0f);
    }
    // One scaled run and two in the loop, counted from the 0 set above.
    EXPECT_EQ(Machine.NumRuns, 3);
    Machine = Saved;
}
