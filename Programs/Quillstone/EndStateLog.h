#pragma once
// The executable's end-state summary, for runs compared by what the player keeps rather than by their whole log:
//   -endstate  after the frames prints, as the game's services answer them, the save lock of that moment, the
//              player's level, experience and points, every attribute of the player's sets and every fact of the
//              facts database (the journal, the inventory and the player's place are printed by every run).
#include "Core/CoreTypes.h"

class UEngine;

namespace QuillstoneEndStateLog
{
// Prints the summary when the command line asks for it (after the frames, before any -saveslot save).
void Report(const FString& CommandLine, UEngine* Engine);
} // namespace QuillstoneEndStateLog
