/*
 * Turns console words into typed values, typed values back into words, and logs what came of a
 * command. The templates in the header pick a reader by the parameter's type and pass its reason
 * on to the refusal line, so each reason is worded to follow the quoted word. A reader that fails
 * leaves its out value untouched.
 */
#include "Object/ExecFunction.h"
#include "Core/Log.h"

#include <cmath>
#include <limits>

bool QSExec::ParseWord(std::string_view Word, bool& Out, FString& OutReason)
{
    // Of the numbers only 0 and 1 count: "2" is refused rather than read as true.
    if (Word == "1" || QS::EqualsIgnoreCase(Word, "true"))
    {
        Out = true;
        return true;
    }
    if (Word == "0" || QS::EqualsIgnoreCase(Word, "false"))
    {
        Out = false;
        return true;
    }
    OutReason = "is not a bool (0, 1, true or false)";
    return false;
}

bool QSExec::ParseWord(std::string_view Word, int32& Out, FString& OutReason)
{
    const std::optional<int64> Number = QS::ParseInt(Word);
    // The word is read in 64 bits and checked before it is narrowed: 2147483648 is refused here,
    // where a bare cast would wrap it to a negative number.
    if (!Number || *Number < std::numeric_limits<int32>::min() || *Number > std::numeric_limits<int32>::max())
    {
        OutReason = "is not a whole number of 32 bits";
        return false;
    }
    Out = int32(*Number);
    return true;
}

bool QSExec::ParseWord(std::string_view Word, float& Out, FString& OutReason)
{
    const std::optional<double> Number = QS::ParseDouble(Word);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well. 1e39 fits a double but not a float, and stops here too.
    if (!Number || !(std::fabs(*Number) <= double(std::numeric_limits<float>::max())))
    {
        OutReason = "is not a finite float";
        return false;
    }
    Out = float(*Number);
    return true;
}

bool QSExec::ParseWord(std::string_view Word, FString& Out, FString&)
{
    Out = FString(Word);
    return true;
}

bool QSExec::ParseEnumWord(std::string_view Word, const UEnum& Enum, int64& Out, FString& OutReason)
{
    // A word that reads as a number is judged as a number only; one that matches no enumerator
    // goes to the refusal below without a lookup by name.
    if (const std::optional<int64> Number = QS::ParseInt(Word))
    {
        if (Enum.IsValidEnumValue(*Number))
        {
            Out = *Number;
            return true;
        }
    }
    // By name without the type's prefix only: "Regular", not "EOstraSettingChangeMode::Regular".
    else if (Word.find(':') == std::string_view::npos)
    {
        const int64 Value = Enum.GetValueByName(Word);
        if (Value != INDEX_NONE)
        {
            Out = Value;
            return true;
        }
    }
    OutReason = "is not a value of " + Enum.GetFName().ToString();
    return false;
}

FString QSExec::FormatValue(bool Value) { return Value ? "true" : "false"; }
FString QSExec::FormatValue(int32 Value) { return std::to_string(Value); }
FString QSExec::FormatValue(float Value) { return QS::SanitizeFloat(Value); }
FString QSExec::FormatValue(const FString& Value) { return Value; }

FString QSExec::FormatEnumValue(const UEnum& Enum, int64 Value)
{
    // A value without an enumerator has an empty name and is printed as its number.
    const FString Name = Enum.GetNameStringByValue(Value);
    return Name.empty() ? std::to_string(Value) : Name;
}

void QSExec::Refuse(std::string_view Command, size_t Position, std::string_view Word, std::string_view Reason)
{
    // The views need not end in a zero byte, so each is printed with its length. Position counts
    // from one, as the caller has already added it.
    QS_LOG(LogConsole, Warning, "%.*s: argument %zu \"%.*s\" %.*s; nothing was done", int(Command.size()), Command.data(), Position, int(Word.size()),
           Word.data(), int(Reason.size()), Reason.data());
}

void QSExec::RefuseCount(std::string_view Command, size_t Expected, size_t Given)
{
    // Reads "takes 1 argument, 3 given" or "takes 0 arguments, 1 given".
    QS_LOG(LogConsole, Warning, "%.*s: takes %zu argument%s, %zu given; nothing was done", int(Command.size()), Command.data(), Expected,
           Expected == 1 ? "" : "s", Given);
}

void QSExec::ReportNoTarget(std::string_view Command)
{
    QS_LOG(LogConsole, Warning, "%.*s: there is nothing to run it on; nothing was done", int(Command.size()), Command.data());
}

void QSExec::ReportResult(std::string_view Command, const std::vector<FString>& Words, const std::vector<FString>& Answers)
{
    FString Line(Command);
    // Words are joined with single spaces and not quoted again, so an argument that holds a space
    // looks like two in the line.
    for (const FString& Word : Words)
    {
        Line += " " + Word;
    }
    QS_LOG(LogConsole, Display, "%s: %s", Line.c_str(), QS::Join(Answers, ", ").c_str());
}
