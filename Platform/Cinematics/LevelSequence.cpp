#include "Cinematics/LevelSequence.h"
#include "Cinematics/LevelSequenceDirector.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UMovieScene, "MovieScene", [](auto& C) { QS_PROPERTY(C, Tracks, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UMovieSceneSection, "MovieScene", [](auto& C) { QS_PROPERTY(C, bIsActive); })
QS_IMPLEMENT_CLASS(UMovieSceneTrack, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, bIsEvalDisabled);
    QS_PROPERTY(C, Sections, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UMovieSceneSlomoSection, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieSceneSlomoTrack, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieSceneSequence, "MovieScene")
QS_IMPLEMENT_CLASS(ULevelSequenceDirector, "LevelSequence")
QS_IMPLEMENT_CLASS(ULevelSequence, "LevelSequence", [](auto& C) { QS_PROPERTY(C, MovieScene, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(ULevelSequencePlayer, "LevelSequence")
QS_IMPLEMENT_CLASS(ALevelSequenceActor, "LevelSequence", [](auto& C) { QS_PROPERTY(C, LevelSequenceAsset); })

FMovieSceneSpawnable* UMovieScene::FindSpawnable(const FGuid& Guid)
{
    const auto It = std::find_if(Spawnables.begin(), Spawnables.end(), [&Guid](const FMovieSceneSpawnable& Spawnable) { return Spawnable.Guid == Guid; });
    return It != Spawnables.end() ? &*It : nullptr;
}

UMovieSceneTrack* UMovieScene::FindTrack(const UClass* TrackClass) const
{
    const auto It = std::find_if(Tracks.begin(), Tracks.end(), [TrackClass](const UMovieSceneTrack* Track) { return Track && Track->IsA(TrackClass); });
    return It != Tracks.end() ? *It : nullptr;
}

void UMovieScene::AddTrack(UMovieSceneTrack* Track)
{
    if (Track)
    {
        Tracks.push_back(Track);
    }
}

void UMovieSceneTrack::AddSection(UMovieSceneSection* Section)
{
    if (Section)
    {
        Sections.push_back(Section);
    }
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
