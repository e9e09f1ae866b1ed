#include "Input/ScriptedInput.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Framework/LocalPlayer.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputLog.h"
#include "Object/SoftObjectPtr.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
constexpr size_t MaxLineBytes = 4096;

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
    return 1;
}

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
        if (Words.empty() && (Comma != std::string_view::npos || Start > 0))
        {
            return std::nullopt; // a comma without a number on one side
        }
        Values.insert(Values.end(), Words.begin(), Words.end());
        if (Comma == std::string_view::npos)
        {
            return Values;
        }
        Start = Comma + 1;
    }
}

std::optional<double> ParseFinite(std::string_view Text)
{
    const std::optional<double> Value = QS::ParseDouble(Text);
    return Value && std::isfinite(*Value) ? Value : std::nullopt;
}
} // namespace

FScriptedInput::~FScriptedInput() { Stop(); }

bool FScriptedInput::Parse(std::string_view Text, float FixedDeltaSeconds, FString& OutError, std::string_view SourceName)
{
    Commands.clear();
    Held.clear();
    NextCommand = 0;
    NextFrame = 0;
    std::vector<FScriptedInputCommand> Parsed;
    int32 LineNumber = 0;
    int32 PreviousLine = 0;
    size_t Pos = 0;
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
        Pos = End + 1;
        if (Line.size() > MaxLineBytes)
        {
            return Fail(QS::Printf("line longer than %zu bytes", MaxLineBytes));
        }
        if (Line.find('\0') != std::string_view::npos)
        {
            return Fail("line holds a NUL byte");
        }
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
        if (Words.size() < 3)
        {
            return Fail("expected <frame or seconds> <input action> <value>, got \"" + FString(Line) + "\"");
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
            if (!(FixedDeltaSeconds > 0.0f))
            {
                return Fail("times in seconds need a positive frame time");
            }
            const double Frame = std::round(*Seconds / double(FixedDeltaSeconds));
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
        if (!Parsed.empty() && Command.Frame < Parsed.back().Frame)
        {
            return Fail(QS::Printf("frame %lld comes before frame %lld of line %d", (long long)Command.Frame, (long long)Parsed.back().Frame,
                                   PreviousLine));
        }

        const std::string_view ActionPath = Words[1];
        if (!QS::StartsWith(ActionPath, "/Game/") || ActionPath.find("..") != std::string_view::npos ||
            ActionPath.find('\\') != std::string_view::npos)
        {
            return Fail("\"" + FString(ActionPath) + "\" is not an asset path under /Game/");
        }
        const auto* Action = Cast<UInputAction>(FSoftObjectPath(ActionPath).TryLoad());
        if (!Action)
        {
            return Fail("no input action at " + FString(ActionPath));
        }
        Command.Action = Action;

        const size_t ValueStart = size_t(Words[2].data() - Line.data());
        const std::string_view ValueText = Line.substr(ValueStart);
        const int32 Axes = AxisCount(Action->ValueType);
        if (QS::EqualsIgnoreCase(ValueText, "true") || QS::EqualsIgnoreCase(ValueText, "false"))
        {
            const bool bOn = QS::EqualsIgnoreCase(ValueText, "true");
            Command.Value = FInputActionValue(Action->ValueType, FVector(bOn ? 1.0 : 0.0, 0, 0));
        }
        else
        {
            const auto Values = SplitValues(ValueText);
            if (!Values || Values->empty())
            {
                return Fail("\"" + FString(ValueText) + "\" is not a value (true, false, or numbers separated by blanks or commas)");
            }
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
            Command.Value = FInputActionValue(Action->ValueType, FVector(Axis[0], Axis[1], Axis[2]));
        }
        Parsed.push_back(Command);
        PreviousLine = LineNumber;
    }
    Commands = std::move(Parsed);
    return true;
}

bool FScriptedInput::LoadFile(std::string_view Path, float FixedDeltaSeconds, FString& OutError)
{
    const FString File(Path);
    std::error_code Error;
    if (!std::filesystem::is_regular_file(File, Error))
    {
        OutError = File + ": not a readable file";
        return false;
    }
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

void FScriptedInput::InjectFrame(int64 Frame, ULocalPlayer& InPlayer)
{
    for (; NextCommand < Commands.size() && Commands[NextCommand].Frame <= Frame; ++NextCommand)
    {
        const FScriptedInputCommand& Command = Commands[NextCommand];
        std::erase_if(Held, [&](const FHeld& H) { return H.Action == Command.Action; });
        if (Command.Value.IsNonZero())
        {
            Held.push_back({Command.Action, Command.Value});
        }
    }
    auto* Input = InPlayer.GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
    if (!Input)
    {
        return;
    }
    for (const FHeld& H : Held)
    {
        if (const UInputAction* Action = H.Action.Get())
        {
            Input->InjectInputForAction(Action, H.Value);
        }
    }
}

void FScriptedInput::Start(ULocalPlayer& InPlayer)
{
    Stop();
    Player = &InPlayer;
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([this](float) {
        ULocalPlayer* P = Player.Get();
        if (!P)
        {
            TickerHandle.Reset();
            return false;
        }
        InjectFrame(NextFrame++, *P);
        return true;
    }));
}

void FScriptedInput::Stop()
{
    if (TickerHandle.IsValid())
    {
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle.Reset();
    }
}
