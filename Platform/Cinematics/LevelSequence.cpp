#include "Cinematics/LevelSequence.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UMovieScene, "MovieScene")
QS_IMPLEMENT_CLASS(UMovieSceneSequence, "MovieScene")
QS_IMPLEMENT_CLASS(ULevelSequence, "LevelSequence", [](auto& C) { C.Property("MovieScene", &ULevelSequence::MovieScene, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(ULevelSequencePlayer, "LevelSequence")
QS_IMPLEMENT_CLASS(ALevelSequenceActor, "LevelSequence", [](auto& C) { C.Property("LevelSequenceAsset", &ALevelSequenceActor::LevelSequenceAsset); })

FMovieSceneSpawnable* UMovieScene::FindSpawnable(const FGuid& Guid)
{
    const auto It = std::find_if(Spawnables.begin(), Spawnables.end(), [&Guid](const FMovieSceneSpawnable& Spawnable) { return Spawnable.Guid == Guid; });
    return It != Spawnables.end() ? &*It : nullptr;
}

ALevelSequenceActor::ALevelSequenceActor()
{
    SequencePlayer = NewObject<ULevelSequencePlayer>(this, ULevelSequencePlayer::StaticClass(), FName("AnimationPlayer"));
}

void ALevelSequenceActor::SetBinding(const FMovieSceneObjectBindingID& Binding, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset)
{
    FBindingOverride& Override = BindingOverrides[Binding];
    Override.Actors.clear();
    for (AActor* Actor : Actors)
    {
        if (Actor)
        {
            Override.Actors.emplace_back(Actor);
        }
    }
    Override.bOverridesDefault = !bAllowBindingsFromAsset;
}

void ALevelSequenceActor::ResetBinding(const FMovieSceneObjectBindingID& Binding) { BindingOverrides.erase(Binding); }

const ALevelSequenceActor::FBindingOverride* ALevelSequenceActor::FindBindingOverride(const FMovieSceneObjectBindingID& Binding) const
{
    const auto It = BindingOverrides.find(Binding);
    return It != BindingOverrides.end() ? &It->second : nullptr;
}
