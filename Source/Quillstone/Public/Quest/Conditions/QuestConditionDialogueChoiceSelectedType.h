/*
 * The condition declares no data of its own; its answer rests on a latch in the controller, which
 * also holds what it needs to drop its subscription to the cinematic subsystem.
 */
#pragma once
// Met once any dialogue choice is selected while the node waits. Final: the controller's latch.
#include "Conditions/QuestConditionType.h"
#include "Core/Guid.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UCinematicSubsystem;

class UQuestConditionDialogueChoiceSelectedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDialogueChoiceSelectedType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
};

class UQuestConditionDialogueChoiceSelectedType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionDialogueChoiceSelectedType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionDialogueChoiceSelectedType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // The condition has no field to compare these arguments with, so it cannot wait for one
    // particular choice.
    void OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced);

private:
    void Unbind();
    // Weak, so a waiting node does not keep the subsystem alive; it can be gone before Unbind
    // runs.
    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
    FDelegateHandle ChoiceHandle;
};
