/*
 * Creates event-driven sequence players and acts on the named events their sequences fire.
 * Creation spawns an actor, gives it the sequence and indexes the repeater sections by event name
 * as frame ranges. Events are then queued and handled together in one latent action, which
 * broadcasts them, records reached inputs, and pauses playback or jumps it back to a section's
 * start. The index must be filled before a loop event is handled, because the jump target is
 * looked up there.
 */
#include "EventLevelSequencePlayer.h"
#include "Core/StringUtils.h"
#include "EventLevelSequenceActor.h"
#include "Framework/World.h"
#include "Nodes/NodeEventRepeaterSection.h"
#include "Nodes/NodeEventTrack.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UEventLevelSequencePlayer, "NodeRuntime")
QS_IMPLEMENT_CLASS(AEventLevelSequenceActor, "NodeRuntime")

namespace
{
// The event actor's player is an event player, before the first actor is made.
const bool bEventSequencePlayerRegistered =
    AActor::SetDefaultSubobjectClass(AEventLevelSequenceActor::StaticClass(), ALevelSequenceActor::SequencePlayerName, UEventLevelSequencePlayer::StaticClass());

FFrameNumber TicksToDisplayFrame(FFrameNumber Ticks, const UMovieScene& Scene)
{
    // Section bounds are in ticks, while the stored labels are in display frames. At 24000 ticks
    // and 30 frames a second a frame is 800 ticks, so tick 1700 gives 2.125 and is floored to
    // frame 2.
    return ConvertFrameTime(FFrameTime(Ticks), Scene.GetTickResolution(), Scene.GetDisplayRate()).FloorToFrame();
}
} // namespace

UEventLevelSequencePlayer* UEventLevelSequencePlayer::CreateEventLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* LevelSequence,
                                                                                   const FMovieSceneSequencePlaybackSettings& Settings,
                                                                                   AEventLevelSequenceActor*& OutActor)
{
    OutActor = nullptr;
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!LevelSequence || !World || World->bIsTearingDown)
    {
        return nullptr;
    }
    FActorSpawnParameters Params;
    // Construction is held back so that the settings and the sequence are on the actor before
    // FinishSpawning completes it.
    Params.bDeferConstruction = true;
    auto* Actor = Cast<AEventLevelSequenceActor>(World->SpawnActor(AEventLevelSequenceActor::StaticClass(), FTransform(), Params));
    if (!Actor)
    {
        return nullptr;
    }
    Actor->PlaybackSettings = Settings;
    Actor->SetSequence(LevelSequence);
    Actor->FinishSpawning(FTransform());
    OutActor = Actor;
    auto* Player = Cast<UEventLevelSequencePlayer>(Actor->GetSequencePlayer());
    const UMovieScene* Scene = LevelSequence->GetMovieScene();
    if (!Player || !Scene)
    {
        // OutActor is already set here, so the caller can receive an actor together with a null
        // player, or a player without labels.
        return Player;
    }
    Player->LabelFrames.clear();
    for (const UMovieSceneTrack* Track : Scene->FindTracks(UNodeEventTrack::StaticClass(), FGuid()))
    {
        for (const UMovieSceneSection* Section : Track->GetAllSections())
        {
            if (const auto* Repeater = Cast<UNodeEventRepeaterSection>(Section))
            {
                // Sections that share an event name share one entry, and the last one visited
                // wins.
                Player->LabelFrames[FName(Repeater->EventName)] =
                    TRange<FFrameNumber>(TicksToDisplayFrame(Repeater->GetInclusiveStartFrame(), *Scene), TicksToDisplayFrame(Repeater->GetExclusiveEndFrame(), *Scene));
            }
        }
    }
    return Player;
}

void UEventLevelSequencePlayer::QueueEvent(FName Name, const UNodeEventSectionBase* Section, bool bBroadcast)
{
    PendingEvents.push_back({Name, Section, bBroadcast});
    // The flag lets a burst of events schedule a single latent action. The weak pointer covers a
    // player that is gone by the time the action runs.
    if (!bProcessingQueued)
    {
        bProcessingQueued = true;
        QueueLatentAction([Weak = TWeakObjectPtr<UEventLevelSequencePlayer>(this)] {
            if (UEventLevelSequencePlayer* Player = Weak.Get())
            {
                Player->ProcessPendingEvents();
            }
        });
    }
}

FString UEventLevelSequencePlayer::GetKeptText(const FString& EventName)
{
    const size_t Bracket = EventName.find('[');
    if (Bracket == FString::npos)
    {
        return EventName;
    }
    // The character before the bracket (a blank) goes with it; a name that starts with the bracket keeps nothing.
    return EventName.substr(0, Bracket == 0 ? 0 : Bracket - 1);
}

void UEventLevelSequencePlayer::ProcessPendingEvents()
{
    // Cleared before any handler runs, so an event queued during a broadcast schedules a new
    // action. Moving the list out keeps such an event from growing the vector being walked.
    bProcessingQueued = false;
    const std::vector<FNodeEventRecord> Pass = std::move(PendingEvents);
    PendingEvents.clear();
    for (const FNodeEventRecord& Record : Pass)
    {
        if (Record.bBroadcast)
        {
            OnNodeEvent.Broadcast(Record);
        }
        const FString Name = Record.Name.ToString();
        const FString Kept = GetKeptText(Name);
        // Only the text before the bracket decides the kind of event, and "In" is tested before
        // "Out". "In [Gate]" keeps "In" and records "Gate"; without a "[" followed by a "]" the
        // whole name is recorded.
        if (QS::FindIgnoreCase(Kept, "In") != FString::npos)
        {
            const size_t Open = Name.find('[');
            const size_t Close = Name.find(']');
            ReachedInputNames.insert(FName(Open == FString::npos || Close == FString::npos || Close < Open ? Name : Name.substr(Open + 1, Close - Open - 1)));
            continue;
        }
        const auto* Repeater = Cast<UNodeEventRepeaterSection>(Record.Section.Get());
        // Past this point only a repeater section whose kept text contains "Out" can steer
        // playback.
        if (!Repeater || QS::FindIgnoreCase(Kept, "Out") == FString::npos)
        {
            continue;
        }
        if (Repeater->PlaybackType == ENodeEventSectionPlaybackType::Pause)
        {
            Pause();
            // Pausing ends the pass, so the records after this one are neither broadcast nor
            // handled.
            return;
        }
        if (Repeater->PlaybackType == ENodeEventSectionPlaybackType::Loop)
        {
            const auto Label = LabelFrames.find(FName(Repeater->EventName));
            if (Label != LabelFrames.end())
            {
                // A label covering frames 2 to 5 sends playback back to frame 2. The jump also
                // ends the pass, whereas a name with no label falls through to the next record.
                SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(DiscreteInclusiveLower(Label->second)), EUpdatePositionMethod::Jump));
                Play();
                return;
            }
        }
    }
}
