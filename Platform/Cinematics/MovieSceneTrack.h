#pragma once
// What a movie scene animates: tracks, each with its sections (spans of the scene that carry the values).
#include "Cinematics/FrameTime.h"
#include "Cinematics/MovieScenePreAnimatedState.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <memory>
#include <vector>

struct FMovieSceneEvalTemplate;
class FMovieSceneStringChannel;
class UMovieSceneCondition;

// How a section fades in at its start and out at its end (durations in ticks; 0: none).
struct FMovieSceneEasingSettings
{
    QS_STRUCT(FMovieSceneEasingSettings)
    int32 EaseInDuration = 0;
    int32 EaseOutDuration = 0;
};

struct FMovieSceneSectionEvalOptions
{
    QS_STRUCT(FMovieSceneSectionEvalOptions)
    EMovieSceneCompletionMode CompletionMode = EMovieSceneCompletionMode::ProjectDefault;
};

class UMovieSceneSection : public UObject
{
    QS_CLASS(UMovieSceneSection, UObject)
public:
    bool IsActive() const { return bIsActive; }
    // The span in frames of the movie scene's tick resolution: [start, end), either end open.
    TRange<FFrameNumber> GetRange() const;
    void SetRange(const TRange<FFrameNumber>& Range);
    void SetRange(FFrameNumber Start, FFrameNumber End) { SetRange(TRange<FFrameNumber>(Start, End)); }
    bool HasStartFrame() const { return bHasStartFrame; }
    bool HasEndFrame() const { return bHasEndFrame; }
    // An open start answers the lowest frame, an open end the highest.
    FFrameNumber GetInclusiveStartFrame() const { return DiscreteInclusiveLower(GetRange()); }
    FFrameNumber GetExclusiveEndFrame() const { return DiscreteExclusiveUpper(GetRange()); }
    bool ContainsTime(const FFrameTime& Time) const { return RangeContainsTime(GetRange(), Time); }

    // The weight (0 to 1) easing gives the section at the time: rising over the ease-in from the start, falling over
    // the ease-out to the end, their product where both apply; 1 at an open end.
    float EvaluateEasing(const FFrameTime& Time) const;
    // KeepState or RestoreState (ProjectDefault reads as RestoreState).
    EMovieSceneCompletionMode GetCompletionMode() const
    {
        return RestoresState(EvalOptions.CompletionMode) ? EMovieSceneCompletionMode::RestoreState : EMovieSceneCompletionMode::KeepState;
    }

    // An inactive section is kept but not evaluated.
    bool bIsActive = true;
    int32 StartFrame = 0;
    int32 EndFrame = 0;
    bool bHasStartFrame = true;
    bool bHasEndFrame = true;
    int32 RowIndex = 0;
    FMovieSceneEasingSettings Easing;
    FMovieSceneSectionEvalOptions EvalOptions;
    // While it answers false for a playback the section is skipped; none: always evaluated.
    UMovieSceneCondition* Condition = nullptr;

    // The section's string channel written under that member name in a sequence document; none by default.
    virtual FMovieSceneStringChannel* FindStringChannel(const FString& Member) { return nullptr; }
};

// How a section's values combine with those beneath them.
QS_ENUM(EMovieSceneBlendType, uint8, Absolute, Additive, Relative, AdditiveFromBase)

// The blend types a track's sections may use; none at first.
struct FMovieSceneBlendTypeField
{
    void Add(EMovieSceneBlendType Type) { Bits |= uint8(1u << uint8(Type)); }
    void Remove(EMovieSceneBlendType Type) { Bits &= uint8(~(1u << uint8(Type))); }
    bool Contains(EMovieSceneBlendType Type) const { return (Bits & (1u << uint8(Type))) != 0; }
    bool IsEmpty() const { return Bits == 0; }

private:
    uint8 Bits = 0;
};

struct FMovieSceneTrackEvalOptions
{
    QS_STRUCT(FMovieSceneTrackEvalOptions)
    bool bEvaluateInPreroll = false;
    bool bEvaluateInPostroll = false;
};

// The evaluation groups, in the order one evaluation runs them; any other name runs with the default group.
namespace MovieSceneEvaluationGroups
{
inline const FName PreEvaluation("PreEvaluation");
inline const FName SpawnObjects("SpawnObjects");
inline const FName PostEvaluation("PostEvaluation");
} // namespace MovieSceneEvaluationGroups

class UMovieSceneTrack : public UObject
{
    QS_CLASS(UMovieSceneTrack, UObject)
public:
    const std::vector<UMovieSceneSection*>& GetAllSections() const { return Sections; }
    // Appends a section (made with the track as its outer); null is ignored.
    void AddSection(UMovieSceneSection* Section);
    bool IsEmpty() const { return Sections.empty(); }
    bool HasSection(const UMovieSceneSection& Section) const;
    // Removes every occurrence of the section.
    void RemoveSection(UMovieSceneSection& Section);
    // The evaluation template of one of its sections; null for a track that the sequencer does not evaluate.
    virtual std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const;

    // The group it is evaluated in (None: the default group) and its order there (higher first).
    virtual FName GetEvaluationGroup() const { return EvaluationGroup; }
    virtual int32 GetEvaluationPriority() const { return EvaluationPriority; }
    virtual bool SupportsMultipleRows() const { return false; }

    // The sequence no longer applies this track itself (someone else evaluates it).
    bool bIsEvalDisabled = false;
    // The most sections content may give a track.
    static constexpr int32 MaxSections = 4096;
    std::vector<UMovieSceneSection*> Sections;
    FMovieSceneBlendTypeField SupportedBlendTypes;
    FMovieSceneTrackEvalOptions EvalOptions;
    FName EvaluationGroup;
    int32 EvaluationPriority = 0;
    // Its templates get the whole span played since the previous evaluation rather than the current time, for
    // every section that span touches.
    bool bSwept = false;
    // Every gap between its sections is filled with an empty segment: each section's template is evaluated over
    // the whole playback, whatever the time (event-like tracks that look at the range themselves).
    bool bAllowEmptySegments = false;
    // While it answers false for a playback the whole track is skipped; none: always evaluated.
    UMovieSceneCondition* Condition = nullptr;
};

// When in an evaluation an event-like track fires: the group it is evaluated in ("PreEvaluation",
// "PostEvaluation", or "SpawnObjects" at priority 3995, right after the objects were spawned).
QS_ENUM(EFireEventsAtPosition, uint8, AtStartOfEvaluation, AtEndOfEvaluation, AfterSpawn)
FName GetEventEvaluationGroup(EFireEventsAtPosition Position);
int32 GetEventEvaluationPriority(EFireEventsAtPosition Position);

// A track that carries a name of its own for editors.
class UMovieSceneNameableTrack : public UMovieSceneTrack
{
    QS_CLASS(UMovieSceneNameableTrack, UMovieSceneTrack)
public:
    FString DisplayName;
};
