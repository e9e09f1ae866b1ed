/*
 * Runs the tasks that prepare a dialogue before it starts: streaming the level around it, loading
 * its assets and applying console overrides. StartTask stores a callback that is called at most
 * once per start, through FinishTask on success or CompleteTask on timeout, while CancelTask drops
 * it. Timer-based tasks call OnTaskStarted, then poll IsConditionMet until it holds. What they set
 * up outlasts the finish and is undone in OnTaskStopped, called from OnDialogueEnded.
 */
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueFreezeFrame.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/StartupTasks/CinematicDialogueSettingsStartupTask.h"
#include "Cinematic/StartupTasks/LoadDialoguePrerequisitesStartupTask.h"
#include "Cinematic/StartupTasks/LoadLevelStartupTask.h"
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Cinematic/StreamingMarker.h"
#include "Content/AssetManager.h"
#include "Core/ConsoleManager.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"

QS_IMPLEMENT_CLASS(UDialogueStartupTaskBase, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, PrerequisiteTaskClasses);
    QS_PROPERTY(C, Timeout);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UOptionalDialogueStartupTaskBase, "DialogueSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UTimerConditionStartupTaskBase, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, CheckInterval); })
QS_IMPLEMENT_CLASS(ULoadLevelStartupTask, "DialogueSystem")
QS_IMPLEMENT_CLASS(ULoadDialoguePrerequisitesStartupTask, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicDialogueSettingsStartupTask, "DialogueSystem")

// --- the protocol ---------------------------------------------------------------------------------------------

UCinematicDialogue* UDialogueStartupTaskBase::GetDialogue() const { return Cast<UCinematicDialogue>(GetOuter()); }

void UDialogueStartupTaskBase::StartTask(FOnStartupTaskFinished OnFinished)
{
    bStarted = true;
    OnTaskFinished = std::move(OnFinished);
    UWorld* World = GetWorld();
    // A timeout of zero or less sets no timer, and the task may then take as long as it needs.
    if (Timeout > 0.0f && World)
    {
        World->GetTimerManager().SetTimer(TimeoutTimer, FTimerDelegate::CreateWeakLambda(this, [this] { CompleteTask(); }), Timeout, false);
    }
}

void UDialogueStartupTaskBase::CancelTask()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(TimeoutTimer);
    }
    // A cancelled task never reports.
    OnTaskFinished.Unbind();
}

// The end by timeout. The teardown is that of a cancel, yet the callback still runs and is not
// told that time ran out.
void UDialogueStartupTaskBase::CompleteTask()
{
    // The cancel drops the callback; keep it for this one report.
    FOnStartupTaskFinished Report = std::move(OnTaskFinished);
    CancelTask();
    OnTaskFinished = std::move(Report);
    ReportFinished();
}

void UDialogueStartupTaskBase::FinishTask()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(TimeoutTimer);
    }
    ReportFinished();
}

void UDialogueStartupTaskBase::ReportFinished()
{
    // Once per start: a late FinishTask after the timeout (or the other way round) finds nothing to call.
    const FOnStartupTaskFinished Report = std::move(OnTaskFinished);
    // Unbound before the call, so a callback that starts this task again does not have its new
    // binding wiped afterwards.
    OnTaskFinished.Unbind();
    Report.ExecuteIfBound(this);
}

void UTimerConditionStartupTaskBase::StartTask(FOnStartupTaskFinished OnFinished)
{
    // The base must store the callback first, because FinishTask may run further down in this same
    // call.
    UDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    // Comes before the first check, since the condition may depend on what this sets up;
    // ULoadLevelStartupTask, for one, checks the sources it creates here.
    OnTaskStarted();
    if (IsConditionMet())
    {
        FinishTask();
        return;
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().SetTimer(CheckTimer, FTimerDelegate::CreateWeakLambda(this, [this] { CheckCondition(); }), CheckInterval, true);
    }
}

void UTimerConditionStartupTaskBase::CheckCondition()
{
    if (IsConditionMet())
    {
        if (UWorld* World = GetWorld())
        {
            // The timer repeats and FinishTask clears only the timeout, so polling has to be
            // stopped here.
            World->GetTimerManager().ClearTimer(CheckTimer);
        }
        FinishTask();
    }
}

void UTimerConditionStartupTaskBase::CancelTask()
{
    UDialogueStartupTaskBase::CancelTask();
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(CheckTimer);
    }
}

void UTimerConditionStartupTaskBase::OnDialogueEnded()
{
    bStarted = false;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(CheckTimer);
    }
    // Setup is undone only now and not when the task finishes, so streaming sources and console
    // overrides stay in force in between.
    OnTaskStopped();
}

// --- the level around the scene -------------------------------------------------------------------------------

ULoadLevelStartupTask::ULoadLevelStartupTask()
{
    // Polling every 0.3 seconds allows about 50 checks before the 15 seconds run out.
    Timeout = 15.0f;
    CheckInterval = 0.3f;
}

void ULoadLevelStartupTask::OnTaskStarted()
{
    const UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        return;
    }
    // Creates a streaming source on the given actor. The priority and shape are set before the
    // component is registered and enabled, and it is kept in the list for IsConditionMet to poll
    // and OnTaskStopped to destroy.
    const auto AddSource = [this](AActor* Where, FStreamingSourceShape Shape) {
        auto* Source = NewObject<UWorldPartitionStreamingSourceComponent>(Where);
        Source->Priority = EStreamingSourcePriority::Highest;
        Source->Shapes = {Shape};
        Source->RegisterComponent();
        Source->EnableStreamingSource();
        StreamingSourceComponents.push_back(Source);
    };
    if (Dialogue->PlaybackMode == EDialoguePlaybackMode::Cinematic)
    {
        if (ADialogueMovieSet* MovieSet = Dialogue->DialogueMovieSet.Get())
        {
            AddSource(MovieSet, FStreamingSourceShape{true, 1.0f});
        }
    }
    else if (Dialogue->PlaybackMode == EDialoguePlaybackMode::Cutscene)
    {
        for (const TSoftObjectPtr<AStreamingMarker>& Reference : Dialogue->StreamingMarkers)
        {
            // A marker that is not loaded resolves to null and gets no source, so the task does
            // not wait for it.
            if (AStreamingMarker* Marker = Reference.Get())
            {
                AddSource(Marker, FStreamingSourceShape{false, Marker->StreamingRadius});
            }
        }
    }
}

bool ULoadLevelStartupTask::IsConditionMet() const
{
    // During an indefinite freeze the task does not wait for streaming at all.
    if (DialogueFreezeFrame::IsIndefiniteFreezeActive())
    {
        return true;
    }
    // An empty list satisfies all_of, so a playback mode without sources finishes on the first
    // check. Null entries do not hold it up either.
    return std::all_of(StreamingSourceComponents.begin(), StreamingSourceComponents.end(),
                       [](const UWorldPartitionStreamingSourceComponent* Source) { return !Source || Source->IsStreamingCompleted(); });
}

void ULoadLevelStartupTask::OnTaskStopped()
{
    for (UWorldPartitionStreamingSourceComponent* Source : StreamingSourceComponents)
    {
        if (Source)
        {
            Source->DisableStreamingSource();
            Source->DestroyComponent();
        }
    }
    StreamingSourceComponents.clear();
}

// --- the prerequisites ------------------------------------------------------------------------------------------

ULoadDialoguePrerequisitesStartupTask::ULoadDialoguePrerequisitesStartupTask() { Timeout = 5.0f; }

// Requests each asset first and collects the handles, and only then checks whether all are done. A
// request may complete while the others are still being issued, and its callback must not end the
// task early.
void ULoadDialoguePrerequisitesStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    UDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    // Clears what an earlier start may have left. bHandlesStored stays false until the requests
    // below are complete.
    LoadHandles.clear();
    CompletedLoads = 0;
    bHandlesStored = false;
    UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        FinishTask();
        return;
    }
    std::vector<std::shared_ptr<FStreamableHandle>> Kept;
    // The callbacks hold weak references, because a load can complete after the task or the
    // dialogue is gone.
    const TWeakObjectPtr<ULoadDialoguePrerequisitesStartupTask> WeakThis(this);
    for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
    {
        if (!Participant.SelectActor)
        {
            continue;
        }
        const FGameplayTag SpeakerTag = Dialogue->GetSpeakerTagOf(Participant);
        const TWeakObjectPtr<UCinematicDialogue> WeakDialogue(Dialogue);
        // The selectors report the prepared actor; its name is the participant's until the character names it.
        std::shared_ptr<FStreamableHandle> Handle = Participant.SelectActor->RequestPreparation([WeakThis, WeakDialogue, SpeakerTag](AActor* Actor) {
            if (UCinematicDialogue* Owner = WeakDialogue.Get())
            {
                Owner->SpeakerNamesByTag[SpeakerTag] = Actor ? FText::FromString(Actor->GetName()) : FText();
            }
            if (ULoadDialoguePrerequisitesStartupTask* Task = WeakThis.Get())
            {
                Task->FinishWhenAllLoaded();
            }
        });
        if (Handle)
        {
            Kept.push_back(std::move(Handle));
        }
    }
    const UCinematicSettings* Settings = UCinematicSettings::Get();
    FStreamableManager& Streamable = UAssetManager::GetStreamableManager();
    const TWeakObjectPtr<UCinematicDialogue> WeakDialogue(Dialogue);
    // The dialogue's start and end events are loaded only in cinematic mode; the speaker preset
    // further down is loaded in every mode.
    if (Dialogue->IsCinematicMode() && !Settings->DefaultDialogueAudioPreset.IsNull())
    {
        const TSoftObjectPtr<UDialogueAudioPreset> Preset = Settings->DefaultDialogueAudioPreset;
        if (auto Handle = Streamable.RequestAsyncLoad(Preset.ToSoftObjectPath(), std::function<void()>([WeakThis, WeakDialogue, Preset] {
                UCinematicDialogue* Owner = WeakDialogue.Get();
                // Both are checked: the dialogue may be gone, and the preset is null if its load
                // failed. In either case the task is still told below, so a failed load does not
                // block it by itself.
                if (const UDialogueAudioPreset* Loaded = Preset.Get(); Owner && Loaded)
                {
                    Owner->DefaultDialogueStartAkEvent = Loaded->GetStartEvent(Owner->PlaybackMode);
                    Owner->DefaultDialogueEndAkEvent = Loaded->GetEndEvent(Owner->PlaybackMode);
                }
                if (ULoadDialoguePrerequisitesStartupTask* Task = WeakThis.Get())
                {
                    Task->FinishWhenAllLoaded();
                }
            })))
        {
            Kept.push_back(std::move(Handle));
        }
    }
    if (!Settings->DefaultDialogueSpeakerAudioPreset.IsNull())
    {
        const TSoftObjectPtr<UDialogueSpeakerAudioPreset> Preset = Settings->DefaultDialogueSpeakerAudioPreset;
        if (auto Handle = Streamable.RequestAsyncLoad(Preset.ToSoftObjectPath(), std::function<void()>([WeakThis, WeakDialogue, Preset] {
                UCinematicDialogue* Owner = WeakDialogue.Get();
                if (const UDialogueSpeakerAudioPreset* Loaded = Preset.Get(); Owner && Loaded)
                {
                    // These are the fallbacks for speakers whose own preset has no line event,
                    // used by UCinematicNode_Response::PostLineAudioEvent.
                    Owner->DefaultSpeakerLineStartAkEvent = Loaded->LineStartEvent;
                    Owner->DefaultSpeakerLineEndAkEvent = Loaded->LineEndEvent;
                }
                if (ULoadDialoguePrerequisitesStartupTask* Task = WeakThis.Get())
                {
                    Task->FinishWhenAllLoaded();
                }
            })))
        {
            Kept.push_back(std::move(Handle));
        }
    }
    LoadHandles = std::move(Kept);
    bHandlesStored = true;
    // Needed for requests that completed during the loop above, whose callbacks were turned away,
    // and for the case where no handle was kept.
    FinishWhenAllLoaded();
}

// Called by each load callback and once at the end of StartTask. It recounts the finished handles
// each time instead of adding one per callback, so early or repeated callbacks cannot upset the
// total.
void ULoadDialoguePrerequisitesStartupTask::FinishWhenAllLoaded()
{
    if (!bHandlesStored || !bStarted)
    {
        return;
    }
    // Only the requests kept count: one that returned no handle has nothing the dialogue waits for.
    CompletedLoads = int32(std::count_if(LoadHandles.begin(), LoadHandles.end(),
                                         [](const std::shared_ptr<FStreamableHandle>& Handle) { return Handle->HasLoadCompleted(); }));
    // With three handles and two complete the task keeps waiting; with none, 0 equals 0 and it
    // finishes at once.
    if (CompletedLoads == int32(LoadHandles.size()))
    {
        LoadHandles.clear();
        // Reset before finishing, so a callback that arrives late returns at the top.
        bHandlesStored = false;
        FinishTask();
    }
}

void ULoadDialoguePrerequisitesStartupTask::CancelTask()
{
    // The report is dropped first, so a completion raised while the handles are being cancelled
    // reaches no one.
    UDialogueStartupTaskBase::CancelTask();
    for (const std::shared_ptr<FStreamableHandle>& Handle : LoadHandles)
    {
        Handle->CancelHandle();
        Handle->ReleaseHandle();
    }
    LoadHandles.clear();
    bHandlesStored = false;
}

// --- the rendering overrides ----------------------------------------------------------------------------------

namespace
{
// The value at which an override variable counts as unset. Zero and other negative numbers are
// real overrides, so a bias of -1 is applied.
constexpr float OverrideSentinel = -10.0f;

// The override's value when it applies one; none at the sentinel or when the variable is not registered.
std::optional<float> ReadOverride(std::string_view Name)
{
    const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
    if (!Variable || Variable->GetFloat() == OverrideSentinel)
    {
        return std::nullopt;
    }
    return Variable->GetFloat();
}

void SetVariable(std::string_view Name, float Value)
{
    if (IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name))
    {
        // The value is passed as text with six decimals, so 0.5 is set as "0.500000".
        Variable->Set(std::to_string(Value));
    }
}
} // namespace

// Copies each cinematic override that is set onto its rendering variable and remembers the
// previous value for OnTaskStopped.
void UCinematicDialogueSettingsStartupTask::OnTaskStarted()
{
    const auto Apply = [](std::string_view OverrideName, std::string_view TargetName, bool& bOverridden, auto& Saved) {
        const std::optional<float> Override = ReadOverride(OverrideName);
        IConsoleVariable* Target = FConsoleManager::Get().FindVariable(TargetName);
        // Nothing is saved or flagged unless both the override and its target are there.
        if (!Override || !Target)
        {
            return;
        }
        using TSaved = std::remove_reference_t<decltype(Saved)>;
        // The type of the saved field decides how the variable is read and written. For an int32
        // field an override of 2.7 is cut to "2"; for a float it is written as a decimal.
        Saved = std::is_same_v<TSaved, int32> ? TSaved(Target->GetInt()) : TSaved(Target->GetFloat());
        Target->Set(std::is_same_v<TSaved, int32> ? std::to_string(int32(*Override)) : std::to_string(*Override));
        // Set only after the old value is saved, since OnTaskStopped relies on this flag to know
        // that there is something to restore.
        bOverridden = true;
    };
    Apply("ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min", "r.Nanite.ViewMeshLODBias.Min", bLODBiasMinOverridden, SavedLODBiasMin);
    Apply("ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Offset", "r.Nanite.ViewMeshLODBias.Offset", bLODBiasOffsetOverridden,
          SavedLODBiasOffset);
    Apply("ov.Override.CinematicDialogue.r.VT.MaxUploadsPerFrame", "r.VT.MaxUploadsPerFrame", bVTUploadsOverridden, SavedVTUploads);
}

void UCinematicDialogueSettingsStartupTask::OnTaskStopped()
{
    if (bLODBiasMinOverridden)
    {
        // A gameplay override takes precedence over the saved value. With the gameplay variable at
        // -10 or not registered, the value from before the dialogue returns; with it at 1, the
        // variable becomes 1.
        SetVariable("r.Nanite.ViewMeshLODBias.Min", ReadOverride("ov.Override.Gameplay.Nanite.ViewMeshLODBias.Min").value_or(SavedLODBiasMin));
    }
    if (bLODBiasOffsetOverridden)
    {
        SetVariable("r.Nanite.ViewMeshLODBias.Offset", ReadOverride("ov.Override.Gameplay.Nanite.ViewMeshLODBias.Offset").value_or(SavedLODBiasOffset));
    }
    if (bVTUploadsOverridden)
    {
        // This one has no gameplay override and goes straight back to the saved value, written as
        // saved without passing through SetVariable's float.
        if (IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("r.VT.MaxUploadsPerFrame"))
        {
            Variable->Set(std::to_string(SavedVTUploads));
        }
    }
}
