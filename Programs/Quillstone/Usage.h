#pragma once
// The executable's command line as a user sees it: the one table of the switches the game reads, printed by -help
// (and by --help, -?), and the warning that names a switch the table does not hold. README.md's options table is
// written from -help's output (tools/docs.sh), and its check scans the sources for every switch they parse, so a
// switch added without its line here fails the check.
#include "Core/CoreTypes.h"

namespace QuillstoneUsage
{
// Whether any argument asks for the usage.
bool WantsHelp(const FString& CommandLine);
// The usage line and the options, one entry of two lines each ("  SWITCH", then "      MEANING Example: EXAMPLE").
void PrintUsage();
// Whether the argument -listcvars is given.
bool WantsConsoleListing(const FString& CommandLine);
// Every console variable and command registered, sorted by name, as the rows of a Markdown table.
void PrintConsoleListing();
// Logs a warning for each argument that starts with "-" and names no switch of the table; the run goes on.
void WarnUnknownSwitches(int Argc, const char* const* Argv);
} // namespace QuillstoneUsage
