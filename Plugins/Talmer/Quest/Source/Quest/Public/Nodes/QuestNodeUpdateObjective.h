#pragma once
// Counts the objective on by CounterChange.
#include "Nodes/QuestNodeObjectiveBase.h"

class UQuestNodeUpdateObjective : public UQuestNodeObjectiveBase
{
    QS_CLASS(UQuestNodeUpdateObjective, UQuestNodeObjectiveBase)
public:
    UClass* GetControllerClass() const override;

    // Added to the objective's count, unbounded by its MaxCount and whatever its state.
    int32 CounterChange = 1;
    // Shown to the designers only.
    int32 CounterValue = 0;
    bool bTriggerAutosave = true;
    FString AutosaveSource;
};

class UQuestNodeUpdateObjective_Controller : public UQuestNodeObjectiveController
{
    QS_CLASS(UQuestNodeUpdateObjective_Controller, UQuestNodeObjectiveController)
public:
    void Start(FQuestRunContext& Context) override;
};
