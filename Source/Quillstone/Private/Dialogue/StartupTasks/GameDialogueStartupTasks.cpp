/*
 * Implements tasks that run as a cinematic dialogue starts, from setting overrides to door
 * disabling. Each StartTask first hands the finish callback to its base and ends through
 * FinishTask, either directly or from a callback. The settings, door and mip tasks undo their
 * changes in OnDialogueEnded, using the same lists or the states saved at the start. Constructors
 * name prerequisite task classes where a task depends on actors or levels that another one brings
 * in.
 */
#include "Characters/Components/CharacterMaterialParamsLibrary.h"
#include "Cinematic/StartupTasks/LoadLevelStartupTask.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Doors/Door.h"
#include "Framework/MaterialInterface.h"
#include "PersistencySystemInterface.h"
#include "Characters/Components/QSCharacterGapSqueezeComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicDialogue.h"
#include "Dialogue/StartupTasks/ApplyPlayerMaterialParamStartupTask.h"
#include "Dialogue/StartupTasks/DisableDoorGameplayLogicStartupTask.h"
#include "Dialogue/StartupTasks/ForceHighestMaterialMipsStartupTask.h"
#include "Dialogue/StartupTasks/PlayReturnVoiceLineStartupTask.h"
#include "Dialogue/StartupTasks/SettingsStartupTask.h"
#include "Dialogue/StartupTasks/WaitForLayerBlendingStartupTask.h"
#include "StartupTasks/SpawnCommunityActorsStartupTask.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "OstraGameUserSettings.h"
#include "Settings/CinematicSettings.h"
#include "Settings/QuillstoneSettings.h"

QS_IMPLEMENT_CLASS(USettingsStartupTask, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SettingsOverride);
    QS_PROPERTY(C, CVarOverride);
})
QS_IMPLEMENT_CLASS(UApplyPlayerMaterialParamStartupTask, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MaterialParam);
    QS_PROPERTY(C, Value);
})
QS_IMPLEMENT_CLASS(UWaitForLayerBlendingStartupTask, "Quillstone")
QS_IMPLEMENT_CLASS(UDisableDoorGameplayLogicStartupTask, "Quillstone", [](auto& C) { QS_PROPERTY(C, DoorsToDisable); })
QS_IMPLEMENT_CLASS(UForceHighestMaterialMipsStartupTask, "Quillstone", [](auto& C) { QS_PROPERTY(C, Materials); })
QS_IMPLEMENT_CLASS(UPlayReturnVoiceLineStartupTask, "Quillstone")

namespace
{
UOstraGameUserSettings* GameUserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

// Walks from the world to its first controller and on to the pawn, and gives null as soon as one
// link is missing.
APawn* FirstPlayerPawn(const UObject& Context)
{
    UWorld* World = Context.GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}
} // namespace

void USettingsStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    // OnFinished is moved into the base here, so it is spent for the rest of this method and has
    // to go in before FinishTask.
    UOptionalDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    if (UOstraGameUserSettings* Settings = GameUserSettings())
    {
        for (const auto& [Setting, Value] : SettingsOverride)
        {
            Settings->ActivateSettingOverride(Setting, Value);
        }
        for (const auto& [Name, Value] : CVarOverride)
        {
            Settings->ActivateCVarOverride(Name, Value);
        }
    }
    // Runs even when no settings object was found, so its absence does not leave the task open.
    FinishTask();
}

void USettingsStartupTask::OnDialogueEnded()
{
    UOptionalDialogueStartupTaskBase::OnDialogueEnded();
    if (UOstraGameUserSettings* Settings = GameUserSettings())
    {
        // Only the key is needed to lift an override. The lists must still be those StartTask
        // used, since an entry removed in between would stay active.
        for (const auto& [Setting, Value] : SettingsOverride)
        {
            Settings->DeactivateSettingOverride(Setting);
        }
        for (const auto& [Name, Value] : CVarOverride)
        {
            Settings->DeactivateCVarOverride(Name);
        }
    }
}

void UApplyPlayerMaterialParamStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    UOptionalDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    UCharacterMaterialParamsLibrary::IncreaseCharacterMaterialParamValue(FirstPlayerPawn(*this), MaterialParam, Value);
    FinishTask();
}

UWaitForLayerBlendingStartupTask::UWaitForLayerBlendingStartupTask()
{
    Timeout = 5.0f;
    // An actor that is not spawned yet counts as ready in IsConditionMet, so the check has to come
    // after the spawning task.
    PrerequisiteTaskClasses = {USpawnCommunityActorsStartupTask::StaticClass()};
}

// Looks for a participant still in a state that blocks the start and answers false at the first
// one. With no participants, or none that are characters, the condition is met.
bool UWaitForLayerBlendingStartupTask::IsConditionMet() const
{
    const UCinematicDialogue* Dialogue = GetDialogue();
    // The two gameplay modes do not wait, nor does a task without a dialogue.
    if (!Dialogue || Dialogue->PlaybackMode == EDialoguePlaybackMode::Gameplay || Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay)
    {
        return true;
    }
    for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
    {
        AActor* Actor = nullptr;
        if (Participant.IsPlayer())
        {
            Actor = FirstPlayerPawn(*this);
        }
        else if (Participant.SelectActor && Participant.bBindToSpawnedActor)
        {
            Actor = Cast<AActor>(Participant.SelectActor->GetSelectedObject());
        }
        const auto* Character = Cast<ACharacter>(Actor);
        // Also reached with a null Actor, for a participant with no selector, no spawned-actor
        // binding or nothing selected yet. Such a participant does not hold up the dialogue.
        if (!Character)
        {
            continue;
        }
        if (const auto* Player = Cast<AQuillstonePlayerCharacter>(Character); Player && Player->GetCinematicMesh())
        {
            return false;
        }
        const USkeletalMeshComponent* Mesh = Character->GetMesh();
        const auto* Squeeze = Character->FindComponentByClass<UQSCharacterGapSqueezeComponent>();
        UClass* Layer = Squeeze ? Squeeze->SqueezeAnimLayer.Get() : nullptr;
        // The squeeze layer counts as active as long as the mesh has a linked instance of its
        // class. A character without the squeeze component leaves Layer null and passes.
        if (Mesh && Layer && Layer->IsChildOf(UAnimInstance::StaticClass()) && Mesh->GetLinkedAnimLayerInstanceByClass(Layer))
        {
            return false;
        }
    }
    return true;
}

UPlayReturnVoiceLineStartupTask::UPlayReturnVoiceLineStartupTask() { Timeout = 5.0f; }

void UPlayReturnVoiceLineStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    UDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    auto* Player = Cast<ICharacterReactionDialoguePlayer>(FirstPlayerPawn(*this));
    // FinishTask is handed over as the completion callback, so a line that starts keeps the task
    // open until that callback runs.
    const bool bStarted = Player && Player->PlayReactionDialogue(GetDefault<UQuillstoneSettings>()->DialogueReturnReactionInputName,
                                                                 TDelegate<void()>::CreateUObject(this, &UPlayReturnVoiceLineStartupTask::FinishTask), false);
    // With no player, or a line that did not start, the callback cannot be counted on, so the task
    // is finished here.
    if (!bStarted)
    {
        FinishTask();
    }
}

void UPlayReturnVoiceLineStartupTask::CancelTask()
{
    UDialogueStartupTaskBase::CancelTask();
    if (ReactionDialogueInstance && ReactionDialogueInstance->Phase == ECinematicDialoguePhase::ExecutingGraph)
    {
        ReactionDialogueInstance->StopDialogue(true);
    }
}

void UPlayReturnVoiceLineStartupTask::OnDialogueEnded()
{
    UDialogueStartupTaskBase::OnDialogueEnded();
    ReactionDialogueInstance = nullptr;
}

// StartTask resolves the soft door references with Get, which does not load anything, so the level
// holding the doors has to be loaded first.
UDisableDoorGameplayLogicStartupTask::UDisableDoorGameplayLogicStartupTask() { PrerequisiteTaskClasses = {ULoadLevelStartupTask::StaticClass()}; }

void UDisableDoorGameplayLogicStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    UOptionalDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    UWorld* World = GetWorld();
    if (UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr)
    {
        for (const TSoftObjectPtr<ADoor>& Entry : DoorsToDisable)
        {
            ADoor* Door = Entry.Get();
            const int32 Id = Door ? Persistency->GetIdForActor(Door) : 0;
            // Id 0 stands for no usable id. Such a door is left alone, since its saved state could
            // not be matched to it again at the end.
            if (Id == 0)
            {
                continue;
            }
            // Must be read before the door is set to Disabled below, or Disabled itself would be
            // restored at the end.
            SavedDoorStates[Id] = Door->GetDoorState();
            Door->CloseInstantly();
            Door->SetDoorState(EDoorState::Disabled);
        }
    }
    FinishTask();
}

// Restores by id rather than by pointer, because the door actor may no longer be there. A door
// that resolves is closed and given its saved state; for one that does not, the state is written
// to its persistent record, if there is one.
void UDisableDoorGameplayLogicStartupTask::OnDialogueEnded()
{
    UOptionalDialogueStartupTaskBase::OnDialogueEnded();
    UWorld* World = GetWorld();
    UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    for (const auto& [Id, State] : SavedDoorStates)
    {
        if (ADoor* Door = Persistency ? Cast<ADoor>(Persistency->GetObjectForId(Id)) : nullptr)
        {
            Door->CloseInstantly();
            Door->SetDoorState(State);
        }
        else if (FDoorPS* Record = Persistency ? Persistency->GetPersistentData<FDoorPS>(Id, true) : nullptr)
        {
            Record->DoorState = State;
        }
    }
    // Emptied so that a second end call does not write old states over newer ones.
    SavedDoorStates.clear();
}

UForceHighestMaterialMipsStartupTask::UForceHighestMaterialMipsStartupTask() { PrerequisiteTaskClasses = {USpawnCommunityActorsStartupTask::StaticClass()}; }

void UForceHighestMaterialMipsStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    UOptionalDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    std::vector<FSoftObjectPath> Paths;
    for (const TSoftObjectPtr<UMaterialInterface>& Material : Materials)
    {
        if (!Material.IsNull())
        {
            Paths.push_back(Material.ToSoftObjectPath());
        }
    }
    if (!Paths.empty())
    {
        constexpr int32 MaterialLoadPriority = 100;
        LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
            std::move(Paths), FStreamableDelegate::CreateUObject(this, &UForceHighestMaterialMipsStartupTask::OnMaterialsLoaded), MaterialLoadPriority);
    }
    // The task does not wait for the load: it is finished while OnMaterialsLoaded may still be to
    // come.
    FinishTask();
}

void UForceHighestMaterialMipsStartupTask::OnMaterialsLoaded()
{
    for (const TSoftObjectPtr<UMaterialInterface>& Entry : Materials)
    {
        if (UMaterialInterface* Material = Entry.Get(); IsValid(Material))
        {
            Material->SetForceMipLevelsToBeResident(true, true, 0.0f);
        }
    }
}

void UForceHighestMaterialMipsStartupTask::OnDialogueEnded()
{
    UOptionalDialogueStartupTaskBase::OnDialogueEnded();
    for (const TSoftObjectPtr<UMaterialInterface>& Entry : Materials)
    {
        if (UMaterialInterface* Material = Entry.Get())
        {
            // The second argument, false where the load callback passed true, withdraws the forced
            // mips. Materials no longer in memory are skipped.
            Material->SetForceMipLevelsToBeResident(true, false, 0.0f, 0, false);
        }
    }
}
