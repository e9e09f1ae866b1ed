#pragma once
// The start-up console variables of a configuration file's [ConsoleVariables] section: one "Name=Value" per line.
#include "Core/CoreTypes.h"

class FConfigCache;

// Sets every variable that the section of the file (base "Engine" at start-up, the user's file over the default
// one) names, with the priority SystemSettingsIni, so that a command line set later still wins. A name that no
// variable has, or a value that its variable refuses, is logged as a warning naming it and skipped; a value of the
// user's file that is refused leaves the project's file's value, which the warning names. Answers how many variables
// took a value.
int32 ApplyConsoleVariablesFromConfig(FConfigCache& Config, std::string_view Base = "Engine");

// Start-up ends once configuration is read (the engine loop says so): read-only variables take values only from
// configuration (these files, device profiles) while it lasts, and refuse every set after.
void SetConsoleStartupComplete(bool bComplete);
bool IsConsoleStartupComplete();
