/*
 * Changes quest objectives in the journal on behalf of graph nodes: adding, counting, finishing
 * and reactivating them. Activate finds or creates the node's controller and calls its Start,
 * which resolves the journal, the quest asset and the objective, edits the objective and hands it
 * to NotifyAndAutosave. That helper sets bAutosaveRequested once it has scheduled a save. Activate
 * reads the flag straight after Start: if it is set, Out waits for a wake-up, otherwise Out fires
 * at once.
 */
#include "Journal.h"
#include "Nodes/QuestNodeAddObjective.h"
#include "Nodes/QuestNodeFinishObjective.h"
#include "Nodes/QuestNodeReactivateObjective.h"
#include "Nodes/QuestNodeUpdateObjective.h"
#include "Quest.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Core/DateTime.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSingleObjectiveRow, "Quest", [](auto& S) {
    QS_PROPERTY(S, Quest);
    QS_PROPERTY(S, Text);
    QS_PROPERTY(S, Guid);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeObjectiveBase, "Quest", [](auto& C) {
    QS_PROPERTY(C, Objective);
    QS_PROPERTY(C, bShowNotification);
})
QS_IMPLEMENT_CLASS(UQuestNodeAddObjective, "Quest", [](auto& C) {
    QS_PROPERTY(C, CompletePrevious);
    QS_PROPERTY(C, MaxCount);
    QS_PROPERTY(C, bForceTrack);
    QS_PROPERTY(C, TrackedQuestType);
    QS_PROPERTY(C, bTriggerAutosave);
    QS_PROPERTY(C, AutosaveSource);
    QS_PROPERTY(C, bReactivateQuestIfNeeded);
})
QS_IMPLEMENT_CLASS(UQuestNodeUpdateObjective, "Quest", [](auto& C) {
    QS_PROPERTY(C, CounterChange);
    QS_PROPERTY(C, CounterValue);
    QS_PROPERTY(C, bTriggerAutosave);
    QS_PROPERTY(C, AutosaveSource);
})
QS_IMPLEMENT_CLASS(UQuestNodeFinishObjective, "Quest", [](auto& C) {
    QS_PROPERTY(C, FinalState);
    QS_PROPERTY(C, bOverrideAlreadyFinishedObjective);
    QS_PROPERTY(C, bTriggerAutosave);
    QS_PROPERTY(C, AutosaveSource);
})
QS_IMPLEMENT_CLASS(UQuestNodeReactivateObjective, "Quest", [](auto& C) {
    QS_PROPERTY(C, bTriggerAutosave);
    QS_PROPERTY(C, AutosaveSource);
    QS_PROPERTY(C, bReactivateQuestIfNeeded);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeObjectiveController, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeAddObjective_Controller, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeUpdateObjective_Controller, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeFinishObjective_Controller, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeReactivateObjective_Controller, "Quest")

// --- the nodes ---

UQuestNodeObjectiveBase::UQuestNodeObjectiveBase()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

void UQuestNodeObjectiveBase::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    auto* Instance = Cast<UQuestGraphInstance>(GraphInstance);
    auto* Controller = Cast<UQuestNodeObjectiveController>(FindWaitController(this));
    if (!Controller)
    {
        Controller = Cast<UQuestNodeObjectiveController>(CreateWaitController(Context, Instance));
    }
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        // Resumed after a load: the journal holds the work already; only the wait is left.
        if (Controller)
        {
            // Start is skipped on purpose: running it again would apply the change twice, for
            // example adding CounterChange to a counter that was saved with it already added.
            Controller->ScheduleWakeUp();
        }
        return;
    }
    if (Controller)
    {
        // The controller may be one found from an earlier activation, so a flag left over from
        // that run has to be cleared or the node would wait although this run asked for no save.
        Controller->bAutosaveRequested = false;
        Controller->Start(Context);
    }
    if (Controller && Controller->bAutosaveRequested)
    {
        // Out is not lost by returning here; OnWakeUp fires it when the scheduled wake-up arrives.
        Controller->ScheduleWakeUp();
        return;
    }
    // Also reached when no controller could be made, so the graph moves on even though no
    // objective was touched.
    Activation.TriggerOutputByName(FName("Out"));
}

void UQuestNodeObjectiveBase::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutputByName(FName("Out")); }

UClass* UQuestNodeAddObjective::GetControllerClass() const { return UQuestNodeAddObjective_Controller::StaticClass(); }
UClass* UQuestNodeUpdateObjective::GetControllerClass() const { return UQuestNodeUpdateObjective_Controller::StaticClass(); }
UClass* UQuestNodeFinishObjective::GetControllerClass() const { return UQuestNodeFinishObjective_Controller::StaticClass(); }
UClass* UQuestNodeReactivateObjective::GetControllerClass() const { return UQuestNodeReactivateObjective_Controller::StaticClass(); }

// --- the controllers ---

UQuestNodeObjectiveBase* UQuestNodeObjectiveController::GetObjectiveNode() const { return Cast<UQuestNodeObjectiveBase>(GetNode()); }

// Null when the controller has no node or the node finds no quest system. Each Start checks for
// this before doing any work.
UJournal* UQuestNodeObjectiveController::GetJournal() const
{
    const UQuestNode* Owner = GetNode();
    const UQuestSystemInterface* System = Owner ? Owner->GetQuestSystem() : nullptr;
    return System ? System->GetJournal() : nullptr;
}

// Returns the quest asset set on the node, not the journal's running copy; callers use it as the
// key to look that copy up. An asset whose Id is invalid is treated like a missing one, with an
// error reported and null returned.
UQuest* UQuestNodeObjectiveController::CheckQuest()
{
    const UQuestNodeObjectiveBase* Owner = GetObjectiveNode();
    UQuest* Quest = Owner ? Owner->Objective.Quest : nullptr;
    if (!Quest || !Quest->Id.IsValid())
    {
        ReportError(FText::FromString("Missing or invalid quest"));
        return nullptr;
    }
    return Quest;
}

// Inverts the node's setting. Without a node the answer is false, so notifications are shown by
// default.
bool UQuestNodeObjectiveController::IsSilent() const
{
    const UQuestNodeObjectiveBase* Owner = GetObjectiveNode();
    return Owner && !Owner->bShowNotification;
}

// Accepts a null Instance and reports it as a missing objective, so callers may pass the result of
// a failed quest lookup directly.
FObjective* UQuestNodeObjectiveController::FindObjectiveOrReport(UQuest* Instance, const FGuid& ObjectiveId)
{
    FObjective* Objective = Instance ? Instance->FindObjective(ObjectiveId) : nullptr;
    if (!Objective)
    {
        ReportError(FText::FromString("Objective not found."));
    }
    return Objective;
}

// Expects the objective to have been changed already, since the journal is told about the values
// as they stand now. The journal is notified whatever bTrigger says; bTrigger decides just the
// autosave.
void UQuestNodeObjectiveController::NotifyAndAutosave(UQuest* Instance, const FObjective& Objective, bool bTrigger, const FString& Source)
{
    if (UJournal* Journal = GetJournal())
    {
        Journal->NotifyObjectiveUpdated(Instance, Objective, IsSilent());
    }
    if (!bTrigger)
    {
        return;
    }
    const UQuestNode* Owner = GetNode();
    if (UQuestSystemInterface* System = Owner ? Owner->GetQuestSystem() : nullptr)
    {
        System->ScheduleAutosave(Source, Owner->GetReadableNodePath(), false, EQuestAutosaveType::Default);
        // Set only after a save has really been scheduled. Without a quest system the flag stays
        // false and Activate fires Out immediately.
        bAutosaveRequested = true;
    }
}

void UQuestNodeAddObjective_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeAddObjective>(GetNode());
    UJournal* Journal = GetJournal();
    if (!Owner || !Journal)
    {
        return;
    }
    const FGuid ObjectiveId = Owner->Objective.Guid;
    UQuest* Asset = CheckQuest();
    if (Asset)
    {
        // Has to come before the finished check below, which would otherwise leave the method for
        // a quest the node is set to reopen.
        if (Owner->bReactivateQuestIfNeeded)
        {
            Journal->ReactivateQuest(Asset);
        }
        // A quest that still counts as finished is left alone, and returning here skips the
        // tracking step at the end as well.
        if (Journal->FindFinishedQuestInstanceUsingAsset(Asset))
        {
            return;
        }
        UQuest* Instance = Journal->FindQuestInstanceUsingAsset(Asset);
        if (!Instance)
        {
            Instance = Journal->AddQuest(Asset, IsSilent());
        }
        if (FObjective* Objective = FindObjectiveOrReport(Instance, ObjectiveId))
        {
            bool bChanged = false;
            // Just an objective that was never revealed gets activated. One already active or
            // finished keeps its state and its reveal time when the node runs again.
            if (Objective->State == EObjectiveState::EOS_None)
            {
                Objective->TimeRevealed = FDateTime::Now();
                Objective->State = EObjectiveState::EOS_Active;
                bChanged = true;
            }
            // EOS_None means the other objectives are left as they are. Otherwise those still
            // active take the chosen state, and the journal hears of each one; this does not set
            // bChanged, so it cannot lead to an autosave by itself.
            if (Owner->CompletePrevious != EObjectiveState::EOS_None)
            {
                for (FObjective& Other : Instance->Objectives)
                {
                    if (Other.Id != ObjectiveId && Other.State == EObjectiveState::EOS_Active)
                    {
                        Other.State = Owner->CompletePrevious;
                        Journal->NotifyObjectiveUpdated(Instance, Other, IsSilent());
                    }
                }
            }
            // The test for a positive value comes before the cast, as -1 would turn into
            // 4294967295. With MaxCount 5 on an objective holding 3, the first run stores 5 and
            // marks a change; a second run finds them equal and does nothing.
            if (Owner->MaxCount > 0 && uint32(Owner->MaxCount) != Objective->MaxCount)
            {
                Objective->MaxCount = uint32(Owner->MaxCount);
                bChanged = true;
            }
            if (bChanged)
            {
                NotifyAndAutosave(Instance, *Objective, Owner->bTriggerAutosave, Owner->AutosaveSource);
            }
        }
    }
    // Independent of bChanged: tracking is requested even when the objective was already in the
    // wanted state.
    if (Owner->bForceTrack)
    {
        Journal->TrackQuestObjective(Owner->TrackedQuestType, Asset, ObjectiveId);
    }
}

void UQuestNodeUpdateObjective_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeUpdateObjective>(GetNode());
    UJournal* Journal = GetJournal();
    if (!Owner || !Journal)
    {
        return;
    }
    UQuest* Asset = CheckQuest();
    UQuest* Instance = Asset ? Journal->FindQuestInstanceUsingAsset(Asset) : nullptr;
    // Instance is null when the quest is invalid or not in the journal, and both cases end in the
    // error from this call. An invalid quest is therefore reported twice, first by CheckQuest and
    // then here.
    FObjective* Objective = FindObjectiveOrReport(Instance, Owner->Objective.Guid);
    if (!Objective)
    {
        return;
    }
    // The change is relative: a count of 2 with a CounterChange of 3 becomes 5. The objective's
    // state is not touched here.
    Objective->CurrentCount += float(Owner->CounterChange);
    NotifyAndAutosave(Instance, *Objective, Owner->bTriggerAutosave, Owner->AutosaveSource);
}

void UQuestNodeFinishObjective_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeFinishObjective>(GetNode());
    UJournal* Journal = GetJournal();
    if (!Owner || !Journal)
    {
        return;
    }
    Journal->TrackingValidationDelay = 2;
    UQuest* Asset = CheckQuest();
    UQuest* Instance = Asset ? Journal->FindQuestInstanceUsingAsset(Asset) : nullptr;
    // A quest that is not in the journal ends the work without an error, unlike in the update
    // controller.
    if (!Instance)
    {
        return;
    }
    FObjective* Objective = FindObjectiveOrReport(Instance, Owner->Objective.Guid);
    if (!Objective)
    {
        return;
    }
    // An unrevealed objective is never finished, and an active one is. One that has already ended
    // takes the new state only with the override, so a failed objective stays failed by default.
    if (Objective->State == EObjectiveState::EOS_None ||
        (Objective->State != EObjectiveState::EOS_Active && !Owner->bOverrideAlreadyFinishedObjective))
    {
        return;
    }
    Objective->State = Owner->FinalState;
    NotifyAndAutosave(Instance, *Objective, Owner->bTriggerAutosave, Owner->AutosaveSource);
}

void UQuestNodeReactivateObjective_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeReactivateObjective>(GetNode());
    UJournal* Journal = GetJournal();
    if (!Owner || !Journal)
    {
        return;
    }
    UQuest* Asset = CheckQuest();
    if (!Asset)
    {
        return;
    }
    // Done before the lookup, so that the search below sees the journal as it is after the quest
    // was reopened.
    if (Owner->bReactivateQuestIfNeeded)
    {
        Journal->ReactivateQuest(Asset);
    }
    UQuest* Instance = Journal->FindQuestInstanceUsingAsset(Asset);
    if (!Instance)
    {
        return;
    }
    FObjective* Objective = FindObjectiveOrReport(Instance, Owner->Objective.Guid);
    if (!Objective)
    {
        return;
    }
    // Already active means no notification and no autosave, so Out is not delayed. Other states,
    // EOS_None included, move to active.
    if (Objective->State == EObjectiveState::EOS_Active)
    {
        return;
    }
    Objective->State = EObjectiveState::EOS_Active;
    NotifyAndAutosave(Instance, *Objective, Owner->bTriggerAutosave, Owner->AutosaveSource);
}
