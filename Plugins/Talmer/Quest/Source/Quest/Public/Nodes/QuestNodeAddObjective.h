#pragma once
// Reveals the objective in its quest's journal entry (opening the quest when needed) and may track it.
#include "Nodes/QuestNodeObjectiveBase.h"
#include "Quest.h"
#include "QuestObjective.h"

class UQuestNodeAddObjective : public UQuestNodeObjectiveBase
{
    QS_CLASS(UQuestNodeAddObjective, UQuestNodeObjectiveBase)
public:
    UClass* GetControllerClass() const override;

    // The state the quest's other active objectives end in; EOS_None leaves them.
    EObjectiveState CompletePrevious = EObjectiveState::EOS_None;
    // How many steps the objective counts; 0 keeps what it has.
    int32 MaxCount = 0;
    // Tracks the objective in TrackedQuestType's slot, also when nothing else changed.
    bool bForceTrack = false;
    ETrackedQuestType TrackedQuestType = ETrackedQuestType::User;
    bool bTriggerAutosave = true;
    FString AutosaveSource;
    // A finished quest is opened again first; without it, the objective of a finished quest is left alone.
    bool bReactivateQuestIfNeeded = false;
};

// 1 reactivate when asked; 2 a finished quest stops here; 3 the opened instance, or a new one; 4 the objective; 5 a
// hidden one is revealed now; 6 CompletePrevious ends the others; 7 a new MaxCount is kept, and an objective that was
// neither revealed nor recounted skips 8; 8 notify and autosave; 9 force-track.
class UQuestNodeAddObjective_Controller : public UQuestNodeObjectiveController
{
    QS_CLASS(UQuestNodeAddObjective_Controller, UQuestNodeObjectiveController)
public:
    void Start(FQuestRunContext& Context) override;
};
