/*
 * Tests scripted input in two stages: parsing text into commands, and playing them on a running
 * game. Parsing turns each line's time into a frame number and checks the line, stopping with a
 * message that names the line and the reason. Playing starts a script on a local player and lets
 * the engine's ticks bring each line to its frame. The parse tests read the resulting commands
 * directly, while the last test loads a file and watches the action delegates.
 */
#include "InputTestFixture.h"
#include "Core/Paths.h"
#include "Core/Log.h"
#include "Input/ScriptedInput.h"

#include <gmock/gmock.h>

namespace
{
// Converts seconds into frames when parsing: "0.5s" becomes frame 30.
constexpr float FrameTime = 1.0f / 60.0f;
}

TEST_F(FInputTest, ScriptedInputParsesFramesTimesAndValuesOfEveryKind)
{
    FScriptedInput Script;
    FString Error;
    // Numbers may be separated by blanks, commas or both, a carriage return before the line end is
    // ignored, and true and false are read in any case. The last line gives a single number for a
    // two-axis action, which is allowed; only too many numbers are refused.
    ASSERT_TRUE(Script.Parse("# walk, then jump\n"
                             "\n"
                             "0 /Game/Input/IA_Move 0 1   # forward\n"
                             "0.5s /Game/Input/IA_Move 0.5,-1\n"
                             "30 /Game/Input/IA_Jump true\r\n"
                             "31 /Game/Input/IA_Jump FALSE\n"
                             "40 /Game/Input/IA_Zoom -2\n"
                             "40 /Game/Input/IA_Fly 1, 2,3\n"
                             "2s /Game/Input/IA_Move 0\n",
                             FrameTime, Error))
        << Error;
    const auto& Commands = Script.GetCommands();
    ASSERT_EQ(Commands.size(), 7u);
    EXPECT_EQ(Commands[0].Frame, 0);
    EXPECT_EQ(Commands[0].Line, 3);
    EXPECT_EQ(Commands[0].Value.Get<FVector2D>(), FVector2D(0, 1));
    // 0.5 s at 60 frames per second is frame 30, the same frame as the next line. Equal frames are
    // accepted; only going back is an error.
    EXPECT_EQ(Commands[1].Frame, 30);
    EXPECT_EQ(Commands[1].Value.Get<FVector2D>(), FVector2D(0.5, -1));
    EXPECT_TRUE(Commands[2].Value.Get<bool>());
    EXPECT_FALSE(Commands[3].Value.Get<bool>());
    EXPECT_FLOAT_EQ(Commands[4].Value.Get<float>(), -2.0f);
    EXPECT_EQ(Commands[5].Value.Get<FVector>(), FVector(1, 2, 3));
    EXPECT_EQ(Commands[6].Frame, 120);
    EXPECT_EQ(Script.GetLastFrame(), 120);
}

TEST_F(FInputTest, ScriptedKeyLinesPressAndReleaseKeysAndTurnTheWheel)
{
    FScriptedInput Script;
    FString Error;
    ASSERT_TRUE(Script.Parse("0 /Game/Input/IA_Move 0 1\n"
                             "0 w PRESS   # any case\n"
                             "1s W release\n"
                             "60 MouseWheelAxis -1.5\n"
                             "61 Gamepad_FaceButton_Bottom press\n"
                             "62 gamepad_lefttriggeraxis -0.25\n",
                             FrameTime, Error))
        << Error;
    const auto& Commands = Script.GetCommands();
    ASSERT_EQ(Commands.size(), 6u);
    EXPECT_EQ(Commands[5].Kind, EScriptedInputKind::Analog);
    EXPECT_EQ(Commands[5].Key, EKeys::Gamepad_LeftTriggerAxis);
    EXPECT_FLOAT_EQ(Commands[5].AnalogValue, -0.25f);
    EXPECT_EQ(Commands[0].Kind, EScriptedInputKind::Action);
    EXPECT_EQ(Commands[1].Kind, EScriptedInputKind::KeyPress);
    // The script wrote "w"; the command holds the key under its proper name.
    EXPECT_EQ(Commands[1].Key.ToString(), "W");
    EXPECT_EQ(Commands[2].Kind, EScriptedInputKind::KeyRelease);
    EXPECT_EQ(Commands[2].Frame, 60);
    EXPECT_EQ(Commands[3].Kind, EScriptedInputKind::Wheel);
    EXPECT_FLOAT_EQ(Commands[3].WheelTurn, -1.5f);
    EXPECT_EQ(Commands[4].Key, EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_TRUE(Script.HasKeyLines());
    // Parsing again replaces the earlier commands, so the key lines of the first script no longer
    // count.
    ASSERT_TRUE(Script.Parse("0 /Game/Input/IA_Move 0 1\n", FrameTime, Error));
    EXPECT_FALSE(Script.HasKeyLines());

    // Without the UI application here, key lines do nothing, with one warning.
    ASSERT_TRUE(Script.Parse("1 Escape press\n2 Escape release\n", FrameTime, Error));
    FLogCapture Log;
    Script.Start(*GameInstance()->GetFirstGamePlayer());
    // Four ticks cover frames 0 to 3, so both key lines come due, and the single warning below
    // stands for the two of them.
    Loop.TickFrames(4);
    Script.Stop();
    EXPECT_EQ(Log.Count("key lines need the UI application"), 1);
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::Escape));
}

TEST_F(FInputTest, ScriptedInputRefusesBadLinesWithTheLineAndTheReason)
{
    struct FCase
    {
        const char* Text;
        // Part of the expected message. Some rows spell it out with the script name and line,
        // others give only the words that matter to them.
        const char* Error;
    };
    // The number rows separate three limits. 1e999 overflows a double and is not finite; 1e39 and
    // -3.5e38 are finite doubles beyond a float's largest value, about 3.4e38; and 1e300s is a
    // valid time whose frame is too late. Keys are tracked by identity, so "escape" counts as the
    // Escape already held. Order is checked after conversion: 1s is frame 60, so frame 59 after it
    // is refused.
    const FCase Cases[] = {
        {"0 /Game/Input/IA_Move", "script:1: expected <frame or seconds> <input action> <value>"},
        {"\n-1 /Game/Input/IA_Move 1", "script:2: \"-1\" is not a frame number"},
        {"ten /Game/Input/IA_Move 1", "script:1: \"ten\" is not a frame number"},
        {"1.5 /Game/Input/IA_Move 1", "script:1: \"1.5\" is not a frame number"},
        {"infs /Game/Input/IA_Move 1", "script:1: \"infs\" is not a time in seconds"},
        {"-2s /Game/Input/IA_Move 1", "script:1: \"-2s\" is not a time in seconds"},
        {"99999999999 /Game/Input/IA_Move 1", "is not a frame number"},
        {"1e300s /Game/Input/IA_Move 1", "later than the last frame"},
        {"0 IA_Move 1", "script:1: \"IA_Move\" is not an asset path under /Game/"},
        {"0 /Game/../Secret 1", "is not an asset path under /Game/"},
        {"0 /Game/Input/IA_Missing 1", "script:1: no input action at /Game/Input/IA_Missing"},
        {"0 /Game/Input/NotAnAction 1", "no input action at /Game/Input/NotAnAction"},
        {"0 /Game/Input/IA_Move 1 2 3", "script:1: /Game/Input/IA_Move takes at most 2 number(s), got 3"},
        {"0 /Game/Input/IA_Jump 1 1", "takes at most 1 number(s)"},
        {"0 /Game/Input/IA_Move 1,", "\"1,\" is not a value"},
        {"0 /Game/Input/IA_Move ,1", "is not a value"},
        {"0 /Game/Input/IA_Move 1,,2", "is not a value"},
        {"0 /Game/Input/IA_Move up", "script:1: \"up\" is not a finite number"},
        {"0 /Game/Input/IA_Move nan", "\"nan\" is not a finite number"},
        {"0 /Game/Input/IA_Move 1e999", "is not a finite number"},
        {"0 /Game/Input/IA_Move 1e39", "script:1: \"1e39\" does not fit a float"},
        {"0 /Game/Input/IA_Move 0 -3.5e38", "\"-3.5e38\" does not fit a float"},
        {"10 /Game/Input/IA_Move 1\n5 /Game/Input/IA_Move 0", "script:2: frame 5 comes before frame 10 of line 1"},
        {"0 Escap press", "script:1: \"Escap\" is not an asset path under /Game/ nor a key"},
        {"0 Escape press\n3 escape press", "script:2: Escape is held already, pressed on line 1"},
        {"0 Escape release", "script:1: Escape is released but not held"},
        {"0 Escape down", "script:1: \"down\" is neither press nor release for the key Escape"},
        {"0 Escape press now", "script:1: expected <frame or seconds> <key> press|release"},
        {"0 MouseWheelAxis nan", "script:1: \"nan\" is not a finite number of notches for the wheel"},
        {"0 MouseWheelAxis inf", "is not a finite number of notches"},
        {"0 MouseWheelAxis 1e39", "\"1e39\" does not fit a float"},
        {"0 Gamepad_LeftX 1.5", "script:1: \"1.5\" is not a deflection from -1 to 1 for the axis Gamepad_LeftX"},
        {"0 Gamepad_LeftX nan", "is not a deflection from -1 to 1"},
        {"0 Gamepad_LeftX press", "is not a deflection from -1 to 1"},
        {"0 MouseX 0.5", "script:1: MouseX is an axis: only MouseWheelAxis and the gamepad's axes take a value"},
        {"9 W press\n8 W release", "script:2: frame 8 comes before frame 9 of line 1"},
        {"1s /Game/Input/IA_Move 1\n59 /Game/Input/IA_Move 0", "script:2: frame 59 comes before frame 60 of line 1"},
    };
    for (const FCase& Case : Cases)
    {
        FScriptedInput Script;
        FString Error;
        EXPECT_FALSE(Script.Parse(Case.Text, FrameTime, Error, "script")) << Case.Text;
        EXPECT_THAT(Error, testing::HasSubstr(Case.Error)) << Case.Text;
        // A failed parse leaves no commands, not even those of good lines before the bad one, so
        // half a script can never be played.
        EXPECT_TRUE(Script.GetCommands().empty()) << Case.Text;
    }
    FScriptedInput Script;
    FString Error;
    EXPECT_FALSE(Script.Parse(FString(5000, 'x'), FrameTime, Error, "script"));
    EXPECT_THAT(Error, testing::HasSubstr("script:1: line longer than 4096 bytes"));
    // The explicit length of 24 takes in the 23 characters and the NUL after them. Without it the
    // string would end before the NUL and be a valid line.
    EXPECT_FALSE(Script.Parse(FString("0 /Game/Input/IA_Move 1\0", 24), FrameTime, Error, "script"));
    EXPECT_THAT(Error, testing::HasSubstr("NUL byte"));
    EXPECT_FALSE(Script.LoadFile(FPaths::Combine(FPaths::ProjectSavedDir(), "no-such-script.txt"), FrameTime, Error));
    EXPECT_THAT(Error, testing::HasSubstr("not a readable file"));
    // A directory exists but cannot be read as a script, and is reported in the same words as a
    // missing file.
    EXPECT_FALSE(Script.LoadFile(FPaths::ProjectSavedDir(), FrameTime, Error));
    EXPECT_THAT(Error, testing::HasSubstr("not a readable file"));
}

TEST_F(FInputTest, ARunningScriptHoldsEachValueUntilItsNextLineAndReleasesOnZero)
{
    auto* Move = Load<UInputAction>("/Game/Input/IA_Move");
    auto* Jump = Load<UInputAction>("/Game/Input/IA_Jump");
    const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), "walk.txt");
    ASSERT_TRUE(FFileHelper::SaveStringToFile("2 /Game/Input/IA_Move 0 1\n4 /Game/Input/IA_Jump true\n5 /Game/Input/IA_Move 1 0\n"
                                              "0.1s /Game/Input/IA_Move 0 0\n",
                                              Path));
    FScriptedInput Script;
    FString Error;
    // Uses the loop's own step, so that times in seconds land on the frames the loop really runs:
    // 0.1 s becomes frame 6.
    ASSERT_TRUE(Script.LoadFile(Path, Loop.FixedDeltaSeconds, Error)) << Error;

    std::vector<FString> Frames;
    UEnhancedInputComponent* Component = PushComponent(0, false);
    FString Current;
    // The delegates write into Current, and the loop below moves it into Frames after each tick,
    // so the index in Frames is the script's frame number.
    Component->BindAction(Move, ETriggerEvent::Triggered, TDelegate<void(const FInputActionInstance&)>::CreateLambda([&](const FInputActionInstance& I) {
                              const FVector2D V = I.GetValue().Get<FVector2D>();
                              Current += "move(" + std::to_string(int(V.X)) + "," + std::to_string(int(V.Y)) + ")";
                          }));
    Component->BindAction(Move, ETriggerEvent::Completed,
                          TDelegate<void(const FInputActionInstance&)>::CreateLambda([&](const FInputActionInstance&) { Current += "stop"; }));
    Component->BindAction(Jump, ETriggerEvent::Triggered,
                          TDelegate<void(const FInputActionInstance&)>::CreateLambda([&](const FInputActionInstance&) { Current += "jump"; }));

    // The first tick after Start is frame 0, which is why a line for frame 2 shows up in the third
    // entry.
    Script.Start(*GameInstance()->GetFirstGamePlayer());
    for (int32 I = 0; I < 8; ++I)
    {
        Frame();
        Frames.push_back(Current);
        Current.clear();
    }
    Script.Stop();
    // Move holds (0,1) from frame 2 through 4 without further lines, turns to (1,0) on frame 5,
    // and completes on frame 6 because its value is zero. Jump is set on frame 4 and never
    // released, yet it fires only there, since its pressed trigger fires once.
    EXPECT_EQ(Frames, (std::vector<FString>{"", "", "move(0,1)", "move(0,1)", "move(0,1)jump", "move(1,0)", "stop", ""}));
}
