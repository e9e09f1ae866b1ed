#pragma once
// Adds the objective to its quest's journal entry.
#include "Nodes/QuestNodeObjectiveBase.h"
#include "QuestObjective.h"

class UQuestNodeAddObjective : public UQuestNodeObjectiveBase
{
    QS_CLASS(UQuestNodeAddObjective, UQuestNodeObjectiveBase)
public:
    // The state the quest's earlier active objectives end in; EOS_None leaves them.
    EObjectiveState CompletePrevious = EObjectiveState::EOS_None;
    // How many steps the objective counts; 0 for none.
    int32 MaxCount = 0;
    bool bForceTrack = false;
    bool bTriggerAutosave = true;
    FString AutosaveSource;
    bool bReactivateQuestIfNeeded = false;
};
