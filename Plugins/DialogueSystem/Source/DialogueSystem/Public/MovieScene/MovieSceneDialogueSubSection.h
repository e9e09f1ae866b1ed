#pragma once
// A section of a dialogue's sub-sequence with its line-authoring data. Comment and VoiceImportLock are authoring
// data that nothing reads at run time; the section plays its sub-sequence as any sub-section does.
#include "Cinematics/MovieSceneSubSection.h"

QS_ENUM(EDialogueSubSequenceLock, uint8, Start, End, None)

class UMovieSceneDialogueSubSection : public UMovieSceneSubSection
{
    QS_CLASS(UMovieSceneDialogueSubSection, UMovieSceneSubSection)
public:
    FString Comment;
    EDialogueSubSequenceLock VoiceImportLock = EDialogueSubSequenceLock::None;
};
