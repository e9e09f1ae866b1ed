/*
 * Checks how switches and values are read from a command line held as one string, and how an
 * argument array becomes such a string. A refused number leaves the output variable as it was,
 * which the tests see by presetting it. The last test joins both directions: the line built by
 * FromArguments goes back into FParse::Value, so the quoting one writes must be the quoting the
 * other reads.
 */
#include "Core/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineSwitch, MatchesOnlyWholeSwitchesAfterADashOrSlash)
{
    struct FCase
    {
        const char* Line;
        bool bFound;
    };
    // The dash or slash counts only at the start of a switch: the one in x-OVCrashFatal follows a
    // letter, and the quoted rows have theirs behind a quote. A tab ends a switch as a space does.
    const FCase Cases[] = {
        {"-OVCrashFatal", true},
        {"/ovcrashfatal", true},
        {"Map -frames=3 -OVCRASHFATAL -log", true},
        {"-OVCrashFatalX", false},
        {"OVCrashFatal", false},
        {"x-OVCrashFatal", false},
        {"\"-OVCrashFatal\"", false},
        {"-ExecCmds=\"-OVCrashFatal\"", false},
        {"-OVCrashFatal\t-other", true},
        {"", false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FParse::Param(Case.Line, "OVCrashFatal"), Case.bFound) << Case.Line;
    }
}

TEST(CommandLineValue, ReadsPlainAndQuotedValues)
{
    const char* Line = "/Game/Maps/Test?Opt=1 -frames=120 -savedir=/tmp/x -ExecCmds=\"ov.a 1; ov.b 2\"";
    int32 Frames = 0;
    EXPECT_TRUE(FParse::Value(Line, "frames=", Frames));
    EXPECT_EQ(Frames, 120);
    FString Value;
    EXPECT_TRUE(FParse::Value(Line, "SAVEDIR=", Value));
    EXPECT_EQ(Value, "/tmp/x");
    EXPECT_TRUE(FParse::Value(Line, "ExecCmds=", Value));
    EXPECT_EQ(Value, "ov.a 1; ov.b 2");
    // The key must match from the start of the switch's name, so the tail of -frames= is not
    // found.
    EXPECT_FALSE(FParse::Value(Line, "rames=", Value));
}

TEST(CommandLineValue, ANumberIsReadOnlyWhenItFitsItsTypeAndTheCheckedReadSaysWhyNot)
{
    struct FCase
    {
        const char* Line;
        FParse::ENumberSwitch Result;
        int32 Read;          // with Read
        const char* Reason;  // with Refused
    };
    // 7 is the preset and marks the rows where nothing may be written. 4294967297 is 2^32 + 1 and
    // would come out as 1 if it were cut to 32 bits.
    const FCase Cases[] = {
        {"-frames=2147483647", FParse::ENumberSwitch::Read, 2147483647, ""},
        {"-frames=-2147483648", FParse::ENumberSwitch::Read, -2147483647 - 1, ""},
        {"-frames=0x10", FParse::ENumberSwitch::Read, 16, ""},
        {"-other=1", FParse::ENumberSwitch::Missing, 7, ""},
        {"-frames=4294967297", FParse::ENumberSwitch::Refused, 7, "\"4294967297\" does not fit a 32-bit integer (-2147483648 to 2147483647)"},
        {"-frames=2147483648", FParse::ENumberSwitch::Refused, 7, "\"2147483648\" does not fit a 32-bit integer"},
        {"-frames=-99999999999999999999999", FParse::ENumberSwitch::Refused, 7, "does not fit a 32-bit integer"},
        {"-frames=1e10", FParse::ENumberSwitch::Refused, 7, "\"1e10\" does not fit a 32-bit integer"},
        {"-frames=nan", FParse::ENumberSwitch::Refused, 7, "\"nan\" is not a whole number"},
        {"-frames=2.5", FParse::ENumberSwitch::Refused, 7, "\"2.5\" is not a whole number"},
        {"-frames=abc", FParse::ENumberSwitch::Refused, 7, "\"abc\" is not a whole number"},
        {"-frames=", FParse::ENumberSwitch::Refused, 7, "\"\" is not a whole number"},
    };
    for (const FCase& Case : Cases)
    {
        int32 Value = 7;
        FString Reason;
        EXPECT_EQ(FParse::WholeNumber(Case.Line, "frames=", Value, Reason), Case.Result) << Case.Line;
        EXPECT_EQ(Value, Case.Read) << Case.Line;
        EXPECT_NE(Reason.find(Case.Reason), FString::npos) << Case.Line << ": " << Reason;
        // The plain read must agree with the checked one: it succeeds only for Read and otherwise
        // keeps its preset.
        int32 Plain = 7;
        EXPECT_EQ(FParse::Value(Case.Line, "frames=", Plain), Case.Result == FParse::ENumberSwitch::Read) << Case.Line;
        EXPECT_EQ(Plain, Case.Read) << Case.Line;
    }
    // 1e39 is a finite double but lies above the largest float, about 3.4e38; 1e38 further down
    // still fits.
    for (const char* Line : {"-scale=nan", "-scale=inf", "-scale=1e39", "-scale=-1e300", "-scale=abc"})
    {
        float Scale = 2.0f;
        EXPECT_FALSE(FParse::Value(Line, "scale=", Scale)) << Line;
        EXPECT_EQ(Scale, 2.0f) << Line;
    }
    float Scale = 0.0f;
    EXPECT_TRUE(FParse::Value("-scale=1e38", "scale=", Scale));
    EXPECT_EQ(Scale, 1e38f);
}

TEST(CommandLine, ArgumentsWithSpacesAreQuoted)
{
    const char* Argv[] = {"prog", "-ExecCmds=a 1;b 2", "Map"};
    // The program name is dropped, and the quotes go round the value after the equals sign, not
    // round the whole argument.
    const FString Line = FCommandLine::FromArguments(3, Argv);
    EXPECT_EQ(Line, "-ExecCmds=\"a 1;b 2\" Map");
    FString Value;
    EXPECT_TRUE(FParse::Value(Line, "execcmds=", Value));
    EXPECT_EQ(Value, "a 1;b 2");
}
