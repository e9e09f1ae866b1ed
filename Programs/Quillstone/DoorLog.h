#pragma once
// The doors and interiors of a run, as they happen: each door's state changes, openings (with the side they swing
// to) and closings, and each change of the interior the player stands in.
class UWorld;

namespace QuillstoneDoorLog
{
// Follows every door of the world, and the interiors of its game instance (once).
void Watch(UWorld* World);
} // namespace QuillstoneDoorLog
