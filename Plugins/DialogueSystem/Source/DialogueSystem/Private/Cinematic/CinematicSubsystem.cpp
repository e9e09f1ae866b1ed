/*
 * Coordinates the dialogues of one world: a single active dialogue with a queue behind it, and a
 * list of gameplay dialogues that run side by side. Starting code asks here whether a dialogue may
 * run, and playback start and finish set up and undo resolvers, tracked components and character
 * positions. When two gameplay dialogues want the same speaker, the line callbacks stop one of
 * them or make the newcomer wait. Dialogues are mostly held by weak pointers, so each use checks
 * that the object still exists. Playback must be finished before the dialogue is, since the
 * clean-up reads ActiveDialogue.
 */
#include "Cinematic/CinematicSubsystem.h"
#include "Core/Log.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematic/StartupTasks/CinematicDialogueSettingsStartupTask.h"
#include "Cinematic/StartupTasks/LoadDialoguePrerequisitesStartupTask.h"
#include "Cinematic/StartupTasks/LoadLevelStartupTask.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimNode_RigidBody.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/Property.h"
#include "Content/AssetManager.h"
#include "Content/DataTable.h"
#include "Content/StreamableManager.h"
#include "Framework/World.h"
#include "FlowSubsystem.h"
#include "Framework/GameInstance.h"
#include "Nodes/FlowNode.h"
#include "SaveSystemInterface.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/StreamingMarker.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/Character.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Settings/CinematicSettings.h"
#include "Object/ClassRegistration.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "SaveArchiveBase.h"

#include <algorithm>

namespace
{
QS_DEFINE_LOG_CATEGORY(LogCinematicSubsystem, Log);
}

QS_IMPLEMENT_ABSTRACT_CLASS(UBaseActorSelector, "DialogueSystem", [](auto& C) { C.template Interface<ICinematicSpawnInterface>(); })
QS_IMPLEMENT_CLASS(AStreamingMarker, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, StreamingRadius); })
QS_IMPLEMENT_CLASS(UCinematicSubsystem, "DialogueSystem", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    C.template Interface<ILoadingScreenBlockerInterface>();
})

std::atomic<bool> UCinematicSubsystem::bCinematicDialogueInProgress = false;
std::atomic<bool> UCinematicSubsystem::bSkipAllResponses = false;

namespace
{
// The cheat for every world at once: the flag it sets is the process's.
FAutoConsoleCommand GSkipAllResponsesCommand("SkipAllResponses", "SkipAllResponses <1|0>: the response nodes skip every response line while on.",
                                             FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Args) {
                                                 // Whatever is not 1 or true (in any letter case)
                                                 // turns the cheat off, so a bare "SkipAllResponses"
                                                 // does the same as "SkipAllResponses 0".
                                                 const bool bOn = !Args.empty() && (Args[0] == "1" || QS::EqualsIgnoreCase(Args[0], "true"));
                                                 UCinematicSubsystem::bSkipAllResponses = bOn;
                                             }));
} // namespace

// Of this subsystem's state only UsedChoices goes into the save; the records in RuntimeSavedNodes
// stay in memory. Success is read from the archive's error state after the write.
bool UCinematicSubsystem::Save(SaveArchiveBase& Archive)
{
    UsedChoices::Write(Archive, UsedChoices);
    return !Archive.IsError();
}

// A dialogue counts as live only while it is active, listed as a gameplay dialogue or queued, and
// neither stopping nor finishing. One that was not yet put in any of these places therefore reads
// as cancelled, and so does null.
bool UCinematicSubsystem::IsDialogueCancelled(const UCinematicDialogue* Dialogue) const
{
    if (!Dialogue || Dialogue->bStopRequested || Dialogue->Phase == ECinematicDialoguePhase::Finishing)
    {
        return true;
    }
    const auto Holds = [Dialogue](const std::vector<TWeakObjectPtr<UCinematicDialogue>>& List) {
        return std::any_of(List.begin(), List.end(), [Dialogue](const TWeakObjectPtr<UCinematicDialogue>& Entry) { return Entry.Get() == Dialogue; });
    };
    // Queued dialogues are included so that waiting for a turn is not taken for a cancellation.
    return ActiveDialogue.Get() != Dialogue && !Holds(ActiveGameplayDialogues) && !Holds(QueuedDialogues);
}

// True only during the ExecutingGraph phase of the active dialogue. The weak pointer gives null
// once that dialogue is gone, so a destroyed dialogue cannot keep the block up.
bool UCinematicSubsystem::BlocksLoadingScreen() const
{
    const UCinematicDialogue* Dialogue = ActiveDialogue.Get();
    return Dialogue && Dialogue->Phase == ECinematicDialoguePhase::ExecutingGraph;
}

bool UCinematicSubsystem::Load(SaveArchiveBase& Archive)
{
    // Saves from before this version hold no choice record. Reading one anyway would take bytes
    // that belong to something else, so the load succeeds with UsedChoices left as it was.
    if (Archive.GetSaveVersion() < ESaveVersion::SavingCinematicDialogueChoices)
    {
        return true;
    }
    return UsedChoices::Read(Archive, UsedChoices);
}

// Makes sure that only the most derived suitable class is created for a world. The question is
// passed on to derived default objects, which ask their own derived classes in turn. With A, B
// derived from A and C derived from B, a willing C makes both B and A answer false.
bool UCinematicSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    if (!Super::ShouldCreateSubsystem(Outer))
    {
        return false;
    }
    // A derived class that is made for this world takes this one's place.
    for (UClass* Class : UClass::GetAllClasses())
    {
        // The class itself must be skipped or the call below would recurse without end; an
        // abstract class cannot be created and so cannot take this one's place.
        if (Class == GetClass() || !Class->IsChildOf(GetClass()) || Class->HasAnyClassFlags(EClassFlags::Abstract))
        {
            continue;
        }
        const auto* Default = Cast<UCinematicSubsystem>(Class->GetDefaultObject());
        if (Default && Default->ShouldCreateSubsystem(Outer))
        {
            return false;
        }
    }
    return true;
}

// Registers with the save and loading systems, listens for pauses, and prepares the startup tasks
// and garment data. Deinitialize has to undo each outside registration made here.
void UCinematicSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UWorld* World = GetWorld();
    // Worlds of other types, such as editor worlds, take no part in saving or in the loading
    // screen.
    if (World && (World->WorldType == EWorldType::Game || World->WorldType == EWorldType::PIE))
    {
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->RegisterSavable(this);
            bRegisteredWithSaveSystem = true;
        }
        if (UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this))
        {
            Loading->AddLoadingScreenBlocker(this);
            // Remembered so that Deinitialize removes the blocker from the very system it was
            // added to, without looking it up again.
            RegisteredLoadingSystem = Loading;
        }
    }
    // The binding is weak on this object, and the kept handle lets Deinitialize remove just this
    // one from the delegate.
    PauseStateHandle = OnPauseStateChanged.AddWeakLambda(this, [this](bool bPaused) { bPaused ? PauseDialogues() : ResumeDialogues(); });
    RegisterDefaultStartupTasks();
    const UCinematicSettings* Settings = UCinematicSettings::Get();
    GarmentOffsetIdleTypes = Settings->GarmentOffsetIdleTypes.LoadSynchronous();
    GarmentOffsetMultipliers = Settings->GarmentOffsetMultipliers.LoadSynchronous();
}

// Takes back what Initialize registered. The base class is shut down last, after the timers and
// registrations that need the world have been dealt with.
void UCinematicSubsystem::Deinitialize()
{
    if (bRegisteredWithSaveSystem)
    {
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->UnregisterSavable(this);
        }
        bRegisteredWithSaveSystem = false;
    }
    if (UOstraLoadingSystem* Loading = RegisteredLoadingSystem.Get())
    {
        Loading->RemoveLoadingScreenBlocker(this);
    }
    RegisteredLoadingSystem = nullptr;
    OnPauseStateChanged.Remove(PauseStateHandle);
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(DebugLineTimer);
        // Waits still open at this point are dropped with their timers; their OnRunFinished
        // delegates are not broadcast.
        for (FEndFadeInWait& Wait : EndFadeInWaits)
        {
            World->GetTimerManager().ClearTimer(Wait.Timer);
        }
    }
    EndFadeInWaits.clear();
    Super::Deinitialize();
}

// Fills the table of task templates, whose order is the order in which a dialogue receives them. A
// Cinematic dialogue gets level loading, dialogue settings and prerequisites; a Cutscene gets
// level loading and prerequisites; both gameplay modes get prerequisites alone.
void UCinematicSubsystem::RegisterDefaultStartupTasks()
{
    auto* LoadLevel = NewObject<ULoadLevelStartupTask>(GetTransientPackage());
    AddDefaultStartupTask(LoadLevel, EDialoguePlaybackMode::Cinematic, true);
    AddDefaultStartupTask(LoadLevel, EDialoguePlaybackMode::Cutscene, true);
    AddDefaultStartupTask(NewObject<UCinematicDialogueSettingsStartupTask>(GetTransientPackage()), EDialoguePlaybackMode::Cinematic, true);
    // With false as the last argument the mode given here is ignored, and the task is listed for
    // all four modes.
    AddDefaultStartupTask(NewObject<ULoadDialoguePrerequisitesStartupTask>(GetTransientPackage()), EDialoguePlaybackMode::Cinematic, false);
}

// Adds one entry for the given mode, or one for each of the four listed modes. The entries share
// the same template object, which is fine because InstantiateDefaultStartupTasks copies it for
// each dialogue.
void UCinematicSubsystem::AddDefaultStartupTask(UDialogueStartupTaskBase* Task, EDialoguePlaybackMode Mode, bool bOnlyThisMode)
{
    if (bOnlyThisMode)
    {
        DefaultStartupTasks.push_back({Mode, Task});
        return;
    }
    for (EDialoguePlaybackMode Each : {EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Gameplay, EDialoguePlaybackMode::CinematicGameplay,
                                       EDialoguePlaybackMode::Cutscene})
    {
        DefaultStartupTasks.push_back({Each, Task});
    }
}

// Appends a copy of each template listed for the dialogue's mode to its StartupTasks. Tasks
// already there are kept and not compared, so a second call on the same dialogue would add the
// defaults twice.
void UCinematicSubsystem::InstantiateDefaultStartupTasks(UCinematicDialogue* Dialogue) const
{
    if (!Dialogue)
    {
        return;
    }
    for (const FDefaultStartupTask& Entry : DefaultStartupTasks)
    {
        if (Entry.Mode != Dialogue->PlaybackMode || !Entry.Task)
        {
            continue;
        }
        FObjectCreateParams Params;
        // The dialogue becomes the outer of the copy, and the template supplies its property
        // values. State that a task builds up during a run thus stays with one dialogue.
        Params.Outer = Dialogue;
        Params.Class = Entry.Task->GetClass();
        Params.Template = Entry.Task;
        if (auto* Task = Cast<UDialogueStartupTaskBase>(StaticConstructObject(Params)))
        {
            Dialogue->StartupTasks.push_back(Task);
        }
    }
}

// True tells the caller to start now; false means the dialogue was queued and
// OnCinematicDialogueFinished will start it later. Nothing here claims the active slot, so
// ActiveDialogue must be set by the starting code. Repeated requests are queued repeatedly.
bool UCinematicSubsystem::RequestCinematicDialogueStart(UCinematicDialogue* Dialogue)
{
    if (!ActiveDialogue.IsValid())
    {
        return true;
    }
    QueuedDialogues.emplace_back(Dialogue);
    return false;
}

// Answers for dialogues outside cinematic mode, which are refused while a participant is busy or
// another dialogue holds the active slot. Cinematic ones get true at once, because
// RequestCinematicDialogueStart makes them wait in the queue instead. Null also gives true.
bool UCinematicSubsystem::CanStartDialogue(const UCinematicDialogue* Dialogue) const
{
    if (!Dialogue || Dialogue->IsCinematicMode())
    {
        return true;
    }
    const UWorld* World = GetWorld();
    const auto* Stubs = World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr;
    for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
    {
        // The player, a participant without a selector, and any participant in a world without the
        // stub system are not checked for being busy.
        if (Participant.IsPlayer() || !Participant.SelectActor || !Stubs)
        {
            continue;
        }
        const auto* Pawn = Cast<APawn>(Participant.SelectActor->GetSelectedObject());
        // A selected object that is no pawn, or a pawn without a stub, does not hold the dialogue
        // back.
        const UActorStub* Stub = Pawn ? Stubs->FindStubByPawn(Pawn) : nullptr;
        if (Stub && Stub->IsBusyForDialogue())
        {
            return false;
        }
    }
    return !ActiveDialogue.IsValid();
}

// Compares the mode first and the priority second. When just one of the two is CinematicGameplay,
// the other one wins whatever the numbers: Gameplay at priority 1 outranks CinematicGameplay at
// priority 9. Otherwise the higher priority wins, and with equal priorities neither outranks the
// other, so callers must decide what a tie means. Both pointers must be valid.
bool UCinematicSubsystem::OutranksDialogue(const UCinematicDialogue* A, const UCinematicDialogue* B)
{
    const bool bACinematicGameplay = A->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay;
    const bool bBCinematicGameplay = B->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay;
    if (bACinematicGameplay != bBCinematicGameplay)
    {
        return bBCinematicGameplay;
    }
    return A->Priority > B->Priority;
}

// Looks only at the active dialogue, not at gameplay dialogues. The first participant whose bound
// character is Actor supplies the priority; on false OutPriority is left untouched, so the caller
// must not read it.
bool UCinematicSubsystem::GetParticipantPriority(const AActor* Actor, EDialogueActorPriority& OutPriority) const
{
    const UCinematicDialogue* Dialogue = ActiveDialogue.Get();
    if (!Dialogue || !Actor)
    {
        return false;
    }
    // The bound speaker stands for the participant's resolved actor until selectors resolve in the run.
    for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
    {
        if (Dialogue->FindBoundCharacter(Dialogue->GetSpeakerTagOf(Participant)) == Actor)
        {
            OutPriority = Participant.Priority;
            return true;
        }
    }
    return false;
}

// Returns the first live match in list order, or null when no such dialogue runs.
UCinematicDialogue* UCinematicSubsystem::GetActiveCinematicGameplayDialogue() const
{
    for (const auto& Weak : ActiveGameplayDialogues)
    {
        UCinematicDialogue* Dialogue = Weak.Get();
        if (Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay)
        {
            return Dialogue;
        }
    }
    return nullptr;
}

// Pauses or resumes one dialogue because of a busy speaker, separately from a pause of the whole
// game. The flag is what keeps ResumeDialogues from waking a dialogue that still waits for its
// speaker. It changes after the broadcast, so listeners still see the old value.
void UCinematicSubsystem::SetPausedForSpeaker(UCinematicDialogue* Dialogue, bool bPaused)
{
    bPaused ? Dialogue->OnDialoguePaused.Broadcast() : Dialogue->OnDialogueResumed.Broadcast();
    Dialogue->bPausedForSpeaker = bPaused;
}

void UCinematicSubsystem::PauseDialogues()
{
    // Set before the broadcasts, so a listener that reads it already finds the paused state.
    bDialoguesPaused = true;
    if (UCinematicDialogue* Active = ActiveDialogue.Get())
    {
        Active->OnDialoguePaused.Broadcast();
    }
    for (const auto& Weak : ActiveGameplayDialogues)
    {
        UCinematicDialogue* Dialogue = Weak.Get();
        // The bPlayWhenGamePaused flag counts only in CinematicGameplay mode; a Gameplay dialogue
        // is paused even with the flag set.
        if (Dialogue && !(Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay && Dialogue->bPlayWhenGamePaused))
        {
            Dialogue->OnDialoguePaused.Broadcast();
        }
    }
}

void UCinematicSubsystem::ResumeDialogues()
{
    bDialoguesPaused = false;
    if (UCinematicDialogue* Active = ActiveDialogue.Get())
    {
        Active->OnDialogueResumed.Broadcast();
    }
    for (const auto& Weak : ActiveGameplayDialogues)
    {
        UCinematicDialogue* Dialogue = Weak.Get();
        // A dialogue that waits for its speaker stays paused when the game goes on.
        // OnGameplayLineFinished resumes it once the speaker is free or gone.
        if (Dialogue && !Dialogue->bPausedForSpeaker)
        {
            Dialogue->OnDialogueResumed.Broadcast();
        }
    }
}

namespace
{
// The active dialogue and the running gameplay dialogues, taken before any hears: a listener may stop one.
std::vector<TWeakObjectPtr<UCinematicDialogue>> RunningDialogues(const UCinematicSubsystem& Subsystem)
{
    // The first entry is null when no dialogue is active, and later ones can die while others are
    // being told, which is why callers check each pointer as they reach it.
    std::vector<TWeakObjectPtr<UCinematicDialogue>> Running{TWeakObjectPtr<UCinematicDialogue>(Subsystem.GetActiveDialogue())};
    Running.insert(Running.end(), Subsystem.ActiveGameplayDialogues.begin(), Subsystem.ActiveGameplayDialogues.end());
    return Running;
}
} // namespace

void UCinematicSubsystem::NotifyTargetingStarted()
{
    // Changed before the broadcasts, so listeners that ask see the new state; NotifyTargetingEnded
    // keeps the same order.
    bTargeting = true;
    for (const TWeakObjectPtr<UCinematicDialogue>& Weak : RunningDialogues(*this))
    {
        if (UCinematicDialogue* Dialogue = Weak.Get())
        {
            Dialogue->OnTargetingStarted.Broadcast();
        }
    }
}

void UCinematicSubsystem::NotifyTargetingEnded()
{
    bTargeting = false;
    for (const TWeakObjectPtr<UCinematicDialogue>& Weak : RunningDialogues(*this))
    {
        if (UCinematicDialogue* Dialogue = Weak.Get())
        {
            Dialogue->OnTargetingEnded.Broadcast();
        }
    }
}

// Applies the record that SaveNodeState kept under the node's guid. A node without a record is
// left as it is.
void UCinematicSubsystem::LoadNodeState(UFlowNode* Node)
{
    // Sent on every call and before the lookup, so listeners hear it even when the node is null,
    // has no record or has its record refused.
    OnNodeStateRestored.Broadcast(ActiveDialogue.Get());
    if (!Node)
    {
        return;
    }
    const auto Found = RuntimeSavedNodes.find(Node->NodeGuid);
    if (Found == RuntimeSavedNodes.end())
    {
        return;
    }
    // The record stays as it is: a refused one is not applied, and nothing saved is lost.
    if (const FString Problem = Node->FindRefusedRecord(Found->second); !Problem.empty())
    {
        QS_LOG(LogCinematicSubsystem, Error, "Cinematic: saved state of node %s refused: %s; it is not applied", Node->GetPathName().c_str(), Problem.c_str());
        return;
    }
    Node->LoadInstance(Found->second);
}

void UCinematicSubsystem::SaveNodeState(UFlowNode* Node)
{
    if (Node)
    {
        FFlowNodeSaveData Record;
        Node->SaveInstance(Record);
        // The newest record replaces an earlier one for the same guid, so LoadNodeState sees only
        // the last save.
        RuntimeSavedNodes[Node->NodeGuid] = std::move(Record);
    }
    OnNodeStateSaved.Broadcast(ActiveDialogue.Get());
}

// Announces a debug line and reports it finished ten seconds later. Without a world there is no
// timer, and only the start is announced.
void UCinematicSubsystem::ShowDebugLine(const FText& Text)
{
    OnDebugLinePlaybackStarted.Broadcast(Text);
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    // A new line restarts the wait and the replaced line gets no finish of its own. With lines at
    // 0 s and 4 s, a single finish is broadcast at 14 s.
    Timers.ClearTimer(DebugLineTimer);
    Timers.SetTimer(DebugLineTimer, FTimerDelegate::CreateWeakLambda(this, [this] { OnDebugLinePlaybackFinished.Broadcast(); }), 10.0f, false);
}

// Covers the active dialogue only; gameplay dialogues are added by IsCharacterInAnyDialogue.
bool UCinematicSubsystem::IsCharacterInCinematicDialogueOrCutscene(const ACharacter* Character) const
{
    const UCinematicDialogue* Dialogue = ActiveDialogue.Get();
    return Dialogue && Dialogue->BindsCharacter(Character);
}

bool UCinematicSubsystem::IsCharacterInAnyDialogue(const ACharacter* Character) const
{
    if (IsCharacterInCinematicDialogueOrCutscene(Character))
    {
        return true;
    }
    return std::any_of(ActiveGameplayDialogues.begin(), ActiveGameplayDialogues.end(), [Character](const auto& Weak) {
        const UCinematicDialogue* Dialogue = Weak.Get();
        return Dialogue && Dialogue->BindsCharacter(Character);
    });
}

bool UCinematicSubsystem::IsCharacterPlayingInterruptibleDialogue(const ACharacter* Character) const
{
    // The mode alone decides: the dialogue's own interruptible flag is for conflicts between dialogues.
    return std::any_of(ActiveGameplayDialogues.begin(), ActiveGameplayDialogues.end(), [Character](const auto& Weak) {
        const UCinematicDialogue* Dialogue = Weak.Get();
        return Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::Gameplay && Dialogue->BindsCharacter(Character);
    });
}

UFlowSubsystem* UCinematicSubsystem::GetFlowSubsystem() const
{
    return GetSubsystem<UFlowSubsystem>(this);
}

UCinematicBindingSubsystem* UCinematicSubsystem::GetBindingSubsystem() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UCinematicBindingSubsystem>() : nullptr;
}

// Announces the start, then makes the dialogue a binding resolver and collects the cloth and rigid
// body objects of its speakers. ActiveDialogue must be set by now, or nothing is collected.
void UCinematicSubsystem::OnCinematicPlaybackStarted(bool bFrozen)
{
    OnPlaybackStarted.Broadcast(ActiveDialogue.Get(), bFrozen);
    // ActiveDialogue is read afresh after the broadcast, since a listener may have ended the
    // dialogue.
    if (UCinematicBindingSubsystem* Bindings = GetBindingSubsystem(); Bindings && ActiveDialogue.IsValid())
    {
        Bindings->AddResolver(ActiveDialogue.Get());
    }
    // Null stands for all bound speakers; a character would refresh just that one.
    RegisterClothTrackedComponents(nullptr);
    RegisterRigidBodyAnimInstances(nullptr);
}

// Undoes OnCinematicPlaybackStarted while ActiveDialogue is still set, so it has to come before
// OnCinematicDialogueFinished clears it. Characters are put back before listeners hear, and the
// per-character states are emptied only afterwards, so listeners can still read them.
void UCinematicSubsystem::OnCinematicPlaybackFinished()
{
    if (UCinematicBindingSubsystem* Bindings = GetBindingSubsystem(); Bindings && ActiveDialogue.IsValid())
    {
        Bindings->RemoveResolver(ActiveDialogue.Get());
    }
    RestoreParticipantsAfterPlayback();
    OnPlaybackFinished.Broadcast();
    EmptyPlaybackCharacterStates();
}

void UCinematicSubsystem::EmptyPlaybackCharacterStates()
{
    // The next playback fills them again: a container that held several keeps its memory.
    const auto Reset = [](auto& Container) {
        if (Container.size() > 1)
        {
            Container.clear();
        }
        else
        {
            // With one entry or none, the container trades its contents with an empty temporary,
            // which frees the memory as it goes out of scope.
            std::decay_t<decltype(Container)>().swap(Container);
        }
    };
    Reset(ClothTrackedComponents);
    Reset(RigidBodyAnimInstances);
    Reset(LastBoneSamples);
    Reset(StabilizedFocusTargets);
    Reset(StabilizedLookAtTargets);
    Reset(IdleTypeOverrides);
}

namespace
{
// The bound speakers of the dialogue, or only the character when one is given (and bound).
void ForEachRegisteredSpeaker(const UCinematicDialogue* Dialogue, const ACharacter* Only, const std::function<void(AActor&)>& Visit)
{
    if (!Dialogue)
    {
        return;
    }
    Dialogue->ForEachBoundSpeaker([Only, &Visit](const FGameplayTag&, AActor* Actor) {
        if (!Only || Actor == Only)
        {
            Visit(*Actor);
        }
    });
}

// Tells from the reflected properties of the instance's class whether it holds a rigid body node,
// or a struct derived from one. This is a check of the class, so it says nothing about whether the
// node is currently evaluated. Null gives false, which lets callers pass instances unchecked.
bool SimulatesRigidBodies(const UAnimInstance* Instance)
{
    if (!Instance)
    {
        return false;
    }
    const UScriptStruct* RigidBody = FAnimNode_RigidBody::StaticStruct();
    return std::ranges::any_of(Instance->GetClass()->GetAllProperties(), [RigidBody](const FProperty* Property) {
        const UScriptStruct* Struct = Property->GetType().GetStruct();
        return Struct && Struct->IsChildOf(RigidBody);
    });
}
} // namespace

// Starts cloth tracking over for one character, or for all bound speakers when Character is null.
// Components already tracked get a fresh state instead of a second entry.
void UCinematicSubsystem::RegisterClothTrackedComponents(ACharacter* Character)
{
    if (Character)
    {
        // Removes the character's entries before looking at the dialogue, so components it has
        // since lost do not linger. If it is not a bound speaker of the active dialogue, removal
        // is all that happens.
        std::erase_if(ClothTrackedComponents, [Character](const auto& Entry) {
            const USceneComponent* Component = Entry.first.Get();
            return !Component || Component->GetOwner() == Character;
        });
    }
    const auto Track = [this](USceneComponent* Component) {
        const FClothTrackedComponent Fresh;
        // Searched by component, because the list itself does not keep its entries unique.
        const auto Found = std::ranges::find_if(ClothTrackedComponents, [Component](const auto& Entry) { return Entry.first.Get() == Component; });
        if (Found != ClothTrackedComponents.end())
        {
            Found->second = Fresh;
        }
        else
        {
            ClothTrackedComponents.emplace_back(Component, Fresh);
        }
    };
    ForEachRegisteredSpeaker(ActiveDialogue.Get(), Character, [&Track](AActor& Speaker) {
        for (USkeletalMeshComponent* Mesh : Speaker.GetComponents<USkeletalMeshComponent>())
        {
            // Meshes that cannot simulate clothing and cloth components without an asset are left
            // out, as they have nothing to track.
            if (Mesh->CanSimulateClothing())
            {
                Track(Mesh);
            }
        }
        for (UChaosClothComponent* Cloth : Speaker.GetComponents<UChaosClothComponent>())
        {
            if (Cloth->GetClothAsset())
            {
                Track(Cloth);
            }
        }
    });
}

// Collects the anim instances of the bound speakers that contain rigid body nodes. Unlike the
// cloth version it does not look for existing entries: a call for one character removes that
// character's first, while a call with null simply adds. The null call therefore expects the list
// that EmptyPlaybackCharacterStates left empty.
void UCinematicSubsystem::RegisterRigidBodyAnimInstances(ACharacter* Character)
{
    if (Character)
    {
        std::erase_if(RigidBodyAnimInstances, [Character](const TWeakObjectPtr<UAnimInstance>& Weak) {
            const UAnimInstance* Instance = Weak.Get();
            const auto* Mesh = Instance ? Instance->GetOwningComponent() : nullptr;
            return !Instance || (Mesh && Mesh->GetOwner() == Character);
        });
    }
    ForEachRegisteredSpeaker(ActiveDialogue.Get(), Character, [this](AActor& Speaker) {
        for (USkeletalMeshComponent* Mesh : Speaker.GetComponents<USkeletalMeshComponent>())
        {
            // Either pointer may be null here; SimulatesRigidBodies turns null away below.
            std::vector<UAnimInstance*> Instances{Mesh->GetPostProcessInstance(), Mesh->GetAnimInstance()};
            if (const UAnimInstance* Main = Mesh->GetAnimInstance())
            {
                // Linked layers are anim instances of their own, so their nodes would not show up
                // among the main instance's properties.
                const std::vector<UAnimInstance*> Linked = Main->GetLinkedAnimLayerInstances();
                Instances.insert(Instances.end(), Linked.begin(), Linked.end());
            }
            for (UAnimInstance* Instance : Instances)
            {
                if (SimulatesRigidBodies(Instance))
                {
                    RigidBodyAnimInstances.emplace_back(Instance);
                }
            }
        }
    });
}

// Puts characters back in three steps: to their saved transforms, then the remaining ones to their
// stage slots, and last the player's control rotation is reset, once the player stands in the
// final place.
void UCinematicSubsystem::RestoreParticipantsAfterPlayback()
{
    if (const UCinematicDialogue* Dialogue = ActiveDialogue.Get())
    {
        for (const auto& [Tag, Transform] : SavedCharacterTransforms)
        {
            // Looked up by tag at this moment, so a character that is no longer bound is passed
            // over.
            if (AActor* Character = Dialogue->FindBoundCharacter(Tag))
            {
                Character->SetActorTransform(Transform);
            }
        }
        // A character a marker put back stays there; the others go to their slots of the stage (a staging root
        // moved the whole scene, so its slots mean nothing).
        // The stage in the world: a default set's class default object stands nowhere.
        const ADialogueMovieSet* MovieSet = Dialogue->GetStagedMovieSet();
        if (Dialogue->PlaybackMode == EDialoguePlaybackMode::Cinematic && Dialogue->bTeleportCharactersToSlotsWhenFinished && MovieSet &&
            !Dialogue->PlaybackRootOverride.IsValid())
        {
            Dialogue->ForEachBoundSpeaker([this, Dialogue, MovieSet](const FGameplayTag& Tag, AActor* Character) {
                if (SavedCharacterTransforms.contains(Tag))
                {
                    return;
                }
                const TWeakObjectPtr<AActor> Weak(Character);
                for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
                {
                    // Moving an actor can run other code, which might destroy it, so the weak
                    // pointer is checked again before each participant.
                    if (!Weak.IsValid())
                    {
                        break;
                    }
                    FTransform Slot;
                    // The loop goes on after a match. If several participants share the tag, the
                    // last one with a usable slot decides where the character ends up.
                    if (Participant.IdentityTag == Tag && Participant.Slot.Guid.IsValid() && MovieSet->GetSlotWorldTransform(Participant.Slot.Guid, Slot))
                    {
                        Character->SetActorTransform(Slot);
                    }
                }
            });
        }
        const FGameplayTag& PlayerTag = UCinematicSettings::Get()->PlayerIdentityTag;
        Dialogue->ForEachBoundSpeaker([&PlayerTag](const FGameplayTag& Tag, AActor* Character) {
            if (auto* Player = Cast<ACinematicCharacter>(Character); Player && Tag == PlayerTag)
            {
                Player->ResetControlRotationAfterDialogue();
            }
        });
    }
    // Emptied even when the dialogue is already gone, or the next playback would move its
    // characters to positions saved for this one.
    SavedCharacterTransforms.clear();
}

// Ends the active dialogue: its root flow is aborted, the slot is freed, listeners are told, and
// the queue is served. With no active dialogue it still clears the progress flag and tries the
// queue.
void UCinematicSubsystem::OnCinematicDialogueFinished(bool bKeepState)
{
    if (UCinematicDialogue* Dialogue = ActiveDialogue.Get())
    {
        if (UFlowSubsystem* Flows = GetFlowSubsystem())
        {
            // The owner it was created for: finishing under this subsystem would leave another owner's root flow
            // listed, and that owner could never start the dialogue again.
            UObject* Owner = Dialogue->GetOwner() ? Dialogue->GetOwner() : this;
            Flows->FinishRootFlow(Owner, Dialogue->TemplateAsset, EFlowFinishPolicy::Abort);
        }
        // Freed before the broadcast, so listeners no longer find the finished dialogue as the
        // active one. The local pointer still names it for them.
        ActiveDialogue = nullptr;
        OnDialogueFinished.Broadcast(Dialogue, bKeepState);
    }
    // Cleared before the next one starts, which sets it again for as long as it runs.
    bCinematicDialogueInProgress = false;
    // Runs until a dialogue takes the active slot or the queue is empty. With a destroyed entry
    // followed by B and C, the dead one is dropped, B starts, and C stays queued if B became
    // active; if B did not, C gets its turn at once.
    while (!ActiveDialogue.IsValid() && !QueuedDialogues.empty())
    {
        UCinematicDialogue* Next = QueuedDialogues.front().Get();
        // Removed before the start, because starting can reach RequestCinematicDialogueStart,
        // which may add to this queue.
        QueuedDialogues.erase(QueuedDialogues.begin());
        if (Next)
        {
            Next->StartCinematicDialogue();
        }
    }
}

// Stops the gameplay dialogues that bind the character, the latest listed first, subject to the
// filters given. The active dialogue is not touched.
void UCinematicSubsystem::CancelGameplayDialoguesForCharacter(ACharacter* Character, bool bOnlyInterruptable, int32 PriorityThreshold,
                                                              const FGameplayTagContainer& ExcludeVoiceSets)
{
    // A copy, since stopping a dialogue can take it out of ActiveGameplayDialogues while this loop
    // is running.
    const std::vector<TWeakObjectPtr<UCinematicDialogue>> Running = ActiveGameplayDialogues;
    for (auto Each = Running.rbegin(); Each != Running.rend(); ++Each)
    {
        UCinematicDialogue* Dialogue = Each->Get();
        // A threshold of -1 switches the priority test off. Otherwise the threshold itself is
        // still stopped: with 5, dialogues of priority 5 and lower are stopped and one of priority
        // 6 goes on.
        if (!Dialogue || (bOnlyInterruptable && !Dialogue->IsInterruptible()) || (PriorityThreshold != -1 && PriorityThreshold < Dialogue->Priority) ||
            !Dialogue->BindsCharacter(Character))
        {
            continue;
        }
        // Exclusion applies to voice sets only; other dialogues are stopped whatever tags are
        // passed.
        if (!ExcludeVoiceSets.IsEmpty() && Dialogue->IsA(UVoiceSet::StaticClass()))
        {
            // The type or any of its parents, against the excluded tags and theirs.
            std::vector<FGameplayTag> TypeAndParents{Dialogue->VoiceSetTypeTag};
            for (const FGameplayTag& Parent : Dialogue->VoiceSetTypeTag.GetGameplayTagParents())
            {
                TypeAndParents.push_back(Parent);
            }
            const bool bExcluded = std::ranges::any_of(TypeAndParents, [&ExcludeVoiceSets](const FGameplayTag& Tag) {
                // A shared parent is enough to match. A voice set of type Bark.Hit is spared when
                // Bark.Idle is excluded, because both have the parent Bark.
                return Tag.IsValid() && ExcludeVoiceSets.HasTag(Tag);
            });
            if (bExcluded)
            {
                continue;
            }
        }
        Dialogue->StopDialogue(true);
    }
}

// Plays a voice set line for the character, loading the voice set first if needed. True means the
// line was started or its load is under way; in the second case OnFinished is also how the caller
// learns that nothing came of it. False means there is no character or voice set, or the loaded
// set started nothing.
bool UCinematicSubsystem::StartVoiceTagDialogue(ACinematicCharacter* Character, const FGameplayTag& VoiceSetType, TDelegate<void()> OnFinished,
                                                int32 InPriority)
{
    if (!Character || Character->VoiceSet.IsNull())
    {
        return false;
    }
    // A new request for a character takes the place of the one still loading, whose caller is told
    // through its OnFinished.
    const auto Pending = std::ranges::find_if(PendingVoiceSetLoads, [Character](const auto& Entry) { return Entry.first.Get() == Character; });
    if (Pending != PendingVoiceSetLoads.end())
    {
        // Taken out first: the replaced caller's callback may ask again.
        FPendingVoiceSetLoad Replaced = std::move(Pending->second);
        PendingVoiceSetLoads.erase(Pending);
        Replaced.OnFinished.ExecuteIfBound();
        // Only a load still under way is cancelled; one that completed or was cancelled before is
        // left alone.
        if (Replaced.Handle && !Replaced.Handle->HasLoadCompleted() && !Replaced.Handle->WasCanceled())
        {
            Replaced.Handle->CancelHandle();
        }
    }
    // When the voice set is already in memory it starts right away, with no pending entry.
    if (UVoiceSet* Loaded = Character->VoiceSet.Get())
    {
        return Loaded->StartVoiceSetByType(VoiceSetType, Character, std::move(OnFinished), InPriority) != nullptr;
    }
    FPendingVoiceSetLoad Request;
    Request.VoiceSetType = VoiceSetType;
    Request.OnFinished = std::move(OnFinished);
    Request.Priority = InPriority;
    // The number ties a load callback to its own request. If request 4 is replaced by request 5, a
    // late callback for 4 finds no entry and does nothing to 5.
    Request.Serial = ++LastVoiceSetLoadSerial;
    const TWeakObjectPtr<UCinematicSubsystem> WeakThis(this);
    // The callback holds a weak pointer and the serial, not a reference to the entry: the
    // subsystem may be gone by then, and entries move when the list grows or shrinks.
    Request.Handle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        Character->VoiceSet.ToSoftObjectPath(), std::function<void()>([WeakThis, Serial = Request.Serial] {
            if (UCinematicSubsystem* Subsystem = WeakThis.Get())
            {
                Subsystem->OnVoiceSetLoaded(Serial);
            }
        }));
    PendingVoiceSetLoads.emplace_back(Character, std::move(Request));
    return true;
}

// Completes a pending request. The serial is unknown when the request was replaced in the
// meantime, and then nothing happens.
void UCinematicSubsystem::OnVoiceSetLoaded(uint64 Serial)
{
    const auto Pending = std::ranges::find_if(PendingVoiceSetLoads, [Serial](const auto& Entry) { return Entry.second.Serial == Serial; });
    if (Pending == PendingVoiceSetLoads.end())
    {
        return;
    }
    ACinematicCharacter* Character = Pending->first.Get();
    // Taken out of the list before anything is started, since the voice set or the caller's
    // callback may ask for another line and change the list.
    FPendingVoiceSetLoad Request = std::move(Pending->second);
    PendingVoiceSetLoads.erase(Pending);
    if (Request.Handle)
    {
        Request.Handle->ReleaseHandle();
    }
    // Read from the character again, so the voice set it has now is the one played. A dead
    // character, or a voice set not in memory, gives null and leads to the callback below.
    UVoiceSet* VoiceSet = Character ? Character->VoiceSet.Get() : nullptr;
    // OnFinished is passed without being moved, so it is still there to be executed if nothing
    // starts.
    if (VoiceSet && IsValid(VoiceSet) && VoiceSet->StartVoiceSetByType(Request.VoiceSetType, Character, Request.OnFinished, Request.Priority))
    {
        return;
    }
    // The caller learns that nothing will play.
    Request.OnFinished.ExecuteIfBound();
}

// Holds back a dialogue's finish report until the delay before the fade-in has passed. Its
// OnDialogueRunFinished is moved into the wait, so from here on only FinishEndFadeInWait can send
// that report. Without a dialogue or a world nothing is taken over.
void UCinematicSubsystem::WaitForEndFadeIn(UCinematicDialogue* Dialogue, float Delay, float FadeInDuration)
{
    UWorld* World = GetWorld();
    if (!Dialogue || !World)
    {
        return;
    }
    FEndFadeInWait& Wait = EndFadeInWaits.emplace_back();
    Wait.Dialogue = Dialogue;
    Wait.OnRunFinished = std::move(Dialogue->OnDialogueRunFinished);
    // A moved-from delegate need not be empty, so it is cleared to keep the old listeners from
    // being told twice.
    Dialogue->OnDialogueRunFinished.Clear();
    Wait.FadeInDuration = FadeInDuration;
    // The captured pointer serves only to find the wait by comparison and is not dereferenced, so
    // the dialogue may be gone when the timer fires.
    World->GetTimerManager().SetTimer(Wait.Timer, FTimerDelegate::CreateWeakLambda(this, [this, Dialogue] { FinishEndFadeInWait(Dialogue, false); }), Delay,
                                      false);
}

// Cuts the wait short for a dialogue being stopped; without a wait for it, nothing happens.
void UCinematicSubsystem::EndFadeInWaitNow(const UCinematicDialogue* Dialogue) { FinishEndFadeInWait(Dialogue, true); }

void UCinematicSubsystem::FinishEndFadeInWait(const UCinematicDialogue* Dialogue, bool bStopped)
{
    const auto Found = std::ranges::find_if(EndFadeInWaits, [Dialogue](const FEndFadeInWait& Wait) { return Wait.Dialogue == Dialogue; });
    if (Found == EndFadeInWaits.end())
    {
        return;
    }
    // Moved out and erased before any callback runs. A callback that ends the same wait again
    // finds nothing, so the finish is reported once, and changes to the list cannot disturb this
    // one.
    FEndFadeInWait Wait = std::move(*Found);
    EndFadeInWaits.erase(Found);
    if (UWorld* World = GetWorld())
    {
        // Needed when a stop comes before the delay is over, or the timer would still fire for a
        // wait that no longer exists.
        World->GetTimerManager().ClearTimer(Wait.Timer);
    }
    // The abort is sent only when a fade-in handler is bound, so there is a fade-in to follow it.
    if (bStopped && FadeInHandler.IsBound())
    {
        FadeAbortHandler.ExecuteIfBound();
    }
    // A stop fades in first and then reports; the timer reports first.
    if (!bStopped)
    {
        Wait.OnRunFinished.Broadcast();
    }
    FadeInHandler.ExecuteIfBound(Wait.FadeInDuration);
    if (bStopped)
    {
        Wait.OnRunFinished.Broadcast();
    }
}

// The first action for a mode creates its list. Actions are kept in the order added, and the same
// action added twice is run twice.
void UCinematicSubsystem::AddDefaultPostDialogueAction(EDialoguePlaybackMode Mode, const FInstancedStruct& Action)
{
    DefaultPostDialogueActions[Mode].push_back(Action);
}

// Calls back in the order of adding. The callback must not add actions for the same mode, since
// that could reallocate the list being walked.
void UCinematicSubsystem::ForEachDefaultPostDialogueAction(EDialoguePlaybackMode Mode, const std::function<void(const FInstancedStruct&)>& Callback) const
{
    const auto Found = DefaultPostDialogueActions.find(Mode);
    if (Found == DefaultPostDialogueActions.end())
    {
        return;
    }
    for (const FInstancedStruct& Action : Found->second)
    {
        Callback(Action);
    }
}

// Connects a gameplay dialogue to the resolvers and to the speaker conflict handling, then
// announces it. It does not put the dialogue in ActiveGameplayDialogues;
// UnregisterGameplayDialogue looks for it there before it removes the line callbacks. The dialogue
// must not be null.
void UCinematicSubsystem::RegisterGameplayDialogue(UCinematicDialogue* Dialogue)
{
    if (UCinematicBindingSubsystem* Bindings = GetBindingSubsystem())
    {
        Bindings->AddResolver(Dialogue);
    }
    // The callbacks hold the dialogue weakly, so they do not keep it alive and do nothing once it
    // is gone.
    const TWeakObjectPtr<UCinematicDialogue> Weak(Dialogue);
    Dialogue->OnLineStarted.AddWeakLambda(this, [this, Weak](const FGuid& Line) {
        if (UCinematicDialogue* Live = Weak.Get())
        {
            OnGameplayLineStarted(Live, Line);
        }
    });
    Dialogue->OnLineFinished.AddWeakLambda(this, [this, Weak](const FGuid& Line) {
        if (UCinematicDialogue* Live = Weak.Get())
        {
            OnGameplayLineFinished(Live, Line);
        }
    });
    OnGameplayDialogueStarted.Broadcast(Dialogue);
}

// Being bound is not enough here: the character must be the one speaking at this moment. A null
// character gives false, so it cannot match a dialogue in which nobody speaks.
bool UCinematicSubsystem::IsCurrentlySpeakingInGameplayDialogue(const ACharacter* Character) const
{
    return Character && std::ranges::any_of(ActiveGameplayDialogues, [Character](const auto& Weak) {
               const UCinematicDialogue* Dialogue = Weak.Get();
               return Dialogue && Dialogue->GetSpeakingCharacter() == Character;
           });
}

// Settles the conflict when a line starts while its speaker is talking in another gameplay
// dialogue. If one side is interruptible it is stopped, if both are the rank decides, and if
// neither is the newcomer pauses until OnGameplayLineFinished lets it go on.
void UCinematicSubsystem::OnGameplayLineStarted(UCinematicDialogue* Dialogue, const FGuid& LineGuid)
{
    AActor* Speaker = Dialogue ? Dialogue->FindLineSpeaker(LineGuid) : nullptr;
    if (!Speaker)
    {
        return;
    }
    // Walks a copy, because StopDialogue can change the list.
    for (const auto& Weak : std::vector<TWeakObjectPtr<UCinematicDialogue>>(ActiveGameplayDialogues))
    {
        UCinematicDialogue* Other = Weak.Get();
        if (!Other || Other == Dialogue || Other->GetSpeakingCharacter() != Speaker)
        {
            continue;
        }
        const bool bNewInterruptible = Dialogue->IsInterruptible();
        const bool bOtherInterruptible = Other->IsInterruptible();
        // At equal mode and priority 3 against 3 the newcomer stops; with 4 against 3 the running
        // dialogue stops instead.
        if (bNewInterruptible && bOtherInterruptible)
        {
            // Equal ranks stop the newcomer.
            (OutranksDialogue(Dialogue, Other) ? Other : Dialogue)->StopDialogue(true);
        }
        else if (bNewInterruptible)
        {
            Dialogue->StopDialogue(true);
        }
        else if (bOtherInterruptible)
        {
            Other->StopDialogue(true);
        }
        else
        {
            // Neither side may be cut off, so the newcomer is paused and noted under its speaker,
            // which is how it is found again when that speaker's line ends.
            SetPausedForSpeaker(Dialogue, true);
            auto Entry = std::ranges::find_if(DialoguesWaitingForSpeaker, [Speaker](const auto& Each) { return Each.first.Get() == Speaker; });
            if (Entry == DialoguesWaitingForSpeaker.end())
            {
                DialoguesWaitingForSpeaker.emplace_back(Speaker, std::vector<TWeakObjectPtr<UCinematicDialogue>>{});
                Entry = std::prev(DialoguesWaitingForSpeaker.end());
            }
            Entry->second.emplace_back(Dialogue);
        }
        // Only the first dialogue found with this speaker is dealt with.
        return;
    }
}

// Lets one waiting dialogue go on when its speaker has finished a line, then tidies the waiting
// lists. A line without a speaker changes nothing, not even the lists.
void UCinematicSubsystem::OnGameplayLineFinished(UCinematicDialogue* Dialogue, const FGuid& LineGuid)
{
    AActor* Speaker = Dialogue ? Dialogue->FindLineSpeaker(LineGuid) : nullptr;
    if (!Speaker)
    {
        return;
    }
    // An entry still waits only while its dialogue exists and has not been asked to stop.
    const auto Waiting = [](const TWeakObjectPtr<UCinematicDialogue>& Weak) {
        const UCinematicDialogue* Each = Weak.Get();
        return Each && !Each->bStopRequested;
    };
    const auto Entry = std::ranges::find_if(DialoguesWaitingForSpeaker, [Speaker](const auto& Each) { return Each.first.Get() == Speaker; });
    if (Entry != DialoguesWaitingForSpeaker.end())
    {
        UCinematicDialogue* Chosen = nullptr;
        for (const auto& Weak : Entry->second)
        {
            UCinematicDialogue* Candidate = Weak.Get();
            // Only a strictly higher rank replaces the choice, so among equals the one that has
            // waited longest goes on. With priorities 2, 5 and 5 in that order, the first 5 is
            // chosen.
            if (Waiting(Weak) && (!Chosen || OutranksDialogue(Candidate, Chosen)))
            {
                Chosen = Candidate;
            }
        }
        if (Chosen)
        {
            // Taken off the list before it resumes, or the next finished line could pick it again.
            // The others under this speaker stay paused until a later line ends.
            std::erase_if(Entry->second, [Chosen](const auto& Weak) { return Weak.Get() == Chosen; });
            SetPausedForSpeaker(Chosen, false);
        }
    }
    // Whoever waits for a speaker that is gone goes on; what is gone or stopping waits no more.
    for (auto& [WeakSpeaker, Dialogues] : DialoguesWaitingForSpeaker)
    {
        if (!WeakSpeaker.IsValid())
        {
            for (const auto& Weak : Dialogues)
            {
                if (Waiting(Weak))
                {
                    SetPausedForSpeaker(Weak.Get(), false);
                }
            }
            Dialogues.clear();
        }
        else
        {
            std::erase_if(Dialogues, [&Waiting](const auto& Weak) { return !Waiting(Weak); });
        }
    }
    // Speakers with nobody left waiting are dropped, along with those whose lists were just
    // cleared because the speaker is gone.
    std::erase_if(DialoguesWaitingForSpeaker, [](const auto& Each) { return Each.second.empty(); });
}

// Undoes RegisterGameplayDialogue and finishes the dialogue's root flow. A dialogue that is not
// listed, or null, gets no further than the list check, so listeners hear of each listed
// dialogue's end once.
void UCinematicSubsystem::UnregisterGameplayDialogue(UCinematicDialogue* Dialogue)
{
    if (UCinematicBindingSubsystem* Bindings = GetBindingSubsystem(); Bindings && Dialogue)
    {
        Bindings->RemoveResolver(Dialogue);
    }
    const auto Listed = std::find_if(ActiveGameplayDialogues.begin(), ActiveGameplayDialogues.end(),
                                     [Dialogue](const auto& Weak) { return Dialogue && Weak.Get() == Dialogue; });
    if (Listed == ActiveGameplayDialogues.end())
    {
        return;
    }
    // Off the list before the flow is finished and listeners are told, so a nested call for the
    // same dialogue returns at the check above.
    ActiveGameplayDialogues.erase(Listed);
    Dialogue->OnLineStarted.RemoveAll(this);
    Dialogue->OnLineFinished.RemoveAll(this);
    if (UFlowSubsystem* Flows = GetFlowSubsystem())
    {
        // The flow is finished with Keep, whereas OnCinematicDialogueFinished aborts the flow of
        // the active dialogue.
        Flows->FinishRootFlow(Dialogue->GetOwner(), Dialogue->TemplateAsset, EFlowFinishPolicy::Keep);
    }
    OnGameplayDialogueFinished.Broadcast(Dialogue);
}

// Builds the lookups from voice tag to voice set and audio switch out of the speaker table in the
// settings. The load is synchronous, so both are ready when this returns.
void UCinematicSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // A missing or wrongly typed table leaves both maps empty.
    const UDataTable* Speakers = UCinematicSettings::Get()->SpeakerDefinitions.LoadSynchronous();
    // The row struct must be exactly FSpeakerDefinition; a table whose rows derive from it is
    // turned away too.
    if (!Speakers || Speakers->GetRowStruct() != FSpeakerDefinition::StaticStruct())
    {
        return;
    }
    Speakers->ForeachRow<FSpeakerDefinition>("CinematicSubsystem", [this](FName, const FSpeakerDefinition& Row) {
        if (Row.VoiceTag.IsValid() && !Row.VoiceSet.IsNull())
        {
            // Rows without a valid tag or a voice set add to neither map, which keeps the two maps
            // on the same keys. When two rows share a tag, the one visited later replaces both
            // values.
            VoiceSetsByVoiceTag[Row.VoiceTag] = Row.VoiceSet;
            AudioSwitchesByVoiceTag[Row.VoiceTag] = Row.AudioSwitch;
        }
    });
}

// Looks the line up by the node's guid rather than its address, so the answer holds for any
// instance of the node with that guid. A null node counts as unused.
bool UCinematicSubsystem::IsChoiceUsed(const UCinematicNode_Choice* ChoiceNode, const FGuid& LineGuid) const
{
    return ChoiceNode && IsChoiceUsed(ChoiceNode->NodeGuid, LineGuid);
}
