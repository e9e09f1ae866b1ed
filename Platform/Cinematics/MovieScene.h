#pragma once
// Sequences: a movie scene holds what a cinematic animates. Objects take part in it through bindings: a
// possessable binding names an object the world already has, a spawnable binding makes its own from a template.
// Bindings can be grouped under tags so that code can bind the world's actors to them by tag. Its tracks hold
// what it animates, in frames of its tick resolution.
#include "Cinematics/FrameTime.h"
#include "Cinematics/MovieSceneTrack.h"
#include "Core/Guid.h"
#include "Object/Property.h"

#include <map>
#include <vector>

// Which sequence of a hierarchy (the root, or a sub-sequence played inside it) a binding belongs to.
struct FMovieSceneSequenceID
{
    uint32 Value = 0;
    static constexpr FMovieSceneSequenceID Root() { return FMovieSceneSequenceID{}; }
    bool operator==(const FMovieSceneSequenceID&) const = default;
    bool operator<(const FMovieSceneSequenceID& Other) const { return Value < Other.Value; }
};

struct FMovieSceneObjectBindingID
{
    FGuid Guid;
    FMovieSceneSequenceID SequenceID;

    bool IsValid() const { return Guid.IsValid(); }
    bool operator==(const FMovieSceneObjectBindingID&) const = default;
    bool operator<(const FMovieSceneObjectBindingID& Other) const
    {
        return Guid != Other.Guid ? Guid < Other.Guid : SequenceID < Other.SequenceID;
    }
};

// A binding whose object the sequence spawns from its template while it plays.
struct FMovieSceneSpawnable
{
    FGuid Guid;
    FString Name;
    // The object (usually an actor) the spawned one copies; owned by the movie scene.
    UObject* ObjectTemplate = nullptr;
    // Where the spawned object appears, relative to the sequence's origin.
    FTransform SpawnTransform;
};

class UMovieSceneSequence;

class UMovieScene : public UObject
{
    QS_CLASS(UMovieScene, UObject)
public:
    // Null when the scene has no spawnable of the binding.
    FMovieSceneSpawnable* FindSpawnable(const FGuid& Guid);
    // Binding groups by tag name: what code binds by tag.
    const std::map<FName, std::vector<FMovieSceneObjectBindingID>>& AllTaggedBindings() const { return BindingGroups; }
    void TagBinding(FName Tag, const FMovieSceneObjectBindingID& Binding) { BindingGroups[Tag].push_back(Binding); }

    // The first track of that class (or a subclass); null when the scene has none.
    UMovieSceneTrack* FindTrack(const UClass* TrackClass) const;
    template <typename T>
    T* FindTrack() const
    {
        return static_cast<T*>(FindTrack(T::StaticClass()));
    }
    // Appends a track (made with the scene as its outer); null is ignored.
    void AddTrack(UMovieSceneTrack* Track);
    FFrameRate GetTickResolution() const { return TickResolution; }
    // The span that plays, [start, end) in ticks.
    void SetPlaybackRange(FFrameNumber Start, int32 Duration)
    {
        PlaybackStart = Start.Value;
        PlaybackEnd = Start.Value + Duration;
    }
    FFrameNumber GetPlaybackStart() const { return FFrameNumber(PlaybackStart); }
    FFrameNumber GetPlaybackEnd() const { return FFrameNumber(PlaybackEnd); }
    FFrameRate GetDisplayRate() const { return DisplayRate; }

    std::vector<FMovieSceneSpawnable> Spawnables;
    std::map<FName, std::vector<FMovieSceneObjectBindingID>> BindingGroups;
    // The sequences this one plays inside it (its sub-sections).
    std::vector<UMovieSceneSequence*> SubSequences;
    std::vector<UMovieSceneTrack*> Tracks;
    // Frames per second of the keys and sections (fine-grained), and of what editors show and players count.
    FFrameRate TickResolution = FFrameRate(24000, 1);
    FFrameRate DisplayRate = FFrameRate(30, 1);
    int32 PlaybackStart = 0;
    int32 PlaybackEnd = 0;
};

class UMovieSceneSequence : public UObject
{
    QS_CLASS(UMovieSceneSequence, UObject)
public:
    virtual UMovieScene* GetMovieScene() const { return nullptr; }
};
