/*
 * Checks the frame-generation start-up at two levels. The first fixture writes ini files into the
 * user configuration directory, calls the functions directly and compares the console variables,
 * the provider global and the command line. The second puts the file in place and then starts a
 * whole engine, so that the mode travels through the settings class to the recorded upscaler
 * calls. Files, configuration cache, console variables and delegates belong to the process, so the
 * tests must undo what would disturb the next one.
 */
#include "OstraFramegenInit.h"
#include "OstraGameUserSettings.h"
#include "EngineTestFixture.h"
#include "Core/CommandLine.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/CoreDelegates.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Framework/RenderRecords.h"
#include "Framework/UpscalerLibraries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Returns nothing because a failed ASSERT leaves the function with a plain return. It ends only
// this helper; the calling test runs on.
void WriteUserFile(const char* Base, const FString& Text)
{
    std::filesystem::create_directories(FPaths::UserConfigDir());
    ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, FPaths::Combine(FPaths::UserConfigDir(), FString(Base) + ".ini")));
}

void RemoveUserFile(const char* Base)
{
    std::filesystem::remove(FPaths::Combine(FPaths::UserConfigDir(), FString(Base) + ".ini"));
    // Loading again after the removal is meant to drop the keys the cache still holds from the
    // deleted file. A file that never existed is no error for remove.
    FConfigCache::Get().LoadFile(Base);
}

FString FramegenFile(const char* Keys) { return FString("[/Script/OstraFramegenInitModule.OstraFramegenSettings]\n") + Keys; }

int32 Variable(const char* Name)
{
    IConsoleVariable* V = FConsoleManager::Get().FindVariable(Name);
    // The start-up sets only 0 or 1, so -1 makes a variable that was never registered fail either
    // expectation.
    return V ? V->GetInt() : -1;
}

class FramegenInitTest : public testing::Test
{
protected:
    void TearDown() override
    {
        RemoveUserFile(OstraFramegen::ConfigFile);
        RemoveUserFile("GameUserSettings");
        ActiveFrameGenerationProvider = 0;
    }
};
} // namespace

TEST_F(FramegenInitTest, TheChoiceComesFromProviderAndTheLowByteOfMode)
{
    struct FCase
    {
        const char* Keys;
        int32 Choice;
        int32 Provider;
    };
    // 259 is 0x103, whose low byte is 3, so the first two rows both give 3 * 256 + 2 = 770. In the
    // last row the mode reads 0, which leaves 0 * 256 + 2 = 2. The Provider column is the raw key,
    // so it can be 3 or 2 while the choice is 0.
    const FCase Cases[] = {
        {"Provider=2\nMode=3\n", 770, 2},
        {"Provider=2\nMode=259\n", 770, 2}, // only the low byte of the mode
        {"Provider=1\nMode=7\n", 1, 1},
        {"Provider=3\nMode=1\n", 0, 3},
        {"Provider=0\nMode=1\n", 0, 0},
        {"Provider=2\n", 0, 2}, // a key missing is no frame generation
        {"Mode=3\n", 0, 0},
        {"Provider=two\nMode=3\n", 0, 0}, // not a number reads 0
        {"Provider=2\nMode=fast\n", 2, 2},
    };
    for (const FCase& Case : Cases)
    {
        WriteUserFile(OstraFramegen::ConfigFile, FramegenFile(Case.Keys));
        EXPECT_EQ(OstraFramegen::ReadFramegenProviderChoice(), Case.Choice) << Case.Keys;
        EXPECT_EQ(OstraFramegen::ReadFramegenProvider(), Case.Provider) << Case.Keys;
    }
    RemoveUserFile(OstraFramegen::ConfigFile);
    EXPECT_EQ(OstraFramegen::ReadFramegenProviderChoice(), 0);
}

TEST_F(FramegenInitTest, EachBackEndSetsItsVariablesAndTheProviderByteInItsOwnOrder)
{
    struct FCase
    {
        const char* Keys;
        int32 Streamline;
        int32 FidelityFX;
        uint8 Active;
    };
    // The rows run in one process without a reset between them, so each must also overwrite what
    // the one before left: the second has to turn the Streamline variables from 1 back to 0.
    // Active is 1 for Provider 2 and 2 for Provider 1.
    const FCase Cases[] = {
        {"Provider=2\nMode=3\n", 1, 0, 1},
        {"Provider=1\nMode=0\n", 0, 1, 2},
        {"Provider=3\nMode=0\n", 0, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        WriteUserFile(OstraFramegen::ConfigFile, FramegenFile(Case.Keys));
        OstraFramegen::RunFramegenStartup();
        for (const char* Name : {"r.Streamline.Load.Latewarp", "r.Streamline.Load.DLSSG", "r.Streamline.Load.DeepDVC"})
        {
            EXPECT_EQ(Variable(Name), Case.Streamline) << Case.Keys << Name;
        }
        for (const char* Name : {"r.FidelityFX.FI.Enabled", "r.FidelityFX.FI.AllowAsyncWorkloads", "r.FidelityFX.FI.OverrideSwapChainDX12"})
        {
            EXPECT_EQ(Variable(Name), Case.FidelityFX) << Case.Keys << Name;
        }
        EXPECT_EQ(Variable("t.Streamline.Reflex.HandleMaxTickRate"), 0);
        EXPECT_EQ(ActiveFrameGenerationProvider, Case.Active) << Case.Keys;
    }
    FCoreDelegates::OnEngineStartupComplete().Clear(); // the Streamline case's mode callback, never fired here
}

// Covers both orders of declaration. When the start-up comes first, the owner's default of 9 must
// give way to the 5 already there; when the owner comes first, its 9 must be overwritten by 0.
TEST_F(FramegenInitTest, AVariableSetBeforeItsOwnerDeclaresItKeepsTheValue)
{
    OstraFramegen::SetOrPreregisterConsoleVariable("test.Framegen.Late", 5);
    IConsoleVariable* Pre = FConsoleManager::Get().FindVariable("test.Framegen.Late");
    ASSERT_NE(Pre, nullptr);
    EXPECT_EQ(Pre->GetHelp(), "Overriden Registration by Framegen Settings");
    TAutoConsoleVariable<int32> Owner("test.Framegen.Late", 9, "The plug-in's own declaration");
    EXPECT_EQ(Owner.GetValueOnGameThread(), 5);

    TAutoConsoleVariable<int32> Early("test.Framegen.Early", 9, "Declared first");
    OstraFramegen::SetOrPreregisterConsoleVariable("test.Framegen.Early", 0);
    EXPECT_EQ(Early.GetValueOnGameThread(), 0);
    EXPECT_EQ(Early->GetSetBy(), EConsoleSetBy::GameSetting);
}

TEST_F(FramegenInitTest, AShaderCacheClearIsAppendedOnceAndWrittenBackAsFalse)
{
    // The command line is shared by the whole process, so it is kept here and put back at the end.
    const FString Saved = FCommandLine::Get();
    FCommandLine::Set("-game");
    WriteUserFile("GameUserSettings", "[OstraStartup]\nbClearShaderCache=True\n");
    // The start-up reloads only the frame-generation file and reads this flag from the cache, so
    // the test has to load the file itself.
    FConfigCache::Get().LoadFile("GameUserSettings");
    OstraFramegen::RunFramegenStartup();
    EXPECT_EQ(FCommandLine::Get(), "-game -clearPSODriverCache");
    FConfigCache::Get().LoadFile("GameUserSettings"); // what the next start reads from disk
    EXPECT_EQ(FConfigCache::Get().GetBool("OstraStartup", "bClearShaderCache", "GameUserSettings"), std::optional<bool>(false));
    // The second run finds the flag False and must leave the command line as it is.
    OstraFramegen::RunFramegenStartup();
    EXPECT_EQ(FCommandLine::Get(), "-game -clearPSODriverCache");
    FCommandLine::Set(Saved);
}

namespace
{
class FramegenEngineStartTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // A machine with DLSS frame generation up to 3X, configured for it with the 3X mode.
        UpscalerLibraryRecords().bDLSSGSupported = true;
        UpscalerLibraryRecords().DLSSGModes = {EStreamlineDLSSGMode::Off, EStreamlineDLSSGMode::Auto, EStreamlineDLSSGMode::On2X, EStreamlineDLSSGMode::On3X};
        // Must be written before the base SetUp starts the engine, since the start-up reads the
        // file only once, on the way.
        WriteUserFile(OstraFramegen::ConfigFile, FramegenFile("Provider=2\nMode=2\n"));
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The engine goes down first, while the file and the library records it ran with are still
        // in place.
        FEngineTest::TearDown();
        RemoveUserFile(OstraFramegen::ConfigFile);
        ActiveFrameGenerationProvider = 0;
        UpscalerLibraryRecords() = FUpscalerLibraryRecords();
    }
};
} // namespace

TEST_F(FramegenEngineStartTest, TheConfiguredModeChoosesTheMultiplierOnceAfterTheEngineStarted)
{
    auto* Settings = Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings());
    ASSERT_NE(Settings, nullptr);
    // ElementsAre also demands that there was exactly one call, so a mode applied twice during the
    // start would fail here. Mode 2 from the file arrives as On3X.
    EXPECT_THAT(UpscalerLibraryRecords().DLSSGModeCalls, testing::ElementsAre(EStreamlineDLSSGMode::On3X));
    EXPECT_EQ(ActiveFrameGenerationProvider, 1);
    // The settings report the number used in the file, 2 for Streamline, while the global above
    // holds 1 for the same back end.
    EXPECT_EQ(Settings->GetActiveFramegenProvider(), 2);
    // A second broadcast finds the callback already unbound, so the number of calls stays at one.
    FCoreDelegates::OnEngineStartupComplete().Broadcast();
    EXPECT_EQ(UpscalerLibraryRecords().DLSSGModeCalls.size(), 1u) << "the start-up hands its mode over once";
}
