/*
 * Queues notification records and hands them to the registered panel. Blocking records are shown
 * one at a time: ShowNextNotification takes the front one, and the end of its display schedules
 * the next. Non-blocking records have a queue of their own, where item and trait point changes are
 * merged while they wait. Named blockers switch the panel off and put the current record back at
 * the front; the loading screen is one such blocker. Since a panel can vanish or be replaced while
 * showing a record, a timer watches it and the record is shown again. One flag of this subsystem
 * is kept in the save game.
 */
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraLoadingSystem.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "UISystem/Notifications/AlertLevelNotificationInfo.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "UISystem/Notifications/NotificationPanelInterface.h"
#include "UISystem/Notifications/NotificationSaveRecord.h"
#include "UISystem/Notifications/QuestNotificationInfo.h"
#include "UISystem/Notifications/TimeNotificationInfo.h"
#include "UISystem/Notifications/TraitPointsNotificationInfo.h"
#include "UISystem/UIConsoleVariables.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogNotifications);
QS_DEFINE_LOG_CATEGORY(LogNotifications, Log);

QS_IMPLEMENT_CLASS(UNotificationPanelInterface, "VantrelUI")
QS_IMPLEMENT_CLASS(UNotificationSubsystem, "VantrelUI", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, bRegionEnteredNotificationsBlocked);
})

const FName UNotificationSubsystem::LoadingScreenBlocker("LoadingScreen");

namespace
{
// Used both for retrying while the panel cannot show anything and for watching the panel during a
// display.
constexpr float NotificationShowRetrySeconds = 0.1f;
}

UNotificationSubsystem* UNotificationSubsystem::Get(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr;
}

void UNotificationSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Paired with UnregisterSavable in Deinitialize, so the save system does not keep this
        // object after the subsystem ends.
        SaveSystem->RegisterSavable(this);
    }
    if (UOstraLoadingSystem* Loading = GetSubsystem<UOstraLoadingSystem>(this))
    {
        // The handle is scoped: resetting it in Deinitialize removes the binding.
        LoadingStateChangedHandle = Loading->LoadingScreenStateChanged.AddScopedUObject(this, &ThisClass::OnLoadingScreenStateChanged);
    }
}

void UNotificationSubsystem::Deinitialize()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(ShowRetryTimerHandle);
        World->GetTimerManager().ClearTimer(ShowNextTimerHandle);
        World->GetTimerManager().ClearTimer(PanelWatchTimerHandle);
        UGameInstance* GameInstance = World->GetGameInstance();
    }
    LoadingStateChangedHandle.Reset();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    if (CurrentNotification)
    {
        // A panel that ends this record later must not call back into a subsystem that has shut
        // down.
        CurrentNotification->OnNotificationEnded.Unbind();
        CurrentNotification = nullptr;
    }
    Super::Deinitialize();
}

void UNotificationSubsystem::PushNotification(UNotificationInfo* Info)
{
    if (!Info || Info->GetType() == ENotificationType::None)
    {
        QS_LOG(LogNotifications, Warning, "UNotificationSubsystem::PushNotification: %s dropped",
               Info ? (Info->GetClass()->GetName() + " has no notification type").c_str() : "a null record");
        return;
    }
    // Suppressed records are dropped, not held back, so they do not appear once the variable is
    // switched off again.
    if (VantrelUIConsoleVariables::SuppressNotifications.GetValueOnGameThread())
    {
        return;
    }
    if (Info->IsA<UAlertLevelNotificationInfo>() && VantrelUIConsoleVariables::SuppressCorvantAlertNotification.GetValueOnGameThread())
    {
        return;
    }
    // One waiting time record is enough. The one on display is no longer in the queue, so it does
    // not stop a new one from being queued.
    if (Info->IsA<UTimeNotificationInfo>() &&
        std::any_of(NotificationQueue.begin(), NotificationQueue.end(), [](const UNotificationInfo* Waiting) { return Waiting->IsA<UTimeNotificationInfo>(); }))
    {
        return;
    }
    if (Info->ShouldBlockQueue())
    {
        NotificationQueue.push_back(Info);
        OnNotificationQueued.Broadcast(Info);
        // While a record is on display its end schedules the next, so a show is requested here
        // only when nothing is displayed or scheduled.
        if (!CurrentNotification && !bShowNextNotificationScheduled)
        {
            ScheduleShowNextNotification();
        }
        return;
    }
    // Waiting +2 and a new +1 become one record of +3. The new record is discarded, and
    // OnNotificationQueued is not sent for it.
    if (const auto* Points = Cast<UTraitPointsNotificationInfo>(Info))
    {
        for (UNotificationInfo* Waiting : NonBlockingNotificationQueue)
        {
            if (auto* WaitingPoints = Cast<UTraitPointsNotificationInfo>(Waiting))
            {
                WaitingPoints->TraitPointsChange += Points->TraitPointsChange;
                return;
            }
        }
    }
    if (const auto* Item = Cast<UItemNotificationInfo>(Info))
    {
        for (auto It = NonBlockingNotificationQueue.begin(); It != NonBlockingNotificationQueue.end(); ++It)
        {
            auto* WaitingItem = Cast<UItemNotificationInfo>(*It);
            if (WaitingItem && WaitingItem->TargetItemHandle == Item->TargetItemHandle)
            {
                WaitingItem->QuantityDelta += Item->QuantityDelta;
                WaitingItem->bShowInventoryPrompt = WaitingItem->bShowInventoryPrompt || Item->bShowInventoryPrompt;
                // Changes that cancel out, such as +5 and then -5, leave nothing to tell, so the
                // waiting record goes too. Erasing invalidates the iterator, which is why the
                // method returns straight afterwards.
                if (WaitingItem->QuantityDelta == 0)
                {
                    NonBlockingNotificationQueue.erase(It);
                }
                return;
            }
        }
    }
    NonBlockingNotificationQueue.push_back(Info);
    OnNotificationQueued.Broadcast(Info);
    TryShowNotificationFromNonBlockingQueue();
}

void UNotificationSubsystem::PushCollapsibleQuestNotification(UQuest* TargetQuest, EQuestNotificationType Type)
{
    if (!NotificationQueue.empty())
    {
        // Only the last waiting record is compared. An older one for the same quest, with
        // something else queued behind it, does not suppress the new one.
        if (const auto* Last = Cast<UQuestNotificationInfo>(NotificationQueue.back()); Last && Last->TargetQuest == TargetQuest)
        {
            const EQuestNotificationType Waiting = Last->QuestNotificationType;
            // An update adds nothing to a waiting Added, Failed or Ended: Added followed by
            // Updated keeps only Added. The other way round, a waiting Updated followed by Ended
            // queues both.
            const bool bSaysMore = Waiting == EQuestNotificationType::Added || Waiting == EQuestNotificationType::Failed ||
                                   Waiting == EQuestNotificationType::Ended;
            if (Waiting == Type || (Type == EQuestNotificationType::Updated && bSaysMore))
            {
                return;
            }
        }
    }
    auto* Info = NewObject<UQuestNotificationInfo>(GetTransientPackage());
    Info->TargetQuest = TargetQuest;
    Info->QuestNotificationType = Type;
    PushNotification(Info);
}

void UNotificationSubsystem::PushNotificationBlocker(FName BlockerName)
{
    // Only the first blocker switches the panel off, takes back the current record and tells
    // listeners; later ones just add their name.
    const bool bWasBlocked = !NotificationBlockers.empty();
    if (!bWasBlocked)
    {
        if (INotificationPanelInterface* Panel = GetPanel())
        {
            Panel->SetNotificationsActive(false);
        }
        RequeueCurrentNotification();
    }
    // Names are kept once and not counted: pushing the same name twice is undone by a single pop.
    if (std::find(NotificationBlockers.begin(), NotificationBlockers.end(), BlockerName) == NotificationBlockers.end())
    {
        NotificationBlockers.push_back(BlockerName);
    }
    // Sent after the name is stored, so listeners already find the blocker in place.
    if (!bWasBlocked)
    {
        OnNotificationsEnabledChanged.Broadcast(false);
    }
}

void UNotificationSubsystem::PopNotificationBlocker(FName BlockerName)
{
    const bool bWasBlocked = !NotificationBlockers.empty();
    std::erase(NotificationBlockers, BlockerName);
    // Another blocker still holds, so the panel stays off.
    if (!NotificationBlockers.empty())
    {
        return;
    }
    if (INotificationPanelInterface* Panel = GetPanel())
    {
        Panel->SetNotificationsActive(true);
    }
    // Popping with no blocker in place still activates the panel and schedules a show, but it is
    // no change for listeners.
    if (bWasBlocked)
    {
        OnNotificationsEnabledChanged.Broadcast(true);
    }
    ScheduleShowNextNotification();
}

bool UNotificationSubsystem::CanShowNotificationsNow() const
{
    const INotificationPanelInterface* Panel = GetPanel();
    // Without a panel the answer is no; otherwise the panel decides.
    return Panel && Panel->CanShowNotificationsNow();
}

void UNotificationSubsystem::RegisterNotificationPanel(UObject* InPanel)
{
    // A null panel is accepted and clears the registration; an object of the wrong kind is refused
    // and the earlier panel stays.
    if (InPanel && !Cast<INotificationPanelInterface>(InPanel))
    {
        QS_LOG(LogNotifications, Warning, "UNotificationSubsystem::RegisterNotificationPanel: %s is no notification panel",
               InPanel->GetClass()->GetName().c_str());
        return;
    }
    // The earlier panel will never end what it was showing: the record is shown again by this one.
    if (CurrentNotification && CurrentNotificationPanel.Get() != InPanel)
    {
        RequeueCurrentNotification();
        ScheduleShowNextNotification();
    }
    // Assigned after scheduling, which is fine because the show runs on the next tick and finds
    // the new panel by then.
    NotificationPanel = InPanel;
}

void UNotificationSubsystem::TryShowNotificationFromNonBlockingQueue()
{
    // The panel is asked again before each record, since showing one may leave it unable to take
    // another.
    while (!NonBlockingNotificationQueue.empty() && CanShowNotificationsNow())
    {
        UNotificationInfo* Info = NonBlockingNotificationQueue.front();
        // Removed before it is handed over, so a push made by a listener meanwhile does not find
        // the same record again.
        NonBlockingNotificationQueue.erase(NonBlockingNotificationQueue.begin());
        // A handler bound by whoever created the record is kept; in that case
        // OnNotificationDisplayEnded is not sent from here.
        if (!Info->OnNotificationEnded.IsBound())
        {
            // Nothing waits for a non-blocking record's end but the observers.
            Info->OnNotificationEnded.BindWeakLambda(this, [this, Info] { OnNotificationDisplayEnded.Broadcast(Info); });
        }
        HandToPanel(Info);
    }
}

// Needs a panel: both callers check CanShowNotificationsNow first. Observers hear of the record
// before the panel receives it.
void UNotificationSubsystem::HandToPanel(UNotificationInfo* Info)
{
    OnNotificationShown.Broadcast(Info);
    GetPanel()->ShowNotification(Info);
}

bool UNotificationSubsystem::IsShowRetryTimerRunning() const
{
    UWorld* World = GetWorld();
    return World && World->GetTimerManager().TimerExists(ShowRetryTimerHandle);
}

INotificationPanelInterface* UNotificationSubsystem::GetPanel() const { return Cast<INotificationPanelInterface>(NotificationPanel.Get()); }

void UNotificationSubsystem::ScheduleShowNextNotification()
{
    UWorld* World = GetWorld();
    // Several requests within one tick come down to a single call of ShowNextNotification.
    if (bShowNextNotificationScheduled || !World)
    {
        return;
    }
    bShowNextNotificationScheduled = true;
    ShowNextTimerHandle = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &ThisClass::ShowNextNotification));
}

void UNotificationSubsystem::ShowNextNotification()
{
    // Cleared first, so that whatever happens below can schedule the next show.
    bShowNextNotificationScheduled = false;
    FTimerManager& Timers = GetWorld()->GetTimerManager();
    if (NotificationQueue.empty())
    {
        return;
    }
    if (!CanShowNotificationsNow())
    {
        // The timer repeats every 0.1 seconds and goes through ScheduleShowNextNotification, so it
        // shares the flag that prevents double scheduling. It is started only if not already
        // running.
        if (!Timers.TimerExists(ShowRetryTimerHandle))
        {
            Timers.SetTimer(ShowRetryTimerHandle, FTimerDelegate::CreateUObject(this, &ThisClass::ScheduleShowNextNotification),
                            NotificationShowRetrySeconds, true, NotificationShowRetrySeconds);
        }
        return;
    }
    Timers.ClearTimer(ShowRetryTimerHandle);
    // One blocking record at a time; the end of this one schedules another call.
    if (CurrentNotification)
    {
        return;
    }
    CurrentNotification = NotificationQueue.front();
    NotificationQueue.erase(NotificationQueue.begin());
    // Remembers which panel got the record, so that a change or loss of the panel can be noticed
    // later.
    CurrentNotificationPanel = NotificationPanel;
    // Asked again at display time, because an item's answer follows a field that can change while
    // it waits.
    if (CurrentNotification->ShouldBlockQueue())
    {
        UNotificationInfo* Shown = CurrentNotification;
        // Shown is captured by value because the member may have moved on. Observers are told
        // before OnCurrentNotificationEnded clears the record and schedules the next.
        CurrentNotification->OnNotificationEnded.BindWeakLambda(this, [this, Shown] {
            OnNotificationDisplayEnded.Broadcast(Shown);
            OnCurrentNotificationEnded();
        });
        HandToPanel(CurrentNotification);
        // The panel may have ended the record inside ShowNotification, and then there is nothing
        // left to watch.
        if (CurrentNotification)
        {
            // Watch the panel while it shows the record: one that goes away can never end the display.
            Timers.SetTimer(PanelWatchTimerHandle, FTimerDelegate::CreateUObject(this, &ThisClass::WatchCurrentPanel),
                            NotificationShowRetrySeconds, true, NotificationShowRetrySeconds);
        }
    }
    else
    {
        HandToPanel(CurrentNotification);
        // A record that does not block counts as finished once it is handed over, so the next one
        // follows on a later tick.
        OnCurrentNotificationEnded();
    }
}

void UNotificationSubsystem::OnCurrentNotificationEnded()
{
    if (CurrentNotification)
    {
        // This runs from inside the record's own handler; NotifyEnded executes a copy, so
        // unbinding here does not destroy the running one.
        CurrentNotification->OnNotificationEnded.Unbind();
    }
    CurrentNotification = nullptr;
    CurrentNotificationPanel = nullptr;
    GetWorld()->GetTimerManager().ClearTimer(PanelWatchTimerHandle);
    ScheduleShowNextNotification();
}

void UNotificationSubsystem::RequeueCurrentNotification()
{
    if (!CurrentNotification)
    {
        return;
    }
    // Unbound first, so a late end from the old panel cannot finish a display that is about to be
    // repeated.
    CurrentNotification->OnNotificationEnded.Unbind();
    // Back at the front, so it is the next to be shown, ahead of records that were waiting behind
    // it. Scheduling that show is left to the caller.
    NotificationQueue.insert(NotificationQueue.begin(), CurrentNotification);
    CurrentNotification = nullptr;
    CurrentNotificationPanel = nullptr;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(PanelWatchTimerHandle);
    }
}

void UNotificationSubsystem::WatchCurrentPanel()
{
    // Runs every 0.1 seconds during a display and acts only once the panel object is gone.
    if (CurrentNotification && !CurrentNotificationPanel.IsValid())
    {
        RequeueCurrentNotification();
        ScheduleShowNextNotification();
    }
}

void UNotificationSubsystem::OnLoadingScreenStateChanged(ELoadingScreenState State)
{
    // Fading out (PostLoad, the bit of value 4) already counts as over.
    const bool bBusy = (uint8(State) & ~uint8(4)) != 0;
    // A state of 4 leaves 0 after masking and is not busy; 5 leaves 1 and is. The flag makes each
    // busy period push the blocker once and pop it once, however many state changes it contains.
    if (bBusy && !bLoadingScreenBlockerPushed)
    {
        bLoadingScreenBlockerPushed = true;
        PushNotificationBlocker(LoadingScreenBlocker);
    }
    else if (!bBusy && bLoadingScreenBlockerPushed)
    {
        bLoadingScreenBlockerPushed = false;
        PopNotificationBlocker(LoadingScreenBlocker);
    }
}

bool UNotificationSubsystem::Save(SaveArchiveBase& Archive)
{
    // The record carries a copy of the one member that is saved; waiting notifications are not
    // written.
    FNotificationSaveRecord Record{bRegionEnteredNotificationsBlocked};
    Record.Serialize(Archive);
    return !Archive.IsError();
}

bool UNotificationSubsystem::Load(SaveArchiveBase& Archive)
{
    // Read into a local record first, so a failed read leaves the member as it was.
    FNotificationSaveRecord Record;
    if (!Record.Serialize(Archive))
    {
        return false;
    }
    bRegionEnteredNotificationsBlocked = Record.bRegionEnteredNotificationsBlocked;
    return true;
}

bool FNotificationSaveRecord::Serialize(FArchive& Archive)
{
    // The same operator serves saving and loading, depending on the archive, so the order of
    // fields here is also the stored layout.
    Archive << bRegionEnteredNotificationsBlocked;
    return !Archive.IsError();
}
