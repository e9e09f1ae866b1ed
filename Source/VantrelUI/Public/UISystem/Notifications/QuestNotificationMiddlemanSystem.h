#pragma once
// The world's middleman between the quest journal and the quest notifications: it gathers the journal's events of a
// short window per quest (0.5 s after the last event) and pushes one notice per quest, of the weightiest type seen.
// An Ended quest pushes nothing (its end has a notice of its own) but outranks the smaller events of its window.
// Silent events change nothing, not even the window. While the notification panel cannot show, the window restarts:
// nothing is lost. Nothing is saved. Game thread only.
//
//     idle --event--> collecting (timer pushed back by every event) --0.5 s--> flush --> idle
//                                                       \--panel cannot show--> collecting
#include "Core/Guid.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "UISystem/Notifications/NotificationInfo.h"

#include <map>

class UQuest;
struct FObjective;

class UQuestNotificationMiddlemanSystem : public UWorldSubsystem
{
    QS_CLASS(UQuestNotificationMiddlemanSystem, UWorldSubsystem)
public:
    // The window after the last quest event before its notices are pushed, in seconds.
    static constexpr float QuestNotificationWindowSeconds = 0.5f;

    void Deinitialize() override;
    // Adds the three handlers, each only once, to the events of the quest system's journal; without a
    // quest system or a journal nothing is bound.
    void BindToQuestJournal();

    // Handlers of the journal's events (with the journal's arguments).
    void OnQuestAdded(UQuest* Quest, bool bSilent);
    void OnQuestUpdated(UQuest* Quest, bool bSilent);
    void OnQuestObjectiveUpdated(UQuest* Quest, const FObjective& Objective, bool bSilent);

    // The quests changed in the current window, by quest id, each with the weightiest type seen.
    const std::map<FGuid, EQuestNotificationType>& GetPendingQuestNotifications() const { return PendingQuestNotifications; }
    bool IsFlushTimerRunning() const;

private:
    void QueueQuestNotification(const UQuest* Quest, EQuestNotificationType Type);
    void RestartFlushTimer();
    void FlushQuestNotifications();

    std::map<FGuid, EQuestNotificationType> PendingQuestNotifications;
    FTimerHandle FlushTimerHandle;
};
