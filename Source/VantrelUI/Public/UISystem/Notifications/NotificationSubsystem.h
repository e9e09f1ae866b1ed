#pragma once
// The world's notification service: decides which notification record the player sees and when.
//
// Pushed records are dropped (suppression console variables, a second waiting time-passed record), merged into a
// waiting one (trait points; item deltas of one item, which cancel out at 0) or queued: blocking records in
// NotificationQueue, shown one at a time, each on the frame after the previous one's NotifyEnded; the others in
// NonBlockingNotificationQueue, handed to the panel at once. Named blockers (the loading screen, fades, combat) hold the
// display: the first one makes the panel inactive and puts the record on display back at the head of the queue, the
// last pop resumes. Without a panel that can show, blocking records wait and a 0.1-s timer retries.
//
//     idle --push--> showing --NotifyEnded--> (next frame) showing the next | idle
//       \--no panel/panel busy--> waiting for the panel (retry every 0.1 s)
//     any --first blocker--> held (current record back in the queue) --last pop--> showing | idle
//
// Saves one flag, bRegionEnteredNotificationsBlocked (section "NotificationSubsystem"); queues, blockers and the current
// record start empty in every world. Game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "SaveGameInterface.h"
#include "UISystem/Notifications/NotificationInfo.h"

#include <vector>

class INotificationPanelInterface;
class UQuest;
enum class ELoadingScreenState : uint8;

class UNotificationSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UNotificationSubsystem, UWorldSubsystem)
public:
    // The subsystem of the context object's world; null without a world (or without the service).
    static UNotificationSubsystem* Get(const UObject* WorldContextObject);

    // Registers with the save system and listens to the loading screen's states.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Queues or merges a record (null or a record without a kind is dropped with a warning).
    virtual void PushNotification(UNotificationInfo* Info);
    // Pushes a quest record unless the last waiting blocking record already says as much of the same quest (the same
    // type, or an Updated after an Added, Failed or Ended). TargetQuest may be null.
    void PushCollapsibleQuestNotification(UQuest* TargetQuest, EQuestNotificationType Type);
    // Adds a named blocker (a name already held is not added again); the first one holds the display.
    virtual void PushNotificationBlocker(FName BlockerName);
    // Removes every entry of the name; when none remain the display resumes.
    virtual void PopNotificationBlocker(FName BlockerName);
    // False without a live panel; otherwise the panel's answer.
    bool CanShowNotificationsNow() const;
    UNotificationInfo* GetCurrentNotificationInfo() const { return CurrentNotification; }
    // Stores the panel (an object implementing INotificationPanelInterface; others are refused), replacing any earlier
    // one. A record on display by the earlier panel goes back to the head of the queue; nothing is shown by this call.
    void RegisterNotificationPanel(UObject* InPanel);
    // Accepted and without effect.
    void SetNotificationsHidden(bool bInHidden) {}
    // Hands every waiting non-blocking record to the panel while it can show.
    void TryShowNotificationFromNonBlockingQueue();

    bool IsNotificationBlocked() const { return !NotificationBlockers.empty(); }
    const std::vector<FName>& GetNotificationBlockers() const { return NotificationBlockers; }
    const std::vector<UNotificationInfo*>& GetNotificationQueue() const { return NotificationQueue; }
    const std::vector<UNotificationInfo*>& GetNonBlockingNotificationQueue() const { return NonBlockingNotificationQueue; }
    bool IsShowRetryTimerRunning() const;

    // Told false when the first blocker arrives and true when the last one leaves.
    TMulticastDelegate<void(bool)> OnNotificationsEnabledChanged;
    // For observers (the game's log, tests): a record entered a queue (not one merged into a waiting record); the panel
    // was handed a record; a record the panel was handed ended its display (its NotifyEnded). A record put back by a
    // blocker is shown, and may end, again.
    TMulticastDelegate<void(const UNotificationInfo*)> OnNotificationQueued;
    TMulticastDelegate<void(const UNotificationInfo*)> OnNotificationShown;
    TMulticastDelegate<void(const UNotificationInfo*)> OnNotificationDisplayEnded;

    // Region-entered notices are switched off (a quest node sets it; the glossary unlocking reads it). Saved.
    bool bRegionEnteredNotificationsBlocked = false;

    // --- savable: the one flag ---
    UObject* _getUObject() const override { return const_cast<UNotificationSubsystem*>(this); }
    // Saves from before this service lack the section and load with the flag off.
    ESaveVersion GetFirstSaveVersion() const override { return SectionNotRequired; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    static const FName LoadingScreenBlocker;

private:
    INotificationPanelInterface* GetPanel() const;
    void ScheduleShowNextNotification();
    void ShowNextNotification();
    void OnCurrentNotificationEnded();
    // Tells the observers, then hands the record to the panel.
    void HandToPanel(UNotificationInfo* Info);
    // Puts the record on display back at the head of the blocking queue, its ended event unbound.
    void RequeueCurrentNotification();
    // A panel object that went away while it showed the current record puts the record back.
    void WatchCurrentPanel();
    void OnLoadingScreenStateChanged(ELoadingScreenState State);

    UNotificationInfo* CurrentNotification = nullptr;
    bool bShowNextNotificationScheduled = false;
    std::vector<UNotificationInfo*> NotificationQueue;
    std::vector<UNotificationInfo*> NonBlockingNotificationQueue;
    TWeakObjectPtr<UObject> NotificationPanel;
    // The panel that was handed CurrentNotification, to notice it going away.
    TWeakObjectPtr<UObject> CurrentNotificationPanel;
    std::vector<FName> NotificationBlockers;
    FTimerHandle ShowRetryTimerHandle;
    FTimerHandle ShowNextTimerHandle;
    FTimerHandle PanelWatchTimerHandle;
    bool bLoadingScreenBlockerPushed = false;
    FScopedDelegateBinding LoadingStateChangedHandle;
};
