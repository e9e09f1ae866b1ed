#include "Cinematics/LevelSequence.h"
#include "Cinematics/LevelSequenceDirector.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UMovieScene, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, Tracks, EPropertyFlags::Instanced);
    QS_PROPERTY(C, PlaybackStart);
    QS_PROPERTY(C, PlaybackEnd);
})
QS_IMPLEMENT_CLASS(UMovieSceneSection, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, bIsActive);
    QS_PROPERTY(C, StartFrame);
    QS_PROPERTY(C, EndFrame);
})
QS_IMPLEMENT_CLASS(UMovieSceneTrack, "MovieScene", [](auto& C) {
    QS_PROPERTY(C, bIsEvalDisabled);
    QS_PROPERTY(C, Sections, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UMovieSceneNameableTrack, "MovieScene", [](auto& C) { QS_PROPERTY(C, DisplayName); })
QS_IMPLEMENT_CLASS(UMovieSceneSlomoSection, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieSceneSlomoTrack, "MovieSceneTracks")
QS_IMPLEMENT_CLASS(UMovieSceneSequence, "MovieScene")
QS_IMPLEMENT_CLASS(ULevelSequenceDirector, "LevelSequence")
QS_IMPLEMENT_CLASS(ULevelSequence, "LevelSequence", [](auto& C) { QS_PROPERTY(C, MovieScene, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(ULevelSequencePlayer, "LevelSequence")
QS_IMPLEMENT_CLASS(UDefaultLevelSequenceInstanceData, "LevelSequence", [](auto& C) {
    QS_PROPERTY(C, TransformOriginActor);
    QS_PROPERTY(C, TransformOrigin);
})
QS_IMPLEMENT_CLASS(ALevelSequenceActor, "LevelSequence", [](auto& C) {
    QS_PROPERTY(C, LevelSequenceAsset);
    QS_PROPERTY(C, bOverrideInstanceData);
    QS_PROPERTY(C, DefaultInstanceData, EPropertyFlags::Instanced);
})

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

bool UMovieSceneTrack::HasSection(const UMovieSceneSection& Section) const
{
    return std::find(Sections.begin(), Sections.end(), &Section) != Sections.end();
}

void UMovieSceneTrack::RemoveSection(UMovieSceneSection& Section) { std::erase(Sections, &Section); }

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneTrack::CreateTemplateForSection(const UMovieSceneSection&) const { return nullptr; }

void FMovieSceneExecutionTokens::Apply(IMovieScenePlayer& Player)
{
    // A token may queue nothing here, but take the list first so that one running cannot disturb it.
    std::vector<FQueued> Running = std::move(Tokens);
    Tokens.clear();
    for (FQueued& Queued : Running)
    {
        Queued.Token->Execute(Queued.Context, Player);
    }
}

void ULevelSequence::Initialize()
{
    MovieScene = NewObject<UMovieScene>(this, UMovieScene::StaticClass(), FName("MovieScene"));
}

namespace
{
// Seconds given as floats land a hair beside whole frames (10/30 s is 9.99999 or 10.00001 frames): a time that
// close counts as the whole frame, so that an update landing on a section's start evaluates it once.
FFrameTime FrameTimeFromDecimal(double Frames)
{
    const double Nearest = std::round(Frames);
    if (std::abs(Frames - Nearest) < 1e-3)
    {
        Frames = Nearest;
    }
    const double Whole = std::floor(Frames);
    return FFrameTime(FFrameNumber(int32(Whole)), float(Frames - Whole));
}

bool SameTime(const FFrameTime& A, const FFrameTime& B) { return A.FrameNumber == B.FrameNumber && A.SubFrame == B.SubFrame; }

template <typename Visit>
void ForEachEvaluatedSection(const UMovieScene& Scene, Visit&& Fn)
{
    for (const UMovieSceneTrack* Track : Scene.Tracks)
    {
        if (!Track || Track->bIsEvalDisabled)
        {
            continue;
        }
        for (const UMovieSceneSection* Section : Track->Sections)
        {
            if (Section && Section->IsActive())
            {
                Fn(*Track, *Section);
            }
        }
    }
}

} // namespace

FFrameTime ULevelSequencePlayer::ToTicks(const FFrameTime& Time, const UMovieScene& Scene) const
{
    const FFrameRate Ticks = Scene.GetTickResolution();
    if (!FrameRate.IsValid() || !Ticks.IsValid())
    {
        return FFrameTime();
    }
    return FrameTimeFromDecimal(FrameRate.AsSeconds(Time) * Ticks.AsDecimal());
}

ULevelSequencePlayer* ULevelSequencePlayer::CreateLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* InSequence,
                                                                     const FMovieSceneSequencePlaybackSettings& Settings, ALevelSequenceActor*& OutActor)
{
    OutActor = nullptr;
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!InSequence || !World)
    {
        return nullptr;
    }
    auto* Actor = World->SpawnActor<ALevelSequenceActor>();
    if (!Actor || !Actor->GetSequencePlayer())
    {
        return nullptr;
    }
    Actor->SetSequence(InSequence);
    Actor->GetSequencePlayer()->SetPlaybackSettings(Settings);
    OutActor = Actor;
    return Actor->GetSequencePlayer();
}

void ULevelSequencePlayer::Initialize(ULevelSequence* InSequence, UObject* InPlaybackContext)
{
    Sequence = InSequence;
    PlaybackContext = InPlaybackContext;
    bPlaying = false;
    CurrentTime = GetStartTime();
    LastEvaluatedTime.reset();
}

FFrameTime ULevelSequencePlayer::FromTicks(FFrameNumber Ticks, const UMovieScene& Scene) const
{
    const FFrameRate Resolution = Scene.GetTickResolution();
    if (!Resolution.IsValid())
    {
        return FFrameTime();
    }
    return FrameTimeFromDecimal(Resolution.AsSeconds(FFrameTime(Ticks)) * FrameRate.AsDecimal());
}

FFrameTime ULevelSequencePlayer::GetStartTime() const
{
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    return Scene ? FromTicks(Scene->GetPlaybackStart(), *Scene) : FFrameTime();
}

std::optional<FFrameTime> ULevelSequencePlayer::GetEndTime() const
{
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    if (!Scene)
    {
        return std::nullopt;
    }
    // An empty or reversed range ends where it starts.
    return FromTicks(std::max(Scene->GetPlaybackEnd(), Scene->GetPlaybackStart()), *Scene);
}

void ULevelSequencePlayer::Play()
{
    if (const std::optional<FFrameTime> End = GetEndTime(); End && CurrentTime.AsDecimal() >= End->AsDecimal())
    {
        SetPlaybackPosition(GetStartTime());
    }
    bPlaying = true;
}

void ULevelSequencePlayer::Update(float DeltaSeconds)
{
    if (!bPlaying)
    {
        return;
    }
    const FFrameTime Old = CurrentTime;
    const bool bOldEvaluated = LastEvaluatedTime && SameTime(*LastEvaluatedTime, Old);
    const double Advance = double(std::max(DeltaSeconds, 0.0f)) * double(std::max(PlaybackSettings.PlayRate, 0.0f));
    CurrentTime = FrameTimeFromDecimal(Old.AsDecimal() + Advance * FrameRate.AsDecimal());
    const std::optional<FFrameTime> End = GetEndTime();
    const bool bReachedEnd = End && CurrentTime.AsDecimal() >= End->AsDecimal();
    if (bReachedEnd)
    {
        CurrentTime = *End;
    }
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    if (!Scene)
    {
        LastEvaluatedTime = CurrentTime;
        return;
    }
    const double OldTicks = ToTicks(Old, *Scene).AsDecimal();
    const double NewTicks = ToTicks(CurrentTime, *Scene).AsDecimal();
    std::vector<FSectionOfTrack> Crossed;
    ForEachEvaluatedSection(*Scene, [&](const UMovieSceneTrack& Track, const UMovieSceneSection& Section) {
        const double Start = double(Section.GetInclusiveStartFrame().Value);
        if ((bOldEvaluated ? Start > OldTicks : Start >= OldTicks) && Start < NewTicks)
        {
            Crossed.push_back({&Track, &Section});
        }
    });
    Evaluate(ToTicks(CurrentTime, *Scene), Crossed);
    if (bReachedEnd)
    {
        bPlaying = false;
        OnFinished.Broadcast();
    }
}

void ULevelSequencePlayer::JumpToFrame(FFrameTime Time)
{
    CurrentTime = Time;
    const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    if (!Scene)
    {
        LastEvaluatedTime = CurrentTime;
        return;
    }
    Evaluate(ToTicks(CurrentTime, *Scene), {});
}

void ULevelSequencePlayer::Evaluate(const FFrameTime& NewTicks, const std::vector<FSectionOfTrack>& Crossed)
{
    LastEvaluatedTime = CurrentTime;
    const UMovieScene& Scene = *Sequence->GetMovieScene();
    const FFrameRate Rate = Scene.GetTickResolution();
    FMovieSceneExecutionTokens Tokens;
    const auto EvaluateAt = [&](const UMovieSceneTrack& Track, const UMovieSceneSection& Section, const FFrameTime& Time) {
        if (const std::unique_ptr<FMovieSceneEvalTemplate> Template = Track.CreateTemplateForSection(Section))
        {
            const FMovieSceneContext Context{Time, Rate};
            Tokens.SetContext(Context);
            Template->Evaluate(Context, Tokens);
        }
    };
    ForEachEvaluatedSection(Scene, [&](const UMovieSceneTrack& Track, const UMovieSceneSection& Section) {
        if (Section.ContainsTime(NewTicks))
        {
            EvaluateAt(Track, Section, NewTicks);
        }
    });
    for (const auto& [Track, Section] : Crossed)
    {
        EvaluateAt(*Track, *Section, FFrameTime(Section->GetInclusiveStartFrame()));
    }
    Tokens.Apply(*this);
}

ALevelSequenceActor::ALevelSequenceActor()
{
    PrimaryActorTick.bCanEverTick = true;
    SequencePlayer = NewObject<ULevelSequencePlayer>(this, ULevelSequencePlayer::StaticClass(), FName("AnimationPlayer"));
    DefaultInstanceData = NewObject<UDefaultLevelSequenceInstanceData>(this, UDefaultLevelSequenceInstanceData::StaticClass(), FName("InstanceData"));
}

void ALevelSequenceActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (SequencePlayer)
    {
        SequencePlayer->Update(DeltaSeconds);
    }
}

void ALevelSequenceActor::SetBindingByTag(FName BindingTag, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset)
{
    const UMovieScene* Scene = LevelSequenceAsset ? LevelSequenceAsset->GetMovieScene() : nullptr;
    if (!Scene)
    {
        return;
    }
    const auto Group = Scene->AllTaggedBindings().find(BindingTag);
    if (Group == Scene->AllTaggedBindings().end())
    {
        return;
    }
    for (const FMovieSceneObjectBindingID& Binding : Group->second)
    {
        SetBinding(Binding, Actors, bAllowBindingsFromAsset);
    }
}

FTransform ALevelSequenceActor::GetSequenceTransformOrigin() const
{
    const auto* Data = bOverrideInstanceData ? Cast<UDefaultLevelSequenceInstanceData>(DefaultInstanceData) : nullptr;
    if (!Data)
    {
        return FTransform();
    }
    const AActor* Origin = Data->TransformOriginActor.Get();
    return Origin ? Origin->GetActorTransform() : Data->TransformOrigin;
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
