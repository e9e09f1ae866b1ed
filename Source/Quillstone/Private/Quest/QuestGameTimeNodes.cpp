// The quest nodes that move and steer the game clock, wait a span of real time, change the weather and the snow
// line, keep the world streamed in around a place, and lock the world to a region.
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
const FName ClockInPin("In");
const FName ClockOutPin("Out");
const FName ClockFinishedPin("Finished");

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
        Clock->FinishTimeInterpolation();
        Clock->AddTime(DayTime.Hour, DayTime.Minute, DayTime.Second);
    }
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

void UQuestNodeAddGameTimeByType::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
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
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
    Clock->ProgressTime(QuestTimeProgressionType);
    Activation.TriggerOutputByName(ClockOutPin, true);
}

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
    if (!Clock || InterpolationHandle.IsValid())
    {
        return;
    }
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
    InterpolationHandle.Reset();
}

// --- the main goal's deadline, the HUD's clock ---

void UQuestNodeAddDaysToMainGoal::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutputByName(ClockOutPin);
    if (UTimeSystemInterface* Clock = ClockOf(*this))
    {
        Clock->SetMainGoalOffset(Clock->GetMainGoalOffset() + AddDays);
    }
    UNotificationSystemLibrary::PushTimeRewardNotification(Context.World ? static_cast<UObject*>(Context.World) : GetWorld(), AddDays);
}

UQuestNodeSetTimeDisplayOption::UQuestNodeSetTimeDisplayOption() { ClockInOutPins(*this); }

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
        Clock->EnableDayProgression(bEnableDayProgression, bRestoreTimeWhenDayProgressionWasDisabled);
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

uint64 UQuestNodeSimpleTimer::GetTimerKey() const { return QuestNodeFullPathKey(this, 0); }

void UQuestNodeSimpleTimer::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (TotalTime <= 0.0f)
    {
        ReportError(FText::FromString("Timer settings invalid."));
        return;
    }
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

void UQuestNodeSimpleTimer_Controller::Start(FQuestRunContext& Context)
{
    const auto* Owner = Cast<UQuestNodeSimpleTimer>(GetNode());
    URealTimeSystemInterface* Timers = Owner ? QuestNodeGameService<URealTimeSystemInterface>(*Owner) : nullptr;
    if (!Timers)
    {
        return;
    }
    TimerId = Owner->GetTimerKey();
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        if (!Timers->HasRegisterElapsedTimeCallback(TimerId))
        {
            Timers->RegisterElapsedTimeCallback(TimerId, Owner->TotalTime, FElapsedTimeCallback::CreateUObject(this, &UQuestNodeSimpleTimer_Controller::OnElapsed));
        }
        return;
    }
    Timers->RegisterElapsedTimeCallbackOnLoad(TimerId, FElapsedTimeCallback::CreateUObject(this, &UQuestNodeSimpleTimer_Controller::OnElapsed),
                                              FElapsedTimeCallback::CreateUObject(this, &UQuestNodeSimpleTimer_Controller::OnElapsed));
}

void UQuestNodeSimpleTimer_Controller::OnElapsed() { QuestControllerWakeNode(*this, UQuestNodeSimpleTimer::WakeCompleted); }

void UQuestNodeSimpleTimer_Controller::Stop(FQuestRunContext&)
{
    const UQuestNode* Owner = GetNode();
    URealTimeSystemInterface* Timers = Owner ? QuestNodeGameService<URealTimeSystemInterface>(*Owner) : nullptr;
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
    ClockSetLockedRegion(Context, *this, nullptr);
    Activation.TriggerOutputByName(ClockOutPin);
}

// --- streaming sources ---

namespace
{
UWorld* ClockNodeWorld(const FQuestRunContext& Context, const UQuestNode& Node) { return Context.World ? Context.World : QuestNodeWorld(Node); }

bool ClockHasTarget(const FActorReference& Reference) { return Reference.ReferenceType && Reference.ReferenceType->IsValid(); }

FString ClockNodePathReport(const UQuestNode& Node, const char* Text)
{
    return QS::Printf("QuestNodePath: %s | %s", Node.GetDebugName(Node.GetGraphInstance()).c_str(), Text);
}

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

void UQuestNodeCreateStreamingSource::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    bool bWaits = IsSuccessConnected();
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
                                          if (WorldState && WorldState->IsStreamingSourceReady(StreamingActorGuid))
                                          {
                                              QuestControllerWakeNode(*this, UQuestNodeCreateStreamingSource::WakeStreamed);
                                              return;
                                          }
                                          Poll();
                                      }),
                                      UQuestNodeCreateStreamingSource::PollSeconds, false);
}

void UQuestNodeCreateStreamingSource_Controller::Stop(FQuestRunContext&)
{
    if (UWorld* World = QuestControllerWorld(*this))
    {
        World->GetTimerManager().ClearTimer(PollTimer);
    }
    StreamingActorGuid = FGuid();
}

UQuestNodeDestroyStreamingSources::UQuestNodeDestroyStreamingSources() { ClockInOutPins(*this); }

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
