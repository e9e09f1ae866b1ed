#pragma once
// What sequences change and put back: before a track first changes a property of an object it saves how the object
// was (a token that can restore it), once per object and kind of change. A section whose completion mode restores
// state keeps what it saved until it stops being evaluated; a player that restores state keeps the first state of
// every object for the whole playback. Objects are held weakly: a destroyed object's state is dropped unrestored.
#include "Cinematics/MovieSceneSequenceID.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <vector>

class IMovieScenePlayer;

// What becomes of what a section changed when it stops being evaluated. ProjectDefault reads as RestoreState.
QS_ENUM(EMovieSceneCompletionMode, uint8, KeepState, RestoreState, ProjectDefault)

inline bool RestoresState(EMovieSceneCompletionMode Mode) { return Mode != EMovieSceneCompletionMode::KeepState; }

// One kind of change to an object (its visibility, its transform); each kind is saved apart.
struct FMovieSceneAnimTypeID
{
    uint64 Value = 0;
    // A new kind, never equal to another.
    static FMovieSceneAnimTypeID Unique();
    bool operator==(const FMovieSceneAnimTypeID&) const = default;
};

// A section as evaluated in one sequence of the hierarchy.
struct FMovieSceneEvaluationKey
{
    FMovieSceneSequenceID SequenceID;
    const void* Section = nullptr;

    bool IsValid() const { return Section != nullptr; }
    bool operator==(const FMovieSceneEvaluationKey&) const = default;
    bool operator<(const FMovieSceneEvaluationKey& Other) const
    {
        return SequenceID == Other.SequenceID ? Section < Other.Section : SequenceID < Other.SequenceID;
    }
};

class IMovieScenePreAnimatedToken
{
public:
    virtual ~IMovieScenePreAnimatedToken() = default;
    // Puts the object back as it was saved; may queue work back on the player.
    virtual void RestoreState(UObject& Object, IMovieScenePlayer& Player) = 0;
};

class IMovieScenePreAnimatedTokenProducer
{
public:
    virtual ~IMovieScenePreAnimatedTokenProducer() = default;
    virtual std::unique_ptr<IMovieScenePreAnimatedToken> CacheExistingState(UObject& Object) const = 0;
};

class FMovieScenePreAnimatedState
{
public:
    // Keep every object's first state for the whole playback (the player's restore-state setting).
    void EnableGlobalCapture(bool bEnable) { bGlobalCapture = bEnable; }
    bool IsGlobalCaptureEnabled() const { return bGlobalCapture; }
    // The section whose tokens run now; an invalid key for none.
    void SetCaptureEntity(const FMovieSceneEvaluationKey& Entity, EMovieSceneCompletionMode Mode)
    {
        CaptureEntity = Entity;
        CaptureMode = Mode;
    }

    // Saves the object's state of that kind for the capturing section (when it restores state) and for the
    // playback (when global capture is on), unless that scope saved it already.
    void SavePreAnimatedState(UObject& Object, FMovieSceneAnimTypeID TypeID, const IMovieScenePreAnimatedTokenProducer& Producer);
    // The section stopped being evaluated: what it saved is restored, latest first, and forgotten.
    void RestoreEntity(const FMovieSceneEvaluationKey& Entity, IMovieScenePlayer& Player);
    // Restores everything saved, latest first, each object's first saved state of a kind once; then forgets it all.
    void RestoreAll(IMovieScenePlayer& Player);
    // Forgets without restoring.
    void Discard() { Entries.clear(); }
    size_t Num() const { return Entries.size(); }

private:
    struct FEntry
    {
        TWeakObjectPtr<UObject> Object;
        FMovieSceneAnimTypeID TypeID;
        // Invalid for the playback's own record.
        FMovieSceneEvaluationKey Entity;
        std::unique_ptr<IMovieScenePreAnimatedToken> Token;
    };
    bool Holds(const UObject& Object, FMovieSceneAnimTypeID TypeID, const FMovieSceneEvaluationKey& Entity) const;
    static void RestoreEntries(std::vector<FEntry>& Restoring, IMovieScenePlayer& Player);

    std::vector<FEntry> Entries;
    bool bGlobalCapture = false;
    FMovieSceneEvaluationKey CaptureEntity;
    EMovieSceneCompletionMode CaptureMode = EMovieSceneCompletionMode::KeepState;
};
