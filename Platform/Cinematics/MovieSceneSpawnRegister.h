#pragma once
// Spawnables: the objects a sequence makes from its templates. A spawn register spawns them for their bindings,
// answers them while they live and destroys them. Games may give a player a register of their own, which can keep
// an object asked to be destroyed (it stays alive and bound for the next player that asks for the same spawnable).
#include "Cinematics/MovieSceneChannels.h"
#include "Cinematics/MovieSceneSequenceID.h"
#include "Cinematics/MovieSceneTrack.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <tuple>

class IMovieScenePlayer;
class UMovieScene;
struct FMovieSceneSpawnable;

class FMovieSceneSpawnRegister
{
public:
    virtual ~FMovieSceneSpawnRegister() = default;
    // The object of the scene's spawnable in that sequence: the one already spawned, or a new one. Null when the
    // scene has no such spawnable or it cannot be spawned (its reason is logged).
    UObject* SpawnObject(const FGuid& BindingId, const UMovieScene& Scene, FMovieSceneSequenceID SequenceID, IMovieScenePlayer& Player);
    // Destroys what it spawned for the binding (unless the game's register keeps it); false when nothing was.
    bool DestroySpawnedObject(const FGuid& BindingId, const UMovieScene& Scene, FMovieSceneSequenceID SequenceID, IMovieScenePlayer& Player);
    UObject* FindSpawnedObject(const FGuid& BindingId, const UMovieScene& Scene, FMovieSceneSequenceID SequenceID) const;
    // Forgets (without destroying) the objects whose spawnables are externally owned.
    void ForgetExternallyOwnedSpawnedObjects(IMovieScenePlayer& Player);
    // Destroys every object it spawned and still owns, except those a game register keeps.
    void CleanUp(IMovieScenePlayer& Player);
    // Objects it answers for now.
    size_t Num() const;

    // The module tag every spawned actor carries.
    static const FName SequencerActorTag;

protected:
    // Makes the object (an actor of the template's class copying the template's properties, at the spawn transform
    // relative to the sequence's transform origin, tagged SequencerActorTag) in the playback context's world.
    virtual UObject* SpawnFromTemplate(const FMovieSceneSpawnable& Spawnable, IMovieScenePlayer& Player);
    // Called before an object is destroyed; true keeps it alive and in the register.
    virtual bool PreDestroyObject(UObject& Object, const FGuid& BindingId, FMovieSceneSequenceID SequenceID) { return false; }
    virtual void DestroySpawnedObject(UObject& Object);

private:
    using FKey = std::tuple<const UMovieScene*, FGuid, FMovieSceneSequenceID>;
    struct FSpawned
    {
        TWeakObjectPtr<UObject> Object;
        bool bExternallyOwned = false;
    };
    std::map<FKey, FSpawned> Register;
};

// Whether a spawnable binding's object exists over time: a bool channel (true: spawned).
class UMovieSceneSpawnSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneSpawnSection, UMovieSceneSection)
public:
    UMovieSceneSpawnSection() { Channel.DefaultValue = true; }
    FMovieSceneBoolChannel Channel;
};

// The spawn track of a spawnable binding: evaluated before the other groups so that tracks of the same evaluation
// find the object.
class UMovieSceneSpawnTrack : public UMovieSceneTrack
{
    QS_CLASS(UMovieSceneSpawnTrack, UMovieSceneTrack)
public:
    static constexpr int32 SpawnPriority = 3995;
    UMovieSceneSpawnTrack()
    {
        EvaluationGroup = MovieSceneEvaluationGroups::SpawnObjects;
        EvaluationPriority = SpawnPriority;
    }
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};
