#pragma once
// The nodes that change one objective of a quest in the journal (add, update, finish, reactivate): one input "In"
// and one output "Out". Each activation's journal work is its controller's start. A node whose controller asked for
// an autosave leaves through "Out" only after the controller's one-tick wait, so that the autosave is scheduled
// before the graph moves on; so does a node resumed after a load. Any other activation leaves at once.
#include "Core/Guid.h"
#include "Core/Text.h"
#include "QuestNode.h"
#include "QuestNodeController_WaitForATick.h"

class UJournal;
class UQuest;
struct FObjective;

// Names one objective of one quest.
struct FSingleObjectiveRow
{
    QS_STRUCT(FSingleObjectiveRow)
    UQuest* Quest = nullptr;
    FText Text;
    // The objective's Id.
    FGuid Guid;
};

class UQuestNodeObjectiveBase : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeObjectiveBase, UQuestNodeWaitingBase)
public:
    UQuestNodeObjectiveBase();

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The one-tick wait ended: on through "Out".
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Each kind's controller.
    UClass* GetControllerClass() const override = 0;

    FSingleObjectiveRow Objective;
    // The player is told of the change.
    bool bShowNotification = true;
};

// The start of an objective node's activation, shared by the four kinds: the journal, the quest check and the
// autosave request.
class UQuestNodeObjectiveController : public UQuestNodeController_WaitForATick
{
    QS_CLASS(UQuestNodeObjectiveController, UQuestNodeController_WaitForATick)
public:
    // The node's journal work; sets bAutosaveRequested when it asked for an autosave.
    void Start(FQuestRunContext& Context) override = 0;

    // The start asked the quest system for an autosave.
    bool bAutosaveRequested = false;

protected:
    UQuestNodeObjectiveBase* GetObjectiveNode() const;
    UJournal* GetJournal() const;
    // The node's quest asset; null, after reporting "Missing or invalid quest", when the row names none or one with
    // an all-zero Id.
    UQuest* CheckQuest();
    bool IsSilent() const;
    // Notifies the journal of the objective, then asks for the autosave when bTrigger.
    void NotifyAndAutosave(UQuest* Instance, const FObjective& Objective, bool bTrigger, const FString& Source);
    // The objective of the instance (none without an instance), or null after reporting it not found.
    FObjective* FindObjectiveOrReport(UQuest* Instance, const FGuid& ObjectiveId);
};
