#pragma once
// The game data that goes into a crash report: a key-value list that the game keeps current (build, where the
// player stands, the tracked quest) and that a fatal error prints after its message.
#include "Core/CoreTypes.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace FGenericCrashContext
{
// Keys compare without case; an empty value removes the key, any other adds or replaces it (the key keeps the
// spelling it was first set with). Any thread.
void SetGameData(std::string_view Key, std::string_view Value);
// The value of the key; empty when it is not set.
FString GetGameData(std::string_view Key);
// Every entry in the order the keys were first set.
std::vector<std::pair<FString, FString>> GetAllGameData();
// Writes "Crash context: Key=Value" lines to the stream; skipped when another thread holds the list, so that a
// fatal error on any thread never waits.
void PrintGameData(std::FILE* Stream);
} // namespace FGenericCrashContext
