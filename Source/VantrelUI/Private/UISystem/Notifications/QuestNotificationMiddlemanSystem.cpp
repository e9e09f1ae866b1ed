/*
 * Collects the journal's quest events and shows them as one notification per quest once things go
 * quiet. Journal delegates land in the OnQuest handlers, which turn each non-silent event into a
 * type and hand it to QueueQuestNotification. That stores the type under the quest's id and
 * restarts a one-shot timer, whose flush resolves the ids back to quests and pushes them to the
 * notification subsystem. BindToQuestJournal has to run while a journal exists, otherwise no event
 * arrives.
 */
#include "UISystem/Notifications/QuestNotificationMiddlemanSystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Interfaces/ServiceInterfaces.h"
#include "Journal.h"
#include "QuestSystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Notifications/NotificationSubsystem.h"

QS_IMPLEMENT_CLASS(UQuestNotificationMiddlemanSystem, "VantrelUI")

namespace
{
UJournal* FindMiddlemanJournal(const UWorld* World)
{
    auto* Quests = GetSubsystem<UQuestSystemInterface>(World);
    return Quests ? Quests->GetJournal() : nullptr;
}
} // namespace

void UQuestNotificationMiddlemanSystem::Deinitialize()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(FlushTimerHandle);
    }
    PendingQuestNotifications.clear();
    Super::Deinitialize();
}

void UQuestNotificationMiddlemanSystem::BindToQuestJournal()
{
    UJournal* Journal = FindMiddlemanJournal(GetWorld());
    if (!Journal)
    {
        return;
    }
    using FQuestEvent = TScriptDelegate<void(UQuest*, bool)>;
    // AddUnique together with the fixed function name keeps a repeated bind from queueing the same
    // event twice.
    Journal->OnQuestAdded.AddUnique(FQuestEvent::Create(this, "OnQuestAdded", &UQuestNotificationMiddlemanSystem::OnQuestAdded));
    Journal->OnQuestUpdated.AddUnique(FQuestEvent::Create(this, "OnQuestUpdated", &UQuestNotificationMiddlemanSystem::OnQuestUpdated));
    Journal->OnQuestObjectiveUpdated.AddUnique(TScriptDelegate<void(UQuest*, const FObjective&, bool)>::Create(
        this, "OnQuestObjectiveUpdated", &UQuestNotificationMiddlemanSystem::OnQuestObjectiveUpdated));
}

void UQuestNotificationMiddlemanSystem::OnQuestAdded(UQuest* Quest, bool bSilent)
{
    if (!bSilent)
    {
        QueueQuestNotification(Quest, EQuestNotificationType::Added);
    }
}

void UQuestNotificationMiddlemanSystem::OnQuestUpdated(UQuest* Quest, bool bSilent)
{
    if (bSilent || !Quest)
    {
        return;
    }
    // The quest's state at the time of the event picks the type; a quest still in EQS_Init queues
    // nothing.
    switch (Quest->State)
    {
    case EQuestState::EQS_Active: QueueQuestNotification(Quest, EQuestNotificationType::Updated); break;
    case EQuestState::EQS_Success: QueueQuestNotification(Quest, EQuestNotificationType::Ended); break;
    case EQuestState::EQS_Failure: QueueQuestNotification(Quest, EQuestNotificationType::Failed); break;
    case EQuestState::EQS_Init: break;
    }
}

void UQuestNotificationMiddlemanSystem::OnQuestObjectiveUpdated(UQuest* Quest, const FObjective& Objective, bool bSilent)
{
    if (!bSilent)
    {
        QueueQuestNotification(Quest, EQuestNotificationType::Updated);
    }
}

bool UQuestNotificationMiddlemanSystem::IsFlushTimerRunning() const
{
    UWorld* World = GetWorld();
    return World && World->GetTimerManager().TimerExists(FlushTimerHandle);
}

void UQuestNotificationMiddlemanSystem::QueueQuestNotification(const UQuest* Quest, EQuestNotificationType Type)
{
    if (!Quest)
    {
        return;
    }
    // Each event restarts the full window, even one that leaves the stored type unchanged, so a
    // steady stream of events keeps postponing the flush.
    RestartFlushTimer();
    const auto [It, bAdded] = PendingQuestNotifications.try_emplace(Quest->Id, Type);
    // The id was already pending, so the larger enumerator wins: the order of
    // EQuestNotificationType is its priority, and reordering it changes what players see.
    if (!bAdded && Type > It->second)
    {
        It->second = Type;
    }
}

void UQuestNotificationMiddlemanSystem::RestartFlushTimer()
{
    if (UWorld* World = GetWorld())
    {
        FTimerManager& Timers = World->GetTimerManager();
        Timers.ClearTimer(FlushTimerHandle);
        Timers.SetTimer(FlushTimerHandle, FTimerDelegate::CreateUObject(this, &ThisClass::FlushQuestNotifications), QuestNotificationWindowSeconds, false);
    }
}

void UQuestNotificationMiddlemanSystem::FlushQuestNotifications()
{
    UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(this);
    if (!Notifications || !Notifications->CanShowNotificationsNow())
    {
        // Nothing is dropped while notifications can't be shown; the pending map stays as it is
        // and the flush is tried again after another window.
        RestartFlushTimer();
        return;
    }
    UWorld* World = GetWorld();
    const UQuestJournalInterface* Catalogue = GetSubsystem<UQuestJournalInterface>(World);
    const UJournal* Journal = FindMiddlemanJournal(World);
    for (const auto& [Id, Type] : PendingQuestNotifications)
    {
        // An entry whose final type is Ended is discarded here without a push, along with the
        // lesser types it replaced.
        if (Type == EQuestNotificationType::Ended)
        {
            continue;
        }
        UQuest* Quest = Catalogue ? Catalogue->GetQuestByGuid(Id) : nullptr;
        // The journal's running instance is preferred over the catalogue's quest, which is the
        // fallback when the journal has no instance of it.
        UQuest* Running = Journal && Quest ? Journal->FindQuestInstanceUsingAsset(Quest) : nullptr;
        Notifications->PushCollapsibleQuestNotification(Running ? Running : Quest, Type);
    }
    PendingQuestNotifications.clear();
}
