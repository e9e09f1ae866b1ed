#pragma once
// The population areas of a run: each area's start with its generated rows and the stubs each row made, the pawns
// its stubs spawn and where they stand on the navigation mesh, the player leaving and coming back, the stop, and the
// engine's named values that towns set while the player is inside them.
class UWorld;

namespace QuillstonePopulationAreaLog
{
// Follows every population area of the world and the named-value table.
void Watch(UWorld* World);
} // namespace QuillstonePopulationAreaLog
