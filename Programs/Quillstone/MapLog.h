#pragma once
// The open-world journal's authored map points as a run changes them: "Map: discovered <point>" when one is found,
// "Map: completed <point>" when one is completed (a fast-travel point unlocked), and any other change of state.
// The hub's map screen while it shows: "Map screen: <n> pins shown at zoom <z>", "Map screen: cursor on <kind>
// <name> (cursor at <x>, <y>)" or "cursor on no pin", "Map screen: closed". Fast travel: "Fast travel: accepted to
// X=… Y=… Z=…", "Fast travel: phase <name>" per change, "Fast travel: done at X=… Y=… Z=… (floor +<gap>)".
class UWorld;

namespace QuillstoneMapLog
{
// Follows the journal of the world's game instance (once per game instance), the world's fast travel and the map
// screen.
void Watch(UWorld* World);
} // namespace QuillstoneMapLog
