#pragma once
// The executable's scripted input:
//   -input=FILE  feeds the input actions and keys of FILE to the first local player, frame by frame, from the first
//                frame after the map has begun play (format: Platform/Input/ScriptedInput.h, docs/running.md); a file
//                with key lines also logs the input mode ("Input mode: All") at the start and on every change.
// A file that cannot be read or holds a bad line ends the run with the error before any frame.
#include "Core/CoreTypes.h"

class FEngineLoop;

namespace QuillstoneScriptedInput
{
// Call after the first map has begun play; false (the error logged) when the file is refused.
bool Start(const FString& CommandLine, FEngineLoop& Loop);
// Logs the player character's movement-mode changes and the begin and end overlaps of the map's actor "Trigger".
void Watch(FEngineLoop& Loop);
// Prints where the player's pawn stands and, for a character, its movement mode (after the frames).
void Report(FEngineLoop& Loop);
// Stops feeding input (before the engine exits).
void Stop();
} // namespace QuillstoneScriptedInput
