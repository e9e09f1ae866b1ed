#pragma once
// A labelled span at the end of a shot: playback reaching it fires "In [EventName]"; when its saved state is
// restored it fires "Out [EventName]", after which the player pauses, loops back to the label or goes on, as
// PlaybackType says, until the graph lets it go on (EventName among the player's ReachedInputNames).
#include "Nodes/NodeEventSectionBase.h"

QS_ENUM(ENodeEventSectionPlaybackType, uint8, Continue = 0, Pause = 1, Loop = 2, MAX = 3, None = 4)

class UNodeEventRepeaterSection : public UNodeEventSectionBase
{
    QS_CLASS(UNodeEventRepeaterSection, UNodeEventSectionBase)
public:
    // The label: the player's LabelFrames map it to this section's range.
    FString EventName;
    ENodeEventSectionPlaybackType PlaybackType = ENodeEventSectionPlaybackType::None;
};
