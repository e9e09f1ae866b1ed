/*
 * Spawns and destroys the objects of a sequence's spawnables while its spawn tracks play. The
 * track turns a spawn section into a template; at evaluation the template reads the section's bool
 * channel and queues a token, which then asks the player's register to spawn or destroy the
 * binding's object. The register holds its objects weakly under scene, binding and sequence id, so
 * one binding played under two sequence ids gives two objects. Leaving a section also destroys the
 * object, unless the section keeps its state. After either change a level sequence player drops
 * its cached bindings.
 */
#include "Cinematics/MovieSceneSpawnRegister.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieScene.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_DEFINE_LOG_CATEGORY(LogMovieScene, Log);

QS_IMPLEMENT_CLASS(UMovieSceneSpawnSection, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieSceneSpawnTrack, "MovieSceneTracks")

const FName FMovieSceneSpawnRegister::SequencerActorTag("SequencerActor");

// Repeated calls answer the same object while it lives, so a channel that stays true over many
// evaluations does not spawn a second one.
UObject* FMovieSceneSpawnRegister::SpawnObject(const FGuid& BindingId, const UMovieScene& Scene, FMovieSceneSequenceID SequenceID, IMovieScenePlayer& Player)
{
    const FKey Key{&Scene, BindingId, SequenceID};
    if (const auto It = Register.find(Key); It != Register.end())
    {
        if (UObject* Existing = It->second.Object.Get())
        {
            return Existing;
        }
        // The object died without the register being asked, so its weak pointer answers null. The
        // stale entry goes now, so that a failed spawn below leaves nothing behind.
        Register.erase(It);
    }
    const FMovieSceneSpawnable* Spawnable = Scene.FindSpawnable(BindingId);
    if (!Spawnable)
    {
        return nullptr;
    }
    UObject* Spawned = SpawnFromTemplate(*Spawnable, Player);
    if (Spawned)
    {
        // Ownership is noted at spawn time because ForgetExternallyOwnedSpawnedObjects has just
        // the entry to go by. A failed spawn is not entered, so the next call tries again.
        Register[Key] = FSpawned{TWeakObjectPtr<UObject>(Spawned), Spawnable->SpawnOwnership == ESpawnOwnership::External};
    }
    return Spawned;
}

UObject* FMovieSceneSpawnRegister::FindSpawnedObject(const FGuid& BindingId, const UMovieScene& Scene, FMovieSceneSequenceID SequenceID) const
{
    const auto It = Register.find(FKey{&Scene, BindingId, SequenceID});
    // Null both for a binding that was not spawned and for one whose object has died since.
    return It != Register.end() ? It->second.Object.Get() : nullptr;
}

bool FMovieSceneSpawnRegister::DestroySpawnedObject(const FGuid& BindingId, const UMovieScene& Scene, FMovieSceneSequenceID SequenceID, IMovieScenePlayer&)
{
    const auto It = Register.find(FKey{&Scene, BindingId, SequenceID});
    if (It == Register.end())
    {
        return false;
    }
    UObject* Object = It->second.Object.Get();
    if (!Object)
    {
        // Something else has already destroyed the object: its entry is dropped, and the answer is
        // false because nothing was destroyed here.
        Register.erase(It);
        return false;
    }
    // A register that keeps the object keeps its entry too, so the next SpawnObject with the same
    // key finds this object instead of making one. The caller still gets true.
    if (PreDestroyObject(*Object, BindingId, SequenceID))
    {
        return true;
    }
    // The entry goes before the object does, so code that runs during the destruction no longer
    // finds it here, and the iterator is not used after a call that might change the map.
    Register.erase(It);
    DestroySpawnedObject(*Object);
    return true;
}

void FMovieSceneSpawnRegister::ForgetExternallyOwnedSpawnedObjects(IMovieScenePlayer&)
{
    // The objects live on, but a later SpawnObject with the same key makes a new one.
    std::erase_if(Register, [](const auto& Entry) { return Entry.second.bExternallyOwned; });
}

void FMovieSceneSpawnRegister::CleanUp(IMovieScenePlayer& Player)
{
    // Externally owned entries must leave first, or the loop below would destroy their objects.
    ForgetExternallyOwnedSpawnedObjects(Player);
    // The keys are copied because DestroySpawnedObject erases from the map, which would invalidate
    // the iterator of a loop running over it. Entries that PreDestroyObject keeps are still
    // registered afterwards.
    std::vector<FKey> Keys;
    for (const auto& [Key, Spawned] : Register)
    {
        Keys.push_back(Key);
    }
    for (const FKey& Key : Keys)
    {
        DestroySpawnedObject(std::get<1>(Key), *std::get<0>(Key), std::get<2>(Key), Player);
    }
}

size_t FMovieSceneSpawnRegister::Num() const { return Register.size(); }

UObject* FMovieSceneSpawnRegister::SpawnFromTemplate(const FMovieSceneSpawnable& Spawnable, IMovieScenePlayer& Player)
{
    const AActor* Template = Cast<AActor>(Spawnable.ObjectTemplate);
    UObject* Context = Player.GetPlaybackContext();
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    if (!Template || !World)
    {
        // When both the template and the world are lacking, the message names the template.
        QS_LOG(LogMovieScene, Warning, "Spawnable %s: %s", Spawnable.Name.c_str(), Template ? "no world to spawn in" : "its template is no actor");
        return nullptr;
    }
    FTransform Origin;
    if (const auto* SequenceActor = Cast<ALevelSequenceActor>(Context))
    {
        Origin = SequenceActor->GetSequenceTransformOrigin();
    }
    const FTransform Transform = Spawnable.SpawnTransform * Origin;
    FActorSpawnParameters Params;
    // Construction waits for FinishSpawning, so that it runs with the template's values and the
    // tag already in place.
    Params.bDeferConstruction = true;
    Params.ObjectFlags = EObjectFlags::Transient;
    AActor* Actor = World->SpawnActor(Template->GetClass(), Transform, Params);
    if (!Actor)
    {
        return nullptr;
    }
    CopyPropertyValues(Template->GetClass(), Actor, Template);
    // Checked after the copy, since the template's own tags may already include this one.
    if (std::find(Actor->Tags.begin(), Actor->Tags.end(), SequencerActorTag) == Actor->Tags.end())
    {
        Actor->Tags.push_back(SequencerActorTag);
    }
    Actor->FinishSpawning(Transform);
    return Actor;
}

void FMovieSceneSpawnRegister::DestroySpawnedObject(UObject& Object)
{
    // An object that is no actor is left alone, so a register that spawns other kinds needs its
    // own override.
    if (auto* Actor = Cast<AActor>(&Object))
    {
        Actor->Destroy();
    }
}

namespace
{
// Spawns or destroys the binding's object as the channel says at the time.
class FSpawnObjectToken : public IMovieSceneExecutionToken
{
public:
    explicit FSpawnObjectToken(bool bInSpawned) : bSpawned(bInSpawned) {}
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        const UMovieScene* Scene = FindSceneOf(Operand, Player);
        if (!Scene)
        {
            return;
        }
        if (bSpawned)
        {
            Player.GetSpawnRegister().SpawnObject(Operand.ObjectBindingID, *Scene, Operand.SequenceID, Player);
        }
        else
        {
            Player.GetSpawnRegister().DestroySpawnedObject(Operand.ObjectBindingID, *Scene, Operand.SequenceID, Player);
        }
        // The player may have looked the binding up before the object came or went; dropping the
        // cache lets later lookups see the change.
        if (auto* LevelPlayer = dynamic_cast<ULevelSequencePlayer*>(&Player))
        {
            LevelPlayer->InvalidateCachedBindings();
        }
    }
    // Scenes are looked up through a level sequence player. With another kind of player the answer
    // is null, and both callers then leave the register untouched.
    static const UMovieScene* FindSceneOf(const FMovieSceneEvaluationOperand& Operand, IMovieScenePlayer& Player)
    {
        auto* LevelPlayer = dynamic_cast<ULevelSequencePlayer*>(&Player);
        return LevelPlayer ? LevelPlayer->FindMovieScene(Operand.SequenceID) : nullptr;
    }

private:
    bool bSpawned;
};

struct FMovieSceneSpawnSectionTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieSceneSpawnSectionTemplate(const UMovieSceneSpawnSection& InSection) : Section(&InSection) {}
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext& Context, const FPersistentEvaluationData&,
                  FMovieSceneExecutionTokens& Tokens) const override
    {
        if (const UMovieSceneSpawnSection* Spawn = Section.Get())
        {
            // The channel is read here, but spawning waits for the token, as Evaluate is given no
            // player to act on.
            Tokens.Add(std::make_unique<FSpawnObjectToken>(Spawn->Channel.Evaluate(Context.GetTime())));
        }
    }
    // Leaving the section destroys the object unless the section keeps its state.
    void TearDown(FPersistentEvaluationData& Data, IMovieScenePlayer& Player, bool) const override
    {
        const UMovieSceneSpawnSection* Spawn = Section.Get();
        const UMovieScene* Scene = FSpawnObjectToken::FindSceneOf(Data.GetOperand(), Player);
        // ProjectDefault counts as RestoreState, so a section with untouched options destroys its
        // object on leaving.
        if (!Spawn || !Scene || Spawn->GetCompletionMode() == EMovieSceneCompletionMode::KeepState)
        {
            return;
        }
        Player.GetSpawnRegister().DestroySpawnedObject(Data.GetOperand().ObjectBindingID, *Scene, Data.GetOperand().SequenceID, Player);
        if (auto* LevelPlayer = dynamic_cast<ULevelSequencePlayer*>(&Player))
        {
            LevelPlayer->InvalidateCachedBindings();
        }
    }
    // Weak, so that a template outliving its section does nothing instead of reading a dead
    // object.
    TWeakObjectPtr<const UMovieSceneSpawnSection> Section;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneSpawnTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    const auto* Spawn = Cast<UMovieSceneSpawnSection>(&Section);
    return Spawn ? std::make_unique<FMovieSceneSpawnSectionTemplate>(*Spawn) : nullptr;
}
