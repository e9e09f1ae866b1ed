#include "Nodes/QuestNodeAddObjective.h"
#include "Nodes/QuestNodeFinishObjective.h"
#include "Nodes/QuestNodeReactivateObjective.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"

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
    QS_PROPERTY(C, bTriggerAutosave);
    QS_PROPERTY(C, AutosaveSource);
    QS_PROPERTY(C, bReactivateQuestIfNeeded);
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

UQuestNodeObjectiveBase::UQuestNodeObjectiveBase()
{
    Inputs = {FName("In")};
    Outputs = {FName("Out")};
}
