#pragma once
// The transports' groups of a run: what a loaded group took from its record, its members once they have spawned
// (guards, transport members, slots), and each area event the group sends its members.
class UWorld;

namespace QuillstoneTransportLog
{
// Follows the group of every transport of the world.
void Watch(UWorld* World);
} // namespace QuillstoneTransportLog
