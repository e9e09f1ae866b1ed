/*
 * Drives console variables and commands through registration, setting by text, priorities,
 * refusals, config files, handles and the copy read off the game thread. A value reaches a
 * variable by Set, by a console line or by a config section, and is taken only if its priority is
 * high enough and it fits the variable's type and range. The variables at the top are registered
 * once and shared by the tests, so values and priorities carry over from one test to the next.
 * Several tests therefore call ResetToDefault before or after their own sets.
 */
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/ConsoleVariablesConfig.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
TAutoConsoleVariable<int32> CVarTestInt("qs.test.Int", 5, "An integer for the console tests.");
TAutoConsoleVariable<float> CVarTestRanged("qs.test.RangedFloat", 0.5f, FConsoleVariableRange{0.0, 1.0}, "0 - 1, a ranged float for the console tests.");
TAutoConsoleVariable<int32> CVarTestRangedInt("qs.test.RangedInt", 1, FConsoleVariableRange{0, 3}, "0 - 3, a ranged integer for the console tests.");
TAutoConsoleVariable<float> CVarTestRenderFloat("qs.test.RenderFloat", 1.5f, FConsoleVariableRange{-10.0, 10.0}, "-10 - 10, read off the game thread.",
                                                uint32(EConsoleVariableFlags::RenderThreadSafe));
TAutoConsoleVariable<bool> CVarTestBool("qs.test.Bool", false, "A switch for the console tests.", uint32(EConsoleVariableFlags::Cheat));
float GTestRefFloat = -1.0f;
// Every float a float holds, so that the tests can read huge ones.
FAutoConsoleVariableRef CVarTestRef("qs.test.RefFloat", GTestRefFloat, FConsoleVariableRange{-3.4028234663852886e38, 3.4028234663852886e38},
                                    "A reference variable.");
int32 GCommandRuns = 0;
std::vector<FString> GCommandArgs;
FAutoConsoleCommand CmdTest("qs.test.Command", "Counts its runs.",
                            FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Args) {
                                ++GCommandRuns;
                                GCommandArgs = Args;
                            }));
} // namespace

TEST(ConsoleVariables, AreFoundIgnoringCaseWithTheirDefaultsHelpAndFlags)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("QS.TEST.BOOL");
    ASSERT_NE(Variable, nullptr);
    EXPECT_EQ(Variable, CVarTestBool.AsVariable());
    EXPECT_EQ(Variable->GetHelp(), "A switch for the console tests.");
    EXPECT_EQ(Variable->GetFlags(), 1u);
    EXPECT_EQ(Variable->GetDefaultString(), "0");
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 5);
}

TEST(ConsoleVariables, HonourTheSetByPriority)
{
    IConsoleVariable* Variable = CVarTestInt.AsVariable();
    EXPECT_TRUE(Variable->Set("7", EConsoleSetBy::Code));
    EXPECT_FALSE(Variable->Set("8", EConsoleSetBy::ProjectSetting)); // lower than code: ignored
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 7);
    // An accepted set raises the priority along with the value, which is why Code, accepted at
    // first, is refused once Console has set 9.
    EXPECT_TRUE(Variable->Set("9", EConsoleSetBy::Console));
    EXPECT_FALSE(Variable->Set("10", EConsoleSetBy::Code));
    EXPECT_EQ(Variable->GetInt(), 9);
}

TEST(ConsoleVariables, ReferenceVariablesWriteTheModuleVariable)
{
    EXPECT_EQ(CVarTestRef->GetDefaultString(), "-1.0");
    FConsoleManager::Get().ProcessLine("qs.test.RefFloat 0.5");
    EXPECT_FLOAT_EQ(GTestRefFloat, 0.5f);
    // Writes the module's float directly, without the console; the variable must read through to
    // it and not from a copy of its own.
    GTestRefFloat = 2.0f;
    EXPECT_FLOAT_EQ(CVarTestRef->GetFloat(), 2.0f);
}

TEST(ConsoleVariables, TellTheirListenersOfEveryAcceptedChange)
{
    IConsoleVariable* Variable = CVarTestBool.AsVariable();
    int32 Changes = 0;
    // Adds 10 for a change to true and 1 for a change to false, so 11 means one of each, and
    // nonsense is refused without a call. The listener holds Changes by reference and the variable
    // outlives this test, so it must be removed before Changes goes out of scope.
    const FDelegateHandle Handle = Variable->OnChanged().AddLambda([&](IConsoleVariable* V) { Changes += V->GetBool() ? 10 : 1; });
    Variable->Set("1", EConsoleSetBy::Console);
    Variable->Set("nonsense", EConsoleSetBy::Console);
    Variable->Set("false", EConsoleSetBy::Console);
    Variable->OnChanged().Remove(Handle);
    EXPECT_EQ(Changes, 11);
}

TEST(ConsoleCommands, RunWithTheirArgumentsAndUnknownNamesAreRefused)
{
    FLogCapture Capture;
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("QS.Test.Command one \"two words\""));
    EXPECT_EQ(GCommandRuns, 1);
    ASSERT_EQ(GCommandArgs.size(), 2u);
    EXPECT_EQ(GCommandArgs[1], "two words");
    EXPECT_FALSE(FConsoleManager::Get().ProcessLine("qs.test.NoSuchThing 1"));
    EXPECT_TRUE(Capture.Contains("qs.test.NoSuchThing"));
}

TEST(ConsoleVariables, ASecondDeclarationOfANameIsTheSameVariable)
{
    // The name is already registered in another letter case, so this wraps the first variable,
    // whose default of 5 stands, not 99. Later tests still reach the variable by name after Again
    // is destroyed.
    TAutoConsoleVariable<int32> Again("qs.test.int", 99, "other help");
    EXPECT_EQ(Again.AsVariable(), CVarTestInt.AsVariable());
    EXPECT_EQ(Again.AsVariable()->GetDefaultString(), "5");
}

TEST(ConsoleVariables, AnIntegerVariableRefusesNumbersOutsideItsTypeNamingTheRange)
{
    IConsoleVariable* Variable = CVarTestInt.AsVariable();
    ASSERT_TRUE(Variable->Set("12", EConsoleSetBy::Console));
    for (const char* Value : {"2147483648", "-2147483649", "4294967296", "99999999999999999999999", "nan", "-nan", "inf", "-inf", "1e10", "3e9", "twelve"})
    {
        // Made anew for each value, so that the message of an earlier refusal cannot satisfy the
        // check.
        FLogCapture Capture;
        EXPECT_FALSE(FConsoleManager::Get().ProcessLine(FString("qs.test.Int ") + Value)) << Value;
        EXPECT_EQ(Variable->GetInt(), 12) << Value;
        EXPECT_TRUE(Capture.Contains(FString("'qs.test.Int' cannot take the value '") + Value + "': an integer variable holds -2147483648 to 2147483647"))
            << Value;
    }
    // Fractions are cut towards zero before the range counts: 2147483647.5 becomes 2147483647 and
    // is accepted, and -2.7 becomes -2, not -3.
    const std::pair<const char*, int32> Accepted[] = {{"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2.7", 2}, {"-2.7", -2},
                                                      {"2147483647.5", 2147483647}, {"0x10", 16}, {"true", 1}};
    for (const auto& [Value, Expected] : Accepted)
    {
        EXPECT_TRUE(Variable->Set(Value, EConsoleSetBy::Console)) << Value;
        EXPECT_EQ(Variable->GetInt(), Expected) << Value;
    }
}

TEST(ConsoleVariables, AFloatVariableReadAsAnIntegerStaysWithinTheType)
{
    // Setting can refuse a value, but reading a float as an integer has to answer something, so it
    // clamps: 1e20 reads as 2147483647. Within the range it cuts towards zero, -3.9 to -3.
    // CVarTestRef serves here because its range spans the finite floats and so lets 1e20 in.
    for (const auto& [Value, Expected] : std::vector<std::pair<const char*, int32>>{
             {"1e20", 2147483647}, {"-1e20", -2147483647 - 1}, {"-3.9", -3}})
    {
        ASSERT_TRUE(CVarTestRef->Set(Value, EConsoleSetBy::Console)) << Value;
        EXPECT_EQ(CVarTestRef->GetInt(), Expected) << Value;
    }
    CVarTestRef->Set("-1", EConsoleSetBy::Console);
}

TEST(ConsoleVariables, AFloatVariableRefusesWhatIsNotAFiniteFloatAndARangedVariableWhatIsOutsideItsRange)
{
    struct FCase
    {
        IConsoleVariable* Variable;
        const char* Value;
        const char* Reason; // empty: accepted
    };
    const char* NotFinite = "a float variable holds finite numbers of at most 3.40282e+38";
    // The type's check answers before the range's: nan on the ranged float gives the type's
    // reason, while 1e30 is a finite float and gives the range's. For the ranged integer the
    // fraction is cut first, so 3.9 counts as 3 and passes a range that ends at 3.
    const FCase Cases[] = {
        {CVarTestRef.AsVariable(), "nan", NotFinite},
        {CVarTestRef.AsVariable(), "-nan", NotFinite},
        {CVarTestRef.AsVariable(), "inf", NotFinite},
        {CVarTestRef.AsVariable(), "-infinity", NotFinite},
        {CVarTestRef.AsVariable(), "1e39", NotFinite},
        {CVarTestRef.AsVariable(), "-1e300", NotFinite},
        {CVarTestRef.AsVariable(), "ten", NotFinite},
        {CVarTestRef.AsVariable(), "1e30", ""},
        {CVarTestRanged.AsVariable(), "nan", NotFinite},
        {CVarTestRanged.AsVariable(), "1e30", "it holds 0 to 1"},
        {CVarTestRanged.AsVariable(), "1.0001", "it holds 0 to 1"},
        {CVarTestRanged.AsVariable(), "-0.5", "it holds 0 to 1"},
        {CVarTestRanged.AsVariable(), "1", ""},
        {CVarTestRanged.AsVariable(), "0", ""},
        {CVarTestRangedInt.AsVariable(), "4", "it holds 0 to 3"},
        {CVarTestRangedInt.AsVariable(), "-1", "it holds 0 to 3"},
        {CVarTestRangedInt.AsVariable(), "3.9", ""},
    };
    for (const FCase& Case : Cases)
    {
        IConsoleVariable* Variable = Case.Variable;
        const FString Where = Variable->GetName() + " " + Case.Value;
        // Accepted rows change the variable, so a refusal is compared with the value just before
        // it, not with the default.
        const FString Before = Variable->GetString();
        FLogCapture Capture;
        EXPECT_EQ(FConsoleManager::Get().ProcessLine(Variable->GetName() + " " + Case.Value), *Case.Reason == 0) << Where;
        if (*Case.Reason != 0)
        {
            EXPECT_EQ(Variable->GetString(), Before) << Where;
            EXPECT_TRUE(Capture.Contains("'" + Variable->GetName() + "' cannot take the value '" + Case.Value + "': " + Case.Reason)) << Where;
        }
    }
    EXPECT_EQ(CVarTestRangedInt.GetValueOnGameThread(), 3);
    for (IConsoleVariable* Variable : {CVarTestRef.AsVariable(), CVarTestRanged.AsVariable(), CVarTestRangedInt.AsVariable()})
        Variable->ResetToDefault();
}

TEST(ConsoleVariables, ResetToDefaultUndoesAnySetAndItsPriority)
{
    CVarTestInt->Set("12", EConsoleSetBy::Console);
    // Without this reset the Console priority would stay and the Code set below would be refused.
    CVarTestInt->ResetToDefault();
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 5);
    EXPECT_EQ(CVarTestInt->GetSetBy(), EConsoleSetBy::Constructor);
    EXPECT_TRUE(CVarTestInt->Set("7", EConsoleSetBy::Code)) << "a lower priority than the reset one may set it again";
    CVarTestInt->ResetToDefault();
}

TEST(ConsoleVariables, AHandleHoldsItsVariableWhicheverCameFirstAndReadsItWithoutALookupByName)
{
    // Early is made before its variable exists and Late after it, with the name in different
    // letter cases. Both must end at the same variable, so registering has to reach handles that
    // already wait for the name.
    FConsoleVariableHandle Early("test.handle.Early");
    EXPECT_EQ(Early.Get(), nullptr);
    EXPECT_EQ(Early.GetInt(7), 7); // the default while nothing of the name is registered
    IConsoleVariable* Variable = FConsoleManager::Get().RegisterInt("Test.Handle.EARLY", 3, "", 0);
    const FConsoleVariableHandle Late("test.handle.early");
    EXPECT_EQ(Early.Get(), Variable);
    EXPECT_EQ(Late.Get(), Variable);

    // The counter also holds earlier lookups, so it is compared with a reading taken here. Setting
    // the variable and reading it through handles leave the count alone; the FindVariable call
    // further down raises it by one, which shows that it does count.
    const uint64 Before = FConsoleManager::Get().GetNumLookupsByName();
    Variable->Set("5");
    EXPECT_EQ(Early.GetInt(0), 5);
    EXPECT_FLOAT_EQ(Late.GetFloat(0.0f), 5.0f);
    EXPECT_TRUE(Late.GetBool(false));
    EXPECT_EQ(FConsoleManager::Get().GetNumLookupsByName(), Before);
    FConsoleManager::Get().FindVariable("test.handle.early");
    EXPECT_EQ(FConsoleManager::Get().GetNumLookupsByName(), Before + 1);

    // Both handles must let go here, or they would keep pointing at a variable that is no longer
    // registered. From then on they give the caller's default again, such as 9.
    FConsoleManager::Get().Unregister(Variable);
    EXPECT_EQ(Early.Get(), nullptr);
    EXPECT_EQ(Late.GetInt(9), 9);
}

TEST(ConsoleVariables, AValueTheUsersFileGivesThatIsRefusedLeavesTheProjectsValue)
{
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("qs-console-layers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root / "Project/Config");
    std::filesystem::create_directories(Root / "Saved/Config");
    // Each stream is a temporary that closes at the end of its statement, so the files are written
    // out before they are read below.
    std::ofstream(Root / "Project/Config/DefaultTestLayers.ini") << "[ConsoleVariables]\nqs.test.Int=12\nqs.test.Bool=1\n";
    std::ofstream(Root / "Saved/Config/TestLayers.ini") << "[ConsoleVariables]\nqs.test.Int=1e30\nqs.test.Bool=maybe\n";
    const FString ProjectDir = FPaths::ProjectDir();
    const FString SavedDir = FPaths::ProjectSavedDir();
    FPaths::SetProjectDir((Root / "Project").string());
    FPaths::SetProjectSavedDir((Root / "Saved").string());
    // An earlier test may have left a priority that would outrank the files' values.
    CVarTestInt->ResetToDefault();
    CVarTestBool->ResetToDefault();
    FLogCapture Capture;
    // Both variables count as set: the user's 1e30 and maybe are refused, and the project's 12 and
    // 1 are applied in their place.
    EXPECT_EQ(ApplyConsoleVariablesFromConfig(FConfigCache::Get(), "TestLayers"), 2);
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 12) << "not the code's default of 5";
    EXPECT_TRUE(CVarTestBool.GetValueOnGameThread());
    EXPECT_TRUE(Capture.Contains("[ConsoleVariables] of TestLayers: console variable 'qs.test.Int' refuses the value '1e30': keeps the project's '12'."));
    FPaths::SetProjectDir(ProjectDir);
    FPaths::SetProjectSavedDir(SavedDir);
    // Comes after the paths are restored, so that the shared cache looks for TestLayers in the
    // usual directories and not in the temporary ones.
    FConfigCache::Get().LoadFile("TestLayers");
    CVarTestInt->ResetToDefault();
    CVarTestBool->ResetToDefault();
    std::filesystem::remove_all(Root);
}

TEST(ConsoleVariables, TheStartUpSectionSetsKnownVariablesBelowTheCommandLineAndSkipsTheRestWithAWarning)
{
    CVarTestInt->ResetToDefault();
    CVarTestBool->ResetToDefault();
    FConfigCache::Get().SetFileText("TestStartUp", "[ConsoleVariables]\nqs.test.Int=12\nqs.test.NoSuch=1\nqs.test.Bool=maybe\n"
                                                   "[Other]\nqs.test.Bool=1\n");
    FLogCapture Capture;
    // Only qs.test.Int counts: qs.test.NoSuch is unknown and maybe is no bool. The unknown name
    // does not end the reading, since the line after it is still reported.
    EXPECT_EQ(ApplyConsoleVariablesFromConfig(FConfigCache::Get(), "TestStartUp"), 1);
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 12);
    EXPECT_EQ(CVarTestInt->GetSetBy(), EConsoleSetBy::SystemSettingsIni);
    EXPECT_FALSE(CVarTestBool.GetValueOnGameThread()); // refused, and another section is not read
    EXPECT_TRUE(Capture.Contains("'qs.test.NoSuch'"));
    EXPECT_TRUE(Capture.Contains("'qs.test.Bool' refuses the value 'maybe'"));

    // The command line still wins over the section; the section cannot undo it.
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("qs.test.Int 3", EConsoleSetBy::Commandline));
    // The same section now sets nothing, as its one good value ranks below the command line's 3.
    // The result counts accepted values, not lines.
    EXPECT_EQ(ApplyConsoleVariablesFromConfig(FConfigCache::Get(), "TestStartUp"), 0);
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 3);
    EXPECT_EQ(ApplyConsoleVariablesFromConfig(FConfigCache::Get(), "TestNoSuchFile"), 0);
    CVarTestInt->ResetToDefault();
    CVarTestBool->ResetToDefault();
}

TEST(ConsoleVariables, AGameOverrideOutranksTheUserSettingsButNotTheCommandLineAndAPriorityCanBePutBack)
{
    IConsoleVariable* Variable = CVarTestRangedInt.AsVariable();
    Variable->ResetToDefault();
    ASSERT_TRUE(Variable->Set("1", EConsoleSetBy::GameSetting));
    EXPECT_TRUE(Variable->Set("2", EConsoleSetBy::GameOverride));
    EXPECT_FALSE(Variable->Set("3", EConsoleSetBy::GameUserSettings)) << "the user's settings wait under an override";
    // Changes the priority and not the value: 2 stays, but the next set is measured against
    // GameSetting instead of GameOverride.
    Variable->SetSetBy(EConsoleSetBy::GameSetting);
    EXPECT_EQ(Variable->GetInt(), 2) << "the priority alone goes back";
    EXPECT_TRUE(Variable->Set("1", EConsoleSetBy::GameSetting));
    EXPECT_TRUE(Variable->Set("3", EConsoleSetBy::Commandline));
    EXPECT_FALSE(Variable->Set("0", EConsoleSetBy::GameOverride)) << "the command line outranks an override";
    EXPECT_EQ(Variable->GetInt(), 3);
    Variable->ResetToDefault();
}

TEST(ConsoleVariables, ARenderThreadSafeVariablesRenderCopyFollowsOnlyAtTheSyncPointAndEachThreadReadsItsOwnCopy)
{
    // Marks this thread as the game thread, which decides what the AnyThread reads give: the
    // current value here, the render copy on a worker. The sync after it brings the render copy
    // level with the variable, so that the old value seen below is 1.5.
    FGameThreadQueue::SetGameThread();
    FConsoleManager::Get().SyncRenderThreadCopies();
    IConsoleVariable* Variable = CVarTestRenderFloat.AsVariable();
    const FConsoleVariableHandle Handle("qs.test.RenderFloat");
    Variable->Set("-2.5");
    // Game thread: the new value; render copy: the old one, by every way of reading it.
    EXPECT_FLOAT_EQ(CVarTestRenderFloat.GetValueOnAnyThread(), -2.5f);
    EXPECT_FLOAT_EQ(CVarTestRenderFloat.GetValueOnRenderThread(), 1.5f);
    EXPECT_EQ(Variable->GetIntOnRenderThread(), 1);
    EXPECT_TRUE(Variable->GetBoolOnRenderThread());
    EXPECT_FLOAT_EQ(Handle.GetFloatOnRenderThread(0.0f), 1.5f);

    // A worker reads the render copy; a variable without the flag has none, so a worker reads its current value.
    CVarTestInt->Set("8");
    auto ReadOnWorker = [&] {
        std::pair<float, int32> Read;
        // The task writes the local Read through a reference, so Wait must finish before the
        // return.
        FTasks::Launch([&] { Read = {CVarTestRenderFloat.GetValueOnAnyThread(), CVarTestInt.GetValueOnAnyThread()}; }).Wait();
        return Read;
    };
    EXPECT_EQ(ReadOnWorker(), std::make_pair(1.5f, 8));
    float HandleOnWorker = 0.0f;
    FTasks::Launch([&] { HandleOnWorker = Handle.GetFloatOnAnyThread(0.0f); }).Wait();
    EXPECT_FLOAT_EQ(HandleOnWorker, 1.5f);

    FConsoleManager::Get().SyncRenderThreadCopies();
    EXPECT_EQ(ReadOnWorker(), std::make_pair(-2.5f, 8));
    EXPECT_EQ(Variable->GetIntOnRenderThread(), -2); // converted as the game copy is

    // Back to the default as if never set, render copy included.
    Variable->ResetToDefault();
    CVarTestInt->ResetToDefault();
    // No sync comes between the reset and this read: unlike Set, ResetToDefault brings the render
    // copy along at once.
    EXPECT_FLOAT_EQ(CVarTestRenderFloat.GetValueOnRenderThread(), 1.5f);
}
