#pragma once
// The open-world journal's authored map points as a run changes them: "Map: discovered <point>" when one is found,
// "Map: completed <point>" when one is completed (a fast-travel point unlocked), and any other change of state.
class UWorld;

namespace QuillstoneMapLog
{
// Follows the journal of the world's game instance (once per game instance).
void Watch(UWorld* World);
} // namespace QuillstoneMapLog
