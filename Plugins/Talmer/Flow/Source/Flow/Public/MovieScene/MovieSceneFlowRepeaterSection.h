#pragma once
// Fires EventName on every evaluation while the playhead is inside the section.
#include "MovieScene/MovieSceneFlowSectionBase.h"

class UMovieSceneFlowRepeaterSection : public UMovieSceneFlowSectionBase
{
    QS_CLASS(UMovieSceneFlowRepeaterSection, UMovieSceneFlowSectionBase)
public:
    FString EventName;
};
