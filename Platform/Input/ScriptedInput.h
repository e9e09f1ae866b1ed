#pragma once
// Scripted input: input-action values and keys by frame or by time, read from a text file. Action values are fed to
// a local player as injected input, so that they go through the player input's real processing (the action's
// modifiers and triggers, the controller's input stack with its priorities and blocking components); keys go through
// the UI application's whole input path (UI/SlateApplication.h: pre-processors, the UI, the game), as a device's would.
//
// Format (one command per line; blank lines and everything after '#' are ignored):
//
//   <when> <action> <value>
//   <when> <key> press|release
//   <when> MouseWheelAxis <turn>
//   <when> <gamepad axis> <value>
//
//   when    a frame number counted from the first frame the script runs ("120"), or seconds with an "s"
//           ("2.5s"), taken to the nearest frame at the fixed frame time
//   action  the asset path of an input action ("/Game/Input/IA_Move")
//   value   "true" or "false", or one to three numbers that fit a float (separated by blanks or commas), at
//           most as many as the action has axes; missing axes are 0
//
//   key     a key's name ("Escape", "W", "LeftMouseButton", "Gamepad_FaceButton_Bottom"), any case; a key is pressed
//           at its frame and held until a later release line (a press of a key held already, or a release of one
//           not held, is refused); mouse buttons are pressed where the pointer is
//   turn    the wheel's turn in notches, a finite number that fits a float (positive away from the user)
//   gamepad axis  a stick's or trigger's axis ("Gamepad_LeftX", "Gamepad_RightTriggerAxis"), any case
//   value   the axis's deflection, -1 to 1; sent through the UI application every frame from its frame on until a
//           later line for the axis changes it (a line of 0 sends 0 once and ends it), as a held stick is
//
// From its frame on, the action receives the value every frame until a later line for the same action changes
// it; 0 (or "false") releases it. Lines may not go back in time; lines of one frame run in their order. A line that
// breaks any of these rules is refused with an error naming the file, the line and the reason, and the whole script
// with it. Without a UI application (none is made without the UI), key lines do nothing, with one warning.
#include "Framework/Ticker.h"
#include "Input/InputActionValue.h"
#include "Input/InputEvents.h"
#include "Object/WeakObjectPtr.h"

class UInputAction;
class ULocalPlayer;

// What a line does: set an action's value, press or release a key, turn the wheel.
enum class EScriptedInputKind : uint8
{
    Action,
    KeyPress,
    KeyRelease,
    Wheel,
    Analog,
};

struct FScriptedInputCommand
{
    int64 Frame = 0;
    int32 Line = 0;
    TWeakObjectPtr<const UInputAction> Action;
    FInputActionValue Value;
    EScriptedInputKind Kind = EScriptedInputKind::Action;
    FKey Key;
    float WheelTurn = 0.0f;
    float AnalogValue = 0.0f;
};

class FScriptedInput
{
public:
    // Files larger than this are refused.
    static constexpr size_t MaxFileBytes = 4 * 1024 * 1024;
    // The last frame a command may name (about 414 days at 60 frames per second).
    static constexpr int64 MaxFrame = int64(1) << 31;

    FScriptedInput() = default;
    ~FScriptedInput();
    QS_NONCOPYABLE(FScriptedInput)

    // Parses the text; the actions are loaded through the content layer. False with "Source:Line: reason".
    bool Parse(std::string_view Text, float FixedDeltaSeconds, FString& OutError, std::string_view SourceName = "input");
    bool LoadFile(std::string_view Path, float FixedDeltaSeconds, FString& OutError);

    // Injects the values that hold at this frame into the player's enhanced input and sends the frame's keys through
    // the UI application (before the frame's world tick).
    void InjectFrame(int64 Frame, ULocalPlayer& Player);
    // Runs the script on the core ticker, one frame per tick, from the next frame on, until Stop.
    void Start(ULocalPlayer& Player);
    void Stop();

    const std::vector<FScriptedInputCommand>& GetCommands() const { return Commands; }
    // The frame of the last command, or -1 for an empty script.
    int64 GetLastFrame() const { return Commands.empty() ? -1 : Commands.back().Frame; }
    // Whether any line is a key or wheel line.
    bool HasKeyLines() const;

private:
    struct FHeld
    {
        TWeakObjectPtr<const UInputAction> Action;
        FInputActionValue Value;
    };

    // Sends a key, wheel or axis command through the UI application.
    void SendKey(const FScriptedInputCommand& Command, ULocalPlayer& Player);

    std::vector<FScriptedInputCommand> Commands;
    std::vector<FHeld> Held;
    // The gamepad axes held off their rest, in the order their lines came.
    std::vector<FScriptedInputCommand> HeldAxes;
    // The modifier keys the script holds down.
    FModifierKeysState Modifiers;
    bool bWarnedWithoutApplication = false;
    size_t NextCommand = 0;
    int64 NextFrame = 0;
    TWeakObjectPtr<ULocalPlayer> Player;
    FTSTicker::FDelegateHandle TickerHandle;
};
