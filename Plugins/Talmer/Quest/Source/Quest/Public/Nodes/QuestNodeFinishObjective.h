#pragma once
// Ends the objective in its final state. Every activation holds the journal's automatic re-tracking back for two
// ticks, so that a following add-objective node can claim the tracking first.
#include "Nodes/QuestNodeObjectiveBase.h"
#include "QuestObjective.h"

class UQuestNodeFinishObjective : public UQuestNodeObjectiveBase
{
    QS_CLASS(UQuestNodeFinishObjective, UQuestNodeObjectiveBase)
public:
    UClass* GetControllerClass() const override;

    EObjectiveState FinalState = EObjectiveState::EOS_Success;
    // An objective that has already ended takes the final state too.
    bool bOverrideAlreadyFinishedObjective = false;
    bool bTriggerAutosave = false;
    FString AutosaveSource;
};

class UQuestNodeFinishObjective_Controller : public UQuestNodeObjectiveController
{
    QS_CLASS(UQuestNodeFinishObjective_Controller, UQuestNodeObjectiveController)
public:
    void Start(FQuestRunContext& Context) override;
};
