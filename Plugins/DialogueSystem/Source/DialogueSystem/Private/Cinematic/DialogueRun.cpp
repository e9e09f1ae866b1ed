// The run of a dialogue instance, from the start request to its end: creation through the flow subsystem, the
// start fade and startup tasks, the graph begin, the end fade or freeze, the finish work and stopping.
#include "Audio/AkGameplayStatics.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogueEvents.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueFreezeFrame.h"
#include "Cinematic/MovieSetRestrictedArea.h"
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematics/LevelSequence.h"
#include "Core/TextLocalizationManager.h"
#include "Extensions/DialogueAudioPreset.h"
#include "FlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GlobalAudioComponent.h"
#include "Nodes/FlowNode_CustomPin.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/AbstractStruct.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_STRUCT(FPostDialogueAction, "DialogueSystem")
QS_IMPLEMENT_ABSTRACT_STRUCT(FOptionalPostDialogueAction, "DialogueSystem")
QS_IMPLEMENT_ABSTRACT_STRUCT(FExcludablePostDialogueAction, "DialogueSystem")

namespace
{
// Bound with a target that still lives.
bool IsUsable(const TDelegate<void(float)>& Handler) { return Handler.IsBound(); }
} // namespace

// Null as long as the instance has no subsystem. GetWorld then falls back to the world of the flow
// asset.
UWorld* UCinematicDialogue::GetRunWorld() const
{
    const UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    return Subsystem ? Subsystem->GetWorld() : nullptr;
}

UWorld* UCinematicDialogue::GetWorld() const
{
    UWorld* World = GetRunWorld();
    return World ? World : UFlowAsset::GetWorld();
}

// The console variable is a lower bound: at 0.5, a fade of 0.2 seconds becomes 0.5 and one of 2
// seconds stays 2.
float UCinematicDialogue::MinFade(float Seconds) const { return std::max(Seconds, CVarDialogueMinFadeDuration.GetValueOnGameThread()); }

// --- creating and starting ---------------------------------------------------------------------------------------

UCinematicDialogue* UCinematicDialogue::CreateDialogueInstance(const FDialoguePlaybackParams& Params)
{
    // Creation is asked of the asset, which serves as the template. StartDialogue is the reverse
    // and works on the created instance only.
    if (!IsAsset())
    {
        return nullptr;
    }
    UObject* Context = Params.WorldContext.Get();
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    World = World ? World : (GEngine ? GEngine->GetGameWorld() : nullptr);
    UCinematicSubsystem* Subsystem = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    UFlowSubsystem* Flows = Subsystem ? Subsystem->GetFlowSubsystem() : nullptr;
    // Checked before any running dialogue is stopped, so a refused request leaves the others
    // playing.
    if (!Subsystem || !Flows || !Subsystem->CanStartDialogue(this))
    {
        return nullptr;
    }

    // Room for the new one: stopping removes a dialogue from the running list, so go through a copy.
    const std::vector<TWeakObjectPtr<UCinematicDialogue>> Running = Subsystem->ActiveGameplayDialogues;
    // A cinematic mode clears out all running gameplay dialogues, from the back of the list to the
    // front. The entries are weak, so each is looked up again in case an earlier stop took it
    // along.
    if (IsCinematicMode())
    {
        for (auto Each = Running.rbegin(); Each != Running.rend(); ++Each)
        {
            if (UCinematicDialogue* Dialogue = Each->Get())
            {
                Dialogue->StopDialogue(true);
            }
        }
    }
    else if (PlaybackMode == EDialoguePlaybackMode::CinematicGameplay)
    {
        // This mode replaces only the one active dialogue of its own kind; the other gameplay
        // dialogues go on.
        if (UCinematicDialogue* Dialogue = Subsystem->GetActiveCinematicGameplayDialogue())
        {
            Dialogue->StopDialogue(true);
        }
    }
    else if (!IsA(UVoiceSet::StaticClass()))
    {
        // An ordinary gameplay dialogue replaces at most one run: the last listed instance of this
        // same asset. Voice sets skip this branch and stop nothing here.
        for (auto Each = Running.rbegin(); Each != Running.rend(); ++Each)
        {
            UCinematicDialogue* Dialogue = Each->Get();
            if (Dialogue && Dialogue->TemplateAsset == this)
            {
                Dialogue->StopDialogue(true);
                break;
            }
        }
    }

    // Without an owner in the parameters the subsystem owns the root flow. The finish code reads
    // the owner back with GetOwner to release that same flow.
    UObject* Owner = Params.FlowOwner.Get() ? Params.FlowOwner.Get() : Subsystem;
    auto* Instance = Cast<UCinematicDialogue>(Flows->CreateRootFlow(Owner, this, IsA(UVoiceSet::StaticClass())));
    if (!Instance)
    {
        return nullptr;
    }
    // Set before anything is bound, because GetRunWorld reads it. StartDialogue also keeps this
    // subsystem and looks for one only when it is missing.
    Instance->CinematicSubsystem = Subsystem;
    // Gameplay speakers are bound now, before the start, so that an unavailable character can
    // still call the dialogue off. Cinematic speakers are bound later, in BeginCinematicGraph.
    if (!IsCinematicMode())
    {
        Instance->BindParticipants(Params.Participants, Params.StartInputName);
        bool bAllAvailable = true;
        // One unavailable cinematic character is enough to refuse. Actors of other classes don't
        // count, and with no speaker bound the answer stays true.
        Instance->ForEachBoundSpeaker([&bAllAvailable](const FGameplayTag&, AActor* Actor) {
            const auto* Character = Cast<ACinematicCharacter>(Actor);
            bAllAvailable = bAllAvailable && (!Character || Character->IsAvailableForCinematics());
        });
        if (!bAllAvailable)
        {
            // The root flow was already created above and has to be released again. The phase is
            // still None, so there is no fade, task or graph to undo.
            Flows->FinishRootFlow(Instance->GetOwner(), this, EFlowFinishPolicy::Abort);
            return nullptr;
        }
    }
    return Instance;
}

void UCinematicDialogue::StartDialogue(const FDialoguePlaybackParams& Params)
{
    if (IsAsset())
    {
        return;
    }
    // Bound weakly to this instance; both finish methods remove it again with RemoveAll.
    TextRevisionHandle = FTextLocalizationManager::Get().OnTextRevisionChangedEvent.AddWeakLambda(this, [this] { OnRefreshLineTexts.Broadcast(); });
    StartInputName = Params.StartInputName;
    Priority = Params.Priority;
    bStartAtCustomInput = Params.bStartAtCustomInput;
    for (UDialogueStartupTaskBase* Task : Params.StartupTasks)
    {
        if (Task)
        {
            // Gives the task this instance as its outer, the same owner that RunStartupTasks gives
            // its copies of the authored tasks.
            Task->Rename(nullptr, this);
            StartupTasks.push_back(Task);
        }
    }
    UWorld* World = GetRunWorld();
    // Holds for an instance that didn't come through CreateDialogueInstance: the world is then
    // found from the context, or from the engine's game world.
    if (!CinematicSubsystem.IsValid())
    {
        UObject* Context = Params.WorldContext.Get();
        World = Context ? Context->GetWorld() : (GEngine ? GEngine->GetGameWorld() : nullptr);
        CinematicSubsystem = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    }
    OwningPlayerController = World ? World->GetFirstPlayerController() : nullptr;
    StartPoint = Params.StartPoint;
    // The parameter can only switch interruption on. False leaves the value the instance already
    // has.
    if (!IsCinematicMode() && Params.bIsInterruptible)
    {
        bIsInterruptible = true;
    }
    // A valid override also keeps BeginCinematicGraph from positioning the default movie set.
    if (IsCinematicMode() && Params.PlaybackRootOverride.IsValid())
    {
        PlaybackRootOverride = Params.PlaybackRootOverride;
    }

    UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    if (!Subsystem)
    {
        return;
    }
    // Gameplay dialogues start at once, while a cinematic one needs the subsystem's consent. If
    // that is refused, the phase stays None, which FinishAllNodes treats as never started.
    if (!IsCinematicMode())
    {
        StartGameplayDialogue();
    }
    else if (Subsystem->RequestCinematicDialogueStart(this))
    {
        StartCinematicDialogue();
    }
}

void UCinematicDialogue::StartCinematicDialogue()
{
    UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    if (!Subsystem)
    {
        return;
    }
    // Has to come first: the fade callback, the task loop and BeginCinematicGraph go on only while
    // the phase is Starting.
    Phase = ECinematicDialoguePhase::Starting;
    VoiceLanguage = UCinematicSettings::Get()->CurrentVoiceLanguage;
    // The phase check covers a fade that ends after a stop: the run is then finishing and its
    // tasks must not start.
    Subsystem->OnFadeOutFinished.BindWeakLambda(this, [this] {
        if (Phase == ECinematicDialoguePhase::Starting)
        {
            RunStartupTasks();
        }
    });
    // Acts only for a stopped run that is finishing. The end of the ordinary start fade finds
    // another phase and does nothing.
    Subsystem->OnFadeInFinished.BindWeakLambda(this, [this] {
        if (bStopRequested && Phase == ECinematicDialoguePhase::Finishing)
        {
            FinishCinematicDialogue();
        }
    });
    // Set before the broadcast, so that listeners already find this dialogue as the active one.
    // FinishCinematicDialogue compares against it at the end.
    Subsystem->ActiveDialogue = this;
    Subsystem->OnDialogueStarted.Broadcast();
    UCinematicSubsystem::bCinematicDialogueInProgress = true;

    // The entry pin's EndTransitionOverride is applied to the start fade values here, so this has
    // to precede the check below that reads them.
    if (const auto* Entry = Cast<UFlowNode_CustomPin>(GetDefaultEntryNode()))
    {
        ApplyFadeOverride(Entry->EndTransitionOverride, bPerformFadeInOnStart, StartFadeInTime, bPerformFadeOutOnStart, StartFadeOutTime);
    }
    // With a fade, the startup tasks wait for OnFadeOutFinished and so begin behind the faded
    // picture. Without one they begin right away.
    if (ShouldFadeOutOnStart())
    {
        Subsystem->FadeOutHandler.Execute(MinFade(StartFadeOutTime));
    }
    else
    {
        RunStartupTasks();
    }
}

void UCinematicDialogue::StartGameplayDialogue()
{
    Phase = ECinematicDialoguePhase::Starting;
    VoiceLanguage = UCinematicSettings::Get()->CurrentVoiceLanguage;
    if (UCinematicSubsystem* Subsystem = CinematicSubsystem.Get())
    {
        // Listed before the tasks run, so that CreateDialogueInstance can find and stop this
        // dialogue even while it is still starting.
        Subsystem->ActiveGameplayDialogues.emplace_back(this);
    }
    RunStartupTasks();
}

// --- startup tasks -----------------------------------------------------------------------------------------------

void UCinematicDialogue::RunStartupTasks()
{
    // Runs once per instance: a second pass would add every authored task again.
    if (bStartupTasksStarted)
    {
        return;
    }
    bStartupTasksStarted = true;
    // Authored tasks are read from the template asset and copied with this instance as outer, so
    // the state of one run never ends up in the asset or in another run.
    const UCinematicDialogue* Template = TemplateAsset ? Cast<UCinematicDialogue>(TemplateAsset) : this;
    for (UOptionalDialogueStartupTaskBase* Authored : Template->AdditionalStartupTasks)
    {
        if (!Authored)
        {
            continue;
        }
        FObjectCreateParams Params;
        Params.Outer = this;
        Params.Class = Authored->GetClass();
        Params.Template = Authored;
        if (auto* Copy = Cast<UDialogueStartupTaskBase>(StaticConstructObject(Params)))
        {
            StartupTasks.push_back(Copy);
        }
    }
    // Comes before the check for an empty list, so default tasks added to StartupTasks here are
    // waited for as well.
    if (UCinematicSubsystem* Subsystem = CinematicSubsystem.Get())
    {
        Subsystem->InstantiateDefaultStartupTasks(this);
    }
    // With no task there is nobody to report a finish, so the graph has to be started from here.
    if (StartupTasks.empty())
    {
        BeginGraph();
        return;
    }
    StartReadyStartupTasks();
}

bool UCinematicDialogue::IsPrerequisiteMet(const UClass* TaskClass) const
{
    // A null class, or one that isn't a startup task, can't hold anything back.
    if (!TaskClass || !TaskClass->IsChildOf(UDialogueStartupTaskBase::StaticClass()))
    {
        return true;
    }
    // A class none of this run's tasks has would never finish: it counts as met.
    const bool bHasTaskOfClass =
        std::ranges::any_of(StartupTasks, [TaskClass](const UDialogueStartupTaskBase* Task) { return Task && Task->GetClass() == TaskClass; });
    return !bHasTaskOfClass || FinishedStartupTaskClasses.contains(TaskClass);
}

void UCinematicDialogue::StartReadyStartupTasks()
{
    // A task that finishes at its start may begin the graph, or a stop may end the run: go through a copy and
    // look at the phase after every start.
    const std::vector<UDialogueStartupTaskBase*> Tasks = StartupTasks;
    for (UDialogueStartupTaskBase* Task : Tasks)
    {
        if (Phase != ECinematicDialoguePhase::Starting)
        {
            return;
        }
        // The check for started tasks matters because of nesting: a task finishing inside
        // StartTask leads back into this method, and the inner pass may already have started tasks
        // that the outer loop still has ahead.
        if (!Task || Task->IsStarted() || FinishedStartupTasks.contains(Task))
        {
            continue;
        }
        // An empty list of prerequisites is ready at once. Classes are compared exactly, so a task
        // of a derived class doesn't stand in for its base. Prerequisites must not form a circle:
        // none of those tasks would start, and the graph would never begin.
        const bool bReady = std::ranges::all_of(Task->PrerequisiteTaskClasses, [this](const auto& Class) { return IsPrerequisiteMet(Class.Get()); });
        if (bReady)
        {
            Task->StartTask(FOnStartupTaskFinished::CreateWeakLambda(this, [this](UDialogueStartupTaskBase* Finished) { OnStartupTaskFinished(Finished); }));
        }
    }
}

void UCinematicDialogue::OnStartupTaskFinished(UDialogueStartupTaskBase* Task)
{
    // The insert fails for a task that has already reported, so a repeated report can't begin the
    // graph twice.
    if (!Task || !FinishedStartupTasks.insert(Task).second)
    {
        return;
    }
    // Two tasks of one class: the class counts as finished once all of them have.
    const UClass* TaskClass = Task->GetClass();
    // With two tasks of class X, the first report leaves this false because the other isn't in the
    // finished set. Tasks that depend on X wait for the second.
    const bool bClassDone = std::ranges::all_of(StartupTasks, [this, TaskClass](const UDialogueStartupTaskBase* Each) {
        return !Each || Each->GetClass() != TaskClass || FinishedStartupTasks.contains(Each);
    });
    if (bClassDone)
    {
        FinishedStartupTaskClasses.insert(TaskClass);
    }
    // Null entries never report and aren't counted: a list of three with one null is complete
    // after two reports.
    const size_t Counted = std::ranges::count_if(StartupTasks, [](const UDialogueStartupTaskBase* Each) { return Each != nullptr; });
    if (FinishedStartupTasks.size() >= Counted)
    {
        BeginGraph();
    }
    else
    {
        StartReadyStartupTasks();
    }
}

// Tells every task, started or not. A stop during the start has already called OnDialogueEnded on
// each of them, so a task has to bear the second call.
void UCinematicDialogue::EndStartupTasks()
{
    for (UDialogueStartupTaskBase* Task : StartupTasks)
    {
        if (Task)
        {
            Task->OnDialogueEnded();
        }
    }
}

// --- the graph begins --------------------------------------------------------------------------------------------

void UCinematicDialogue::BeginGraph() { IsCinematicMode() ? BeginCinematicGraph() : BeginGameplayGraph(); }

// Gathers one set per participant at the start of the graph: the defaults of the playback mode
// first, then the participant's own additions. FinishCinematicDialogue performs them in that
// order.
void UCinematicDialogue::BuildPostDialogueActions()
{
    const UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    PostDialogueActionInstances.clear();
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        FPostDialogueActionInstanceSet Set;
        Set.Participant = Participant;
        const auto Take = [&Participant, &Set](const FInstancedStruct& Action) {
            if (!Action.GetPtr<FPostDialogueAction>())
            {
                return;
            }
            // Exclusion goes by exact struct type, whatever values the action holds, and covers
            // the participant's own additions as well as the defaults.
            const bool bExcluded = std::ranges::any_of(Participant.ExcludePostDialogueActions, [&Action](const FInstancedStruct& Excluded) {
                return Excluded.GetScriptStruct() == Action.GetScriptStruct();
            });
            if (!bExcluded)
            {
                Set.PostDialogueActions.push_back(Action);
            }
        };
        if (Subsystem)
        {
            Subsystem->ForEachDefaultPostDialogueAction(PlaybackMode, Take);
        }
        for (const FInstancedStruct& Action : Participant.AdditionalPostDialogueActions)
        {
            Take(Action);
        }
        PostDialogueActionInstances.emplace_back(GetSpeakerTagOf(Participant), std::move(Set));
    }
}

// Walks the bound speakers, so it has to follow the binding. Actors that aren't characters, or
// have no mesh, are left out.
void UCinematicDialogue::PrepareMeshesForPlayback()
{
    ForEachBoundSpeaker([](const FGameplayTag&, AActor* Actor) {
        const auto* Character = Cast<ACharacter>(Actor);
        USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
        if (!Mesh)
        {
            return;
        }
        // The first frame shows the pose of the new animation state; a follower takes its leader's.
        Mesh->TickPose(1.0f, false);
        if (Mesh->GetLeaderPoseComponent())
        {
            Mesh->UpdateFollowerPose();
        }
        else
        {
            Mesh->RefreshBoneTransforms();
        }
    });
}

void UCinematicDialogue::PostDialogueAudio(bool bStart) const
{
    const bool bCutscene = PlaybackMode == EDialoguePlaybackMode::Cutscene;
    UAkAudioEvent* Event = nullptr;
    if (AudioPreset)
    {
        Event = bStart ? AudioPreset->GetStartEvent(PlaybackMode) : AudioPreset->GetEndEvent(PlaybackMode);
    }
    // The preset's event for this mode wins. The dialogue's default event steps in when there is
    // no preset or the preset has none.
    Event = Event ? Event : (bStart ? DefaultDialogueStartAkEvent : DefaultDialogueEndAkEvent);
    // The state is set before the event is posted, and also when there is no event at all. The
    // matching end state is set in FinishCinematicDialogue, not here.
    if (bStart && bCutscene)
    {
        if (AudioPreset && AudioPreset->CutsceneDialogueStartState)
        {
            UAkGameplayStatics::SetState(AudioPreset->CutsceneDialogueStartState);
        }
        else
        {
            // Without a start state in the preset, the state is named after the template asset, so
            // all runs of one cutscene use the same state name.
            const UCinematicDialogue* Template = TemplateAsset ? Cast<UCinematicDialogue>(TemplateAsset) : this;
            UAkGameplayStatics::SetState(UCinematicSettings::Get()->CutsceneStateGroupName, Template->GetFName());
        }
    }
    if (!Event)
    {
        return;
    }
    // Once, without a place: on the global emitter, or as a global sound while the audio layer has none.
    if (UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(this))
    {
        Global->PostAudioEvent(Event);
    }
    else
    {
        UAkGameplayStatics::PostEvent(Event, nullptr);
    }
}

void UCinematicDialogue::BeginCinematicGraph()
{
    UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    // A task or fade that reports after a stop finds another phase and must not begin the graph.
    if (Phase != ECinematicDialoguePhase::Starting || !Subsystem)
    {
        return;
    }
    BuildPostDialogueActions();
    // A forced fade of the game goes as the graph begins.
    OnForceFadeOut.Broadcast();
    // A default set is positioned before the participants are bound to it. A playback root
    // override takes precedence and leaves it where it is.
    if (FDefaultMovieSet* Placement = FindDefaultMovieSetPlacement(); Placement && !PlaybackRootOverride.IsValid())
    {
        Placement->PositionDefaultMovieSet();
    }
    Phase = ECinematicDialoguePhase::ExecutingGraph;
    // Has to come before the loop below, which can set the visibility only of characters that are
    // already bound.
    BindSpawnedParticipants();
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        if (auto* Character = Cast<ACinematicCharacter>(FindBoundCharacter(GetSpeakerTagOf(Participant))))
        {
            Character->SetVisibleInCinematic(Participant.bIsInitiallyVisible);
        }
    }
    // Only the Cinematic mode gets the area, not cutscenes. FinishCinematicDialogue removes it
    // again.
    if (CVarDialogueCreateRestrictedArea.GetValueOnGameThread() && PlaybackMode == EDialoguePlaybackMode::Cinematic && bSpawnRestrictedArea)
    {
        AMovieSetRestrictedArea::SpawnRestrictedArea(this);
    }
    // Kept in a local because the freeze is ended just below, while the subsystem is told about it
    // first. An earlier dialogue that ended on a frozen frame leaves such a freeze behind.
    const bool bFrozen = DialogueFreezeFrame::IsIndefiniteFreezeActive();
    Subsystem->OnCinematicPlaybackStarted(bFrozen);
    if (bFrozen)
    {
        DialogueFreezeFrame::StopIndefiniteFreeze();
        DialogueFreezeFrame::SetFreezeFrames();
    }
    if (ShouldFadeInOnStart())
    {
        Subsystem->FadeInHandler.Execute(MinFade(StartFadeInTime));
    }
    PrepareMeshesForPlayback();
    PostDialogueAudio(true);
    // Last, because nodes may act as soon as the flow starts: speakers, poses, fade and audio have
    // to be in place, and the phase must already be ExecutingGraph.
    StartFlow();
}

void UCinematicDialogue::BeginGameplayGraph()
{
    // A task that reports after a stop must not begin the graph of a dialogue that is finishing.
    if (Phase != ECinematicDialoguePhase::Starting)
    {
        return;
    }
    // Binds again for the speakers this input needs. No actors are offered, so only participants
    // with an actor selector can be found this way.
    if (bStartAtCustomInput)
    {
        BindParticipants({}, StartInputName);
    }
    // Set before registering and starting the flow. A graph that ends at once would otherwise be
    // finished as one that is still starting.
    Phase = ECinematicDialoguePhase::ExecutingGraph;
    if (UCinematicSubsystem* Subsystem = CinematicSubsystem.Get())
    {
        Subsystem->RegisterGameplayDialogue(this);
    }
    StartFlow();
}

// --- participants ------------------------------------------------------------------------------------------------

void UCinematicDialogue::BindSpeaker(AActor* Actor, const FGameplayTag& Tag)
{
    BindSpeakerActor(Actor, Tag);
    // Only cinematic characters in a cinematic mode change state here. FinishCinematicDialogue
    // takes them out again with ExitCinematicMode.
    if (auto* Character = Cast<ACinematicCharacter>(Actor); Character && IsCinematicMode())
    {
        // On a default stage the character is moved onto its slot: where it stood comes back afterwards.
        FCinematicModeStateOverrides Overrides;
        if (FindDefaultMovieSetPlacement())
        {
            Overrides.AdditionalStatesToStore.push_back(FCharacterTransformConditionalState::StaticStruct());
        }
        Character->EnterCinematicMode(Overrides);
    }
}

void UCinematicDialogue::BindParticipants(const std::vector<TWeakObjectPtr<AActor>>& Actors, FName InStartInputName)
{
    // Limits the binding to the speakers of the chosen start input, so others in Spawners stay
    // unbound.
    const std::set<FGameplayTag> Wanted = GetSpeakerTagsForInput(InStartInputName);
    if (IsBindByVoiceTag())
    {
        for (const TWeakObjectPtr<AActor>& Offered : Actors)
        {
            auto* Character = Cast<ACinematicCharacter>(Offered.Get());
            if (!IsValid(Character) || !Character->VoiceTag.IsValid())
            {
                continue;
            }
            // The offered actor is matched by its voice tag. One whose tag no participant has, or
            // whose participant isn't wanted for this input, is passed over silently.
            const auto Participant = std::ranges::find_if(Spawners, [Character](const FDialogueSequenceActor& Each) { return Each.VoiceTag == Character->VoiceTag; });
            if (Participant != Spawners.end() && Wanted.contains(Participant->VoiceTag))
            {
                BindSpeaker(Character, Participant->VoiceTag);
            }
        }
        return;
    }
    // Without voice tags the offered actors are ignored, and each participant's own selector finds
    // the character.
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        const FGameplayTag Tag = GetSpeakerTagOf(Participant);
        if (!Participant.bBindToSpawnedActor || !Wanted.contains(Tag) || !Participant.SelectActor)
        {
            continue;
        }
        if (auto* Character = Cast<ACharacter>(Participant.SelectActor->GetSelectedObject()); IsValid(Character))
        {
            BindSpeaker(Character, Tag);
        }
    }
}

void UVoiceSet::BindParticipants(const std::vector<TWeakObjectPtr<AActor>>& Actors, FName InStartInputName)
{
    // A voice set looks only at the first actor and ignores the input name. If that actor's tag
    // differs from the set's own, nobody is bound.
    auto* Character = Actors.empty() ? nullptr : Cast<ACinematicCharacter>(Actors.front().Get());
    if (IsValid(Character) && VoiceTag.IsValid() && Character->VoiceTag == VoiceTag)
    {
        BindSpeaker(Character, VoiceTag);
    }
}

UVoiceSet::UVoiceSet()
{
    PlaybackMode = EDialoguePlaybackMode::Gameplay;
    DeniedNodeClasses.push_back(UFlowNode_Start::StaticClass());
    DeniedNodeClasses.push_back(UCinematicNode_Choice::StaticClass());
}

void UVoiceSet::PostLoad()
{
    UCinematicDialogue::PostLoad();
    // The set's own tag overwrites the one stored in its first participant, keeping the two equal.
    // An invalid tag leaves the stored one alone.
    if (!Spawners.empty() && VoiceTag.IsValid())
    {
        Spawners.front().VoiceTag = VoiceTag;
    }
}

// The cinematic counterpart of BindParticipants: it has no filter by start input but asks each
// character whether it can join.
void UCinematicDialogue::BindSpawnedParticipants()
{
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        if (!Participant.bBindToSpawnedActor || !Participant.SelectActor)
        {
            continue;
        }
        auto* Character = Cast<ACinematicCharacter>(Participant.SelectActor->GetSelectedObject());
        if (IsValid(Character) && Character->CanJoinDialogue())
        {
            BindSpeaker(Character, GetSpeakerTagOf(Participant));
        }
    }
}

// --- transitions -------------------------------------------------------------------------------------------------

bool UCinematicDialogue::ShouldFadeOutOnStart() const
{
    // An active freeze already holds the picture across the change, so no fade out is added. The
    // handler is checked here so that callers can use Execute directly.
    const UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    return Subsystem && !DialogueFreezeFrame::IsIndefiniteFreezeActive() && bPerformFadeOutOnStart && IsUsable(Subsystem->FadeOutHandler) &&
           IsCinematicMode();
}

bool UCinematicDialogue::ShouldFadeInOnStart() const
{
    const UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    return Subsystem && bPerformFadeInOnStart && IsUsable(Subsystem->FadeInHandler) && IsCinematicMode();
}

bool UCinematicDialogue::ShouldFadeOutOnEnd() const
{
    // A fade that UpdateEndFadeOut has already started isn't repeated. One that was scheduled but
    // never reached, because the sequence was cut short, still happens here.
    const UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    return Subsystem && !bFreezeFrameOnEnd && bPerformFadeOutOnEnd && !bStopRequested && !(bEndFadeScheduled && bEndFadeOutStarted) &&
           IsUsable(Subsystem->FadeOutHandler) && IsCinematicMode();
}

bool UCinematicDialogue::ShouldFadeInOnEnd() const
{
    // Tied to the fade out setting as well: a picture that was never meant to be hidden isn't
    // faded back in.
    const UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    return Subsystem && !bFreezeFrameOnEnd && bPerformFadeOutOnEnd && bPerformFadeInOnEnd && !bStopRequested && IsUsable(Subsystem->FadeInHandler) &&
           IsCinematicMode();
}

bool UCinematicDialogue::ShouldFreezeFrameOnEnd() const
{
    // No freeze while the world is being torn down or after a stop request.
    const UWorld* World = GetRunWorld();
    return CinematicSubsystem.IsValid() && bFreezeFrameOnEnd && !(World && World->bIsTearingDown) && !bStopRequested;
}

void UCinematicDialogue::ScheduleEndFadeOut(ULevelSequencePlayer* Player)
{
    if (!Player)
    {
        return;
    }
    // One player is watched at a time, so the watch on the previous one is removed before its
    // handle is overwritten.
    if (ULevelSequencePlayer* Previous = EndFadeWatchPlayer.Get())
    {
        Previous->OnSequenceUpdated.Remove(EndFadeWatch);
    }
    bEndFadeScheduled = true;
    EndFadeWatchPlayer = Player;
    EndFadeWatch = Player->OnSequenceUpdated.AddWeakLambda(this, [this](const ULevelSequencePlayer& Updated, FFrameTime, FFrameTime) { UpdateEndFadeOut(Updated); });
}

void UCinematicDialogue::UpdateEndFadeOut(const ULevelSequencePlayer& Player)
{
    const std::optional<FFrameTime> End = Player.GetEndTime();
    // Without a known end there is nothing to count down to; the watch stays and asks again at the
    // next update.
    if (!End)
    {
        return;
    }
    // Takes the time left in seconds. With the end at frame 300, 30 frames a second and a fade of
    // 1.5 seconds, 8.0 seconds leaves 2.0 and waits, while 8.6 leaves 1.4 and starts the fade.
    const double Remaining = Player.GetFrameRate().AsSeconds(*End) - Player.GetCurrentTimeSeconds();
    if (Remaining > MinFade(EndFadeOutTime))
    {
        return;
    }
    if (UCinematicSubsystem* Subsystem = CinematicSubsystem.Get(); Subsystem && IsUsable(Subsystem->FadeOutHandler))
    {
        // Fades over the time that is left, not the configured time, so that fade and sequence end
        // together even when an update lands late. A position past the end gives 0.
        Subsystem->FadeOutHandler.Execute(static_cast<float>(std::max(Remaining, 0.0)));
    }
    bEndFadeOutStarted = true;
    // The watch removes itself after firing, so the fade starts once. The cast is needed because
    // the callback receives a const player.
    const_cast<ULevelSequencePlayer&>(Player).OnSequenceUpdated.Remove(EndFadeWatch);
    EndFadeWatch.Reset();
}

// --- finishing ---------------------------------------------------------------------------------------------------

void UCinematicDialogue::FinishAllNodes(EFlowFinishPolicy InFinishPolicy, bool bRemoveInstance)
{
    if (IsAsset())
    {
        UFlowAsset::FinishAllNodes(InFinishPolicy, bRemoveInstance);
        return;
    }
    if (Phase == ECinematicDialoguePhase::None)
    {
        // Never started (or waiting in the queue): nothing of the run to undo but its place in the queue and its
        // root flow (already gone when the flow subsystem releases it).
        Phase = ECinematicDialoguePhase::Finishing;
        if (UCinematicSubsystem* Subsystem = CinematicSubsystem.Get())
        {
            // Otherwise the subsystem could later start a queued dialogue that has already been
            // ended.
            std::erase_if(Subsystem->QueuedDialogues, [this](const auto& Weak) { return Weak.Get() == this; });
            // The phase is already Finishing, so a call that comes back into FinishAllNodes from
            // here returns early.
            if (UFlowSubsystem* Flows = Subsystem->GetFlowSubsystem())
            {
                Flows->FinishRootFlow(GetOwner(), TemplateAsset, InFinishPolicy);
            }
        }
        UFlowAsset::FinishAllNodes(InFinishPolicy, bRemoveInstance);
        return;
    }
    // Ends the nodes without removing the instance, then goes on into the ordinary finish below,
    // which still needs it.
    if (Phase == ECinematicDialoguePhase::Starting)
    {
        UFlowAsset::FinishAllNodes(InFinishPolicy, false);
    }
    // Keeps the finish work to one pass when ending the nodes leads back into this method.
    if (Phase == ECinematicDialoguePhase::Finishing)
    {
        return;
    }
    // From here on the arguments no longer matter: both finish methods call the base with Keep and
    // true.
    Phase = ECinematicDialoguePhase::Finishing;
    if (!IsCinematicMode())
    {
        FinishGameplayDialogue();
        return;
    }
    if (ShouldFadeOutOnEnd())
    {
        // Zero seconds, because the finish work follows directly and doesn't wait for a fade.
        CinematicSubsystem->FadeOutHandler.Execute(0.0f);
    }
    else if (ShouldFreezeFrameOnEnd())
    {
        DialogueFreezeFrame::StartIndefiniteFreeze();
    }
    FinishCinematicDialogue();
}

void UCinematicDialogue::FinishCinematicDialogue()
{
    if (Phase != ECinematicDialoguePhase::Finishing)
    {
        return;
    }
    UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    OnReleaseHeldSequences.Broadcast();
    PostDialogueAudio(false);
    if (PlaybackMode == EDialoguePlaybackMode::Cutscene)
    {
        // The end state comes from the default preset in the settings, not from this dialogue's
        // AudioPreset.
        const UDialogueAudioPreset* Default = UCinematicSettings::Get()->DefaultDialogueAudioPreset.LoadSynchronous();
        if (Default && Default->CutsceneDialogueEndState)
        {
            UAkGameplayStatics::SetState(Default->CutsceneDialogueEndState);
        }
    }
    // Gives the view back to the player's pawn.
    if (APlayerController* Controller = OwningPlayerController.Get())
    {
        Controller->SetViewTargetWithBlend(Controller->GetPawn());
    }
    ForEachBoundSpeaker([](const FGameplayTag&, AActor* Actor) {
        if (auto* Character = Cast<ACinematicCharacter>(Actor))
        {
            Character->ExitCinematicMode();
        }
    });
    if (Subsystem)
    {
        Subsystem->OnCinematicPlaybackFinished();
    }

    if (ShouldFadeInOnEnd())
    {
        float Delay = 0.0f;
        // The longest delay that any action asks for decides: 0.2, 1.5 and 0 give 1.5 seconds
        // before the picture comes back.
        for (const auto& [Tag, Set] : PostDialogueActionInstances)
        {
            for (const FInstancedStruct& Action : Set.PostDialogueActions)
            {
                if (const auto* Typed = Action.GetPtr<FPostDialogueAction>())
                {
                    Delay = std::max(Delay, Typed->GetRequiredDelay());
                }
            }
        }
        if (Delay > 0.0f)
        {
            // OnDialogueRunFinished isn't broadcast on this path; the wait is left to the
            // subsystem. The flag lets StopDialogue cut the wait short.
            bWaitingForEndFadeIn = true;
            Subsystem->WaitForEndFadeIn(this, Delay, MinFade(EndFadeInTime));
        }
        else
        {
            OnDialogueRunFinished.Broadcast();
            // A fade still in progress is dropped first, so that it doesn't work against the fade
            // in.
            Subsystem->FadeAbortHandler.ExecuteIfBound();
            Subsystem->FadeInHandler.ExecuteIfBound(MinFade(EndFadeInTime));
        }
    }
    else
    {
        OnDialogueRunFinished.Broadcast();
    }

    // The same condition that started the freeze: a run ending on a frozen frame asks the
    // subsystem to keep its state.
    const bool bKeepState = ShouldFreezeFrameOnEnd();
    if (Subsystem)
    {
        Subsystem->OnFadeOutFinished.Unbind();
        Subsystem->OnFadeInFinished.Unbind();
        // If another dialogue has become the active one by now, its state must not be closed by
        // this run.
        if (Subsystem->ActiveDialogue.Get() == this)
        {
            Subsystem->OnCinematicDialogueFinished(bKeepState);
        }
    }
    FTextLocalizationManager::Get().OnTextRevisionChangedEvent.RemoveAll(this);
    // Calls the base by name: the override in this class would return at once, as the phase is
    // already Finishing.
    UFlowAsset::FinishAllNodes(EFlowFinishPolicy::Keep, true);
    if (DefaultMovieSetPlacement)
    {
        DefaultMovieSetPlacement->DestroyDefaultMovieSet();
    }
    AMovieSetRestrictedArea::DestroyRestrictedArea(this);
    EndStartupTasks();

    UWorld* World = GetRunWorld();
    // Moved into a local, so that code reached from an action finds the member empty. The clear is
    // needed because a moved-from vector has unspecified content.
    std::vector<std::pair<FGameplayTag, FPostDialogueActionInstanceSet>> Actions = std::move(PostDialogueActionInstances);
    PostDialogueActionInstances.clear();
    // Every action is prepared before any is performed: what one performance changes is not what another prepares.
    for (auto& [Tag, Set] : Actions)
    {
        // The context points into the local list, so it holds only for the calls below and an
        // action must not keep it.
        const FPostDialogueActionContext Context{&Set.Participant, this, World};
        for (FInstancedStruct& Action : Set.PostDialogueActions)
        {
            if (auto* Typed = Action.GetMutablePtr<FPostDialogueAction>())
            {
                Typed->PrepareAction(Context);
            }
        }
    }
    for (const auto& [Tag, Set] : Actions)
    {
        const FPostDialogueActionContext Context{&Set.Participant, this, World};
        for (const FInstancedStruct& Action : Set.PostDialogueActions)
        {
            // Copies of the taken actions: performing changes nothing of the defaults.
            FInstancedStruct Copy = Action;
            if (auto* Typed = Copy.GetMutablePtr<FPostDialogueAction>())
            {
                Typed->PerformAction(Context);
            }
        }
    }
}

// Much shorter than the cinematic finish: no audio, view or fade, and no post dialogue actions,
// which only BeginCinematicGraph gathers. The finished event goes out after the nodes have ended.
void UCinematicDialogue::FinishGameplayDialogue()
{
    OnReleaseHeldSequences.Broadcast();
    if (UCinematicSubsystem* Subsystem = CinematicSubsystem.Get())
    {
        Subsystem->UnregisterGameplayDialogue(this);
    }
    FTextLocalizationManager::Get().OnTextRevisionChangedEvent.RemoveAll(this);
    UFlowAsset::FinishAllNodes(EFlowFinishPolicy::Keep, true);
    OnDialogueRunFinished.Broadcast();
    EndStartupTasks();
}

void UCinematicDialogue::StopDialogue(bool bImmediate)
{
    // Set before anything else, as it switches off the end fades and the end freeze for the rest
    // of the run.
    bStopRequested = true;
    UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    // The finish work has already been through at this point and only the delayed fade in is left,
    // so ending the wait is all there is to do.
    if (bWaitingForEndFadeIn)
    {
        bWaitingForEndFadeIn = false;
        if (Subsystem)
        {
            Subsystem->EndFadeInWaitNow(this);
        }
        return;
    }
    if (Phase == ECinematicDialoguePhase::Starting)
    {
        // Cancelled here because the graph hasn't begun and no node could end the run. The start
        // fade is dropped below for the same reason.
        for (UDialogueStartupTaskBase* Task : StartupTasks)
        {
            if (Task)
            {
                Task->CancelTask();
                Task->OnDialogueEnded();
            }
        }
        if (IsCinematicMode() && Subsystem)
        {
            Subsystem->FadeAbortHandler.ExecuteIfBound();
        }
    }
    else if (UCinematicNode* Node = GetActiveCinematicNode())
    {
        // A stop that isn't immediate finishes the active nodes through TrySkipDialogue. An
        // immediate one skips the current node and then ends the whole run.
        if (!bImmediate)
        {
            TrySkipDialogue();
            return;
        }
        Node->SkipNode();
    }
    FinishAllNodes(EFlowFinishPolicy::Keep, true);
}

void UCinematicDialogue::TrySkipDialogue()
{
    ActiveNode = nullptr;
    PreviousNode = nullptr;
    // Finishing a node can change the set of active nodes, so this goes through its own list, from
    // the last to the first.
    const std::vector<UFlowNode*> Active = GetActiveNodes();
    for (auto Node = Active.rbegin(); Node != Active.rend(); ++Node)
    {
        if (*Node)
        {
            (*Node)->Finish();
        }
    }
    // Finishing the last node may already have ended the run; only otherwise does it have to be
    // ended here.
    if (Phase != ECinematicDialoguePhase::Finishing)
    {
        FinishAllNodes(EFlowFinishPolicy::Keep, false);
    }
}

UCinematicDialogue* UCinematicDialogue::StartVoiceSetByType(const FGameplayTag& TypeTag, AActor* Character, TDelegate<void()> OnFinished, int32 InPriority)
{
    const auto& Inputs = UCinematicSettings::Get()->InputNameByVoiceSetType;
    const auto Found = Inputs.find(TypeTag);
    // A type without an input name in the settings has no voice line to start, and nothing is
    // created.
    if (Found == Inputs.end())
    {
        return nullptr;
    }
    FDialoguePlaybackParams Params;
    Params.StartInputName = Found->second;
    // The one character is speaker, flow owner and world context. It is bound only if its voice
    // tag equals the set's.
    Params.Participants = {Character};
    Params.FlowOwner = Character;
    Params.WorldContext = Character;
    Params.Priority = InPriority;
    Params.bIsInterruptible = true;
    UCinematicDialogue* Instance = CreateDialogueInstance(Params);
    if (!Instance || !Instance->IsA(UVoiceSet::StaticClass()))
    {
        return nullptr;
    }
    // Subscribed before the start, because a short run may end inside StartDialogue and the caller
    // would miss the event.
    if (OnFinished.IsBound())
    {
        Instance->OnDialogueRunFinished.Add(std::move(OnFinished));
    }
    Instance->VoiceSetTypeTag = TypeTag;
    Instance->StartDialogue(Params);
    return Instance;
}
