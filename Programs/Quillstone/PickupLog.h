#pragma once
// The pick-ups of a run, as they happen: each placed lootable as the map begins (taken or available) and whenever it
// is taken or grows back, with the items the player received.
class UWorld;

namespace QuillstonePickupLog
{
// Follows every lootable of the world.
void Watch(UWorld* World);
} // namespace QuillstonePickupLog
