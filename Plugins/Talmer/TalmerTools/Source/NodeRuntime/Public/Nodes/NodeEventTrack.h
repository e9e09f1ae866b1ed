#pragma once
// A sequencer track through which a level sequence talks back to the graph node playing it: its events reach the
// UEventLevelSequencePlayer, which broadcasts them and pauses or loops at labelled sections. Evaluated swept over
// its whole range, gaps between sections included.
#include "Cinematics/MovieSceneEvaluation.h"
#include "Cinematics/MovieSceneTrack.h"

class UNodeEventTriggerSection;

class UNodeEventTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UNodeEventTrack, UMovieSceneNameableTrack)
public:
    UNodeEventTrack();

    bool bFireEventsWhenForwards = true;
    bool bFireEventsWhenBackwards = true;
    EFireEventsAtPosition EventPosition = EFireEventsAtPosition::AfterSpawn;

    bool SupportsSectionClass(const UClass* SectionClass) const;
    // A new trigger section owned by the track (not added).
    UNodeEventTriggerSection* CreateNewSection();
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
    FName GetEvaluationGroup() const override { return GetEventEvaluationGroup(EventPosition); }
    int32 GetEvaluationPriority() const override { return GetEventEvaluationPriority(EventPosition); }
};
