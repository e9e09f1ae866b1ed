#pragma once
// Keys whose strings are node events: a key "X" fires "[X]" (broadcast only) as the playhead passes it.
#include "Cinematics/MovieSceneChannels.h"
#include "Nodes/NodeEventSectionBase.h"

class UNodeEventTriggerSection : public UNodeEventSectionBase
{
    QS_CLASS(UNodeEventTriggerSection, UNodeEventSectionBase)
public:
    FMovieSceneStringChannel StringChannel;
    FMovieSceneStringChannel* FindStringChannel(const FString& Member) override { return Member == "StringChannel" ? &StringChannel : nullptr; }
};
