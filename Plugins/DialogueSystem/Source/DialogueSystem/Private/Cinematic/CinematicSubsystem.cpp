#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematic/StartupTasks/CinematicDialogueSettingsStartupTask.h"
#include "Cinematic/StartupTasks/LoadDialoguePrerequisitesStartupTask.h"
#include "Cinematic/StartupTasks/LoadLevelStartupTask.h"
#include "Content/DataTable.h"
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
#include "ActorStubSystemInterface.h"
#include "OstraAIStub.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Settings/CinematicSettings.h"
#include "Object/ClassRegistration.h"
#include "SaveArchiveBase.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UBaseActorSelector, "DialogueSystem", [](auto& C) { C.template Interface<ICinematicSpawnInterface>(); })
QS_IMPLEMENT_CLASS(ADialogueMovieSet, "DialogueSystem")
QS_IMPLEMENT_CLASS(AStreamingMarker, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, StreamingRadius); })
QS_IMPLEMENT_STRUCT(FDialogueSequenceActor, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, SelectActor, EPropertyFlags::Instanced);
    QS_PROPERTY(S, IdentityTag);
    QS_PROPERTY(S, VoiceTag);
    QS_PROPERTY(S, Priority);
    QS_PROPERTY(S, bIsInitiallyVisible);
    QS_PROPERTY(S, bBindToSpawnedActor);
})
QS_IMPLEMENT_CLASS(UCinematicDialogue, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, PlaybackMode);
    QS_PROPERTY(C, bBindByVoiceTag);
    QS_PROPERTY(C, StartInputName);
    QS_PROPERTY(C, Spawners);
    QS_PROPERTY(C, DialogueMovieSet);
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
QS_IMPLEMENT_CLASS(UCinematicSubsystem, "DialogueSystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

const FDialogueSpeakerEntry* UCinematicDialogue::FindSpeakerEntry(const ACharacter* Character) const
{
    if (!Character)
    {
        return nullptr;
    }
    for (const FDialogueSpeakerEntry& Entry : Speakers)
    {
        if (Entry.Character.Get() == Character)
        {
            return &Entry;
        }
    }
    return nullptr;
}

bool UCinematicSubsystem::Save(SaveArchiveBase& Archive)
{
    UsedChoices::Write(Archive, UsedChoices);
    return !Archive.IsError();
}

bool UCinematicSubsystem::Load(SaveArchiveBase& Archive)
{
    if (Archive.GetSaveVersion() < ESaveVersion::SavingCinematicDialogueChoices)
    {
        return true;
    }
    return UsedChoices::Read(Archive, UsedChoices);
}

void UCinematicDialogue::BindSpeakerActor(AActor* Actor, const FGameplayTag& Tag)
{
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
            return Bound.Get();
        }
    }
    return nullptr;
}

FGameplayTag UCinematicDialogue::FindSpeakerTag(const AActor* Actor) const
{
    for (const auto& [BoundTag, Bound] : BoundSpeakers)
    {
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
        if (AActor* Actor = Bound.Get())
        {
            Callback(BoundTag, Actor);
        }
    }
}

bool UCinematicDialogue::IsBindByVoiceTag() const
{
    return IsA(UVoiceSet::StaticClass()) || (PlaybackMode == EDialoguePlaybackMode::Gameplay && bBindByVoiceTag);
}

bool FDialogueSequenceActor::IsPlayer() const { return IdentityTag.IsValid() && IdentityTag == UCinematicSettings::Get()->PlayerIdentityTag; }

UFlowNode* UCinematicDialogue::GetDefaultEntryNode() const
{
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
    if (Override.bOverrideFreezeFrame)
    {
        bFreezeFrameOnEnd = Override.bFreezeFrame;
    }
    if (Override.bOverrideFadeIn)
    {
        bPerformFadeInOnEnd = Override.bPerformFadeIn;
        EndFadeInTime = Override.FadeInTime;
    }
    if (Override.bOverrideFadeOut)
    {
        bPerformFadeOutOnEnd = Override.bPerformFadeOut;
        EndFadeOutTime = Override.FadeOutTime;
    }
}

bool UCinematicDialogue::FindFinishInputNameForStart(FName InStartInputName, FName& OutFinishInputName) const
{
    for (const auto& [Guid, Node] : Nodes)
    {
        const auto* Start = Cast<UFlowNode_Start>(Node);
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
    return false;
}

FDialogueSequenceActor UCinematicDialogue::FindParticipantBySpeakerTag(const FGameplayTag& Tag) const
{
    if (!Tag.IsValid())
    {
        return FDialogueSequenceActor();
    }
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        if (GetSpeakerTagOf(Participant) == Tag)
        {
            return Participant;
        }
    }
    return FDialogueSequenceActor();
}

// --- the subsystem ---------------------------------------------------------------------------------------------

bool UCinematicSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    if (!Super::ShouldCreateSubsystem(Outer))
    {
        return false;
    }
    // A derived class that is made for this world takes this one's place.
    for (UClass* Class : UClass::GetAllClasses())
    {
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

void UCinematicSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UWorld* World = GetWorld();
    if (World && (World->WorldType == EWorldType::Game || World->WorldType == EWorldType::PIE))
    {
        // No loading-screen system keeps a blocker list: the subsystem registers as one until that system exists.
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->RegisterSavable(this);
            bRegisteredWithSaveSystem = true;
        }
    }
    PauseStateHandle = OnPauseStateChanged.AddWeakLambda(this, [this](bool bPaused) { bPaused ? PauseDialogues() : ResumeDialogues(); });
    RegisterDefaultStartupTasks();
}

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
    OnPauseStateChanged.Remove(PauseStateHandle);
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(DebugLineTimer);
    }
    Super::Deinitialize();
}

void UCinematicSubsystem::RegisterDefaultStartupTasks()
{
    auto* LoadLevel = NewObject<ULoadLevelStartupTask>(GetTransientPackage());
    AddDefaultStartupTask(LoadLevel, EDialoguePlaybackMode::Cinematic, true);
    AddDefaultStartupTask(LoadLevel, EDialoguePlaybackMode::Cutscene, true);
    AddDefaultStartupTask(NewObject<UCinematicDialogueSettingsStartupTask>(GetTransientPackage()), EDialoguePlaybackMode::Cinematic, true);
    AddDefaultStartupTask(NewObject<ULoadDialoguePrerequisitesStartupTask>(GetTransientPackage()), EDialoguePlaybackMode::Cinematic, false);
}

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
        Params.Outer = Dialogue;
        Params.Class = Entry.Task->GetClass();
        Params.Template = Entry.Task;
        if (auto* Task = Cast<UDialogueStartupTaskBase>(StaticConstructObject(Params)))
        {
            Dialogue->StartupTasks.push_back(Task);
        }
    }
}

bool UCinematicSubsystem::RequestCinematicDialogueStart(UCinematicDialogue* Dialogue)
{
    if (!ActiveDialogue.IsValid())
    {
        return true;
    }
    QueuedDialogues.emplace_back(Dialogue);
    return false;
}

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
        if (Participant.IsPlayer() || !Participant.SelectActor || !Stubs)
        {
            continue;
        }
        const auto* Pawn = Cast<APawn>(Participant.SelectActor->GetSelectedObject());
        const auto* Stub = Pawn ? Cast<UOstraAIStub>(Stubs->FindStubByPawn(Pawn)) : nullptr;
        if (Stub && Stub->IsBusyForDialogue())
        {
            return false;
        }
    }
    return !ActiveDialogue.IsValid();
}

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

void UCinematicSubsystem::SetPausedForSpeaker(UCinematicDialogue* Dialogue, bool bPaused)
{
    bPaused ? Dialogue->OnDialoguePaused.Broadcast() : Dialogue->OnDialogueResumed.Broadcast();
    Dialogue->bPausedForSpeaker = bPaused;
}

void UCinematicSubsystem::PauseDialogues()
{
    bDialoguesPaused = true;
    if (UCinematicDialogue* Active = ActiveDialogue.Get())
    {
        Active->OnDialoguePaused.Broadcast();
    }
    for (const auto& Weak : ActiveGameplayDialogues)
    {
        UCinematicDialogue* Dialogue = Weak.Get();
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
        if (Dialogue && !Dialogue->bPausedForSpeaker)
        {
            Dialogue->OnDialogueResumed.Broadcast();
        }
    }
}

void UCinematicSubsystem::LoadNodeState(UFlowNode* Node)
{
    OnNodeStateRestored.Broadcast(ActiveDialogue.Get());
    if (!Node)
    {
        return;
    }
    const auto Found = RuntimeSavedNodes.find(Node->NodeGuid);
    if (Found != RuntimeSavedNodes.end())
    {
        Node->LoadInstance(Found->second);
    }
}

void UCinematicSubsystem::SaveNodeState(UFlowNode* Node)
{
    if (Node)
    {
        FFlowNodeSaveData Record;
        Node->SaveInstance(Record);
        RuntimeSavedNodes[Node->NodeGuid] = std::move(Record);
    }
    OnNodeStateSaved.Broadcast(ActiveDialogue.Get());
}

void UCinematicSubsystem::ShowDebugLine(const FText& Text)
{
    OnDebugLinePlaybackStarted.Broadcast(Text);
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    Timers.ClearTimer(DebugLineTimer);
    Timers.SetTimer(DebugLineTimer, FTimerDelegate::CreateWeakLambda(this, [this] { OnDebugLinePlaybackFinished.Broadcast(); }), 10.0f, false);
}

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

namespace
{
UFlowSubsystem* FlowSubsystemOf(const UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UFlowSubsystem>() : nullptr;
}
} // namespace

void UCinematicSubsystem::OnCinematicPlaybackStarted(bool bFrozen)
{
    // The dialogue answers no speaker bindings and no per-playback records are kept until the dialogue
    // resolves bindings and the players track cloth and rigid bodies.
    OnPlaybackStarted.Broadcast(ActiveDialogue.Get(), bFrozen);
}

void UCinematicSubsystem::OnCinematicPlaybackFinished()
{
    RestoreParticipantsAfterPlayback();
    OnPlaybackFinished.Broadcast();
}

void UCinematicSubsystem::RestoreParticipantsAfterPlayback()
{
    if (const UCinematicDialogue* Dialogue = ActiveDialogue.Get())
    {
        for (const auto& [Tag, Transform] : SavedCharacterTransforms)
        {
            if (AActor* Character = Dialogue->FindBoundCharacter(Tag))
            {
                Character->SetActorTransform(Transform);
            }
        }
        // Characters not put back stay where the dialogue left them until movie-set slots can be asked for.
    }
    SavedCharacterTransforms.clear();
}

void UCinematicSubsystem::OnCinematicDialogueFinished(bool bKeepState)
{
    if (UCinematicDialogue* Dialogue = ActiveDialogue.Get())
    {
        if (UFlowSubsystem* Flows = FlowSubsystemOf(GetWorld()))
        {
            Flows->FinishRootFlow(this, Dialogue->TemplateAsset, EFlowFinishPolicy::Abort);
        }
        ActiveDialogue = nullptr;
        OnDialogueFinished.Broadcast(Dialogue, bKeepState);
    }
    // The queued dialogues stay queued until the run can start them.
}

void UCinematicSubsystem::RegisterGameplayDialogue(UCinematicDialogue* Dialogue)
{
    OnGameplayDialogueStarted.Broadcast(Dialogue);
}

void UCinematicSubsystem::UnregisterGameplayDialogue(UCinematicDialogue* Dialogue)
{
    const auto Listed = std::find_if(ActiveGameplayDialogues.begin(), ActiveGameplayDialogues.end(),
                                     [Dialogue](const auto& Weak) { return Dialogue && Weak.Get() == Dialogue; });
    if (Listed == ActiveGameplayDialogues.end())
    {
        return;
    }
    ActiveGameplayDialogues.erase(Listed);
    if (UFlowSubsystem* Flows = FlowSubsystemOf(GetWorld()))
    {
        Flows->FinishRootFlow(Dialogue->GetOwner(), Dialogue->TemplateAsset, EFlowFinishPolicy::Keep);
    }
    OnGameplayDialogueFinished.Broadcast(Dialogue);
}

void UCinematicSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // A missing or wrongly typed table leaves both maps empty.
    const UDataTable* Speakers = UCinematicSettings::Get()->SpeakerDefinitions.LoadSynchronous();
    if (!Speakers || Speakers->GetRowStruct() != FSpeakerDefinition::StaticStruct())
    {
        return;
    }
    Speakers->ForeachRow<FSpeakerDefinition>("CinematicSubsystem", [this](FName, const FSpeakerDefinition& Row) {
        if (Row.VoiceTag.IsValid() && !Row.VoiceSet.IsNull())
        {
            VoiceSetsByVoiceTag[Row.VoiceTag] = Row.VoiceSet;
            AudioSwitchesByVoiceTag[Row.VoiceTag] = Row.AudioSwitch;
        }
    });
}
