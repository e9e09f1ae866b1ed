#pragma once
// The sub-sequence track of dialogue sequences: it accepts and makes only dialogue sub-sections.
#include "Cinematics/MovieSceneSubTrack.h"

class UMovieSceneDialogueSubSection;

class UMovieSceneDialogueSubTrack : public UMovieSceneSubTrack
{
    QS_CLASS(UMovieSceneDialogueSubTrack, UMovieSceneSubTrack)
public:
    bool SupportsSectionClass(const UClass* SectionClass) const override;
    UMovieSceneSubSection* CreateNewSection() override;
};
