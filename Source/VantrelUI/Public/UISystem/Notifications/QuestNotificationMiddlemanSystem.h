#pragma once
// The world's middleman between the quest journal and the quest notifications. Declared with its binding
// to the journal; its handlers come with the menus and notifications.
#include "Core/Guid.h"
#include "Framework/Subsystems.h"

class UQuest;
struct FObjective;

class UQuestNotificationMiddlemanSystem : public UWorldSubsystem
{
    QS_CLASS(UQuestNotificationMiddlemanSystem, UWorldSubsystem)
public:
    // Adds the three handlers, each only once, to the events of the quest system's journal; without a
    // quest system or a journal nothing is bound.
    void BindToQuestJournal();

    // Handlers of the journal's events (with the journal's arguments).
    virtual void OnQuestAdded(UQuest* Quest, bool bSilent) = 0;
    virtual void OnQuestUpdated(UQuest* Quest, bool bSilent) = 0;
    virtual void OnQuestObjectiveUpdated(UQuest* Quest, const FObjective& Objective, bool bSilent) = 0;
};
