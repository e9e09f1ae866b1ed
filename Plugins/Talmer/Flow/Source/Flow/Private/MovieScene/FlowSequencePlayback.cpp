// Playing level sequences from graphs: the node, its player and actor, and the flow track that fires the node's
// outputs.
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "Framework/World.h"
#include "MovieScene/FlowLevelSequenceActor.h"
#include "MovieScene/FlowLevelSequencePlayer.h"
#include "MovieScene/MovieSceneFlowRepeaterSection.h"
#include "MovieScene/MovieSceneFlowTrack.h"
#include "MovieScene/MovieSceneFlowTriggerSection.h"
#include "Nodes/FlowNode_PlayLevelSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFlowNode_PlayLevelSequence, "Flow", [](auto& C) {
    QS_PROPERTY(C, Sequence);
    QS_PROPERTY(C, PlaybackSettings);
    QS_PROPERTY(C, bPlayReverse);
    QS_PROPERTY(C, CameraSettings);
    QS_PROPERTY(C, bUseGraphOwnerAsTransformOrigin);
    QS_PROPERTY(C, bReplicates);
    QS_PROPERTY(C, bAlwaysRelevant);
    QS_PROPERTY(C, bApplyOwnerTimeDilation);
    // These three hold the state of a running playback and go into save records; the properties
    // above are settings made on the node.
    QS_PROPERTY(C, StartTime, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, ElapsedTime, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, TimeDilation, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(UFlowLevelSequencePlayer, "Flow")
QS_IMPLEMENT_CLASS(AFlowLevelSequenceActor, "Flow")
QS_IMPLEMENT_CLASS(UMovieSceneFlowSectionBase, "Flow")
QS_IMPLEMENT_CLASS(UMovieSceneFlowTriggerSection, "Flow")
QS_IMPLEMENT_CLASS(UMovieSceneFlowRepeaterSection, "Flow", [](auto& C) { QS_PROPERTY(C, EventName); })
QS_IMPLEMENT_CLASS(UMovieSceneFlowTrack, "Flow", [](auto& C) {
    QS_PROPERTY(C, bFireEventsWhenForwards);
    QS_PROPERTY(C, bFireEventsWhenBackwards);
    QS_PROPERTY(C, EventPosition);
})

namespace
{
// The flow actor's player is a flow player, before the first actor is made.
const bool bFlowSequencePlayerRegistered =
    AActor::SetDefaultSubobjectClass(AFlowLevelSequenceActor::StaticClass(), ALevelSequenceActor::SequencePlayerName, UFlowLevelSequencePlayer::StaticClass());

const FName NAME_OnPlaybackFinished("OnPlaybackFinished");
} // namespace

// --- the player and its actor ---

std::vector<UObject*> UFlowLevelSequencePlayer::GetEventContexts() const
{
    // Once Cleanup has cleared the receiver there are no contexts, so flow events of a sequence
    // that plays on reach no node.
    if (UFlowNode* Receiver = FlowEventReceiver.Get())
    {
        return {Receiver};
    }
    return {};
}

// Spawns the actor that plays the sequence and returns its player. OutActor is set only when the
// actor was spawned, and is null after an early return. It can be set while the result is null, if
// the actor's player is not a flow player.
UFlowLevelSequencePlayer* UFlowLevelSequencePlayer::SpawnFlowSequencePlayer(UObject* WorldContextObject, ULevelSequence* LevelSequence,
                                                                            const FMovieSceneSequencePlaybackSettings& Settings,
                                                                            const FLevelSequenceCameraSettings& CameraSettings, AActor* TransformOriginActor,
                                                                            bool bReplicates, bool bAlwaysRelevant, AFlowLevelSequenceActor*& OutActor)
{
    OutActor = nullptr;
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    // No actor may be spawned into a world that is being torn down.
    if (!LevelSequence || !World || World->bIsTearingDown)
    {
        return nullptr;
    }
    const bool bOrigin = IsValid(TransformOriginActor);
    FTransform SpawnTransform;
    if (bOrigin)
    {
        // Takes over rotation and location but not the origin actor's scale.
        SpawnTransform = FTransform(TransformOriginActor->GetActorRotation(), TransformOriginActor->GetActorLocation());
    }
    FActorSpawnParameters Params;
    // Construction is held back until FinishSpawning, so that the settings, the origin and the
    // sequence are in place before the actor is completed.
    Params.bDeferConstruction = true;
    auto* Actor = Cast<AFlowLevelSequenceActor>(World->SpawnActor(AFlowLevelSequenceActor::StaticClass(), SpawnTransform, Params));
    if (!Actor)
    {
        return nullptr;
    }
    Actor->PlaybackSettings = Settings;
    Actor->CameraSettings = CameraSettings;
    // The player already exists as the actor's subobject, so it needs the settings handed over as
    // well as the actor.
    if (ULevelSequencePlayer* Player = Actor->GetSequencePlayer())
    {
        Player->SetPlaybackSettings(Settings);
    }
    if (auto* InstanceData = Cast<UDefaultLevelSequenceInstanceData>(Actor->GetInstanceData()); bOrigin && InstanceData)
    {
        // The instance data is used only when this flag is on, so the flag and the origin are set
        // together.
        Actor->bOverrideInstanceData = true;
        InstanceData->TransformOriginActor = TransformOriginActor;
    }
    // Replication is not built: every actor takes the local path.
    Actor->SetSequence(LevelSequence);
    Actor->FinishSpawning(SpawnTransform);
    OutActor = Actor;
    return Cast<UFlowLevelSequencePlayer>(Actor->GetSequencePlayer());
}

// --- the node ---

UFlowNode_PlayLevelSequence::UFlowNode_PlayLevelSequence()
{
    InputPins = {FFlowPin("Start"), FFlowPin("Pause"), FFlowPin("Resume"), FFlowPin("Stop")};
    OutputPins = {FFlowPin(FlowPins::DefaultOutput), FFlowPin("PreStart"), FFlowPin("Started"), FFlowPin("Completed"), FFlowPin("Stopped")};
}

void UFlowNode_PlayLevelSequence::InitializeInstance()
{
    UFlowNode::InitializeInstance();
    // CreatePlayer overwrites PlaybackSettings.PlayRate, so the authored rate is kept apart as the
    // base of each later calculation.
    BasePlayRate = PlaybackSettings.PlayRate;
}

void UFlowNode_PlayLevelSequence::PreloadContent()
{
    UFlowNode::PreloadContent();
    if (!Sequence.IsNull())
    {
        // No callback is needed: Start loads the sequence synchronously, and the preload only
        // makes that wait shorter.
        SequenceStreamer.RequestAsyncLoad(Sequence.ToSoftObjectPath(), FStreamableDelegate());
    }
}

void UFlowNode_PlayLevelSequence::FlushContent()
{
    UFlowNode::FlushContent();
    if (!Sequence.IsNull())
    {
        SequenceStreamer.Unload(Sequence.ToSoftObjectPath());
    }
}

// Loads the sequence, spawns a player and makes this node the receiver of its flow events. It does
// not start playback. SequencePlayer is null if spawning fails, so callers check it afterwards.
void UFlowNode_PlayLevelSequence::CreatePlayer()
{
    LoadedSequence = Sequence.LoadSynchronous();
    if (!LoadedSequence)
    {
        return;
    }
    AActor* Owner = TryGetRootFlowActorOwner();
    if (IsValid(Owner))
    {
        // Worked out from BasePlayRate each time. A rate of 1.5 with an owner dilation of 0.5
        // gives 0.75 on every start; multiplying the stored rate again would give 0.375 on the
        // second.
        PlaybackSettings.PlayRate = bApplyOwnerTimeDilation ? BasePlayRate * Owner->CustomTimeDilation : BasePlayRate;
    }
    AFlowLevelSequenceActor* Actor = nullptr;
    SequencePlayer = UFlowLevelSequencePlayer::SpawnFlowSequencePlayer(this, LoadedSequence, PlaybackSettings, CameraSettings,
                                                                       bUseGraphOwnerAsTransformOrigin ? Owner : nullptr, bReplicates, bAlwaysRelevant, Actor);
    if (UFlowLevelSequencePlayer* Player = SequencePlayer.Get())
    {
        // Set before playback begins, as events at the very first frame would otherwise find no
        // node.
        Player->FlowEventReceiver = this;
    }
    if (const UMovieScene* Scene = LoadedSequence->GetMovieScene())
    {
        // Turns the playback start from ticks into seconds: at 24000 ticks per second, a start at
        // tick 48000 gives 2.0.
        StartTime = float(Scene->GetTickResolution().AsSeconds(FFrameTime(Scene->GetPlaybackStart())));
    }
}

void UFlowNode_PlayLevelSequence::BindPlaybackFinished()
{
    // A second binding to the same player would trigger Completed twice.
    if (UFlowLevelSequencePlayer* Player = SequencePlayer.Get(); Player && !Player->OnFinished.IsBoundToObject(this))
    {
        Player->OnFinished.AddUObject(this, &UFlowNode_PlayLevelSequence::OnPlaybackFinished);
    }
}

void UFlowNode_PlayLevelSequence::ExecuteInput(const FName& PinName)
{
    if (PinName == FName("Start"))
    {
        LoadedSequence = Sequence.LoadSynchronous();
        const UFlowSubsystem* Subsystem = GetFlowSubsystem();
        if (Subsystem && Subsystem->GetWorld() && LoadedSequence)
        {
            CreatePlayer();
            if (UFlowLevelSequencePlayer* Player = SequencePlayer.Get())
            {
                // Fired while the player exists but has not moved, so connected nodes can prepare
                // before the first frame.
                TriggerOutput("PreStart");
                // Bound before Play, so that a sequence that ends at once still reports its end.
                BindPlaybackFinished();
                if (bPlayReverse)
                {
                    Player->PlayReverse();
                }
                else
                {
                    Player->Play();
                }
                TriggerOutput("Started");
            }
        }
        // The default output fires for every Start, even if the sequence could not be loaded or no
        // player was made. PreStart and Started show that there was one.
        TriggerFirstOutput(false);
    }
    else if (PinName == FName("Stop"))
    {
        StopPlayback();
    }
    else if (PinName == FName("Pause"))
    {
        if (UFlowLevelSequencePlayer* Player = SequencePlayer.Get())
        {
            Player->Pause();
        }
    }
    else if (PinName == FName("Resume"))
    {
        // Resume works only on a paused player; it does not start one that was stopped.
        if (UFlowLevelSequencePlayer* Player = SequencePlayer.Get(); Player && Player->IsPaused())
        {
            Player->Play();
        }
    }
}

void UFlowNode_PlayLevelSequence::StopPlayback()
{
    if (UFlowLevelSequencePlayer* Player = SequencePlayer.Get())
    {
        Player->Stop();
    }
    // Fires without a player too, so a Stop input always lets the graph go on.
    TriggerOutput("Stopped", true);
}

void UFlowNode_PlayLevelSequence::OnPlaybackFinished() { TriggerOutput("Completed", true); }

void UFlowNode_PlayLevelSequence::Cleanup()
{
    if (UFlowLevelSequencePlayer* Player = SequencePlayer.Get())
    {
        // The receiver and the binding are removed before Stop, so stopping the player cannot
        // trigger outputs on a node that is being cleaned up.
        Player->FlowEventReceiver = nullptr;
        Player->OnFinished.RemoveAll(this);
        // With bPauseAtEnd the player is left as it is, so that the sequence can hold its last
        // frame after the node has ended.
        if (!PlaybackSettings.bPauseAtEnd)
        {
            Player->Stop();
        }
    }
    SequencePlayer = nullptr;
    LoadedSequence = nullptr;
    StartTime = 0.0f;
    // Zero is what OnLoad takes to mean that nothing was playing.
    ElapsedTime = 0.0f;
    TimeDilation = 1.0f;
}

void UFlowNode_PlayLevelSequence::OnSave()
{
    // Without a player, ElapsedTime keeps its value, which is 0 after Cleanup.
    if (const UFlowLevelSequencePlayer* Player = SequencePlayer.Get())
    {
        ElapsedTime = float(Player->GetCurrentTimeSeconds());
    }
}

// Rebuilds the player from the saved position and plays on in the node's direction. PreStart,
// Started and the default output are not triggered again, since the graph already went past them
// before the save.
void UFlowNode_PlayLevelSequence::OnLoad()
{
    if (ElapsedTime == 0.0f)
    {
        return;
    }
    LoadedSequence = Sequence.LoadSynchronous();
    const UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (!Subsystem || !Subsystem->GetWorld() || !LoadedSequence)
    {
        return;
    }
    CreatePlayer();
    UFlowLevelSequencePlayer* Player = SequencePlayer.Get();
    if (!Player)
    {
        return;
    }
    // The player is a new one, so the binding made before the save has to be made again, and
    // before it plays.
    BindPlaybackFinished();
    // Jumps to the saved time instead of playing up to it, so the part already seen is not run
    // through again.
    Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(ElapsedTime, EUpdatePositionMethod::Jump));
    Player->SetPlayRate(TimeDilation * BasePlayRate);
    if (bPlayReverse)
    {
        Player->PlayReverse();
    }
    else
    {
        Player->Play();
    }
}

// --- the flow track ---

UMovieSceneFlowTriggerSection::UMovieSceneFlowTriggerSection()
{
    // With no start or end the section covers all times, so a key is never cut off by the
    // section's bounds.
    bHasStartFrame = false;
    bHasEndFrame = false;
}

UMovieSceneFlowTrack::UMovieSceneFlowTrack()
{
    // Swept evaluation passes the range covered since the last update. Events lie at single times,
    // and testing just the current time would miss those that fall between two updates.
    bSwept = true;
    bAllowEmptySegments = true;
}

bool UMovieSceneFlowTrack::SupportsSectionClass(const UClass* SectionClass) const
{
    return SectionClass && SectionClass->IsChildOf(UMovieSceneFlowSectionBase::StaticClass());
}

UMovieSceneFlowTriggerSection* UMovieSceneFlowTrack::CreateNewSection() { return NewObject<UMovieSceneFlowTriggerSection>(this); }

// Copies the section's events and the track's direction flags into a template, so evaluation works
// without the section's channel. Sections of other classes give null.
std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneFlowTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    if (const auto* Trigger = Cast<UMovieSceneFlowTriggerSection>(&Section))
    {
        auto Template = std::make_unique<FMovieSceneFlowTriggerTemplate>();
        Template->bFireEventsWhenForwards = bFireEventsWhenForwards;
        Template->bFireEventsWhenBackwards = bFireEventsWhenBackwards;
        // Times and names are parallel lists: the name at an index belongs to the time at that
        // index.
        Template->EventTimes = Trigger->StringChannel.GetTimes();
        Template->EventNames = Trigger->StringChannel.GetValues();
        return Template;
    }
    if (const auto* Repeater = Cast<UMovieSceneFlowRepeaterSection>(&Section))
    {
        auto Template = std::make_unique<FMovieSceneFlowRepeaterTemplate>();
        Template->bFireEventsWhenForwards = bFireEventsWhenForwards;
        Template->bFireEventsWhenBackwards = bFireEventsWhenBackwards;
        Template->EventName = Repeater->EventName;
        return Template;
    }
    return nullptr;
}

namespace
{
// Fires its names, in order, as outputs of the flow nodes among the player's event contexts.
class FFlowTrackExecutionToken : public IMovieSceneExecutionToken
{
public:
    explicit FFlowTrackExecutionToken(std::vector<FString> InEventNames) : EventNames(std::move(InEventNames)) {}
    void Execute(const FMovieSceneContext& Context, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData& PersistentData,
                 IMovieScenePlayer& Player) override
    {
        for (const FString& EventName : EventNames)
        {
            // The contexts are fetched again for each name, because an output may end the node and
            // clear the receiver; the remaining names then reach nobody.
            for (UObject* EventContext : Player.GetEventContexts())
            {
                if (auto* Node = Cast<UFlowNode_PlayLevelSequence>(EventContext))
                {
                    Node->TriggerOutput(FName(EventName));
                }
            }
        }
    }

private:
    std::vector<FString> EventNames;
};
} // namespace

// Events fire only while the player is moving and not silent, and only in a direction that the
// track allows.
bool FMovieSceneFlowTemplateBase::ShouldFire(const FMovieSceneContext& Context) const
{
    if (Context.GetStatus() == EMovieScenePlayerStatus::Stopped || Context.IsSilent())
    {
        return false;
    }
    return Context.GetDirection() == EPlayDirection::Backwards ? bFireEventsWhenBackwards : bFireEventsWhenForwards;
}

void FMovieSceneFlowTriggerTemplate::Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context,
                                              const FPersistentEvaluationData& PersistentData, FMovieSceneExecutionTokens& ExecutionTokens) const
{
    if (!ShouldFire(Context))
    {
        return;
    }
    std::vector<FString> Fired;
    const auto Consider = [&](size_t Index) {
        // The bounds test covers a list of names shorter than the list of times; keys with an
        // empty name are skipped.
        if (Index < EventNames.size() && !EventNames[Index].empty() && Context.GetRange().Contains(FFrameTime(EventTimes[Index])))
        {
            Fired.push_back(EventNames[Index]);
        }
    };
    if (Context.GetDirection() == EPlayDirection::Backwards)
    {
        // Backwards, later keys are passed first. With keys at 10, 20 and 30 and a range from 15
        // to 35, this order gives 30, 20. The index is unsigned, so it is tested before it is
        // lowered and stops at 0 without wrapping.
        for (size_t Index = EventTimes.size(); Index-- > 0;)
        {
            Consider(Index);
        }
    }
    else
    {
        for (size_t Index = 0; Index < EventTimes.size(); ++Index)
        {
            Consider(Index);
        }
    }
    if (!Fired.empty())
    {
        // Outputs are not triggered during evaluation; the token does that when it is executed.
        ExecutionTokens.Add(std::make_unique<FFlowTrackExecutionToken>(std::move(Fired)));
    }
}

void FMovieSceneFlowRepeaterTemplate::Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context,
                                               const FPersistentEvaluationData& PersistentData, FMovieSceneExecutionTokens& ExecutionTokens) const
{
    const FFrameTime Time = Context.GetTime();
    // Picks the last whole frame reached in the direction of play: at 12.4 that is 12 forwards and
    // 13 backwards.
    const FFrameNumber Frame = Context.GetDirection() == EPlayDirection::Backwards ? Time.CeilToFrame() : Time.FloorToFrame();
    const UMovieSceneSection* Section = PersistentData.GetSection();
    // The event fires only if this update crossed that frame. Going from 11.8 to 12.4 crosses 12
    // and fires; from 12.1 to 12.4 it does not. A long step from 10.5 to 13.2 fires once, for 13.
    // With no section known, its bounds are not checked.
    const bool bInside = Context.GetRange().Contains(FFrameTime(Frame)) && (!Section || Section->ContainsTime(FFrameTime(Frame)));
    if (EventName.empty() || !bInside || !ShouldFire(Context))
    {
        return;
    }
    ExecutionTokens.Add(std::make_unique<FFlowTrackExecutionToken>(std::vector<FString>{EventName}));
}
