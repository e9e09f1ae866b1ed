#pragma once
// Each logic tree as it is finalised (its includes linked, once per loaded tree): its name, its number of nodes and
// how many of them its includes placed. A tree refused for damaged content is logged by the game itself.

namespace QuillstoneLogicTreeLog
{
// Follows every finalisation from now on; call before the engine starts, since the AI finalises its trees then.
void Watch();
} // namespace QuillstoneLogicTreeLog
