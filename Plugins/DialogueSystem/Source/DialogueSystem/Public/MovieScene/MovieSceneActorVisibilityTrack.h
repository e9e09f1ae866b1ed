#pragma once
// Shows and hides the cinematic characters bound to its binding at keyed moments (their bVisibleInCinematic, and
// hidden in the game while false). Evaluated swept over its whole range, gaps between sections included; of the
// events one sweep passes, only the last takes effect.
#include "Cinematics/MovieSceneEvaluation.h"
#include "Cinematics/MovieSceneTrack.h"
#include "MovieScene/MovieSceneActorVisibilityChannel.h"

class UMovieSceneActorVisibilityTriggerSection;

class UMovieSceneActorVisibilityTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneActorVisibilityTrack, UMovieSceneNameableTrack)
public:
    UMovieSceneActorVisibilityTrack();

    bool bFireEventsWhenForwards = true;
    bool bFireEventsWhenBackwards = true;
    EFireEventsAtPosition EventPosition = EFireEventsAtPosition::AfterSpawn;

    bool SupportsSectionClass(const UClass* SectionClass) const;
    // A new trigger section, added to the track.
    UMovieSceneActorVisibilityTriggerSection* AddNewSection();
    void RemoveAllSections() { Sections.clear(); }
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
    FName GetEvaluationGroup() const override { return GetEventEvaluationGroup(EventPosition); }
    int32 GetEvaluationPriority() const override { return GetEventEvaluationPriority(EventPosition); }
};

struct FMovieSceneActorVisibilityTemplateBase : FMovieSceneEvalTemplate
{
    bool bFireEventsWhenForwards = true;
    bool bFireEventsWhenBackwards = true;

protected:
    bool IsDirectionEnabled(const FMovieSceneContext& Context) const
    {
        return Context.GetDirection() == EPlayDirection::Backwards ? bFireEventsWhenBackwards : bFireEventsWhenForwards;
    }
};

struct FMovieSceneActorVisibilityTriggerTemplate : FMovieSceneActorVisibilityTemplateBase
{
    std::vector<FFrameNumber> EventTimes;
    std::vector<FActorVisibilityEvent> Events;
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override;
};

struct FMovieSceneActorVisibilityRepeaterTemplate : FMovieSceneActorVisibilityTemplateBase
{
    FActorVisibilityEvent Event;
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override;
};
