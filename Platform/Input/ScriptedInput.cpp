/*
 * Turns a text script of timed input into a list of commands in frame order and plays it back one
 * frame at a time. Parse checks the lines in turn and fills the list only when all of them pass;
 * LoadFile checks the file and hands its text on. InjectFrame walks the list with NextCommand and
 * keeps nonzero action values and axis deflections in Held and HeldAxes, to repeat them each
 * frame. Keys, wheel turns and axes go out through SendKey, action values through the player's
 * enhanced input subsystem. Start calls InjectFrame from the core ticker, with NextFrame as its
 * clock.
 */
#include "Input/ScriptedInput.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Framework/LocalPlayer.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputLog.h"
#include "Input/SlateApplicationBase.h"
#include "Object/SoftObjectPtr.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
// Counted on the raw line, before its comment and line ending are cut off. It also bounds the text
// that error messages quote.
constexpr size_t MaxLineBytes = 4096;

// Sets how many numbers a line may give for an action. Parse relies on the result never exceeding
// 3, the size of its axis array.
int32 AxisCount(EInputActionValueType Type)
{
    switch (Type)
    {
    case EInputActionValueType::Boolean:
    case EInputActionValueType::Axis1D:
        return 1;
    case EInputActionValueType::Axis2D:
        return 2;
    case EInputActionValueType::Axis3D:
        return 3;
    }
    // A value outside the enumerators counts as one axis.
    return 1;
}

// The words are views into Text, not copies, so they hold only while its characters live. Parse
// also uses their addresses to find where a word stands in its line.
std::vector<std::string_view> SplitBlanks(std::string_view Text)
{
    std::vector<std::string_view> Words;
    size_t Pos = 0;
    while (Pos < Text.size())
    {
        while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t'))
            ++Pos;
        const size_t Start = Pos;
        while (Pos < Text.size() && Text[Pos] != ' ' && Text[Pos] != '\t')
            ++Pos;
        // Trailing blanks leave Pos equal to Start at the end of the text; without this test they
        // would add an empty word.
        if (Pos > Start)
            Words.push_back(Text.substr(Start, Pos - Start));
    }
    return Words;
}

// "1 0", "1,0", "1, 0": numbers separated by blanks or one comma. Empty when the text is malformed.
std::optional<std::vector<std::string_view>> SplitValues(std::string_view Text)
{
    std::vector<std::string_view> Values;
    size_t Start = 0;
    while (true)
    {
        const size_t Comma = Text.find(',', Start);
        const std::string_view Piece = Text.substr(Start, Comma == std::string_view::npos ? std::string_view::npos : Comma - Start);
        const std::vector<std::string_view> Words = SplitBlanks(Piece);
        // "1,,2" fails on its empty middle piece and "1," on its empty last one, where Start is 2.
        // Text of blanks alone has no comma and Start 0, so it passes as an empty list, which the
        // caller must refuse itself.
        if (Words.empty() && (Comma != std::string_view::npos || Start > 0))
        {
            return std::nullopt; // a comma without a number on one side
        }
        // A piece may hold several numbers: "1 2, 3" gives two from the first piece and one from
        // the second.
        Values.insert(Values.end(), Words.begin(), Words.end());
        if (Comma == std::string_view::npos)
        {
            return Values;
        }
        Start = Comma + 1;
    }
}

// Keeps infinities and NaN out of the commands. The range checks in Parse depend on it, since a
// comparison such as abs(x) > 1 is false for NaN.
std::optional<double> ParseFinite(std::string_view Text)
{
    const std::optional<double> Value = QS::ParseDouble(Text);
    return Value && std::isfinite(*Value) ? Value : std::nullopt;
}
} // namespace

// The ticker's lambda holds a plain pointer to this object, so it has to be removed before the
// object goes.
FScriptedInput::~FScriptedInput() { Stop(); }

bool FScriptedInput::Parse(std::string_view Text, float FixedDeltaSeconds, FString& OutError, std::string_view SourceName)
{
    // The old script is dropped before the new text is looked at, so a failed parse leaves no
    // commands. Setting NextFrame to 0 makes a ticker that is already running begin the new script
    // at its first frame.
    Commands.clear();
    Held.clear();
    Modifiers = FModifierKeysState();
    NextCommand = 0;
    NextFrame = 0;
    std::vector<FScriptedInputCommand> Parsed;
    // The keys the script holds at each line, with the line that pressed them.
    std::vector<std::pair<FKey, int32>> HeldKeys;
    int32 LineNumber = 0;
    int32 PreviousLine = 0;
    size_t Pos = 0;
    // Reads LineNumber at the moment of the call, so the message names the line being parsed. It
    // returns false so that each check can report and leave in one statement. The source name is
    // printed with its length because a string view need not end in a NUL.
    auto Fail = [&](const FString& Reason) {
        OutError = QS::Printf("%.*s:%d: %s", int(SourceName.size()), SourceName.data(), LineNumber, Reason.c_str());
        return false;
    };
    while (Pos < Text.size())
    {
        ++LineNumber;
        size_t End = Text.find('\n', Pos);
        if (End == std::string_view::npos)
            End = Text.size();
        std::string_view Line = Text.substr(Pos, End - Pos);
        // Steps over the line break. For a last line without one, Pos ends up one past the size,
        // which still ends the loop.
        Pos = End + 1;
        if (Line.size() > MaxLineBytes)
        {
            return Fail(QS::Printf("line longer than %zu bytes", MaxLineBytes));
        }
        if (Line.find('\0') != std::string_view::npos)
        {
            return Fail("line holds a NUL byte");
        }
        // The comment goes first, then the carriage return of a CRLF ending; when there is a
        // comment, the carriage return is cut off with it.
        if (const size_t Hash = Line.find('#'); Hash != std::string_view::npos)
            Line = Line.substr(0, Hash);
        if (!Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        Line = QS::TrimView(Line);
        if (Line.empty())
        {
            continue;
        }
        const std::vector<std::string_view> Words = SplitBlanks(Line);
        // All forms need at least three words. Only an action's value may spread over more, as in
        // "1 0"; key and axis lines are held to exactly three below.
        if (Words.size() < 3)
        {
            return Fail("expected <frame or seconds> <input action> <value>, or <frame or seconds> <key> press|release, got \"" + FString(Line) + "\"");
        }
        FScriptedInputCommand Command;
        Command.Line = LineNumber;

        const std::string_view When = Words[0];
        if (When.back() == 's' || When.back() == 'S')
        {
            const std::optional<double> Seconds = ParseFinite(When.substr(0, When.size() - 1));
            if (!Seconds || *Seconds < 0.0)
            {
                return Fail("\"" + FString(When) + "\" is not a time in seconds (like 2.5s)");
            }
            // Written as a negated comparison so that a NaN frame time is refused too. Scripts
            // that use only frame numbers never get here and parse with any frame time.
            if (!(FixedDeltaSeconds > 0.0f))
            {
                return Fail("times in seconds need a positive frame time");
            }
            // Rounding absorbs the error of a float frame time: 2.5s at 1/60 comes to about
            // 149.99999, which becomes frame 150, where cutting off the fraction would give 149.
            const double Frame = std::round(*Seconds / double(FixedDeltaSeconds));
            // Compared while still a double, because converting a value beyond the range of int64
            // would be undefined.
            if (Frame > double(MaxFrame))
            {
                return Fail("\"" + FString(When) + "\" is later than the last frame a script may name");
            }
            Command.Frame = int64(Frame);
        }
        else
        {
            const std::optional<int64> Frame = QS::ParseInt(When);
            if (!Frame || *Frame < 0 || *Frame > MaxFrame)
            {
                return Fail("\"" + FString(When) + "\" is not a frame number (0 to " + std::to_string(MaxFrame) + ") or a time (like 2.5s)");
            }
            Command.Frame = *Frame;
        }
        // Equal frames pass and keep their order in the file. InjectFrame stops at the first
        // command that is still ahead, so it needs the list sorted this way.
        if (!Parsed.empty() && Command.Frame < Parsed.back().Frame)
        {
            return Fail(QS::Printf("frame %lld comes before frame %lld of line %d", (long long)Command.Frame, (long long)Parsed.back().Frame,
                                   PreviousLine));
        }

        const std::string_view ActionPath = Words[1];
        // A word starting with a slash is never looked up as a key. Any other word that names no
        // key falls through to the path check below, whose message then adds "nor a key".
        if (const FKey Key = QS::StartsWith(ActionPath, "/") ? FKey() : EKeys::FindKey(ActionPath); Key.IsValid())
        {
            Command.Key = Key;
            const auto HeldKey = std::find_if(HeldKeys.begin(), HeldKeys.end(), [&](const auto& Each) { return Each.first == Key; });
            if (Words.size() != 3)
            {
                return Fail("expected <frame or seconds> <key> press|release, or <frame or seconds> MouseWheelAxis <turn>, got \"" + FString(Line) + "\"");
            }
            if (Key == EKeys::MouseWheelAxis)
            {
                const std::optional<double> Turn = ParseFinite(Words[2]);
                if (!Turn)
                {
                    return Fail("\"" + FString(Words[2]) + "\" is not a finite number of notches for the wheel");
                }
                // Checked before the narrowing below, since a double outside the range of float
                // has no defined conversion.
                if (std::abs(*Turn) > double(std::numeric_limits<float>::max()))
                {
                    return Fail("\"" + FString(Words[2]) + "\" does not fit a float");
                }
                Command.Kind = EScriptedInputKind::Wheel;
                Command.WheelTurn = float(*Turn);
            }
            else if (Key.IsAnalog() && Key.IsGamepadKey() && Key.IsAxis1D())
            {
                const std::optional<double> Value = ParseFinite(Words[2]);
                if (!Value || std::abs(*Value) > 1.0)
                {
                    return Fail("\"" + FString(Words[2]) + "\" is not a deflection from -1 to 1 for the axis " + Key.ToString());
                }
                Command.Kind = EScriptedInputKind::Analog;
                Command.AnalogValue = float(*Value);
            }
            else if (Key.IsAnalog())
            {
                return Fail(Key.ToString() + " is an axis: only MouseWheelAxis and the gamepad's axes take a value");
            }
            else if (QS::EqualsIgnoreCase(Words[2], "press"))
            {
                // HeldKeys follows the presses and releases in script order, so pairing mistakes
                // are found here and not during playback. A key still held at the end of the
                // script is accepted.
                if (HeldKey != HeldKeys.end())
                {
                    return Fail(QS::Printf("%s is held already, pressed on line %d", Key.ToString().c_str(), HeldKey->second));
                }
                HeldKeys.emplace_back(Key, LineNumber);
                Command.Kind = EScriptedInputKind::KeyPress;
            }
            else if (QS::EqualsIgnoreCase(Words[2], "release"))
            {
                if (HeldKey == HeldKeys.end())
                {
                    return Fail(Key.ToString() + " is released but not held");
                }
                HeldKeys.erase(HeldKey);
                Command.Kind = EScriptedInputKind::KeyRelease;
            }
            else
            {
                return Fail("\"" + FString(Words[2]) + "\" is neither press nor release for the key " + Key.ToString());
            }
            Parsed.push_back(Command);
            PreviousLine = LineNumber;
            continue;
        }
        // Any ".." or backslash is refused, even inside a name, so a path cannot climb out of
        // /Game/ before it is loaded.
        if (!QS::StartsWith(ActionPath, "/Game/") || ActionPath.find("..") != std::string_view::npos ||
            ActionPath.find('\\') != std::string_view::npos)
        {
            return Fail("\"" + FString(ActionPath) + "\" is not an asset path under /Game/" + (QS::StartsWith(ActionPath, "/") ? "" : " nor a key"));
        }
        // The action has to load now, because its value type decides how many numbers the line may
        // give. The command keeps only a weak pointer to it.
        const auto* Action = Cast<UInputAction>(FSoftObjectPath(ActionPath).TryLoad());
        if (!Action)
        {
            return Fail("no input action at " + FString(ActionPath));
        }
        Command.Action = Action;

        // Takes the rest of the line from the third word on, so values separated by blanks stay
        // together. In "120 /Game/Input/IA_Move 1 0" the third word starts at offset 24 and the
        // value text is "1 0". This works because the words are views into Line itself.
        const size_t ValueStart = size_t(Words[2].data() - Line.data());
        const std::string_view ValueText = Line.substr(ValueStart);
        const int32 Axes = AxisCount(Action->ValueType);
        if (QS::EqualsIgnoreCase(ValueText, "true") || QS::EqualsIgnoreCase(ValueText, "false"))
        {
            const bool bOn = QS::EqualsIgnoreCase(ValueText, "true");
            // Only the first axis is set, whatever the action's type: "true" for a two-axis action
            // means 1, 0.
            Command.Value = FInputActionValue(Action->ValueType, FVector(bOn ? 1.0 : 0.0, 0, 0));
        }
        else
        {
            const auto Values = SplitValues(ValueText);
            if (!Values || Values->empty())
            {
                return Fail("\"" + FString(ValueText) + "\" is not a value (true, false, or numbers separated by blanks or commas)");
            }
            // Also guards the array below: Axes is at most 3, so the index cannot run past
            // Axis[2].
            if (int32(Values->size()) > Axes)
            {
                return Fail(QS::Printf("%s takes at most %d number(s), got %zu", FString(ActionPath).c_str(), Axes, Values->size()));
            }
            double Axis[3] = {};
            for (size_t I = 0; I < Values->size(); ++I)
            {
                const std::optional<double> Number = ParseFinite((*Values)[I]);
                if (!Number)
                {
                    return Fail("\"" + FString((*Values)[I]) + "\" is not a finite number");
                }
                // Action values are floats on their way to the player.
                if (std::abs(*Number) > double(std::numeric_limits<float>::max()))
                {
                    return Fail("\"" + FString((*Values)[I]) + "\" does not fit a float");
                }
                Axis[I] = *Number;
            }
            // Axes without a number keep the 0 they started with, so "1" for a two-axis action
            // gives 1, 0.
            Command.Value = FInputActionValue(Action->ValueType, FVector(Axis[0], Axis[1], Axis[2]));
        }
        Parsed.push_back(Command);
        PreviousLine = LineNumber;
    }
    // Reached only when no line failed, so a script is never played in part.
    Commands = std::move(Parsed);
    return true;
}

bool FScriptedInput::LoadFile(std::string_view Path, float FixedDeltaSeconds, FString& OutError)
{
    const FString File(Path);
    std::error_code Error;
    // The overloads taking an error code report failure without throwing. Directories and missing
    // paths both end here.
    if (!std::filesystem::is_regular_file(File, Error))
    {
        OutError = File + ": not a readable file";
        return false;
    }
    // The size is checked before loading, so an oversized file is never read into memory.
    const auto Size = std::filesystem::file_size(File, Error);
    if (Error || Size > MaxFileBytes)
    {
        OutError = File + (Error ? ": cannot be read" : QS::Printf(": larger than %zu bytes", MaxFileBytes));
        return false;
    }
    FString Text;
    if (!FFileHelper::LoadFileToString(Text, File))
    {
        OutError = File + ": cannot be read";
        return false;
    }
    return Parse(Text, FixedDeltaSeconds, OutError, File);
}

bool FScriptedInput::HasKeyLines() const
{
    // Anything but an action line counts, gamepad axes included, since all of those go through the
    // UI application.
    return std::any_of(Commands.begin(), Commands.end(), [](const FScriptedInputCommand& Command) { return Command.Kind != EScriptedInputKind::Action; });
}

// Builds the event that fits the command's kind and hands it to the UI application at once.
// InjectFrame calls it once for a key or wheel line, and every frame for an axis in HeldAxes.
void FScriptedInput::SendKey(const FScriptedInputCommand& Command, ULocalPlayer& InPlayer)
{
    if (!FSlateApplicationBase::IsInitialized())
    {
        if (!bWarnedWithoutApplication)
        {
            QS_LOG(LogEnhancedInput, Warning, "Scripted input: key lines need the UI application; line %d and the other key lines do nothing", Command.Line);
            // Never reset, so the warning comes once in the life of this object, even over several
            // scripts.
            bWarnedWithoutApplication = true;
        }
        return;
    }
    FSlateApplicationBase& Application = FSlateApplicationBase::Get();
    // A negative player index is sent as user 0; converted directly to unsigned it would become a
    // huge number.
    const uint32 User = uint32(std::max(InPlayer.GetIndexInGameInstance(), 0));
    const FVector2D Cursor = Application.GetCursorPos();
    if (Command.Kind == EScriptedInputKind::Wheel)
    {
        Application.ProcessMouseWheelOrGestureEvent(FPointerEvent(Cursor, Cursor, FKey(), Command.WheelTurn, Modifiers, User));
        return;
    }
    if (Command.Kind == EScriptedInputKind::Analog)
    {
        Application.ProcessAnalogInputEvent(FAnalogInputEvent(Command.Key, Modifiers, User, false, 0, 0, Command.AnalogValue,
                                                              FInputDeviceId::CreateFromInternalId(1)));
        return;
    }
    const bool bPress = Command.Kind == EScriptedInputKind::KeyPress;
    // Updated before the event is built, so the event carries the state after the change: a press
    // of Shift already shows Shift down, and its release shows it up.
    Modifiers.SetKeyDown(Command.Key, bPress);
    // The two scroll keys are left out here and go on as ordinary key events below.
    if (Command.Key.IsMouseButton() && Command.Key != EKeys::MouseScrollUp && Command.Key != EKeys::MouseScrollDown)
    {
        const FPointerEvent Event(Cursor, Cursor, Command.Key, 0.0f, Modifiers, User);
        bPress ? Application.ProcessMouseButtonDownEvent(Event) : Application.ProcessMouseButtonUpEvent(Event);
        return;
    }
    // Gamepads are devices from 1 on; the keyboard and mouse are device 0.
    const FKeyEvent Event(Command.Key, Modifiers, User, false, 0, 0, FInputDeviceId::CreateFromInternalId(Command.Key.IsGamepadKey() ? 1 : 0));
    bPress ? Application.ProcessKeyDownEvent(Event) : Application.ProcessKeyUpEvent(Event);
}

// Applies the commands that have come due, then sends what is held. Frames should be passed in
// rising order: a skipped frame's commands run late with the next call, while an earlier frame
// replays nothing. Keys and the wheel go out while the commands are read, then the held axes, then
// the action values.
void FScriptedInput::InjectFrame(int64 Frame, ULocalPlayer& InPlayer)
{
    for (; NextCommand < Commands.size() && Commands[NextCommand].Frame <= Frame; ++NextCommand)
    {
        const FScriptedInputCommand& Command = Commands[NextCommand];
        if (Command.Kind == EScriptedInputKind::Analog)
        {
            // Dropping the older entry first keeps at most one per axis. With 0.5 at frame 10 and
            // 0 at frame 20, the axis sends 0.5 on frames 10 to 19 and 0 once on frame 20.
            std::erase_if(HeldAxes, [&](const FScriptedInputCommand& Axis) { return Axis.Key == Command.Key; });
            // The held axes are sent below; a stick let go tells its rest once.
            Command.AnalogValue != 0.0f ? HeldAxes.push_back(Command) : SendKey(Command, InPlayer);
            continue;
        }
        if (Command.Kind != EScriptedInputKind::Action)
        {
            SendKey(Command, InPlayer);
            continue;
        }
        // The last line for an action wins within a frame, because values are injected only after
        // the loop: a 1 followed by a 0 at the same frame never reaches the player. A key pressed
        // and released in one frame does send both events.
        std::erase_if(Held, [&](const FHeld& H) { return H.Action == Command.Action; });
        if (Command.Value.IsNonZero())
        {
            Held.push_back({Command.Action, Command.Value});
        }
    }
    for (const FScriptedInputCommand& Axis : HeldAxes)
    {
        SendKey(Axis, InPlayer);
    }
    auto* Input = InPlayer.GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
    // Without the subsystem only the action values are left out; keys and axes have been sent by
    // now, and Held keeps its values for later frames.
    if (!Input)
    {
        return;
    }
    for (const FHeld& H : Held)
    {
        // The pointer is weak, so an action that has been unloaded since parsing is skipped.
        if (const UInputAction* Action = H.Action.Get())
        {
            Input->InjectInputForAction(Action, H.Value);
        }
    }
}

// Stops first, so two tickers never advance the same script. It does not rewind: after a Stop the
// script goes on at NextFrame, and only Parse sets that back to 0.
void FScriptedInput::Start(ULocalPlayer& InPlayer)
{
    Stop();
    Player = &InPlayer;
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([this](float) {
        ULocalPlayer* P = Player.Get();
        // Returning false takes the ticker off the list. The handle is cleared first, so that a
        // later Stop does not try to remove it again.
        if (!P)
        {
            TickerHandle.Reset();
            return false;
        }
        // One tick is one script frame, however long it took, so times in seconds hold only if the
        // game runs at the frame time given to Parse. Ticking goes on after the last command,
        // which keeps held values alive.
        InjectFrame(NextFrame++, *P);
        return true;
    }));
}

// May be called at any time, also when nothing runs. The place in the script and the held values
// stay as they are.
void FScriptedInput::Stop()
{
    if (TickerHandle.IsValid())
    {
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle.Reset();
    }
}
