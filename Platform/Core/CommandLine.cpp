/*
 * Keeps one command line string for the process and scans command line text for switches, values
 * and words. The scanners work on the text they are handed, not on the stored string, so a caller
 * passes the stored line itself. A double quote flips the quoted state in the scans and cannot be
 * escaped. The number readers first fetch the value as text and then check its range before
 * narrowing it.
 */
#include "Core/CommandLine.h"
#include "Core/StringUtils.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace
{
FString& Storage()
{
    // Allocated once and never deleted, so the line can still be read while other statics are
    // destroyed at exit.
    static FString* Line = new FString;
    return *Line;
}

bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }
} // namespace

void FCommandLine::Set(std::string_view CommandLine) { Storage() = FString(CommandLine); }
const FString& FCommandLine::Get() { return Storage(); }
void FCommandLine::Append(std::string_view Text) { Storage() += Text; }

FString FCommandLine::FromArguments(int Argc, const char* const* Argv)
{
    FString Line;
    // Starts at 1 because Argv[0] is by convention the program name.
    for (int I = 1; I < Argc; ++I)
    {
        std::string_view Arg = Argv[I];
        if (!Line.empty())
        {
            Line += ' ';
        }
        // An argument that already holds a quote is added unchanged, since a second pair around it
        // would end the quoting early.
        const bool bNeedsQuotes = Arg.find_first_of(" \t") != std::string_view::npos && Arg.find('"') == std::string_view::npos;
        if (bNeedsQuotes)
        {
            // -Key=Some Value becomes -Key="Some Value", as a shell user would have typed it.
            const size_t Eq = Arg.find('=');
            // The quotes go after the "=" because Value skips quoted text when it looks for a key;
            // a quote before the key would hide it.
            if (Eq != std::string_view::npos && !Arg.empty() && (Arg[0] == '-' || Arg[0] == '/'))
            {
                Line += Arg.substr(0, Eq + 1);
                Line += '"';
                Line += Arg.substr(Eq + 1);
                Line += '"';
            }
            else
            {
                Line += '"';
                Line += Arg;
                Line += '"';
            }
        }
        else
        {
            Line += Arg;
        }
    }
    return Line;
}

bool FParse::Param(std::string_view Stream, std::string_view Switch)
{
    if (Switch.empty())
    {
        return false;
    }
    bool bInQuotes = false;
    for (size_t I = 0; I < Stream.size(); ++I)
    {
        const char C = Stream[I];
        if (C == '"')
        {
            bInQuotes = !bInQuotes;
            continue;
        }
        if (bInQuotes || (C != '-' && C != '/'))
        {
            continue;
        }
        // The dash must open a word, so "a-log" does not hold the switch "log".
        if (I > 0 && !IsSpace(Stream[I - 1]))
        {
            continue;
        }
        const size_t Start = I + 1;
        if (Start + Switch.size() > Stream.size())
        {
            continue;
        }
        if (!QS::EqualsIgnoreCase(Stream.substr(Start, Switch.size()), Switch))
        {
            continue;
        }
        const size_t End = Start + Switch.size();
        // The name must also end the word: neither "-logfile" nor "-log=1" matches "log".
        if (End == Stream.size() || IsSpace(Stream[End]))
        {
            return true;
        }
    }
    return false;
}

bool FParse::Value(std::string_view Stream, std::string_view Match, FString& OutValue)
{
    if (Match.empty())
    {
        return false;
    }
    bool bInQuotes = false;
    for (size_t I = 0; I < Stream.size(); ++I)
    {
        if (Stream[I] == '"')
        {
            bInQuotes = !bInQuotes;
            continue;
        }
        if (bInQuotes)
        {
            continue;
        }
        // Accepts a key at the start of the text, after white space, or after a "-" or "/" that
        // itself opens a word. "Port=" is thus found in "Port=7" and "-Port=7", but not in
        // "-ViewPort=7" or "a-Port=7".
        const bool bWordStart = I == 0 || IsSpace(Stream[I - 1]) || ((Stream[I - 1] == '-' || Stream[I - 1] == '/') && (I == 1 || IsSpace(Stream[I - 2])));
        if (!bWordStart || I + Match.size() > Stream.size() || !QS::EqualsIgnoreCase(Stream.substr(I, Match.size()), Match))
        {
            continue;
        }
        size_t Pos = I + Match.size();
        FString Result;
        // A quoted value runs to the next quote, or to the end of the text if there is none. A key
        // with nothing after it still counts as found and gives an empty string.
        if (Pos < Stream.size() && Stream[Pos] == '"')
        {
            ++Pos;
            while (Pos < Stream.size() && Stream[Pos] != '"')
            {
                Result += Stream[Pos++];
            }
        }
        else
        {
            while (Pos < Stream.size() && !IsSpace(Stream[Pos]))
            {
                Result += Stream[Pos++];
            }
        }
        OutValue = std::move(Result);
        return true;
    }
    return false;
}

FParse::ENumberSwitch FParse::WholeNumber(std::string_view Stream, std::string_view Match, int32& OutValue, FString& OutReason)
{
    FString Text;
    if (!Value(Stream, Match, Text))
    {
        return ENumberSwitch::Missing;
    }
    const auto Parsed = QS::ParseInt(Text);
    // The range is checked on the wider parsed number, before the cast could cut it: 3000000000 is
    // refused rather than wrapped.
    if (Parsed && *Parsed >= std::numeric_limits<int32>::min() && *Parsed <= std::numeric_limits<int32>::max())
    {
        OutValue = int32(*Parsed);
        return ENumberSwitch::Read;
    }
    // A whole number too long for int64 still reads as a double.
    const auto AsDouble = QS::ParseDouble(Text);
    // Only chooses the wording of the reason. The finite check is needed because truncating
    // infinity gives infinity, which would pass as whole.
    const bool bWhole = Parsed || (AsDouble && std::isfinite(*AsDouble) && std::trunc(*AsDouble) == *AsDouble);
    OutReason = bWhole ? QS::Printf("\"%s\" does not fit a 32-bit integer (%d to %d)", Text.c_str(), std::numeric_limits<int32>::min(),
                                    std::numeric_limits<int32>::max())
                       : QS::Printf("\"%s\" is not a whole number", Text.c_str());
    return ENumberSwitch::Refused;
}

bool FParse::Value(std::string_view Stream, std::string_view Match, int32& OutValue)
{
    FString Reason;
    // Missing and refused both become false here, and the reason is dropped; call WholeNumber to
    // tell them apart.
    return WholeNumber(Stream, Match, OutValue, Reason) == ENumberSwitch::Read;
}

bool FParse::Value(std::string_view Stream, std::string_view Match, float& OutValue)
{
    FString Text;
    if (!Value(Stream, Match, Text))
    {
        return false;
    }
    const auto Parsed = QS::ParseDouble(Text);
    // Written as a negated "<=" so that NaN, which fails every ordered comparison, is refused
    // along with values too large for a float.
    if (!Parsed || !(std::fabs(*Parsed) <= double(std::numeric_limits<float>::max())))
    {
        return false;
    }
    OutValue = float(*Parsed);
    return true;
}

std::vector<FString> FParse::Tokens(std::string_view Stream)
{
    std::vector<FString> Words;
    FString Current;
    bool bQuoted = false;
    // Tracked apart from the text so that an empty pair of quotes still makes a word: a "" b gives
    // three words, the middle one empty.
    bool bHasWord = false;
    for (char C : Stream)
    {
        if (C == '"')
        {
            bQuoted = !bQuoted;
            bHasWord = true;
        }
        else if (!bQuoted && IsSpace(C))
        {
            if (bHasWord)
            {
                Words.push_back(std::move(Current));
                // A moved-from string has unspecified contents, so it is cleared before the next
                // word.
                Current.clear();
                bHasWord = false;
            }
        }
        else
        {
            Current += C;
            bHasWord = true;
        }
    }
    // The last word has no white space after it to end it; an unclosed quote also ends here.
    if (bHasWord)
    {
        Words.push_back(std::move(Current));
    }
    return Words;
}
