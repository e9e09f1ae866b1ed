#pragma once
// Keys whose strings name the outputs of the playing node to fire; created with an infinite range.
#include "Cinematics/MovieSceneChannels.h"
#include "MovieScene/MovieSceneFlowSectionBase.h"

class UMovieSceneFlowTriggerSection : public UMovieSceneFlowSectionBase
{
    QS_CLASS(UMovieSceneFlowTriggerSection, UMovieSceneFlowSectionBase)
public:
    UMovieSceneFlowTriggerSection();
    FMovieSceneStringChannel StringChannel;
    FMovieSceneStringChannel* FindStringChannel(const FString& Member) override { return Member == "StringChannel" ? &StringChannel : nullptr; }
};
