#pragma once
// The process command line and the matching of switches and values in it.
#include "Core/CoreTypes.h"

#include <vector>

namespace FCommandLine
{
void Set(std::string_view CommandLine);
const FString& Get();
// Adds text at the end as it is (the caller gives the leading space).
void Append(std::string_view Text);
// Joins program arguments into one command line, quoting those with white space.
FString FromArguments(int Argc, const char* const* Argv);
} // namespace FCommandLine

namespace FParse
{
// A switch is found when its name occurs, ignoring case, right after a "-" or "/" that starts the line
// or follows white space, and is followed by the end of the line or white space. Quoted text is skipped.
bool Param(std::string_view Stream, std::string_view Switch);
// Finds "Key=" (Match includes the "=", ignoring case) at the start of a word, after an optional "-" or "/",
// and reads the value up to white space; a quoted value is read whole, without its quotes.
bool Value(std::string_view Stream, std::string_view Match, FString& OutValue);
// A number is read only when it fits: false (OutValue unchanged) for one that is not a whole number or is outside
// int32, or for a float that is not finite or is beyond a float.
bool Value(std::string_view Stream, std::string_view Match, int32& OutValue);
bool Value(std::string_view Stream, std::string_view Match, float& OutValue);

enum class ENumberSwitch : uint8
{
    Missing, // the switch is not there; OutValue is unchanged
    Read,
    Refused, // OutReason names the value and why it is not a number of the type
};
// A whole-number switch checked where it enters, so that its caller can refuse the command line.
ENumberSwitch WholeNumber(std::string_view Stream, std::string_view Match, int32& OutValue, FString& OutReason);
// The words of a command line: white-space separated, quotes group and are removed.
std::vector<FString> Tokens(std::string_view Stream);
} // namespace FParse
