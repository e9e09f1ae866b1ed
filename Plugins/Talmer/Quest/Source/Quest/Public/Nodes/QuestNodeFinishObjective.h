#pragma once
// Ends the objective in its final state.
#include "Nodes/QuestNodeObjectiveBase.h"
#include "QuestObjective.h"

class UQuestNodeFinishObjective : public UQuestNodeObjectiveBase
{
    QS_CLASS(UQuestNodeFinishObjective, UQuestNodeObjectiveBase)
public:
    EObjectiveState FinalState = EObjectiveState::EOS_Success;
    // An objective that has already ended takes the final state too.
    bool bOverrideAlreadyFinishedObjective = false;
    bool bTriggerAutosave = false;
    FString AutosaveSource;
};
