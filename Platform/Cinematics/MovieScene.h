#pragma once
// Sequences: a movie scene holds what a cinematic animates. Objects take part in it through bindings: a
// possessable binding names an object the world already has, a spawnable binding makes its own from a template.
// Bindings can be grouped under tags so that code can bind the world's actors to them by tag. Its tracks hold
// what it animates, in frames of its tick resolution: master tracks of its own, and tracks under each binding.
#include "Object/SoftObjectPtr.h"
#include "Cinematics/FrameTime.h"
#include "Cinematics/MovieSceneSequenceID.h"
#include "Cinematics/MovieSceneTrack.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Object/Property.h"

#include <map>
#include <vector>

// An object of the world the sequence animates: found by its name among the playback context's actors.
struct FMovieScenePossessable
{
    QS_STRUCT(FMovieScenePossessable)
    FGuid Guid;
    FString Name;
    // The class the bound object is expected to have (none: any).
    UClass* PossessedObjectClass = nullptr;
    // The object the sequence was made against, by its path in its level ("/Game/Maps/M.M.PersistentLevel.Actor"):
    // the binding takes it when it is there; unset, or not in the playback's world, the actor of Name is taken.
    FSoftObjectPath BindingReference;
};

// Who destroys a spawned object: the sequence that spawned it (or a sub-sequence of it), the root sequence, or no one
// (the spawn register forgets it).
QS_ENUM(ESpawnOwnership, uint8, InnerSequence, RootSequence, External)

// A binding whose object the sequence spawns from its template while it plays.
struct FMovieSceneSpawnable
{
    QS_STRUCT(FMovieSceneSpawnable)
    FGuid Guid;
    FString Name;
    // The object (usually an actor) the spawned one copies; owned by the movie scene.
    UObject* ObjectTemplate = nullptr;
    // Where the spawned object appears, relative to the sequence's origin.
    FTransform SpawnTransform;
    ESpawnOwnership SpawnOwnership = ESpawnOwnership::InnerSequence;
};

class UMovieSceneCustomBinding;

// A binding and the tracks that animate its object.
struct FMovieSceneBinding
{
    QS_STRUCT(FMovieSceneBinding)
    FGuid ObjectGuid;
    FString BindingName;
    std::vector<UMovieSceneTrack*> Tracks;
    // The game's own resolution of the binding (owned by the scene); none: the possessable or spawnable of the guid.
    UMovieSceneCustomBinding* CustomBinding = nullptr;
};

// A labelled frame of the scene (ticks) that players can be sent to.
struct FMovieSceneMarkedFrame
{
    QS_STRUCT(FMovieSceneMarkedFrame)
    int32 FrameNumber = 0;
    FString Label;
};

// Which clock advances a player.
QS_ENUM(EUpdateClockSource, uint8, Tick, Platform, Audio, RelativeTimecode, Timecode, PlayEveryFrame, Custom)

class UMovieSceneSequence;

class UMovieScene : public UObject
{
    QS_CLASS(UMovieScene, UObject)
public:
    // What content may give one scene (refused beyond, naming the limit): its tracks, and a binding's; its
    // possessables, spawnables, bindings and binding groups; its marked frames; the keys of one channel of a section.
    static constexpr int32 MaxTracks = 1024;
    static constexpr int32 MaxBindings = 1024;
    static constexpr int32 MaxMarkedFrames = 4096;
    static constexpr int32 MaxChannelKeys = 65536;
    // Null when the scene has no spawnable, possessable or binding of the guid.
    FMovieSceneSpawnable* FindSpawnable(const FGuid& Guid);
    const FMovieSceneSpawnable* FindSpawnable(const FGuid& Guid) const;
    FMovieScenePossessable* FindPossessable(const FGuid& Guid);
    const FMovieScenePossessable* FindPossessable(const FGuid& Guid) const;
    FMovieSceneBinding* FindBinding(const FGuid& Guid);
    const FMovieSceneBinding* FindBinding(const FGuid& Guid) const;
    // The game's own resolution of a binding; null when it has none.
    UMovieSceneCustomBinding* FindCustomBinding(const FGuid& Guid) const;
    // Binding groups by tag name: what code binds by tag.
    const std::map<FName, std::vector<FMovieSceneObjectBindingID>>& AllTaggedBindings() const { return BindingGroups; }
    void TagBinding(FName Tag, const FMovieSceneObjectBindingID& Binding) { BindingGroups[Tag].push_back(Binding); }

    // The first master track of that class (or a subclass); null when the scene has none.
    UMovieSceneTrack* FindTrack(const UClass* TrackClass) const;
    template <typename T>
    T* FindTrack() const
    {
        return static_cast<T*>(FindTrack(T::StaticClass()));
    }
    template <typename T>
    T* FindMasterTrack() const
    {
        return FindTrack<T>();
    }
    // The tracks of that class under the binding (an invalid guid: the master tracks), with that display name when a
    // name is given (nameable tracks only).
    std::vector<UMovieSceneTrack*> FindTracks(const UClass* TrackClass, const FGuid& BindingGuid, FName Name = FName()) const;
    // Appends a master track (made with the scene as its outer); null is ignored.
    void AddTrack(UMovieSceneTrack* Track);
    // Appends a track under the binding; false (the track not added) when the scene has no such binding.
    bool AddTrack(UMovieSceneTrack* Track, const FGuid& BindingGuid);
    FFrameRate GetTickResolution() const { return TickResolution; }

    // The span that plays, [start, end) in ticks.
    void SetPlaybackRange(FFrameNumber Start, int32 Duration) { SetPlaybackRange(TRange<FFrameNumber>(Start, FFrameNumber(Start.Value + Duration))); }
    void SetPlaybackRange(const TRange<FFrameNumber>& Range)
    {
        PlaybackStart = DiscreteInclusiveLower(Range).Value;
        PlaybackEnd = DiscreteExclusiveUpper(Range).Value;
    }
    TRange<FFrameNumber> GetPlaybackRange() const { return TRange<FFrameNumber>(FFrameNumber(PlaybackStart), FFrameNumber(PlaybackEnd)); }
    FFrameNumber GetPlaybackStart() const { return FFrameNumber(PlaybackStart); }
    FFrameNumber GetPlaybackEnd() const { return FFrameNumber(PlaybackEnd); }
    FFrameRate GetDisplayRate() const { return DisplayRate; }

    std::vector<FMovieScenePossessable> Possessables;
    std::vector<FMovieSceneSpawnable> Spawnables;
    std::vector<FMovieSceneBinding> ObjectBindings;
    std::map<FName, std::vector<FMovieSceneObjectBindingID>> BindingGroups;
    // Lists a sequence played by one of its sub-sections (once; null is ignored).
    void AddSubSequence(UMovieSceneSequence* Sequence);
    // The sequences this one plays inside it (its sub-sections).
    std::vector<UMovieSceneSequence*> SubSequences;
    // The master tracks.
    std::vector<UMovieSceneTrack*> Tracks;
    // Frames per second of the keys and sections (fine-grained), and of what editors show and players count.
    FFrameRate TickResolution = FFrameRate(24000, 1);
    FFrameRate DisplayRate = FFrameRate(30, 1);
    int32 PlaybackStart = 0;
    int32 PlaybackEnd = 0;
    std::vector<FMovieSceneMarkedFrame> MarkedFrames;
    // Kept for the players that read them.
    EUpdateClockSource ClockSource = EUpdateClockSource::Tick;
    bool bEvaluateLockedToDisplayRate = false;
    bool bForceFixedFrameIntervalPlayback = false;
};

class UMovieSceneSequence : public UObject
{
    QS_CLASS(UMovieSceneSequence, UObject)
public:
    virtual UMovieScene* GetMovieScene() const { return nullptr; }
};
