/*
 * Splits the work in two: the node holds the designer's settings, and its controller's Start
 * applies them to the journal on activation.
 */
#pragma once
// Makes an ended objective active again (its reveal time stays).
#include "Nodes/QuestNodeObjectiveBase.h"

class UQuestNodeReactivateObjective : public UQuestNodeObjectiveBase
{
    QS_CLASS(UQuestNodeReactivateObjective, UQuestNodeObjectiveBase)
public:
    UClass* GetControllerClass() const override;

    // Off by default, unlike in the add and update nodes; with no autosave requested, a normal
    // activation skips the one-tick wait.
    bool bTriggerAutosave = false;
    FString AutosaveSource;
    bool bReactivateQuestIfNeeded = false;
};

class UQuestNodeReactivateObjective_Controller : public UQuestNodeObjectiveController
{
    QS_CLASS(UQuestNodeReactivateObjective_Controller, UQuestNodeObjectiveController)
public:
    void Start(FQuestRunContext& Context) override;
};
