#pragma once
// The sequencer track that times gameplay effects in focus-ability sequences: at a section's first frame the
// current focus ability gets the section's length with the configured effect (a smooth drain, or the flurry
// interval for hit-flurry sections). Scrubbing into a section calls nothing. Game thread only.
#include "Cinematics/MovieSceneEvaluation.h"
#include "Cinematics/MovieSceneTrack.h"
#include "Object/WeakObjectPtr.h"

class UGameplayEffectDurationSection : public UMovieSceneSection
{
    QS_CLASS(UGameplayEffectDurationSection, UMovieSceneSection)
};

class UGameplayEffectHitFlurrySection : public UMovieSceneSection
{
    QS_CLASS(UGameplayEffectHitFlurrySection, UMovieSceneSection)
};

class UGameplayEffectDurationTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UGameplayEffectDurationTrack, UMovieSceneNameableTrack)
public:
    // A hit-flurry template for a hit-flurry section, a duration template for any other.
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};

// Evaluated at (or before) its section's first frame: queues a token with the section's length in seconds.
struct FGameplayEffectDurationTemplate : FMovieSceneEvalTemplate
{
    explicit FGameplayEffectDurationTemplate(const UMovieSceneSection* InSection) : Section(const_cast<UMovieSceneSection*>(InSection)) {}
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override;
    TWeakObjectPtr<UMovieSceneSection> Section;
};

struct FGameplayEffectHitFlurryTemplate : FMovieSceneEvalTemplate
{
    explicit FGameplayEffectHitFlurryTemplate(const UMovieSceneSection* InSection) : Section(const_cast<UMovieSceneSection*>(InSection)) {}
    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData& PersistentData,
                  FMovieSceneExecutionTokens& ExecutionTokens) const override;
    TWeakObjectPtr<UMovieSceneSection> Section;
};
