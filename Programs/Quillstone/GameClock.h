#pragma once
// The executable's view of the game clock: every move of the clock and every change of the day phase is
// printed, and
//   -skiptime=HOURS  moves the clock by that many hours once the map has begun play (a move into the other
//                    phase runs as a transition behind the loading screen over the next seconds);
//   -skipat=SECONDS  makes that move once the map has played so many seconds of game time (with -loadslot,
//                    seconds after the save has loaded; without it the loaded clock moves at once).
// After the frames the map's day-night cycles print the hour they follow the clock with.
#include "Core/CoreTypes.h"

class UEngine;
class UWorld;

namespace QuillstoneGameClock
{
// Call after the first map has begun play.
void Start(const FString& CommandLine, UEngine* Engine);
// Prints the hour of day each day-night cycle of the world holds.
void Report(UWorld* World);
} // namespace QuillstoneGameClock
