#pragma once
// A sequencer track through which a sequence talks back to the graph node playing it: its keys and sections name
// output pins of the node (UFlowLevelSequencePlayer's event context), fired as the playhead passes them.
#include "Cinematics/MovieSceneEvaluation.h"
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneFlowTriggerSection;

class UMovieSceneFlowTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneFlowTrack, UMovieSceneNameableTrack)
public:
    // Swept over its whole range, gaps between sections included.
    UMovieSceneFlowTrack();

    bool bFireEventsWhenForwards = true;
    bool bFireEventsWhenBackwards = true;
    EFireEventsAtPosition EventPosition = EFireEventsAtPosition::AfterSpawn;

    bool SupportsSectionClass(const UClass* SectionClass) const;
    // A new trigger section owned by the track (not added).
    UMovieSceneFlowTriggerSection* CreateNewSection();
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
    FName GetEvaluationGroup() const override { return GetEventEvaluationGroup(EventPosition); }
    int32 GetEvaluationPriority() const override { return GetEventEvaluationPriority(EventPosition); }
};

struct FMovieSceneFlowTemplateBase : FMovieSceneEvalTemplate
{
    bool bFireEventsWhenForwards = true;
    bool bFireEventsWhenBackwards = true;

protected:
    // Whether events fire in this context: a sound playback (not stopped, not silent) in an allowed direction.
    bool ShouldFire(const FMovieSceneContext& Context) const;
};

struct FMovieSceneFlowTriggerTemplate : FMovieSceneFlowTemplateBase
{
    std::vector<FFrameNumber> EventTimes;
    std::vector<FString> EventNames;
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override;
};

struct FMovieSceneFlowRepeaterTemplate : FMovieSceneFlowTemplateBase
{
    FString EventName;
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override;
};
