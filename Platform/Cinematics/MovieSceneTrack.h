#pragma once
// What a movie scene animates: tracks, each with its sections (spans of the scene that carry the values).
#include "Cinematics/FrameTime.h"
#include "Object/Object.h"

#include <memory>
#include <vector>

struct FMovieSceneEvalTemplate;

class UMovieSceneSection : public UObject
{
    QS_CLASS(UMovieSceneSection, UObject)
public:
    bool IsActive() const { return bIsActive; }
    // The span [start, end) in frames of the movie scene's tick resolution.
    FFrameNumber GetInclusiveStartFrame() const { return FFrameNumber(StartFrame); }
    FFrameNumber GetExclusiveEndFrame() const { return FFrameNumber(EndFrame); }
    void SetRange(FFrameNumber Start, FFrameNumber End)
    {
        StartFrame = Start.Value;
        EndFrame = End.Value;
    }
    // Whether the time lies in [start, end).
    bool ContainsTime(const FFrameTime& Time) const { return Time.AsDecimal() >= double(StartFrame) && Time.AsDecimal() < double(EndFrame); }

    // An inactive section is kept but not evaluated.
    bool bIsActive = true;
    int32 StartFrame = 0;
    int32 EndFrame = 0;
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

    // The sequence no longer applies this track itself (someone else evaluates it).
    bool bIsEvalDisabled = false;
    std::vector<UMovieSceneSection*> Sections;
    FMovieSceneBlendTypeField SupportedBlendTypes;
};

// A track that carries a name of its own for editors.
class UMovieSceneNameableTrack : public UMovieSceneTrack
{
    QS_CLASS(UMovieSceneNameableTrack, UMovieSceneTrack)
public:
    FString DisplayName;
};
