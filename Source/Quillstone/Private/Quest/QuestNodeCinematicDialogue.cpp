/*
 * Plays a cinematic dialogue for a quest node and turns the way it ends into one of the node's
 * outputs. Activate keeps the start input, BeginStart waits out a quest block and gets the asset
 * loaded, and TryStart checks phase, range and combat before it creates, binds and starts a run.
 * While a gameplay run plays, timers and combat events may pause it, and TryStart later resumes it
 * from ResumePoint. Outputs are not fired where they are decided: the name is stored, WakeSelf
 * asks the quest system for a wake-up, and OnWakeUp triggers it. Handlers are unbound before the
 * node itself stops a run, unless that stop is meant to count as its end.
 */
#include "Quest/QuestNodeCinematicDialogue.h"
#include "Framework/WorldContextSubsystem.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Cinematic/VoiceSet.h"
#include "Components/CombatComponentBase.h"
#include "Content/AssetManager.h"
#include "Core/StringUtils.h"
#include "Dialogue/StartupTasks/PlayReturnVoiceLineStartupTask.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Content/AssetRegistry.h"
#include "QuestBlockSystemInterface.h"
#include "QuestHelperInterface.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "Settings/CinematicSettings.h"
#include "Settings/QuillstoneSettings.h"
#include "StartupTasks/SpawnCommunityActorsStartupTask.h"
#include "Subsystems/CombatSubsystem.h"
#include "TimeSystem/TimeSystemInterface.h"

QS_IMPLEMENT_CLASS(UQuestNodeCinematicDialogue, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CinematicDialogue);
    QS_PROPERTY(C, bSkipDistanceCheck);
    QS_PROPERTY(C, bKeepStreamingSource);
    QS_PROPERTY(C, bPerformDistanceCheck);
    QS_PROPERTY(C, bCanPlayDuringCombat);
    QS_PROPERTY(C, bPauseDialogueDuringCombat_Gameplay);
    QS_PROPERTY(C, bPauseDialogueDuringCombat_CinematicGameplay);
    QS_PROPERTY(C, bWaitForPhaseTransition);
    QS_PROPERTY(C, bDeactivateAutoActivatedCommunitiesAfterDialogue);
    QS_PROPERTY(C, DialoguePlaybackRootOverride);
    QS_PROPERTY(C, bPauseDialogueWhenOutOfRange);
    QS_PROPERTY(C, bOverridePauseDistance);
    QS_PROPERTY(C, PauseDistanceOverride);
    QS_PROPERTY(C, CachedPlaybackMode);
})

namespace
{
const FName DialogueCancelInput("Cancel");
const FName DialogueCancelledOutput("Cancelled");
const FName DialogueOutOfRangeOutput("Out of Range");

// The main split in this node. These two modes get the range and combat checks, the save record
// and resuming; the others get the phase wait, the community spawning and the quest interaction
// event.
bool IsGameplayDialogueMode(EDialoguePlaybackMode Mode) { return Mode == EDialoguePlaybackMode::Gameplay || Mode == EDialoguePlaybackMode::CinematicGameplay; }

bool IsDialogueRunning(const UCinematicDialogue& Dialogue)
{
    // Starting counts as running, so Deactivate also stops a run that has not reached its graph
    // yet.
    return Dialogue.Phase == ECinematicDialoguePhase::Starting || Dialogue.Phase == ECinematicDialoguePhase::ExecutingGraph;
}

void ReportNodeFailure(UQuestNode& Node, const FString& Text) { Node.ReportError(FText::FromString(Text)); }

FString DialogueAssetName(const UCinematicDialogue* Dialogue) { return Dialogue ? Dialogue->GetName() : FString(); }

// The line of a response node of the asset, or null.
const FCinematicResponseLine* FindResumedResponseLine(const UCinematicDialogue& Asset, const FDialogueResumePoint& Point)
{
    // The cast yields null both when the node is missing and when it is not a response node, so a
    // resume point that no longer fits the asset simply finds no line.
    const auto* Response = Cast<UCinematicNode_Response>(Asset.FindResponseNode(Point.NodeGuid));
    if (!Response)
    {
        return nullptr;
    }
    for (const FCinematicResponseLine& Line : Response->Responses)
    {
        if (Line.Guid == Point.LineId)
        {
            return &Line;
        }
    }
    return nullptr;
}
} // namespace

UQuestNodeCinematicDialogue::UQuestNodeCinematicDialogue() { AddOutputPin(DialogueCancelledOutput); }

FString UQuestNodeCinematicDialogue::FindLoadProblem() const
{
    // An empty answer means no problem. An unset path counts as none here, since Activate reports
    // that case when the node runs. The registry is asked so that the asset need not be loaded.
    const FSoftObjectPath& Path = CinematicDialogue.ToSoftObjectPath();
    if (Path.IsNull() || FAssetRegistry::Get().DoesAssetExist(Path))
    {
        return FString();
    }
    return "names the dialogue " + Path.ToString() + ", which the content does not hold";
}

bool UQuestNodeCinematicDialogue::LocksSaving() const
{
    // Reads the mode stored on the node, not the asset, because BeginStart needs the answer before
    // the asset is loaded.
    return CachedPlaybackMode == ECachedDialoguePlaybackMode::Cinematic || CachedPlaybackMode == ECachedDialoguePlaybackMode::Cutscene;
}

UWorld* UQuestNodeCinematicDialogue::NodeWorld() const
{
    // The world given by the run context comes first; the node's own world is the fallback until a
    // context has supplied one.
    if (UWorld* World = RunWorld.Get())
    {
        return World;
    }
    return GetWorld();
}

// Const so that the block waiter can call it through a const pointer. Without a quest system
// nothing is woken, and a pending output stays stored.
void UQuestNodeCinematicDialogue::WakeSelf(int32 Code) const
{
    if (UQuestSystemInterface* Quests = GetQuestSystem())
    {
        Quests->WakeUpNodeAtInput(GetNodeKey(), Code);
    }
}

bool UQuestNodeCinematicDialogue::IsGameplayAsset() const
{
    const UCinematicDialogue* Asset = DialogueAsset.Get();
    // Also false while no asset is loaded, so PausesWhenOutOfRange is false until then.
    return Asset && IsGameplayDialogueMode(Asset->PlaybackMode);
}

bool UQuestNodeCinematicDialogue::PausesWhenOutOfRange() const { return IsGameplayAsset() && bPauseDialogueWhenOutOfRange; }

bool UQuestNodeCinematicDialogue::ShouldWaitOutCombat() const
{
    const UCinematicDialogue* Asset = DialogueAsset.Get();
    if (!Asset)
    {
        return false;
    }
    // Each gameplay mode has its own flag and the other's is ignored. A Gameplay asset with only
    // the CinematicGameplay flag set answers false, so combat makes it fail or stop instead of
    // pause. Full cinematics answer false too.
    return (Asset->PlaybackMode == EDialoguePlaybackMode::Gameplay && bPauseDialogueDuringCombat_Gameplay) ||
           (Asset->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay && bPauseDialogueDuringCombat_CinematicGameplay);
}

// --- step 1: activation, the block wait and the load ---

void UQuestNodeCinematicDialogue::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Context.World)
    {
        RunWorld = Context.World;
    }
    if (CinematicDialogue.IsNull())
    {
        ReportNodeFailure(*this, "No valid dialogue asset provided.");
        return;
    }
    if (Activation.GetInputName() == DialogueCancelInput)
    {
        // Cancelling only stores the output and asks for the wake-up; a run in progress is not
        // stopped at this point. OnWakeUp fires the output, and Deactivate is where a run still
        // playing gets stopped.
        bHasPendingOutput = true;
        PendingOutputName = DialogueCancelledOutput;
        WakeSelf(WakeFire);
        return;
    }
    // Kept as a member because retries, restarts after a pause and the speaker checks all need it
    // long after this activation has returned.
    StartInputName = Activation.GetInputName();
    BeginStart();
}

// Entered from Activate and again from OnWakeUp once a block lifts, so it tests the block afresh
// each time. Only modes that lock saving wait for blocks.
void UQuestNodeCinematicDialogue::BeginStart()
{
    UWorld* World = NodeWorld();
    UQuestBlockSystemInterface* Blocks = World ? World->GetSubsystem<UQuestBlockSystemInterface>() : nullptr;
    const uint64 BlockKey = MakeQuestBlockKey(*this, GetGraphInstance());
    if (Blocks && LocksSaving() && !Blocks->CanProceed(StartBlockKind))
    {
        TWeakObjectPtr<UQuestNodeCinematicDialogue> WeakThis(this);
        // Registration replaces any earlier waiter under the same key, so repeated attempts leave
        // one waiter and one wake-up.
        Blocks->UnregisterWaiter(BlockKey);
        Blocks->RegisterWaiter(BlockKey, StartBlockKind, TDelegate<void()>::CreateLambda([WeakThis] {
            if (const UQuestNodeCinematicDialogue* This = WeakThis.Get())
            {
                // Goes through a wake-up rather than calling BeginStart directly, so OnWakeUp can
                // refresh RunWorld from its context first.
                This->WakeSelf(WakeUnblocked);
            }
        }));
        return;
    }
    if (Blocks)
    {
        // The block is behind us; a waiter left from an earlier attempt would otherwise wake the
        // node again.
        Blocks->UnregisterWaiter(BlockKey);
    }
    if (DialogueAsset.IsValid())
    {
        TryStart();
        return;
    }
    // The asset may already be in memory through another user, in which case the start happens
    // within this call and no load is requested.
    if (UCinematicDialogue* Loaded = CinematicDialogue.Get())
    {
        DialogueAsset = Loaded;
        TryStart();
        return;
    }
    // The load under way will reach TryStart by itself. Requesting again would overwrite its
    // handle, and Deactivate could no longer cancel the first request.
    if (LoadHandle)
    {
        return;
    }
    TWeakObjectPtr<UQuestNodeCinematicDialogue> WeakThis(this);
    LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(CinematicDialogue.ToSoftObjectPath(), std::function<void()>([WeakThis] {
        if (UQuestNodeCinematicDialogue* This = WeakThis.Get())
        {
            This->OnAssetLoaded();
        }
    }));
}

void UQuestNodeCinematicDialogue::OnAssetLoaded()
{
    if (LoadHandle)
    {
        // Cleared on success and on failure alike, so that a later BeginStart does not mistake a
        // finished load for one still under way.
        LoadHandle->ReleaseHandle();
        LoadHandle.reset();
    }
    DialogueAsset = CinematicDialogue.Get();
    if (!DialogueAsset.IsValid())
    {
        ReportNodeFailure(*this, "Couldn't load dialogue asset.");
        return;
    }
    TryStart();
}

// --- step 2: the start attempt ---

void UQuestNodeCinematicDialogue::StartRetryTimer()
{
    if (UWorld* World = NodeWorld())
    {
        World->GetTimerManager().SetTimer(RetryTimer, FTimerDelegate::CreateWeakLambda(this, [this] {
                                              // Must come before TryStart, which may set the timer
                                              // again. Invalidating afterwards would wipe the new
                                              // handle, and StopTimers could not clear that timer.
                                              RetryTimer.Invalidate();
                                              TryStart();
                                          }),
                                          1.0f, false);
    }
}

// Makes one attempt to start and is repeated from the load, the retry timer, the end of a phase
// transition and after a pause. It goes through its gates from the top each time, so a condition
// that held a second ago is not relied on. A closed gate either arranges another attempt or
// reports a failure; the run is created only once the gates are passed.
void UQuestNodeCinematicDialogue::TryStart()
{
    UCinematicDialogue* Asset = DialogueAsset.Get();
    UWorld* World = NodeWorld();
    if (!Asset || !World)
    {
        return;
    }
    if (Asset->IsA<UVoiceSet>() || (Asset->PlaybackMode == EDialoguePlaybackMode::Gameplay && Asset->bBindByVoiceTag))
    {
        ReportNodeFailure(*this, "Cinematic Dialogue node doesn't support binding by voice tag! For playing voice sets please use Play Voice Set node.");
        return;
    }
    const bool bGameplay = IsGameplayDialogueMode(Asset->PlaybackMode);
    if (bWaitForPhaseTransition && !bGameplay)
    {
        UGameInstance* GameInstance = World->GetGameInstance();
        auto* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
        if (Time && Time->IsPhaseTransitionQueuedOrInProgress())
        {
            // Further attempts during the same transition find the flag set and do not add another
            // binding.
            if (!bWaitingForPhaseTransition)
            {
                bWaitingForPhaseTransition = true;
                PhaseTransitionHandle = Time->OnDayPhaseTransitionFinished.AddWeakLambda(this, [this](EDayPhase) {
                    // Unbinding first clears the flag, so if TryStart finds another transition
                    // queued it can bind again. With the flag still set it would return without
                    // any way back.
                    UnbindPhaseTransition();
                    TryStart();
                });
            }
            return;
        }
    }
    // The distance check is opt-out for Gameplay and opt-in for CinematicGameplay, and pausing out
    // of range forces it for both. For example, Gameplay with bSkipDistanceCheck set and pausing
    // off starts at any distance, but turning pausing on brings the check back.
    const bool bRangeGate = bGameplay && (bPauseDialogueWhenOutOfRange || (Asset->PlaybackMode == EDialoguePlaybackMode::Gameplay && !bSkipDistanceCheck) ||
                                          (Asset->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay && bPerformDistanceCheck));
    if (bRangeGate && !AreSpeakersInRange())
    {
        StartRetryTimer();
        return;
    }
    if (bGameplay && !bCanPlayDuringCombat && IsAnySpeakerInCombat())
    {
        // The asset's mode decides between waiting and failing: waiting retries in one second
        // without firing an output, while failing picks an output and wakes the node to fire it.
        if (ShouldWaitOutCombat())
        {
            StartRetryTimer();
            return;
        }
        ReportNodeFailure(*this, QS::Printf("Dialogue %s failed to start because one of it's speakers is in combat. If you want to allow playback during combat enable "
                                 "the Can Play During Combat flag.",
                                 DialogueAssetName(Asset).c_str()));
        ChooseFailureOutput();
        WakeSelf(WakeFire);
        return;
    }

    // A gameplay run still present means the node was started again, so the old run makes way for
    // the new one. Other modes cannot be replaced this way and keep playing.
    if (UCinematicDialogue* Previous = DialogueInstance.Get())
    {
        if (!IsGameplayDialogueMode(Previous->PlaybackMode))
        {
            ReportNodeFailure(*this, "Re-starting non-gameplay dialogues is not supported!");
            return;
        }
        World->GetTimerManager().ClearTimer(RangeTimer);
        // The node lives on with the new run, so an output still pending must not finish it when
        // OnWakeUp fires it.
        bFinishOnPendingOutput = false;
        // Before the stop, because the old run's finished event would otherwise wake the node as
        // if the dialogue had reached its end.
        UnbindDialogue(*Previous);
        UnbindCombatWatch();
        Previous->StopDialogue(true);
        DialogueInstance.Reset();
    }

    FDialoguePlaybackParams Params;
    Params.WorldContext = World;
    Params.StartInputName = StartInputName;
    // Without a named input the dialogue uses its normal start; the custom start is switched on
    // only when there is a name to look for.
    Params.bStartAtCustomInput = !StartInputName.IsNone();
    if (bGameplay)
    {
        bool bFoundRecord = false;
        if (UQuestHelperInterface* Helper = GetQuestHelper(this))
        {
            if (const std::optional<FCinematicDialogueNodeSaveData> Record = Helper->GetCinematicDialogueNodeSaveData(GetNodeKey()))
            {
                // A saved record takes the place of a resume point held in memory. bFoundRecord
                // remembers which of the two is in use for the choice below.
                ResumePoint = std::make_shared<const FDialogueResumePoint>(FDialogueResumePoint{Record->NodeGuid, Record->LineId});
                bFoundRecord = true;
            }
        }
        if (ResumePoint && PausesWhenOutOfRange())
        {
            const FCinematicResponseLine* Line = FindResumedResponseLine(*Asset, *ResumePoint);
            // The return line is meant for another speaker picking up the talk: it needs a resumed
            // line that still exists in the asset, was not spoken by the player and did not come
            // from a saved record.
            if (Line && Line->SpeakerTag != GetDefault<UCinematicSettings>()->PlayerIdentityTag && !bFoundRecord)
            {
                Params.StartupTasks.push_back(NewObject<UPlayReturnVoiceLineStartupTask>(this));
            }
        }
        Params.StartPoint = ResumePoint;
    }
    else
    {
        auto* Spawning = NewObject<USpawnCommunityActorsStartupTask>(this);
        Spawning->bFullRelease = bDeactivateAutoActivatedCommunitiesAfterDialogue;
        Params.StartupTasks.push_back(Spawning);
        // An override that is set but resolves to no actor leaves the playback root as it was, and
        // the dialogue still starts.
        if (DialoguePlaybackRootOverride.ReferenceType)
        {
            const FActorReferenceResolveContext Root(World, DialoguePlaybackRootOverride);
            if (AActor* RootActor = Root.GetFirstActor())
            {
                Params.PlaybackRootOverride = RootActor;
            }
        }
    }

    UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
    if (!Instance)
    {
        // No run exists to report an end, so the output has to be chosen and the wake-up requested
        // here.
        ChooseFailureOutput();
        WakeSelf(WakeFire);
        return;
    }
    DialogueInstance = Instance;
    // Results of the previous run are dropped, so that OnWakeUp cannot fire an old exit while the
    // new run is being set up.
    EndedExitName.reset();
    FinishedExitName.reset();
    bFinishedInGameplayMode = false;
    // Raised by the run itself as it is released (so asked for even as garbage), or by the cinematics after its end
    // fade, when the instance may have gone already.
    const TWeakObjectPtr<UCinematicDialogue> Weak(Instance);
    FinishedHandle = Instance->OnDialogueRunFinished.AddWeakLambda(this, [this, Weak] { OnDialogueFinished(Weak.Get(true)); });
    if (UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>())
    {
        // Drops a watch left from an earlier run; overwriting its handle would leave that binding
        // with nothing to remove it by.
        UnbindCinematicsWatch();
        CinematicsFinishedHandle = Cinematics->OnDialogueFinished.AddWeakLambda(this, [this](UCinematicDialogue* Finished, bool) {
            // Released already (garbage until the frame ends), so compared as it is.
            if (Finished && DialogueInstance.Get(true) == Finished)
            {
                // Only takes notes, and wakes nobody. OnDialogueFinished reads them when it is
                // called without an instance.
                FinishedExitName = Finished->FinishInputName;
                bFinishedInGameplayMode = IsGameplayDialogueMode(Finished->PlaybackMode);
            }
        });
    }
    if (bGameplay)
    {
        // Only gameplay runs report their lines, since only they keep a save record to resume
        // from.
        LineStartedHandle = Instance->OnLineStarted.AddUObject(this, &UQuestNodeCinematicDialogue::OnLineStarted);
    }
    else if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_QuestInteraction_Started;
        AI->ReportEvent(Event);
    }
    if (PausesWhenOutOfRange())
    {
        // Repeats every second until cleared, unlike the retry timer, which fires once. The two
        // divide the work: this one watches a run that plays, the other waits to start one.
        World->GetTimerManager().SetTimer(RangeTimer, FTimerDelegate::CreateWeakLambda(this, [this] { CheckRange(); }), 1.0f, true);
    }
    if (bKeepStreamingSource)
    {
        UGameInstance* GameInstance = World->GetGameInstance();
        if (auto* WorldState = GameInstance ? GameInstance->GetSubsystem<UWorldStateSystemInterface>() : nullptr)
        {
            const APawn* Pawn = UGameplayStatics::GetPlayerPawn(World, 0);
            // Removes the source of an earlier run first, so that a restart does not leave one
            // behind whose id has been overwritten. Without a player pawn the new source sits at
            // the default vector.
            RemoveStreamingSource();
            StreamingSource = WorldState->CreateStreamingSource(Pawn ? Pawn->GetActorLocation() : FVector());
        }
    }
    if (bGameplay && !bCanPlayDuringCombat)
    {
        BindCombatWatch();
    }
    // Comes last because starting may raise line, combat or end events straight away, and the
    // handlers above must already be bound to receive them.
    Instance->StartDialogue(Params);
}

// --- steps 3 to 5: range, combat and the failure output ---

AActor* UQuestNodeCinematicDialogue::FindParticipantActor(const UCinematicDialogue& Dialogue, const FGameplayTag& Tag) const
{
    // Looks from the most certain source to the least: the character bound in the current run, the
    // player pawn, the actor the selector has already chosen, and finally one the selector can
    // find in the world. Before a start there is no run, so the answer rests on the later sources.
    // Null means that no valid actor exists.
    UWorld* World = NodeWorld();
    if (const UCinematicDialogue* Running = DialogueInstance.Get())
    {
        if (AActor* Bound = Running->FindBoundCharacter(Tag))
        {
            return Bound;
        }
    }
    const FDialogueSequenceActor Participant = Dialogue.FindParticipantBySpeakerTag(Tag);
    if (Participant.IsPlayer())
    {
        return UGameplayStatics::GetPlayerPawn(World, 0);
    }
    if (!Participant.SelectActor)
    {
        return nullptr;
    }
    if (auto* Selected = Cast<AActor>(Participant.SelectActor->GetSelectedObject()); IsValid(Selected))
    {
        return Selected;
    }
    AActor* Existing = Participant.SelectActor->FindExistingActor(Tag, World);
    return IsValid(Existing) ? Existing : nullptr;
}

// All speakers of the start input have to be near enough, and one that cannot be found counts as
// too far. Without a player pawn or asset there is nothing to measure, and the answer is true so
// that the check does not hold the dialogue back.
bool UQuestNodeCinematicDialogue::AreSpeakersInRange() const
{
    const UCinematicDialogue* Asset = DialogueAsset.Get();
    const APawn* Player = UGameplayStatics::GetPlayerPawn(NodeWorld(), 0);
    if (!Player || !Asset)
    {
        return true;
    }
    float Range = GetDefault<UQuillstoneSettings>()->GameplayDialoguePlayRange;
    if (PausesWhenOutOfRange())
    {
        // The pause range replaces the play range for the first start too, so start and pause use
        // the same limit. A negative override is raised to 0: with -50 the speakers would have to
        // stand exactly at the player's location.
        Range = bOverridePauseDistance ? std::max(PauseDistanceOverride, 0.0f) : GetDefault<UQuillstoneSettings>()->GetPauseDialogueRange();
    }
    for (const FGameplayTag& Tag : Asset->GetSpeakerTagsForInput(StartInputName))
    {
        const AActor* Speaker = FindParticipantActor(*Asset, Tag);
        // Only a greater distance fails. With a range of 1500, a speaker at 1500 is in range and
        // one at 1501 is not.
        if (!Speaker || FVector::Dist(Speaker->GetActorLocation(), Player->GetActorLocation()) > Range)
        {
            return false;
        }
    }
    return true;
}

// One fighting speaker is enough. A speaker that is missing or has no combat component counts as
// not fighting, the opposite of the range check, where a missing speaker fails.
bool UQuestNodeCinematicDialogue::IsAnySpeakerInCombat() const
{
    const UCinematicDialogue* Asset = DialogueAsset.Get();
    if (!Asset)
    {
        return false;
    }
    for (const FGameplayTag& Tag : Asset->GetSpeakerTagsForInput(StartInputName))
    {
        const AActor* Speaker = FindParticipantActor(*Asset, Tag);
        const auto* Combat = Speaker ? Speaker->FindComponentByClass<UCombatComponentBase>() : nullptr;
        if (Combat && Combat->IsInCombat())
        {
            return true;
        }
    }
    return false;
}

// Picks the output for a dialogue that could not start: "Cancelled" if something is connected to
// it, else the exit the asset names for this start input. It only stores the choice; the caller
// must follow with WakeSelf.
void UQuestNodeCinematicDialogue::ChooseFailureOutput()
{
    bHasPendingOutput = true;
    if (IsOutputConnected(DialogueCancelledOutput))
    {
        PendingOutputName = DialogueCancelledOutput;
        return;
    }
    FName Exit;
    if (const UCinematicDialogue* Asset = DialogueAsset.Get(); Asset && Asset->FindFinishInputNameForStart(StartInputName, Exit))
    {
        PendingOutputName = Exit;
        return;
    }
    ReportNodeFailure(*this, QS::Printf("Dialogue %s failed to start and output could not be determined! Please either connect a pin to the \"Cancelled\" output or "
                             "ensure the dialogue cannot fail to start.",
                             DialogueAssetName(DialogueAsset.Get()).c_str()));
    // With no name OnWakeUp fires nothing, but still sets a result for the node.
    PendingOutputName = NAME_None;
}

// --- step 6: while running ---

void UQuestNodeCinematicDialogue::OnLineStarted(const FGuid& LineGuid)
{
    const UCinematicDialogue* Running = DialogueInstance.Get();
    UQuestHelperInterface* Helper = GetQuestHelper(this);
    if (!Running || !Helper)
    {
        return;
    }
    // Replaces the node's record at each line, so a save made mid-dialogue holds the latest one. A
    // line outside a response node is stored with an empty node id.
    const std::optional<FDialogueResumePoint> Point = Running->GetActiveResponsePoint();
    Helper->SetCinematicDialogueNodeSaveData({GetNodeKey(), Point ? Point->NodeGuid : FGuid(), LineGuid});
}

// Stops the run without ending the node and keeps the place to resume from. It fires no output and
// plans no restart; the callers do both as they need.
void UQuestNodeCinematicDialogue::PauseRunningDialogue()
{
    UCinematicDialogue* Running = DialogueInstance.Get();
    if (!Running)
    {
        return;
    }
    UnbindDialogue(*Running);
    // Read before the stop, while the run still knows where it is. If no response is active, the
    // resume point from an earlier pause is kept.
    if (const std::optional<FDialogueResumePoint> Point = Running->GetActiveResponsePoint())
    {
        ResumePoint = std::make_shared<const FDialogueResumePoint>(*Point);
    }
    // Cleared before the stop, so code that runs during it already sees no current dialogue. The
    // local pointer is used for the stop itself.
    DialogueInstance.Reset();
    Running->StopDialogue(true);
    UnbindCombatWatch();
    if (UWorld* World = NodeWorld())
    {
        World->GetTimerManager().ClearTimer(RangeTimer);
    }
}

// Called each second by the range timer. Example: a speaker 1600 away with a range of 1500 gets
// the run paused, "Out of Range" fired and, through TryStart, a retry one second later; once the
// distance is 1500 or less, a retry starts a new run from the resume point.
void UQuestNodeCinematicDialogue::CheckRange()
{
    if (AreSpeakersInRange())
    {
        return;
    }
    PauseRunningDialogue();
    // "Out of Range" is a notice along the way: the node fires it and stays active to wait for the
    // speakers to return.
    bFinishOnPendingOutput = false;
    bHasPendingOutput = true;
    PendingOutputName = DialogueOutOfRangeOutput;
    WakeSelf(WakeFire);
    if (auto* Reactions = Cast<ICharacterReactionDialoguePlayer>(UGameplayStatics::GetPlayerPawn(NodeWorld(), 0)))
    {
        Reactions->PlayReactionDialogue(GetDefault<UQuillstoneSettings>()->DialogueInterruptReactionInputName, TDelegate<void()>(), false);
    }
    // With the speakers still out of range this normally just sets the retry timer, which is what
    // brings the dialogue back.
    TryStart();
}

// Listens in two places: the combat subsystem for the player's side and the AI's tag events for
// the NPCs. AddUnique and the CombatListener test keep repeated calls from binding twice. Both
// subsystems are remembered, so that unbinding reaches the same objects.
void UQuestNodeCinematicDialogue::BindCombatWatch()
{
    UWorld* World = NodeWorld();
    if (auto* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        BoundCombat = Combat;
        Combat->OnCombatStarted.AddUnique(
            TScriptDelegate<void()>::Create(this, FName("OnCombatStarted"), &UQuestNodeCinematicDialogue::OnCombatStarted));
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get(); AI && !CombatListener)
    {
        CombatListenerAI = AI;
        CombatListener = std::make_shared<FOstraAITagListenerHandle>(AI->RegisterTagListener(
            this, FGameplayTagContainer(TAG_OstraAI_Event_Combat_Started), [this](const FOstraAIEvent& Event) { OnAICombatStarted(Event); }));
    }
}

// May be called when nothing is bound: the pointers are then empty and both removals are skipped.
// Several end paths rely on this and call it more than once.
void UQuestNodeCinematicDialogue::UnbindCombatWatch()
{
    if (UCombatSubsystem* Combat = BoundCombat.Get())
    {
        Combat->OnCombatStarted.Remove(this, FName("OnCombatStarted"));
    }
    BoundCombat.Reset();
    if (UOstraAISubsystem* AI = CombatListenerAI.Get(); AI && CombatListener)
    {
        AI->UnregisterTagListener(*CombatListener);
    }
    CombatListener.reset();
    CombatListenerAI.Reset();
}

void UQuestNodeCinematicDialogue::OnCombatStarted()
{
    UCinematicDialogue* Running = DialogueInstance.Get();
    AActor* Player = UGameplayStatics::GetPlayerPawn(NodeWorld(), 0);
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIStub* PlayerStub = AI ? AI->FindPlayerStub() : nullptr;
    // The event carries no participant, so the player's part is checked here: the dialogue must
    // involve the player, and the player's own stub must be in combat. Fights elsewhere leave the
    // dialogue alone.
    if (!Running || !Player || !Running->BindsCharacter(Player) || !PlayerStub || !PlayerStub->IsInCombat())
    {
        return;
    }
    MeetCombat(*Running, "player entered combat");
}

void UQuestNodeCinematicDialogue::OnAICombatStarted(const FOstraAIEvent& Event)
{
    UCinematicDialogue* Running = DialogueInstance.Get();
    const UOstraAIStub* Concerned = Event.Recipient.Get();
    // Only the NPC the event is addressed to matters, and only if this dialogue has bound its
    // actor.
    if (!Running || !Concerned || !Running->BindsCharacter(Concerned->GetActor()))
    {
        return;
    }
    MeetCombat(*Running, "one of bound NPCs entered combat");
}

// Decides what combat does to a running dialogue. With waiting enabled the run is paused and
// TryStart retries each second until its checks pass; otherwise it is stopped for good and the
// node ends through the finished event.
void UQuestNodeCinematicDialogue::MeetCombat(UCinematicDialogue& Running, const char* Reason)
{
    if (ShouldWaitOutCombat())
    {
        PauseRunningDialogue();
        TryStart();
        return;
    }
    ReportNodeFailure(*this, QS::Printf("Dialogue %s was cancelled because %s. If you want to allow playback during combat enable the Can Play During Combat flag.",
                             DialogueAssetName(DialogueAsset.Get()).c_str(), Reason));
    // Ends through the finished event, which fires the exit the dialogue took.
    Running.StopDialogue(true);
}

// --- step 7: the end and the wake-up ---

void UQuestNodeCinematicDialogue::OnDialogueFinished(UCinematicDialogue* Ended)
{
    // The run is released as it ends (weak references to it are already cleared): its exit is kept here.
    bool bGameplayMode = bFinishedInGameplayMode;
    // Handles the end in two forms. With the instance at hand, exit and mode are read from it;
    // without it, they come from what the cinematics watch noted down.
    if (Ended)
    {
        // Copied because the wake-up may be handled after the instance is gone, and OnWakeUp then
        // has only this name to go by.
        EndedExitName = Ended->FinishInputName;
        bGameplayMode = IsGameplayDialogueMode(Ended->PlaybackMode);
        UnbindDialogue(*Ended);
    }
    else
    {
        // The dialogue these handles belonged to can no longer be reached, so they are just
        // forgotten rather than removed from it.
        FinishedHandle = FDelegateHandle();
        LineStartedHandle = FDelegateHandle();
        UnbindCinematicsWatch();
        if (!FinishedExitName)
        {
            return; // a late end of a run this node let go of (reset, or paused)
        }
        EndedExitName = FinishedExitName;
    }
    if (bGameplayMode)
    {
        if (UQuestHelperInterface* Helper = GetQuestHelper(this))
        {
            // The dialogue is over, so its record goes; a later start would otherwise resume
            // inside a conversation that has already ended.
            Helper->RemoveCinematicDialogueNodeSaveData(GetNodeKey());
        }
    }
    UnbindCombatWatch();
    StopTimers();
    RemoveStreamingSource();
    // Follows the cleanup, so that by the time the node handles the wake-up no timer, listener or
    // streaming source of this run is left to act on it.
    WakeSelf(WakeFire);
}

// Tells its wake-ups apart in a fixed order: a lifted block resumes the start, a stored output is
// fired next, and only then is the wake-up taken as the end of the dialogue. A pending output
// therefore wins over the exit of a run.
void UQuestNodeCinematicDialogue::OnWakeUp(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeUnblocked)
    {
        if (Context.World)
        {
            RunWorld = Context.World;
        }
        BeginStart();
        return;
    }
    if (bHasPendingOutput)
    {
        // After going out of range bFinishOnPendingOutput is false, so the output fires and the
        // node stays active; after a cancel or failed start with the flag true, the same step
        // finishes the node.
        const bool bStayActive = !bFinishOnPendingOutput;
        if (PendingOutputName.IsNone())
        {
            Activation.SetResult(-1, bStayActive);
        }
        else
        {
            Activation.TriggerOutputByName(PendingOutputName, bStayActive);
        }
        // The stored output is used once, and finishing becomes the default again, so a request to
        // stay active holds for a single output.
        bHasPendingOutput = false;
        bFinishOnPendingOutput = true;
        return;
    }
    const UCinematicDialogue* Dialogue = DialogueInstance.Get();
    // Neither a run nor a remembered exit means there is nothing to fire, for example when the
    // wake-up arrives while a paused dialogue waits for its retry.
    if (!Dialogue && !EndedExitName)
    {
        return;
    }
    const FName Exit = Dialogue ? Dialogue->FinishInputName : *EndedExitName;
    // The exit name comes from the asset and the pins from the quest graph, so they can drift
    // apart. The node then finishes without firing an output.
    if (FindOutputIndex(Exit) < 0)
    {
        LogError("Mismatch between dialogue output name and quest node output pin! Please refresh quest asset to update pins and reconnect them if "
                 "necessary.");
        Activation.SetResult(-1, false);
        return;
    }
    Activation.TriggerOutputByName(Exit, false);
}

// --- step 8: the reset ---

void UQuestNodeCinematicDialogue::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    // Returns the node to its state before activation, whether it was waiting for a block,
    // loading, retrying, paused or playing. Each step checks for itself whether it has anything to
    // undo.
    UQuestNodeWaitingBase_TEMP::Deactivate(Context, State);
    UWorld* World = Context.World ? Context.World : NodeWorld();
    ReleaseQuestBlock(World, *this, GetGraphInstance());
    UnbindPhaseTransition();
    if (UCinematicDialogue* Running = DialogueInstance.Get())
    {
        // Unbound before the stop below, so that this forced end does not wake a node that is
        // being shut down.
        UnbindDialogue(*Running);
        UnbindCombatWatch();
        if (IsGameplayDialogueMode(Running->PlaybackMode))
        {
            if (UQuestHelperInterface* Helper = GetQuestHelper(this))
            {
                Helper->RemoveCinematicDialogueNodeSaveData(GetNodeKey());
            }
        }
        if (IsDialogueRunning(*Running))
        {
            Running->StopDialogue(true);
        }
    }
    // Repeated outside the branch for the case where no run exists any more but listeners might;
    // after the first call it has nothing left to do.
    UnbindCombatWatch();
    if (LoadHandle)
    {
        // Cancelled as well as released, so that a load still under way does not start the
        // dialogue after the node has been reset.
        LoadHandle->CancelHandle();
        LoadHandle->ReleaseHandle();
        LoadHandle.reset();
    }
    StopTimers();
    RemoveStreamingSource();
    DialogueAsset.Reset();
    DialogueInstance.Reset();
    ResumePoint.reset();
    EndedExitName.reset();
    UnbindCinematicsWatch();
    FinishedExitName.reset();
    bHasPendingOutput = false;
    bFinishOnPendingOutput = true;
}

// --- bindings ---

void UQuestNodeCinematicDialogue::UnbindDialogue(UCinematicDialogue& Dialogue)
{
    // Takes off the handlers of one run, including the cinematics watch. Resetting the handles
    // marks them as unused, so a later call has nothing to remove.
    Dialogue.OnDialogueRunFinished.Remove(FinishedHandle);
    Dialogue.OnLineStarted.Remove(LineStartedHandle);
    FinishedHandle = FDelegateHandle();
    LineStartedHandle = FDelegateHandle();
    UnbindCinematicsWatch();
}

void UQuestNodeCinematicDialogue::UnbindCinematicsWatch()
{
    // An invalid handle means no watch is bound, which saves looking up the world and its
    // subsystem.
    if (!CinematicsFinishedHandle.IsValid())
    {
        return;
    }
    if (UWorld* World = NodeWorld())
    {
        if (UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>())
        {
            Cinematics->OnDialogueFinished.Remove(CinematicsFinishedHandle);
        }
    }
    CinematicsFinishedHandle = FDelegateHandle();
}

void UQuestNodeCinematicDialogue::StopTimers()
{
    if (UWorld* World = NodeWorld())
    {
        World->GetTimerManager().ClearTimer(RetryTimer);
        World->GetTimerManager().ClearTimer(RangeTimer);
    }
    // Done even without a world: the timers cannot be cleared then, but the node must not keep
    // handles that look active.
    RetryTimer.Invalidate();
    RangeTimer.Invalidate();
}

void UQuestNodeCinematicDialogue::RemoveStreamingSource()
{
    // The id doubles as the mark that a source exists. It is reset below, so the same source is
    // not destroyed twice.
    if (!StreamingSource.IsValid())
    {
        return;
    }
    UWorld* World = NodeWorld();
    if (auto* WorldState = GetSubsystem<UWorldStateSystemInterface>(World))
    {
        WorldState->DestroyStreamingSource(StreamingSource);
    }
    StreamingSource = FGuid();
}

void UQuestNodeCinematicDialogue::UnbindPhaseTransition()
{
    // Called both from inside the transition event and from Deactivate. The flag says whether a
    // binding exists, and clearing it at the end lets a later TryStart wait for another
    // transition.
    if (bWaitingForPhaseTransition)
    {
        UWorld* World = NodeWorld();
        if (auto* Time = GetSubsystem<UTimeSystemInterface>(World))
        {
            Time->OnDayPhaseTransitionFinished.Remove(PhaseTransitionHandle);
        }
    }
    PhaseTransitionHandle = FDelegateHandle();
    bWaitingForPhaseTransition = false;
}
