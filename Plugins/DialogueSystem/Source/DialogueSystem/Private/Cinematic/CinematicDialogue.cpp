/*
 * Runs a conversation stored as a flow graph and answers questions about who takes part in it.
 * Spawners describe the participants, while BoundSpeakers links speaker tags to actors for the
 * run. StartFlow enters the graph at its start node or at a saved response line, TriggerInput
 * carries control from node to node and prepares the closing fade, and FinishNode records how the
 * run ended. Voice, name and speaker lookups read the active node together with the bindings, so
 * the line-based ones give nothing outside a response.
 */
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/StreamingMarker.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/Engine.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Checkpoint.h"
#include "Nodes/FlowNode_ComponentObserver.h"
#include "Nodes/FlowNode_Counter.h"
#include "Nodes/FlowNode_CustomInput.h"
#include "Nodes/FlowNode_CustomOutput.h"
#include "Nodes/FlowNode_ExecutionMultiGate.h"
#include "Nodes/FlowNode_LogicalAND.h"
#include "Nodes/FlowNode_LogicalAND3.h"
#include "Nodes/FlowNode_LogicalAND4.h"
#include "Nodes/FlowNode_LogicalANDTwoOutputs.h"
#include "Nodes/FlowNode_LogicalOR.h"
#include "Nodes/FlowNode_NotifyActor.h"
#include "Nodes/FlowNode_OnNotifyFromActor.h"
#include "Nodes/FlowNode_RandomPath3.h"
#include "Nodes/FlowNode_SubGraph.h"
#include "Nodes/FlowNode_Timer.h"
#include "Cinematic/Nodes/FlowNode_DoesFactExist.h"
#include "Cinematic/Nodes/FlowNode_FactObserver.h"
#include "Cinematic/Nodes/FlowNode_ObserverOnFactChange.h"
#include "Cinematic/Nodes/FlowNode_RemoveFact.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Core/Log.h"

#include <algorithm>

namespace
{
QS_DEFINE_LOG_CATEGORY(LogCinematicDialogue, Log);
}

QS_IMPLEMENT_STRUCT(FDialogueSequenceActor, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, SelectActor, EPropertyFlags::Instanced);
    QS_PROPERTY(S, IdentityTag);
    QS_PROPERTY(S, VoiceTag);
    QS_PROPERTY(S, Slot);
    QS_PROPERTY(S, Priority);
    QS_PROPERTY(S, bIsInitiallyVisible);
    QS_PROPERTY(S, bBindToSpawnedActor);
    QS_PROPERTY(S, bBlockMovementDuringResponse);
    QS_PROPERTY(S, bOverheadSubtitlesAlwaysVisible);
    QS_PROPERTY(S, AudioPreset);
})
QS_IMPLEMENT_STRUCT(FDialogueInputCachedData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, GameplaySpeakerTags);
    QS_PROPERTY(S, StartNodeGuid);
})
QS_IMPLEMENT_STRUCT(FVoiceSectionData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, DialogueLineGuid);
    QS_PROPERTY(S, SpeakerTag);
})
QS_IMPLEMENT_STRUCT(FDialogueInputCache, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, CachedDataByInput); })
QS_IMPLEMENT_STRUCT(FCachedDataContainer, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, CachedData); })
QS_IMPLEMENT_CLASS(UCinematicDialogue, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, CachedData);
    C.template Interface<ICinematicBindingResolver>();
    C.template Interface<IMovieSetPositioningDataSource>();
    QS_PROPERTY(C, PlaybackMode);
    QS_PROPERTY(C, bBindByVoiceTag);
    QS_PROPERTY(C, StartInputName);
    QS_PROPERTY(C, Spawners);
    QS_PROPERTY(C, DialogueMovieSet);
    QS_PROPERTY(C, LocalizationNamespace);
    QS_PROPERTY(C, StreamingMarkers);
    QS_PROPERTY(C, bPerformFadeOutOnStart);
    QS_PROPERTY(C, StartFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnStart);
    QS_PROPERTY(C, StartFadeInTime);
    QS_PROPERTY(C, bFreezeFrameOnEnd);
    QS_PROPERTY(C, bPerformFadeOutOnEnd);
    QS_PROPERTY(C, EndFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnEnd);
    QS_PROPERTY(C, EndFadeInTime);
    QS_PROPERTY(C, AudioPreset);
})
QS_IMPLEMENT_CLASS(UVoiceSet, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, VoiceTag); })

UCinematicDialogue::UCinematicDialogue()
{
    // General flow nodes that a dialogue denies. The test is by class from this list, so a new
    // flow node class has to be added here to be denied as well.
    for (const UClass* Denied :
         {UFlowNode_LogicalOR::StaticClass(), UFlowNode_LogicalAND::StaticClass(), UFlowNode_LogicalANDTwoOutputs::StaticClass(), UFlowNode_LogicalAND3::StaticClass(),
          UFlowNode_LogicalAND4::StaticClass(), UFlowNode_Counter::StaticClass(), UFlowNode_CustomInput::StaticClass(), UFlowNode_CustomOutput::StaticClass(),
          UFlowNode_ExecutionMultiGate::StaticClass(), UFlowNode_SubGraph::StaticClass(), UFlowNode_Timer::StaticClass(), UFlowNode_ComponentObserver::StaticClass(),
          UFlowNode_OnNotifyFromActor::StaticClass(), UFlowNode_RandomPath3::StaticClass(), UFlowNode_DoesFactExist::StaticClass(), UFlowNode_RemoveFact::StaticClass(),
          UFlowNode_Checkpoint::StaticClass(), UFlowNode_NotifyActor::StaticClass(), UFlowNode_FactObserver::StaticClass(), UFlowNode_ObserverOnFactChange::StaticClass()})
    {
        DeniedNodeClasses.push_back(Denied);
    }
}

void UCinematicDialogue::BindSpeakerActor(AActor* Actor, const FGameplayTag& Tag)
{
    // One entry per tag: binding a tag again replaces its actor in place, so the lookups below can
    // stop at the first match.
    for (auto& [BoundTag, Bound] : BoundSpeakers)
    {
        if (BoundTag == Tag)
        {
            Bound = Actor;
            return;
        }
    }
    BoundSpeakers.emplace_back(Tag, Actor);
}

AActor* UCinematicDialogue::FindBoundCharacter(const FGameplayTag& Tag) const
{
    for (const auto& [BoundTag, Bound] : BoundSpeakers)
    {
        if (BoundTag == Tag)
        {
            // Null has two meanings here: the tag was never bound, or its actor can no longer be
            // reached. Callers cannot tell them apart.
            return Bound.Get();
        }
    }
    return nullptr;
}

FGameplayTag UCinematicDialogue::FindSpeakerTag(const AActor* Actor) const
{
    for (const auto& [BoundTag, Bound] : BoundSpeakers)
    {
        // The test for a null Actor matters: without it, a null argument would match the first
        // entry whose own actor is gone and return that speaker's tag.
        if (Actor && Bound.Get() == Actor)
        {
            return BoundTag;
        }
    }
    return FGameplayTag();
}

void UCinematicDialogue::ForEachBoundSpeaker(const std::function<void(const FGameplayTag&, AActor*)>& Callback) const
{
    for (const auto& [BoundTag, Bound] : BoundSpeakers)
    {
        // Entries whose actor is gone are passed over. The callback must not bind a new tag, since
        // adding to the list during this loop could invalidate it.
        if (AActor* Actor = Bound.Get())
        {
            Callback(BoundTag, Actor);
        }
    }
}

// Picks the audio event by priority. An override on the line itself returns at once. Otherwise
// later steps replace earlier ones: the event of the playback mode, then the bound character's,
// then the participant's audio preset, and last the one for overhead subtitles that are always
// visible.
UAkAudioEvent* UCinematicDialogue::ResolveVoiceEvent(const FGameplayTag& SpeakerTag, const FGuid& LineGuid) const
{
    if (Phase != ECinematicDialoguePhase::ExecutingGraph)
    {
        return nullptr;
    }
    auto* External = GEngine ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr;
    const UCinematicNode_Response* Response = GetActiveResponseNode();
    const FCinematicLine* Line = Response ? Response->FindLineByGuid(LineGuid) : nullptr;
    if (External && Line && !Line->VoiceoverEventOverride.IsNull())
    {
        // An override that the subsystem cannot find does not end the search; the general choice
        // below goes on.
        if (UAkAudioEvent* Own = External->FindCustomVoEvent(Line->VoiceoverEventOverride.ToSoftObjectPath()))
        {
            return Own;
        }
    }
    UAkAudioEvent* Event = External ? External->GetDialoguePlaybackModeEvent(uint8(PlaybackMode)) : nullptr;
    if (const auto* Character = Cast<ACinematicCharacter>(FindBoundCharacter(SpeakerTag)))
    {
        // Counts the speakers whose actors are still there, not the entries: three bound tags with
        // one actor gone give 2.
        int32 Bound = 0;
        ForEachBoundSpeaker([&Bound](const FGameplayTag&, AActor*) { ++Bound; });
        // Assigned without a null test, so the answer of a bound character replaces the playback
        // mode's event in any case.
        Event = Character->GetVoiceEvent(uint8(PlaybackMode), Bound);
    }
    // An unknown tag gives a default participant and not a null, so its fields can be read without
    // a check.
    const FDialogueSequenceActor Participant = FindParticipantBySpeakerTag(SpeakerTag);
    if (External && Participant.AudioPreset && !Participant.AudioPreset->VOEvent.IsNull())
    {
        Event = External->FindCustomVoEvent(Participant.AudioPreset->VOEvent.ToSoftObjectPath());
    }
    if (External && Participant.bOverheadSubtitlesAlwaysVisible)
    {
        Event = External->OverheadSubtitlesAlwaysVisibleCustomVo;
    }
    return Event;
}

bool UCinematicDialogue::IsBindByVoiceTag() const
{
    // A voice set binds by voice tag in any mode. Other dialogues need both the gameplay mode and
    // the flag, so the flag has no effect on a cinematic one.
    return IsA(UVoiceSet::StaticClass()) || (PlaybackMode == EDialoguePlaybackMode::Gameplay && bBindByVoiceTag);
}

// The validity test keeps a participant without an identity tag from counting as the player when
// the settings hold no tag either.
bool FDialogueSequenceActor::IsPlayer() const { return IdentityTag.IsValid() && IdentityTag == UCinematicSettings::Get()->PlayerIdentityTag; }

// Looks for the start node in three steps: the cached guid for StartInputName, then a search by
// pin name, then the base class's default.
UFlowNode* UCinematicDialogue::GetDefaultEntryNode() const
{
    if (const FDialogueInputCachedData* Input = FindInputCache(StartInputName))
    {
        // The cached guid is trusted only if it still leads to a start node; otherwise the search
        // below takes over.
        if (UFlowNode* Cached = GetNode(Input->StartNodeGuid); Cast<UFlowNode_Start>(Cached))
        {
            return Cached;
        }
    }
    for (const auto& [Guid, Node] : Nodes)
    {
        const auto* Start = Cast<UFlowNode_Start>(Node);
        if (Start && Start->GetEffectivePinName() == StartInputName)
        {
            return Node;
        }
    }
    return UFlowAsset::GetDefaultEntryNode();
}

void UCinematicDialogue::FinishNode(UFlowNode* Node)
{
    if (const auto* Finish = Cast<UFlowNode_Finish>(Node))
    {
        // Recorded before the base call, so that whatever the base sets off can already read the
        // finish name and the final transition settings.
        FinishInputName = Finish->GetEffectivePinName();
        bHasFinishInputName = true;
        if (PlaybackMode == EDialoguePlaybackMode::Cinematic)
        {
            ApplyEndTransitionOverride(Finish->EndTransitionOverride);
        }
    }
    UFlowAsset::FinishNode(Node);
}

void UCinematicDialogue::ApplyEndTransitionOverride(const FTransitionOverride& Override)
{
    // The override is written into the dialogue's own fields and stays there. Parts it does not
    // mark as overridden keep their values.
    if (Override.bOverrideFreezeFrame)
    {
        bFreezeFrameOnEnd = Override.bFreezeFrame;
    }
    ApplyFadeOverride(Override, bPerformFadeInOnEnd, EndFadeInTime, bPerformFadeOutOnEnd, EndFadeOutTime);
}

// Each direction has its own flag and changes the switch and the time together. An override of the
// fade-out alone, to 1.5 seconds, sets bFadeOut and FadeOutTime and leaves the fade-in as it was.
void UCinematicDialogue::ApplyFadeOverride(const FTransitionOverride& Override, bool& bFadeIn, float& FadeInTime, bool& bFadeOut, float& FadeOutTime)
{
    if (Override.bOverrideFadeIn)
    {
        bFadeIn = Override.bPerformFadeIn;
        FadeInTime = Override.FadeInTime;
    }
    if (Override.bOverrideFadeOut)
    {
        bFadeOut = Override.bPerformFadeOut;
        FadeOutTime = Override.FadeOutTime;
    }
}

bool UCinematicDialogue::FindFinishInputNameForStart(FName InStartInputName, FName& OutFinishInputName) const
{
    for (const auto& [Guid, Node] : Nodes)
    {
        const auto* Start = Cast<UFlowNode_Start>(Node);
        // A start marked ambiguous has no single finish to name, so it is passed over and the
        // search goes on with other starts of the same name.
        if (!Start || Start->GetEffectivePinName() != InStartInputName || Start->bAmbiguousConnectedFinishNode)
        {
            continue;
        }
        if (const UFlowNode_Finish* Finish = Start->ConnectedFinishNode.Get())
        {
            OutFinishInputName = Finish->GetEffectivePinName();
            return true;
        }
    }
    // The output name is left untouched on failure, so callers must look at the result first.
    return false;
}

ADialogueMovieSet* UCinematicDialogue::GetMovieSet() const
{
    if (PlaybackMode != EDialoguePlaybackMode::Cinematic)
    {
        return nullptr;
    }
    // The default placement exists when content names no movie set, and is asked first. It gives
    // its choice of default class, not the instance standing in the world; GetStagedMovieSet
    // returns that one.
    if (const FDefaultMovieSet* Placement = FindDefaultMovieSetPlacement())
    {
        return Placement->ChooseDefaultMovieSetClass();
    }
    return DialogueMovieSet.Get();
}

ADialogueMovieSet* UCinematicDialogue::GetStagedMovieSet() const
{
    if (const FDefaultMovieSet* Placement = FindDefaultMovieSetPlacement())
    {
        // Null as long as the default set has no instance; there is no falling back to the chosen
        // class.
        return Placement->MovieSetInstance.Get();
    }
    return GetMovieSet();
}

void UCinematicDialogue::PostInitProperties()
{
    UFlowAsset::PostInitProperties();
    UpdateDefaultMovieSetPlacement();
}

void UCinematicDialogue::PostLoad()
{
    UFlowAsset::PostLoad();
    UpdateDefaultMovieSetPlacement();
}

void UCinematicDialogue::UpdateDefaultMovieSetPlacement()
{
    // Content sets the mode and the movie set after construction: the load decides again.
    if (PlaybackMode == EDialoguePlaybackMode::Cinematic && DialogueMovieSet.IsNull())
    {
        // An existing placement is kept, so calling this again does not lose its instance or its
        // rotation.
        if (!DefaultMovieSetPlacement)
        {
            DefaultMovieSetPlacement = std::make_unique<FDefaultMovieSet>();
            // The placement belongs to this dialogue and goes away with it, so the reference back
            // does not outlive its target.
            DefaultMovieSetPlacement->Dialogue = this;
        }
    }
    else if (!DefaultMovieSetPlacement || !DefaultMovieSetPlacement->MovieSetInstance.IsValid())
    {
        // Reached when no default is wanted and no instance of it is alive. A placement whose
        // movie set still stands is kept until a later call.
        DefaultMovieSetPlacement.reset();
    }
}

FDialogueSequenceActor UCinematicDialogue::FindParticipantBySpeakerTag(const FGameplayTag& Tag) const
{
    // Without this test an invalid tag would match the first participant that has no speaker tag.
    if (!Tag.IsValid())
    {
        return FDialogueSequenceActor();
    }
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        if (GetSpeakerTagOf(Participant) == Tag)
        {
            // Returned as a copy, so changes to it do not reach Spawners.
            return Participant;
        }
    }
    return FDialogueSequenceActor();
}

const FDialogueInputCachedData* UCinematicDialogue::FindInputCache(FName Input) const
{
    const auto* Cache = CachedData.Find<FDialogueInputCache>();
    if (!Cache)
    {
        return nullptr;
    }
    const auto Found = Cache->CachedDataByInput.find(Input);
    // Points into the cache itself, so it is good only as long as CachedData is not changed. Null
    // covers both a missing cache and an unknown input.
    return Found != Cache->CachedDataByInput.end() ? &Found->second : nullptr;
}

std::set<FGameplayTag> UCinematicDialogue::GetSpeakerTagsForInput(FName InStartInputName) const
{
    // Outside cinematic mode the cache narrows the answer to the speakers of this one input. A
    // cinematic dialogue, or an input without a cache entry, gets the tags of all participants.
    if (const FDialogueInputCachedData* Input = FindInputCache(InStartInputName); Input && !IsCinematicMode())
    {
        return Input->GameplaySpeakerTags;
    }
    std::set<FGameplayTag> Tags;
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        if (const FGameplayTag Tag = GetSpeakerTagOf(Participant); Tag.IsValid())
        {
            // The set drops repeats, so two participants with the same tag count once.
            Tags.insert(Tag);
        }
    }
    return Tags;
}

UCinematicNode_Response* UCinematicDialogue::FindResponseNode(const FGuid& NodeGuid) const { return Cast<UCinematicNode_Response>(GetNode(NodeGuid)); }

const FCinematicResponseLine* UCinematicDialogue::FindResponseLine(const FGuid& NodeGuid, const FGuid& LineGuid) const
{
    const UCinematicNode_Response* Node = FindResponseNode(NodeGuid);
    if (!Node)
    {
        return nullptr;
    }
    const auto Found = std::ranges::find_if(Node->Responses, [&LineGuid](const FCinematicResponseLine& Line) { return Line.Guid == LineGuid; });
    // Points into the node's own list of responses, so it must not be kept across a change to that
    // list.
    return Found != Node->Responses.end() ? &*Found : nullptr;
}

// These three give typed views of the one active node. Each is null when there is no active node
// or when it is of another class, so a null test is enough for callers.
UCinematicNode* UCinematicDialogue::GetActiveCinematicNode() const { return Cast<UCinematicNode>(ActiveNode.Get()); }
UCinematicNode_Choice* UCinematicDialogue::GetActiveChoiceNode() const { return Cast<UCinematicNode_Choice>(ActiveNode.Get()); }
UCinematicNode_Response* UCinematicDialogue::GetActiveResponseNode() const { return Cast<UCinematicNode_Response>(ActiveNode.Get()); }

FGameplayTag UCinematicDialogue::GetCurrentSpeakerTag() const
{
    const UCinematicNode_Response* Response = GetActiveResponseNode();
    return Response ? Response->CurrentLineSpeakerTag : FGameplayTag();
}

AActor* UCinematicDialogue::GetSpeakingCharacter() const
{
    const FGameplayTag Tag = GetCurrentSpeakerTag();
    // Null between lines with no valid speaker tag, as well as when the speaker has not been
    // bound.
    return Tag.IsValid() ? FindBoundCharacter(Tag) : nullptr;
}

AActor* UCinematicDialogue::FindLineSpeaker(const FGuid& LineGuid) const
{
    const UCinematicNode_Response* Response = GetActiveResponseNode();
    // Searches the active response node alone: a line that belongs to another node of the same
    // dialogue gives null.
    const FCinematicLine* Line = Response ? Response->FindLineByGuid(LineGuid) : nullptr;
    return Line && Line->SpeakerTag.IsValid() ? FindBoundCharacter(Line->SpeakerTag) : nullptr;
}

FText UCinematicDialogue::GetCharacterNameByTag(const FGameplayTag& Tag) const
{
    // The bound character's own name comes first. SpeakerNamesByTag covers speakers without such
    // an actor, and an unknown tag gives an empty text.
    if (const auto* Character = Cast<ACinematicCharacter>(FindBoundCharacter(Tag)))
    {
        return Character->GetCharacterDisplayName();
    }
    const auto Found = SpeakerNamesByTag.find(Tag);
    return Found != SpeakerNamesByTag.end() ? Found->second : FText();
}

std::optional<FDialogueResumePoint> UCinematicDialogue::GetActiveResponsePoint() const
{
    const UCinematicNode_Response* Response = GetActiveResponseNode();
    if (!Response)
    {
        return std::nullopt;
    }
    // Holds what StartFlow needs to come back here: the node to enter and the line to jump to.
    // Nothing is returned outside a response node.
    return FDialogueResumePoint{Response->NodeGuid, Response->CurrentLineGuid};
}

void UCinematicDialogue::StartFlow()
{
    // A missing start point, an invalid guid or a guid that is not a response node all lead to the
    // ordinary start of the graph.
    UCinematicNode_Response* Node = StartPoint && StartPoint->NodeGuid.IsValid() ? FindResponseNode(StartPoint->NodeGuid) : nullptr;
    if (!Node)
    {
        UFlowAsset::StartFlow();
        return;
    }
    // Kept: the node's entry may finish the run and drop the start point.
    const FGuid LineGuid = StartPoint->LineId;
    PreStartFlow();
    // Enters the graph directly at the saved node, so the nodes that lead up to it do not run.
    TriggerInput(Node->NodeGuid, FlowPins::DefaultInput);
    // A gameplay run loads the node's sequence first: its player is not there yet, and the node starts at its first
    // line.
    UCinematicNodeLevelSequencePlayer* Player = LineGuid.IsValid() ? Node->GetNodePlayer() : nullptr;
    // Must follow the trigger, which is what gives the node its player. A line that is no longer
    // in the node gives -1, and playback stays at the first line.
    if (const int32 Index = Player ? Node->FindLineIndexByGuid(LineGuid) : -1; Index != -1)
    {
        Player->JumpToLine(Index);
    }
}

void UCinematicDialogue::TriggerInput(const FGuid& NodeGuid, const FName& PinName)
{
    const UWorld* World = GetRunWorld();
    if (World && World->bIsTearingDown)
    {
        // The stop's own signals arrive here too: it runs once.
        if (!bStopRequested)
        {
            StopDialogue(true);
        }
        // The signal is still passed on, so the graph can finish its own work while the world goes
        // down.
        UFlowAsset::TriggerInput(NodeGuid, PinName);
        return;
    }
    // Once a stop has been requested, a missing node is no reason to stop again, and the signal
    // goes to the base class.
    if (!GetNode(NodeGuid) && !bStopRequested)
    {
        // A dead end: nothing would take the dialogue on, and the player would stay in it.
        QS_LOG(LogCinematicDialogue, Error, "%s: a link leads to node %s, which the dialogue does not hold: the dialogue ends", GetPathName().c_str(),
               NodeGuid.ToString().c_str());
        StopDialogue(true);
        return;
    }
    UFlowAsset::TriggerInput(NodeGuid, PinName);
    // Looked up after the base call, when the node has been entered and may have its sequence
    // player.
    auto* Node = Cast<UDialogueLevelSequenceNodeBase>(GetNode(NodeGuid));
    const UFlowNode_Finish* Finish = Node && !Node->bAmbiguousConnectedFinishNode ? Node->ConnectedFinishNode.Get() : nullptr;
    if (!Finish)
    {
        return;
    }
    // Applied as soon as the node leading to the finish is entered, and before the test below,
    // which reads the freeze and fade settings that the override may change.
    ApplyEndTransitionOverride(Finish->EndTransitionOverride);
    if (ShouldStartEndFadeEarly(*Node))
    {
        ScheduleEndFadeOut(Node->GetSequencePlayer());
    }
}

bool UCinematicDialogue::ShouldStartEndFadeEarly(const UDialogueLevelSequenceNodeBase& Node) const
{
    const UCinematicSubsystem* Subsystem = GetCinematicSubsystem();
    // The early fade needs a last sequence node with one known finish, an end that fades out
    // without a frozen frame, and a bound handler to carry the fade out. Choice nodes, running
    // stops and non-cinematic dialogues are left out.
    return !Cast<UCinematicNode_Choice>(&Node) && !bFreezeFrameOnEnd && bPerformFadeOutOnEnd && !bStopRequested &&
           Node.bIsLastLevelSequenceNode && !Node.bAmbiguousConnectedFinishNode && Node.ConnectedFinishNode.IsValid() && Subsystem &&
           Subsystem->FadeOutHandler.IsBound() && IsCinematicMode();
}

// Wraps a skip in a pair of events, with the request run between them in the same call. Listeners
// such as the characters' cloth handling rely on the second event following the first.
void UCinematicDialogue::Skip(const std::function<void()>& Request)
{
    OnSkipStarted.Broadcast();
    Request();
    OnSkipFinished.Broadcast();
}

void UCinematicDialogue::TrySkip()
{
    // Held weakly because listeners of OnSkipStarted run before the request and may end the node.
    // It also fixes which node is skipped, even if ActiveNode changes meanwhile.
    const TWeakObjectPtr<UDialogueLevelSequenceNodeBase> Node = ActiveNode;
    if (Phase == ECinematicDialoguePhase::ExecutingGraph && Node.IsValid())
    {
        Skip([&Node] {
            if (UDialogueLevelSequenceNodeBase* Live = Node.Get())
            {
                Live->TrySkipNode();
            }
        });
    }
}

void UCinematicDialogue::TrySkipResponseLine()
{
    if (Phase == ECinematicDialoguePhase::ExecutingGraph && GetActiveCinematicNode())
    {
        // Nothing is skipped here directly: the request goes out as an event and the listeners act
        // on it, still between the two skip events.
        Skip([this] { OnSkipLineRequested.Broadcast(); });
    }
}

void UCinematicDialogue::TrySkipResponseNode()
{
    if (Phase == ECinematicDialoguePhase::ExecutingGraph && GetActiveCinematicNode())
    {
        Skip([this] { OnSkipResponseNodeRequested.Broadcast(); });
    }
}

bool UCinematicDialogue::CanResolveSequence(const UMovieSceneSequence* Sequence) const
{
    const UCinematicNode* Node = GetActiveCinematicNode();
    const ULevelSequencePlayer* Player = Node ? Node->GetSequencePlayer() : nullptr;
    if (!Sequence || !Player)
    {
        return false;
    }
    if (Player->GetSequence() == Sequence)
    {
        return true;
    }
    const auto& Inner = Player->GetSubSequenceInstances();
    // Sequences nested in the active node's player count too, so bindings inside a sub-sequence
    // are resolved by the same dialogue.
    return std::any_of(Inner.begin(), Inner.end(), [Sequence](const FMovieSceneSubSequenceData& Data) { return Data.Sequence == Sequence; });
}

bool UCinematicDialogue::GetPositioningData(FMovieSetPositioningData& OutData) const
{
    const auto* Data = CachedData.Find<FMovieSetPositioningData>();
    if (Data)
    {
        // Copied out only when the cache holds such data; otherwise OutData keeps what the caller
        // put in.
        OutData = *Data;
    }
    return Data != nullptr;
}

// Finds the two speakers used for positioning. The first is the player if one takes part,
// otherwise the first participant standing in an A slot; the second comes from the B slots. The
// result speaks for the first alone: it can be true with OutSecond left unchanged.
bool UCinematicDialogue::GetPositioningSpeakers(FGameplayTag& OutFirst, FGameplayTag& OutSecond) const
{
    const auto Player = std::ranges::find_if(Spawners, [](const FDialogueSequenceActor& Participant) { return Participant.IsPlayer(); });
    bool bFound = Player != Spawners.end();
    if (bFound)
    {
        OutFirst = GetSpeakerTagOf(*Player);
    }
    const ADialogueMovieSet* MovieSet = GetMovieSet();
    if (!MovieSet)
    {
        return bFound;
    }
    const auto FirstIn = [this](const std::vector<FSpeakerSlot>& Slots) -> const FDialogueSequenceActor* {
        // The order of Spawners decides, not the order of the slots: if participants 1 and 3 both
        // stand in the given slots, participant 1 is taken.
        for (const FDialogueSequenceActor& Participant : Spawners)
        {
            if (std::ranges::any_of(Slots, [&Participant](const FSpeakerSlot& Slot) { return Slot.Guid == Participant.Slot.Guid; }))
            {
                return &Participant;
            }
        }
        return nullptr;
    };
    if (!bFound)
    {
        if (const FDialogueSequenceActor* A = FirstIn(MovieSet->GetRawSlotsA()))
        {
            OutFirst = GetSpeakerTagOf(*A);
            bFound = true;
        }
    }
    if (const FDialogueSequenceActor* B = FirstIn(MovieSet->GetRawSlotsB()))
    {
        OutSecond = GetSpeakerTagOf(*B);
    }
    return bFound;
}

bool UCinematicDialogue::GetDefaultPlacement(FQuat& OutRotation) const
{
    const FDefaultMovieSet* Placement = FindDefaultMovieSetPlacement();
    if (Placement)
    {
        // Set only for a dialogue that uses the default placement; with a movie set of its own the
        // caller's rotation stays as it was.
        OutRotation = Placement->Rotation;
    }
    return Placement != nullptr;
}

// Takes the transform from the participant's description and not from BoundSpeakers, so it does
// not depend on the speakers being bound.
bool UCinematicDialogue::GetSpeakerTransform(const FGameplayTag& Tag, FTransform& OutTransform) const
{
    const UWorld* World = GetRunWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        if (GetSpeakerTagOf(Participant) != Tag)
        {
            continue;
        }
        // A selector decides alone: if it finds no actor, the player's pawn is not tried, even for
        // the player. The pawn is for a player participant without a selector.
        const AActor* Actor = Participant.SelectActor ? Cast<AActor>(Participant.SelectActor->GetSelectedObject())
                              : Participant.IsPlayer() && Controller ? Controller->GetPawn()
                                                                     : nullptr;
        // A matching participant without an actor does not end the search, as a later one may
        // carry the same tag. On false, OutTransform is unchanged.
        if (Actor)
        {
            const USceneComponent* Root = Actor->GetRootComponent();
            OutTransform = Root ? Root->GetComponentTransform() : FTransform();
            return true;
        }
    }
    return false;
}
