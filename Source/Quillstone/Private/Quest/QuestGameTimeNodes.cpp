// The quest nodes that move and steer the game clock, wait a span of real time, change the weather and the snow
// line, show and change mappins, switch data layers and population areas, keep the world streamed in around a place,
// and lock the world to a region.
#include "Framework/GameInstance.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "Framework/Actor.h"
#include "Quest/LockWorldToRegionQuestNode.h"
#include "Quest/QuestNodeCreateStreamingSource.h"
#include "Quest/QuestNodeDestroyStreamingSources.h"
#include "Quest/UnlockWorldFromRegionQuestNode.h"
#include "Regions/RegionsSubsystem.h"
#include "Quest/QuestNodeAddDaysToMainGoal.h"
#include "Quest/QuestNodeAddGameTime.h"
#include "Quest/QuestNodeAddGameTimeByType.h"
#include "Quest/QuestNodeAddGameTimeWithInterpolation.h"
#include "Quest/QuestNodeEnableTimeSkip.h"
#include "Quest/QuestNodeSetGameTimeWithInterpolation.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "MappinSystemInterface.h"
#include "PersistencySystemInterface.h"
#include "Quest.h"
#include "Quest/QuestNodeChangeOpenWorldMappinState.h"
#include "Quest/QuestNodeEnableMappin.h"
#include "Quest/QuestNodeEnableQuestStartMappin.h"
#include "Quest/QuestNodeManageLayer.h"
#include "Quest/QuestNodeManagePopulationArea.h"
#include "Quest/QuestNodeWaitForStreaming.h"
#include "Quest/QuestNodeChangeSnowMinLevel.h"
#include "Quest/QuestNodeChangeWeather.h"
#include "Quest/QuestNodeEnableDayProgression.h"
#include "Quest/QuestNodeSetGameTime.h"
#include "Quest/QuestNodeSetTimeDisplayOption.h"
#include "Quest/QuestNodeSimpleTimer.h"
#include "QuestNodeServices.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "_New/QuestGraphInstance.h"


QS_IMPLEMENT_CLASS(UQuestNodeGameTimeBase, "Quillstone", [](auto& C) { QS_PROPERTY(C, DayTime); })
QS_IMPLEMENT_CLASS(UQuestNodeAddGameTime, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeSetGameTime, "Quillstone", [](auto& C) { QS_PROPERTY(C, TriggerHUDInfoUpdate); })
QS_IMPLEMENT_CLASS(UQuestNodeAddGameTimeByType, "Quillstone", [](auto& C) { QS_PROPERTY(C, QuestTimeProgressionType); })
QS_IMPLEMENT_CLASS(UQuestNodeAddGameTimeByType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeAddGameTimeWithInterpolation, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, DayTime);
    QS_PROPERTY(C, Speed);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetGameTimeWithInterpolation, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeAddGameTimeWithInterpolation_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeEnableTimeSkip, "Quillstone", [](auto& C) { QS_PROPERTY(C, bEnableTimeSkip); })
QS_IMPLEMENT_CLASS(UQuestNodeEnableMappin, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bEnable);
    QS_PROPERTY(C, bDisableOtherMappinsFromObjective);
})
QS_IMPLEMENT_CLASS(UQuestNodeEnableQuestStartMappin, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Quest);
    QS_PROPERTY(C, bEnable);
})
QS_IMPLEMENT_CLASS(UQuestNodeChangeOpenWorldMappinState, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, NewState);
    QS_PROPERTY(C, OpenWorldContent);
})
QS_IMPLEMENT_CLASS(UQuestNodeChangeGroupOpenWorldMappinState, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, NewState);
    QS_PROPERTY(C, GroupRow);
})
QS_IMPLEMENT_CLASS(UQuestNodeChangeSingleOpenWorldMappinState, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, NewState);
    QS_PROPERTY(C, MappinRow);
})
QS_IMPLEMENT_CLASS(UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MappinType);
    QS_PROPERTY(C, OldState);
    QS_PROPERTY(C, NewState);
})
QS_IMPLEMENT_CLASS(UQuestNodeRevealOpenWorldMappins, "Quillstone", [](auto& C) { QS_PROPERTY(C, RegionTag); })
QS_IMPLEMENT_STRUCT(FActorDataLayer, "Quillstone", [](auto& S) { QS_PROPERTY(S, Name); })
QS_IMPLEMENT_CLASS(UQuestNodeManageLayer, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Layers);
    QS_PROPERTY(C, NewState);
})
QS_IMPLEMENT_CLASS(UQuestNodeManagePopulationArea, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PopulationAreas);
    QS_PROPERTY(C, bEnable);
})
QS_IMPLEMENT_CLASS(UQuestNodeWaitForStreaming, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeEnableDayProgression, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bEnableDayProgression);
    QS_PROPERTY(C, bRestoreTimeWhenDayProgressionWasDisabled);
})
QS_IMPLEMENT_CLASS(UQuestNodeSimpleTimer, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TotalTime);
    QS_PROPERTY(C, bCountdown);
})
QS_IMPLEMENT_CLASS(UQuestNodeSimpleTimer_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeChangeWeather, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, WeatherPreset);
    QS_PROPERTY(C, FogMinHeight);
    QS_PROPERTY(C, FogTargetHeight);
    QS_PROPERTY(C, BlendTime);
    QS_PROPERTY(C, Source);
})
QS_IMPLEMENT_CLASS(UQuestNodeAddDaysToMainGoal, "Quillstone", [](auto& C) { QS_PROPERTY(C, AddDays); })
QS_IMPLEMENT_CLASS(UQuestNodeSetTimeDisplayOption, "Quillstone", [](auto& C) { QS_PROPERTY(C, NewTimeDisplayOption); })
QS_IMPLEMENT_CLASS(ULockWorldToRegionQuestNode, "Quillstone", [](auto& C) { QS_PROPERTY(C, Region); })
QS_IMPLEMENT_CLASS(UUnlockWorldFromRegionQuestNode, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeCreateStreamingSource, "Quillstone", [](auto& C) { QS_PROPERTY(C, TargetRef); })
QS_IMPLEMENT_CLASS(UQuestNodeCreateStreamingSource_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeDestroyStreamingSources, "Quillstone", [](auto& C) { QS_PROPERTY(C, TargetRef); })
QS_IMPLEMENT_CLASS(UQuestNodeChangeSnowMinLevel, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SnowMinLevel);
    QS_PROPERTY(C, Source);
})

namespace
{
// The pin names live in one place because outputs are fired and inputs compared by name; a
// constructor and an Activate that disagree would not meet.
const FName ClockInPin("In");
const FName ClockOutPin("Out");
const FName ClockFinishedPin("Finished");

// Constructors that need a further output add it after this call, which keeps Out as their first
// output pin.
void ClockInOutPins(UQuestNode& Node)
{
    Node.AddInputPin(ClockInPin);
    Node.AddOutputPin(ClockOutPin);
}

UTimeSystemInterface* ClockOf(const UQuestNode& Node) { return QuestNodeGameService<UTimeSystemInterface>(Node); }

} // namespace

UQuestNodeGameTimeBase::UQuestNodeGameTimeBase() { ClockInOutPins(*this); }

void UQuestNodeAddGameTime::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UTimeSystemInterface* Clock = ClockOf(*this))
    {
        // Ends a running interpolation first, so the span is added to a clock that is no longer
        // being moved toward another time. SetGameTime does the same before its jump.
        Clock->FinishTimeInterpolation();
        Clock->AddTime(DayTime.Hour, DayTime.Minute, DayTime.Second);
    }
    // Fires with or without a clock, so a missing time system costs the time change but does not
    // stall the quest.
    Activation.TriggerOutputByName(ClockOutPin);
}

void UQuestNodeSetGameTime::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UTimeSystemInterface* Clock = ClockOf(*this))
    {
        Clock->FinishTimeInterpolation();
        // Quests never turn the clock back.
        Clock->SetTime(DayTime.Hour, DayTime.Minute, DayTime.Second, false);
        if (TriggerHUDInfoUpdate)
        {
            // The activation's world is preferred, and the node's own world stands in when the
            // context carries none.
            UNotificationSystemLibrary::PushTimePassedNotification(Context.World ? static_cast<UObject*>(Context.World) : GetWorld());
        }
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

// --- the jump by a named size ---

UQuestNodeAddGameTimeByType::UQuestNodeAddGameTimeByType()
{
    ClockInOutPins(*this);
    AddOutputPin(ClockFinishedPin);
}

UClass* UQuestNodeAddGameTimeByType::GetControllerClass() const { return UQuestNodeAddGameTimeByType_Controller::StaticClass(); }

// Fires Out as soon as the jump begins and Finished when the clock reports its end. A jump the
// clock refuses, or a missing clock, fires both at once, so nodes behind Finished are not left
// waiting for an event that will not come.
void UQuestNodeAddGameTimeByType::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // On a restore the jump is not requested again. The node goes straight to Finished, and Out is
    // left alone, since it fired when the jump was first started.
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        Activation.TriggerOutputByName(ClockFinishedPin);
        return;
    }
    UTimeSystemInterface* Clock = ClockOf(*this);
    const bool bAccepted = Clock && Clock->CanProgressTime(QuestTimeProgressionType);
    if (!bAccepted)
    {
        Activation.TriggerOutputs({ClockOutPin, ClockFinishedPin});
        return;
    }
    // The controller subscribes to the clock before ProgressTime is called, so an end reported
    // during that call is still heard. A controller left from an earlier In is reused instead of
    // adding a second listener.
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
    Clock->ProgressTime(QuestTimeProgressionType);
    // True keeps the node waiting after Out, which it needs in order to receive the wake-up for
    // Finished.
    Activation.TriggerOutputByName(ClockOutPin, true);
}

// Reached through the controller's callback. Other wake indices are ignored and leave the node
// waiting.
void UQuestNodeAddGameTimeByType::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeFinished)
    {
        Activation.TriggerOutputByName(ClockFinishedPin);
    }
}

void UQuestNodeAddGameTimeByType_Controller::Start(FQuestRunContext&)
{
    const UQuestNode* Owner = GetNode();
    UTimeSystemInterface* Clock = Owner ? ClockOf(*Owner) : nullptr;
    // A valid handle means this controller already listens; a second subscription would overwrite
    // the handle and leave the first one with no way to be removed.
    if (!Clock || InterpolationHandle.IsValid())
    {
        return;
    }
    // The clock passes just the action, not who started the interpolation, so the first Finished
    // heard after subscribing wakes the node. The weak lambda is tied to this controller and is
    // not run once the controller has been destroyed.
    InterpolationHandle = Clock->AddOnTimeInterpolation(TDelegate<void(ETimeInterpolationAction)>::CreateWeakLambda(this, [this](ETimeInterpolationAction Action) {
        if (Action == ETimeInterpolationAction::Finished)
        {
            QuestControllerWakeNode(*this, UQuestNodeAddGameTimeByType::WakeFinished);
        }
    }));
}

void UQuestNodeAddGameTimeByType_Controller::Stop(FQuestRunContext&)
{
    const UQuestNode* Owner = GetNode();
    if (UTimeSystemInterface* Clock = Owner ? ClockOf(*Owner) : nullptr; Clock && InterpolationHandle.IsValid())
    {
        Clock->RemoveOnTimeInterpolation(InterpolationHandle);
    }
    // Cleared even when the clock can no longer be reached, so that a later Start is not turned
    // away by a stale handle.
    InterpolationHandle.Reset();
}

// --- the interpolated span ---

UQuestNodeAddGameTimeWithInterpolation::UQuestNodeAddGameTimeWithInterpolation()
{
    ClockInOutPins(*this);
    AddOutputPin(ClockFinishedPin);
}

UClass* UQuestNodeAddGameTimeWithInterpolation::GetControllerClass() const { return UQuestNodeAddGameTimeWithInterpolation_Controller::StaticClass(); }

// Follows the same three ways as the jump by type: Finished alone on a restore, both outputs when
// the clock refuses, otherwise Out now and Finished after the wake-up.
void UQuestNodeAddGameTimeWithInterpolation::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        Activation.TriggerOutputByName(ClockFinishedPin);
        return;
    }
    UTimeSystemInterface* Clock = ClockOf(*this);
    // The request's own answer tells whether there is anything to wait for, so here it comes
    // before the controller is made. The jump by type can ask CanProgressTime beforehand and
    // therefore subscribes first.
    if (!Clock || !Clock->AddTimeInterpolated(DayTime.Hour, DayTime.Minute, DayTime.Second, Speed))
    {
        Activation.TriggerOutputs({ClockOutPin, ClockFinishedPin});
        return;
    }
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
    Activation.TriggerOutputByName(ClockOutPin, true);
}

void UQuestNodeAddGameTimeWithInterpolation::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeFinished)
    {
        Activation.TriggerOutputByName(ClockFinishedPin);
    }
}

// --- the main goal's deadline, the HUD's clock ---

void UQuestNodeAddDaysToMainGoal::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Choosing the output does not leave the function; the offset and the notification below still
    // follow.
    Activation.TriggerOutputByName(ClockOutPin);
    if (UTimeSystemInterface* Clock = ClockOf(*this))
    {
        // Adds to the offset already there, so repeated activations build up: an offset of 2 with
        // AddDays of 3 becomes 5, and a second run makes it 8.
        Clock->SetMainGoalOffset(Clock->GetMainGoalOffset() + AddDays);
    }
    UNotificationSystemLibrary::PushTimeRewardNotification(Context.World ? static_cast<UObject*>(Context.World) : GetWorld(), AddDays);
}

UQuestNodeSetTimeDisplayOption::UQuestNodeSetTimeDisplayOption() { ClockInOutPins(*this); }

// The HUD manager belongs to the world, not the game instance, so it is reached through the world.
// With no world or no HUD manager the option is not applied, and Out still fires.
void UQuestNodeSetTimeDisplayOption::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = Context.World ? Context.World : QuestNodeWorld(*this);
    if (UHUDManagerSubsystem* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr)
    {
        Hud->SetTimeDisplayOption(NewTimeDisplayOption);
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

// --- switches, weather ---

UQuestNodeEnableDayProgression::UQuestNodeEnableDayProgression() { ClockInOutPins(*this); }

void UQuestNodeEnableDayProgression::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UTimeSystemInterface* Clock = ClockOf(*this))
    {
        // The restore flag is handed over along with the switch; the node keeps no note of the
        // time itself, so what is restored is up to the clock.
        Clock->EnableDayProgression(bEnableDayProgression, bRestoreTimeWhenDayProgressionWasDisabled);
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeEnableTimeSkip::UQuestNodeEnableTimeSkip() { ClockInOutPins(*this); }

// Keeps two systems in step: the clock's permission to skip time and the visibility of the
// time-skip mappins on the map. They are looked up separately, so one being absent does not hold
// back the other.
void UQuestNodeEnableTimeSkip::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UTimeSystemInterface* Clock = ClockOf(*this))
    {
        Clock->SetTimeSkipEnabled(bEnableTimeSkip);
    }
    if (UOpenWorldJournalInterface* Journal = QuestNodeGameService<UOpenWorldJournalInterface>(*this))
    {
        // This change is made under its own key, while the other mappin nodes pass NAME_None.
        // Enabling and disabling must use the same key so that both speak of the same entry.
        Journal->SetMappinStateForAllOfType(EMappinType::TimeSkip, bEnableTimeSkip ? EMappinState::Regular : EMappinState::Invisible, FName("TimeSkipKey"));
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeChangeWeather::UQuestNodeChangeWeather() { ClockInOutPins(*this); }

void UQuestNodeChangeWeather::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UWorldStateSystemInterface* WorldState = QuestNodeGameService<UWorldStateSystemInterface>(*this))
    {
        WorldState->ChangeWeather(WeatherPreset, BlendTime, FogMinHeight, FogTargetHeight, Source, true);
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeChangeSnowMinLevel::UQuestNodeChangeSnowMinLevel() { ClockInOutPins(*this); }

void UQuestNodeChangeSnowMinLevel::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UWorldStateSystemInterface* WorldState = QuestNodeGameService<UWorldStateSystemInterface>(*this))
    {
        // The level goes to the world state together with Source, so the value is set on behalf of
        // that source, as with the weather node.
        WorldState->SetSnowMinLevel(SnowMinLevel, Source);
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

// --- the real-time countdown ---

UQuestNodeSimpleTimer::UQuestNodeSimpleTimer()
{
    AddInputPin(ClockInPin);
    AddOutputPin(FName("Completed"));
}

UClass* UQuestNodeSimpleTimer::GetControllerClass() const { return UQuestNodeSimpleTimer_Controller::StaticClass(); }

// The timer is registered under this key and found again by it after a load, so the same node must
// give the same key in both sessions. Moving the node to another path changes it.
uint64 UQuestNodeSimpleTimer::GetTimerKey() const { return QuestNodeFullPathKey(this, 0); }

// Starts the countdown and fires nothing itself; Completed comes later from OnWakeUp.
void UQuestNodeSimpleTimer::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // A time of zero or less is reported as a setup error and not treated as already elapsed, so
    // Completed does not fire.
    if (TotalTime <= 0.0f)
    {
        ReportError(FText::FromString("Timer settings invalid."));
        return;
    }
    // An In that arrives while the timer runs is ignored: it neither restarts the countdown nor
    // adds a second one.
    if (Activation.GetInputName() != ClockInPin || FindWaitController(this))
    {
        return;
    }
    if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
    {
        Controller->Start(Context);
    }
}

void UQuestNodeSimpleTimer::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeCompleted)
    {
        Activation.TriggerOutputByName(FName("Completed"));
    }
}

// Registers a new timer in normal mode, and otherwise attaches itself again to one the timer
// system already knows.
void UQuestNodeSimpleTimer_Controller::Start(FQuestRunContext& Context)
{
    const auto* Owner = Cast<UQuestNodeSimpleTimer>(GetNode());
    URealTimeSystemInterface* Timers = Owner ? QuestNodeGameService<URealTimeSystemInterface>(*Owner) : nullptr;
    if (!Timers)
    {
        return;
    }
    // Set before the modes part, because Stop needs the id to unregister in both cases.
    TimerId = Owner->GetTimerKey();
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        // An existing registration under this key keeps its elapsed time instead of starting over.
        if (!Timers->HasRegisterElapsedTimeCallback(TimerId))
        {
            Timers->RegisterElapsedTimeCallback(TimerId, Owner->TotalTime, FElapsedTimeCallback::CreateUObject(this, &UQuestNodeSimpleTimer_Controller::OnElapsed));
        }
        return;
    }
    // No duration is passed here, so the time left has to come from the timer system's own record.
    // Both callbacks lead to OnElapsed, so whichever one the system calls, the node completes in
    // the same way.
    Timers->RegisterElapsedTimeCallbackOnLoad(TimerId, FElapsedTimeCallback::CreateUObject(this, &UQuestNodeSimpleTimer_Controller::OnElapsed),
                                              FElapsedTimeCallback::CreateUObject(this, &UQuestNodeSimpleTimer_Controller::OnElapsed));
}

void UQuestNodeSimpleTimer_Controller::OnElapsed() { QuestControllerWakeNode(*this, UQuestNodeSimpleTimer::WakeCompleted); }

void UQuestNodeSimpleTimer_Controller::Stop(FQuestRunContext&)
{
    const UQuestNode* Owner = GetNode();
    URealTimeSystemInterface* Timers = Owner ? QuestNodeGameService<URealTimeSystemInterface>(*Owner) : nullptr;
    // An id of 0 means Start never got as far as choosing one. The registration is looked up first
    // because it may already be gone, for instance when the controller stops after the time has
    // run out.
    if (Timers && TimerId != 0 && Timers->HasRegisterElapsedTimeCallback(TimerId))
    {
        Timers->UnregisterElapsedTimeCallback(TimerId);
    }
}

// --- the region lock ---

namespace
{
// 255: no region.
void ClockSetLockedRegion(const FQuestRunContext& Context, const UQuestNode& Node, const FGameplayTag* Region)
{
    // A null Region unlocks the world; otherwise the tag is turned into the index that the regions
    // subsystem works with.
    UWorld* World = Context.World ? Context.World : QuestNodeWorld(Node);
    if (URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr)
    {
        Regions->SetLockedRegionIndex(Region ? Regions->GetRegionIndexByTag(*Region) : 255);
    }
}
} // namespace

ULockWorldToRegionQuestNode::ULockWorldToRegionQuestNode() { ClockInOutPins(*this); }

void ULockWorldToRegionQuestNode::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    ClockSetLockedRegion(Context, *this, &Region);
    Activation.TriggerOutputByName(ClockOutPin);
}

UUnlockWorldFromRegionQuestNode::UUnlockWorldFromRegionQuestNode() { ClockInOutPins(*this); }

void UUnlockWorldFromRegionQuestNode::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Unlocking names no region, so it lifts whichever lock is in place, not just one set by a
    // particular node.
    ClockSetLockedRegion(Context, *this, nullptr);
    Activation.TriggerOutputByName(ClockOutPin);
}

// --- streaming sources ---

namespace
{
UWorld* ClockNodeWorld(const FQuestRunContext& Context, const UQuestNode& Node) { return Context.World ? Context.World : QuestNodeWorld(Node); }

// The reference type is an object that may be null, so that is tested before it is asked about
// itself. The two streaming nodes read an empty target differently: creating reports an error,
// destroying takes it to mean all sources.
bool ClockHasTarget(const FActorReference& Reference) { return Reference.ReferenceType && Reference.ReferenceType->IsValid(); }

FString ClockNodePathReport(const UQuestNode& Node, const char* Text)
{
    return QS::Printf("QuestNodePath: %s | %s", Node.GetDebugName(Node.GetGraphInstance()).c_str(), Text);
}

// An actor without a root component has no position to read, so the caller gets a
// default-constructed vector.
FVector ClockRootLocation(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector();
}
} // namespace

UQuestNodeCreateStreamingSource::UQuestNodeCreateStreamingSource()
{
    ClockInOutPins(*this);
    AddOutputPin(FName("Success"));
}

UClass* UQuestNodeCreateStreamingSource::GetControllerClass() const { return UQuestNodeCreateStreamingSource_Controller::StaticClass(); }

// Finds the target, remembers its location and lets the controller create the source. Out fires at
// once, and Success follows when the area has streamed in, provided something is connected to it.
void UQuestNodeCreateStreamingSource::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // With nothing connected to Success there is no reason to stay active, so Out then fires
    // without the waiting flag.
    bool bWaits = IsSuccessConnected();
    // If a controller is already there, its source is kept: the target is not resolved again and
    // Location stays as it was.
    if (!FindWaitController(this))
    {
        AActor* Target = nullptr;
        if (!ClockHasTarget(TargetRef))
        {
            ReportError(FText::FromString(ClockNodePathReport(*this, "No target actor selected")));
        }
        else if (Target = FActorReferenceResolveContext(ClockNodeWorld(Context, *this), TargetRef).GetFirstActor(); !Target)
        {
            ReportError(FText::FromString(ClockNodePathReport(*this, "No target actor found")));
        }
        if (Target)
        {
            // Has to be stored before Start, which reads Location from the node when it creates
            // the source.
            Location = ClockRootLocation(*Target);
            if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
            {
                Controller->Start(Context);
            }
        }
        else
        {
            // Nothing streams in without a target, so nothing would ever report success.
            bWaits = false;
        }
    }
    // A restore builds the source again but does not fire Out, as the nodes behind it were already
    // started in the saved game.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(ClockOutPin, bWaits);
    }
}

void UQuestNodeCreateStreamingSource::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeStreamed)
    {
        Activation.TriggerOutputByName(FName("Success"));
    }
}

// Creates the source at the stored location whether or not anyone waits for it; polling begins
// only if Success is connected.
void UQuestNodeCreateStreamingSource_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeCreateStreamingSource>(GetNode());
    UWorldStateSystemInterface* WorldState = Owner ? QuestNodeGameService<UWorldStateSystemInterface>(*Owner) : nullptr;
    if (!WorldState)
    {
        return;
    }
    StreamingActorGuid = WorldState->CreateStreamingSource(Owner->Location);
    if (Owner->IsSuccessConnected())
    {
        Poll();
    }
}

// Checks for readiness with a one-shot timer that sets itself again, so the first check comes
// after one interval, not immediately. The chain ends when the source is ready, when there is no
// world, or when Stop clears the timer.
void UQuestNodeCreateStreamingSource_Controller::Poll()
{
    UWorld* World = QuestControllerWorld(*this);
    if (!World)
    {
        return;
    }
    World->GetTimerManager().SetTimer(PollTimer, FTimerDelegate::CreateWeakLambda(this, [this] {
                                          const UQuestNode* Owner = GetNode();
                                          const auto* WorldState = Owner ? QuestNodeGameService<UWorldStateSystemInterface>(*Owner) : nullptr;
                                          // A missing world state counts as not ready, so the
                                          // polling goes on instead of giving up.
                                          if (WorldState && WorldState->IsStreamingSourceReady(StreamingActorGuid))
                                          {
                                              QuestControllerWakeNode(*this, UQuestNodeCreateStreamingSource::WakeStreamed);
                                              return;
                                          }
                                          Poll();
                                      }),
                                      UQuestNodeCreateStreamingSource::PollSeconds, false);
}

// Ends the polling and forgets the guid, but leaves the streaming source in the world. It stays
// until a destroy node removes it, so the area can remain loaded after the create node has
// finished.
void UQuestNodeCreateStreamingSource_Controller::Stop(FQuestRunContext&)
{
    if (UWorld* World = QuestControllerWorld(*this))
    {
        World->GetTimerManager().ClearTimer(PollTimer);
    }
    StreamingActorGuid = FGuid();
}

UQuestNodeDestroyStreamingSources::UQuestNodeDestroyStreamingSources() { ClockInOutPins(*this); }

// With no target set it removes every streaming source, including those made by other nodes. With
// a target it removes the one found near that actor. A target that is set but cannot be found is
// reported and removes nothing; it does not fall back to clearing everything.
void UQuestNodeDestroyStreamingSources::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UWorldStateSystemInterface* WorldState = QuestNodeGameService<UWorldStateSystemInterface>(*this))
    {
        if (!ClockHasTarget(TargetRef))
        {
            WorldState->DestroyAllStreamingSources();
        }
        else if (AActor* Target = FActorReferenceResolveContext(ClockNodeWorld(Context, *this), TargetRef).GetFirstActor(); !Target)
        {
            ReportError(FText::FromString(ClockNodePathReport(*this, "No target actor found")));
        }
        else if (const FStreamingProbeResult Found = WorldState->GetStreamingStatusNear(ClockRootLocation(*Target)); Found.SourceGuid.IsValid())
        {
            WorldState->DestroyStreamingSource(Found.SourceGuid);
        }
        else
        {
            ReportError(FText::FromString(ClockNodePathReport(*this, "No Streaming Actor found at given location")));
        }
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

// --- mappins ---

void UQuestNodeEnableMappin::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Does nothing but fire Out when the row has no valid mappin guid.
    const FSingleObjectiveMappinRow& Row = ObjectiveAndMappin;
    UMappinSystemInterface* Mappins = QuestNodeGameService<UMappinSystemInterface>(*this);
    if (Mappins && Row.MappinGuid.IsValid())
    {
        // Siblings are switched off only when this mappin is being enabled. In an objective with
        // mappins A, B and C and B chosen, A and C go off and then B comes on; disabling B leaves
        // A and C as they are.
        if (bEnable && bDisableOtherMappinsFromObjective && Row.Quest)
        {
            for (const FMappin& Other : Row.Quest->GetObjectiveBy(Row.ObjectiveGuid).Mappins)
            {
                // Skips the chosen mappin so that it is not switched off and on again in the same
                // activation.
                if (Other.Id != Row.MappinGuid)
                {
                    Mappins->SetQuestMappinEnabled(Row.ObjectiveGuid, Other.Id, false);
                }
            }
        }
        Mappins->SetQuestMappinEnabled(Row.ObjectiveGuid, Row.MappinGuid, bEnable);
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

void UQuestNodeEnableQuestStartMappin::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // An unset or destroyed quest asset skips the change, since its id is needed to name the start
    // mappin.
    if (UMappinSystemInterface* Mappins = IsValid(Quest) ? QuestNodeGameService<UMappinSystemInterface>(*this) : nullptr)
    {
        Mappins->SetQuestStartEnabled(Quest->GetId(), bEnable);
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

namespace
{
// ReportError cannot be called on a const node, while this helper takes one by const reference
// like the others here, hence the cast.
void ClockReport(const UQuestNode& Node, const char* Text) { const_cast<UQuestNode&>(Node).ReportError(FText::FromString(Text)); }

// The content asset's group of that id, or null.
const FOpenWorldContentGroup* ClockFindGroup(const UOpenWorldContent& Content, const FGuid& GroupId)
{
    // Returns the first match. The pointer leads into the asset's own Groups array, so use it at
    // once and do not keep it past a change to that array.
    for (const FOpenWorldContentGroup& Group : Content.Groups)
    {
        if (Group.Id == GroupId)
        {
            return &Group;
        }
    }
    return nullptr;
}
} // namespace

UQuestNodeChangeOpenWorldMappinState::UQuestNodeChangeOpenWorldMappinState() { ClockInOutPins(*this); }

void UQuestNodeChangeOpenWorldMappinState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UOpenWorldJournalInterface* Journal = QuestNodeGameService<UOpenWorldJournalInterface>(*this))
    {
        // A missing asset is reported to the designer and changes nothing, yet the quest continues
        // through Out.
        if (!OpenWorldContent)
        {
            ClockReport(*this, "Missing Open World Content asset.");
        }
        else
        {
            for (const FOpenWorldContentGroup& Group : OpenWorldContent->Groups)
            {
                for (const FOpenWorldContentMappin& Mappin : Group.Mappins)
                {
                    // Goes mappin by mappin through the groups, so a mappin listed in two groups
                    // is simply set to the same state twice.
                    Journal->SetMappinInstanceState(Mappin, NewState, NAME_None);
                }
            }
        }
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeChangeGroupOpenWorldMappinState::UQuestNodeChangeGroupOpenWorldMappinState() { ClockInOutPins(*this); }

void UQuestNodeChangeGroupOpenWorldMappinState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UOpenWorldJournalInterface* Journal = QuestNodeGameService<UOpenWorldJournalInterface>(*this))
    {
        // Looked up ahead of the checks, which then run from the outermost cause inward: no asset,
        // no valid guid, no such group. The designer thus sees the first thing to correct, not
        // just that the group was not found.
        const FOpenWorldContentGroup* Group = GroupRow.OpenWorldContent ? ClockFindGroup(*GroupRow.OpenWorldContent, GroupRow.GroupGuid) : nullptr;
        if (!GroupRow.OpenWorldContent)
        {
            ClockReport(*this, "Missing Open World Content asset.");
        }
        else if (!GroupRow.GroupGuid.IsValid())
        {
            ClockReport(*this, "Invalid group guid.");
        }
        else if (!Group)
        {
            ClockReport(*this, "Invalid group.");
        }
        else
        {
            for (const FOpenWorldContentMappin& Mappin : Group->Mappins)
            {
                Journal->SetMappinInstanceState(Mappin, NewState, NAME_None);
            }
        }
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeChangeSingleOpenWorldMappinState::UQuestNodeChangeSingleOpenWorldMappinState() { ClockInOutPins(*this); }

void UQuestNodeChangeSingleOpenWorldMappinState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UOpenWorldJournalInterface* Journal = QuestNodeGameService<UOpenWorldJournalInterface>(*this))
    {
        // The asset does the search here, and the checks below follow the same order as in the
        // group node, so the pointer is used only after the last of them has ruled out null.
        const FOpenWorldContentMappin* Mappin = MappinRow.OpenWorldContent ? MappinRow.OpenWorldContent->FindMappin(MappinRow.MappinGuid) : nullptr;
        if (!MappinRow.OpenWorldContent)
        {
            ClockReport(*this, "Missing Open World Content asset.");
        }
        else if (!MappinRow.MappinGuid.IsValid())
        {
            ClockReport(*this, "Invalid mappin guid.");
        }
        else if (!Mappin)
        {
            ClockReport(*this, "Invalid mappin.");
        }
        else
        {
            Journal->SetMappinInstanceState(*Mappin, NewState, NAME_None);
        }
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo::UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo() { ClockInOutPins(*this); }

// Changes the mappins of one type that are now in OldState and leaves the rest alone. Going from
// Regular to Invisible, for example, does not touch one that is already Invisible.
void UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UOpenWorldJournalInterface* Journal = QuestNodeGameService<UOpenWorldJournalInterface>(*this))
    {
        // Chosen first, changed after: a change must not move the records being walked.
        std::vector<const FOpenWorldContentMappin*> Chosen;
        Journal->ForEachContentMappin([&](const FOpenWorldContentMappin& Record) {
            // The record holds its type as a name, which is turned into the enum to compare. The
            // current state is asked of the journal, because the content record describes the
            // mappin and not its state in this game.
            if (MappinTypeFromName(Record.MappinType.ToString()) == MappinType && Journal->GetMappinInstanceState(Record.Id) == OldState)
            {
                Chosen.push_back(&Record);
            }
        });
        // The pointers gathered above lead to the journal's content records, so those records must
        // stay where they are until this loop ends.
        for (const FOpenWorldContentMappin* Record : Chosen)
        {
            Journal->SetMappinInstanceState(*Record, NewState, NAME_None);
        }
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeRevealOpenWorldMappins::UQuestNodeRevealOpenWorldMappins() { ClockInOutPins(*this); }

void UQuestNodeRevealOpenWorldMappins::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UOpenWorldJournalInterface* Journal = QuestNodeGameService<UOpenWorldJournalInterface>(*this))
    {
        // The journal picks the mappins for the tag itself, so the node needs neither a content
        // asset nor a loop of its own.
        Journal->RevealMappinsInRegion(RegionTag);
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

// --- data layers, population areas, streaming ---

UQuestNodeManageLayer::UQuestNodeManageLayer()
{
    ClockInOutPins(*this);
    AddOutputPin(ClockFinishedPin);
}

// Asks for the new state of the layers and fires Out and Finished together in the same activation.
// Finished therefore does not mean that the layers have loaded; a graph that needs them present
// has to wait by other means.
void UQuestNodeManageLayer::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == ClockInPin)
    {
        if (UWorldStateSystemInterface* WorldState = QuestNodeGameService<UWorldStateSystemInterface>(*this))
        {
            for (const FActorDataLayer& Layer : Layers)
            {
                // The world state takes the layer by name and the state as a plain byte, so the
                // numeric values of the enum matter here.
                WorldState->SetDataLayerState(Layer.Name.ToString(), uint8(NewState));
            }
        }
    }
    Activation.TriggerOutputs({ClockOutPin, ClockFinishedPin});
}

UQuestNodeManagePopulationArea::UQuestNodeManagePopulationArea() { ClockInOutPins(*this); }

// Turns soft actor references into persistent guids and switches the areas by guid, so no area
// actor is loaded here.
void UQuestNodeManagePopulationArea::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == ClockInPin)
    {
        UWorldStateSystemInterface* WorldState = QuestNodeGameService<UWorldStateSystemInterface>(*this);
        UWorld* World = Context.World ? Context.World : QuestNodeWorld(*this);
        const UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
        for (const TSoftObjectPtr<AActor>& Area : PopulationAreas)
        {
            if (Area.IsNull())
            {
                ClockReport(*this, "SoftObjectPtr not set");
                // An unset entry is reported and skipped, and the areas after it are still
                // handled.
                continue;
            }
            // Without a persistency system, or for an actor it has no guid for, the id is invalid
            // and the area is passed over without a report.
            const FGuid Id = Persistency ? Persistency->GetGuidForSoftActor(Area) : FGuid();
            if (WorldState && Id.IsValid())
            {
                WorldState->SetPopulationAreaEnabled(Id, bEnable);
            }
        }
    }
    Activation.TriggerOutputByName(ClockOutPin);
}

UQuestNodeWaitForStreaming::UQuestNodeWaitForStreaming() { ClockInOutPins(*this); }

void UQuestNodeWaitForStreaming::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UWorld* World = Context.World ? Context.World : QuestNodeWorld(*this))
    {
        // Blocks the game thread until the pending level streaming is done, so the node needs no
        // controller and no wake-up: when Out fires below, the wait is over. The game stands still
        // meanwhile, so this belongs where a pause is not noticed.
        World->BlockTillLevelStreamingCompleted();
    }
    Activation.TriggerOutputByName(ClockOutPin);
}
