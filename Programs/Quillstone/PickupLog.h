#pragma once
// The pick-ups of a run, as they happen: each placed lootable as the map begins (taken or available) and whenever it
// is taken or grows back, with the items the player received; each painted plant as it becomes a harvestable near the
// player (harvested or available), and whenever it is harvested or grows back.
class UWorld;

namespace QuillstonePickupLog
{
// Follows every lootable of the world.
void Watch(UWorld* World);
} // namespace QuillstonePickupLog
