#pragma once
// The community members of a run: each member's assignment whenever it changes (the stub and its id, the kind and
// name of its object, the slot and the work category), and the action-point record of each member's AI board
// ("AI action point: Smith_3 using, montage AM_DemoSmithing").
class UWorld;

namespace QuillstoneCommunityLog
{
// Follows the members of every community volume of the world.
void Watch(UWorld* World);
} // namespace QuillstoneCommunityLog
