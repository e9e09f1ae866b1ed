// Console commands bound to member functions: arguments read by their parameters' types, out values and results
// printed, and every word that is not a value of its parameter refused before anything runs.
#include "Core/Log.h"
#include "Object/ExecFunction.h"

#include <gtest/gtest.h>

namespace
{
// The values leave gaps, so a number can lie between two of them and still name nothing: 2 reads
// as Quality, while 3 is refused.
QS_ENUM(EExecTestKind, uint8, Volume = 1, Quality = 2, Difficulty_Level = 7)

struct FExecTestTarget
{
    // Records what arrived and answers by the sign of Value, so both printed results can be
    // reached: 50 gives true and -1.5 gives false.
    bool Set(EExecTestKind Kind, float Value, bool bFlag)
    {
        Calls.push_back(QS::Printf("Set %d %g %d", int(Kind), double(Value), int(bFlag)));
        return Value > 0.0f;
    }
    // OutValue takes no word on the command line and is printed after the result: Quality is 2, so
    // the line ends in "true, 20.0".
    bool Get(EExecTestKind Kind, float& OutValue) const
    {
        OutValue = float(Kind) * 10.0f;
        return true;
    }
    // Returns nothing and has no out value, so a successful run has nothing to print.
    void Reset(int32 Times) { Calls.push_back(QS::Printf("Reset %d", Times)); }
    std::vector<FString> Calls;
};

// The commands are registered before a test has made its target, so the function from TheTarget
// reads this pointer when it is called and not at registration. Each test points it at a local
// object and must set it back to null before that object goes away.
FExecTestTarget* GTarget = nullptr;
std::function<FExecTestTarget*()> TheTarget() { return [] { return GTarget; }; }
[[maybe_unused]] IConsoleCommand* const SetCommand = RegisterExecFunction("ExecTestSet", "", TheTarget(), &FExecTestTarget::Set);
[[maybe_unused]] IConsoleCommand* const GetCommand = RegisterExecFunction("ExecTestGet", "", TheTarget(), &FExecTestTarget::Get);
[[maybe_unused]] IConsoleCommand* const ResetCommand = RegisterExecFunction("ExecTestReset", "", TheTarget(), &FExecTestTarget::Reset);
} // namespace

TEST(ExecFunctions, ReadEachWordAsItsParameterAndPrintTheResultAndOutValues)
{
    FExecTestTarget Target;
    GTarget = &Target;
    FLogCapture Capture;
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ExecTestSet volume 50 true"));
    // The command's name matches in any case, an enumerator may be given by its number, and 0
    // reads as false.
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("exectestset 2 -1.5 0"));
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ExecTestSet DIFFICULTY_LEVEL 1e3 False"));
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ExecTestGet Quality"));
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ExecTestReset 3"));
    GTarget = nullptr;
    // The calls appear in the order the lines ran, with the values as parsed: 1e3 arrives as 1000.
    // Get records nothing, so four entries stand for five lines.
    EXPECT_EQ(Target.Calls, (std::vector<FString>{"Set 1 50 1", "Set 2 -1.5 0", "Set 7 1000 0", "Reset 3"}));
    EXPECT_TRUE(Capture.Contains("ExecTestSet volume 50 true: true"));
    EXPECT_TRUE(Capture.Contains("ExecTestSet 2 -1.5 0: false"));
    EXPECT_TRUE(Capture.Contains("ExecTestGet Quality: true, 20.0"));
    EXPECT_FALSE(Capture.Contains("ExecTestReset 3:")) << "nothing to print";
}

TEST(ExecFunctions, RefuseAWordThatIsNoValueOfItsParameterNamingTheCommandAndTheWordAndRunNothing)
{
    FExecTestTarget Target;
    GTarget = &Target;
    // Several rows sit just past a limit: 4294967296 is 2 to the power 32, too large for an int32,
    // and 1e39 is beyond the largest float, about 3.4e38. The rows with a missing or an extra word
    // check the count, where the out value of ExecTestGet is left out.
    const struct
    {
        const char* Line;
        const char* Refusal;
    } Cases[] = {
        {"ExecTestSet Loudness 1 1", "ExecTestSet: argument 1 \"Loudness\" is not a value of EExecTestKind"},
        {"ExecTestSet 3 1 1", "ExecTestSet: argument 1 \"3\" is not a value of EExecTestKind"},
        {"ExecTestSet EExecTestKind::Volume 1 1", "argument 1 \"EExecTestKind::Volume\" is not a value of EExecTestKind"},
        {"ExecTestSet Volume abc 1", "ExecTestSet: argument 2 \"abc\" is not a finite float"},
        {"ExecTestSet Volume 1e39 1", "ExecTestSet: argument 2 \"1e39\" is not a finite float"},
        {"ExecTestSet Volume nan 1", "ExecTestSet: argument 2 \"nan\" is not a finite float"},
        {"ExecTestSet Volume 1 yes", "ExecTestSet: argument 3 \"yes\" is not a bool"},
        {"ExecTestSet Volume 1 2", "ExecTestSet: argument 3 \"2\" is not a bool"},
        {"ExecTestSet Volume 1", "ExecTestSet: takes 3 arguments, 2 given"},
        {"ExecTestGet Volume 5", "ExecTestGet: takes 1 argument, 2 given"},
        {"ExecTestReset 2.5", "ExecTestReset: argument 1 \"2.5\" is not a whole number"},
        {"ExecTestReset 4294967296", "ExecTestReset: argument 1 \"4294967296\" is not a whole number"},
    };
    for (const auto& Case : Cases)
    {
        // A capture for each line keeps the message of an earlier row from satisfying this one.
        FLogCapture Capture;
        FConsoleManager::Get().ProcessLine(Case.Line);
        EXPECT_TRUE(Capture.Contains(Case.Refusal)) << Case.Line;
        EXPECT_TRUE(Capture.Contains("nothing was done")) << Case.Line;
    }
    GTarget = nullptr;
    // One target served all the rows, so a single call that slipped through would show here.
    EXPECT_TRUE(Target.Calls.empty());

    // This line is well formed, but GTarget is null by now, so what is refused is the lack of a
    // target and not a word.
    FLogCapture Capture;
    FConsoleManager::Get().ProcessLine("ExecTestReset 1");
    EXPECT_TRUE(Capture.Contains("ExecTestReset: there is nothing to run it on"));
}
