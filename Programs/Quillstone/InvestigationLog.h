#pragma once
// The investigations of a run, and the designers' part of the demo letter that scripts would play: each small-object
// investigation actor's interactable starts its investigation (cancellable) and the configuration's exit input leaves
// it. The log shows the phases, the view target and each inspected spot.
class UWorld;

namespace QuillstoneInvestigationLog
{
void Watch(UWorld* World);
} // namespace QuillstoneInvestigationLog
