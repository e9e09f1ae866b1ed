#pragma once
// Makes an ended objective active again.
#include "Nodes/QuestNodeObjectiveBase.h"

class UQuestNodeReactivateObjective : public UQuestNodeObjectiveBase
{
    QS_CLASS(UQuestNodeReactivateObjective, UQuestNodeObjectiveBase)
public:
    bool bTriggerAutosave = false;
    FString AutosaveSource;
    bool bReactivateQuestIfNeeded = false;
};
