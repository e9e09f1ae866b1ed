#include "Core/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineSwitch, MatchesOnlyWholeSwitchesAfterADashOrSlash)
{
    struct FCase
    {
        const char* Line;
        bool bFound;
    };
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
    EXPECT_FALSE(FParse::Value(Line, "rames=", Value));
}

TEST(CommandLine, ArgumentsWithSpacesAreQuoted)
{
    const char* Argv[] = {"prog", "-ExecCmds=a 1;b 2", "Map"};
    const FString Line = FCommandLine::FromArguments(3, Argv);
    EXPECT_EQ(Line, "-ExecCmds=\"a 1;b 2\" Map");
    FString Value;
    EXPECT_TRUE(FParse::Value(Line, "execcmds=", Value));
    EXPECT_EQ(Value, "a 1;b 2");
}
