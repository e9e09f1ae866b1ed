#pragma once
// Met once the playback of WaitForDialogue starts (a cinematic or a gameplay dialogue), compared by asset path so the
// asset need not be loaded; a start before the wait began does not count. Final: the controller's latch.
#include "Conditions/QuestConditionType.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UCinematicDialogue;
class UCinematicSubsystem;

class UQuestConditionDialoguePlaybackStartedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDialoguePlaybackStartedType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    // Empty: never met.
    TSoftObjectPtr<UCinematicDialogue> WaitForDialogue;
};

class UQuestConditionDialoguePlaybackStartedType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionDialoguePlaybackStartedType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionDialoguePlaybackStartedType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    // Clears the latch as well.
    void Stop(FQuestRunContext& Context) override;
    void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    void OnGameplayDialoguePlaybackStarted(UCinematicDialogue* Dialogue);

private:
    void Unbind();
    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
};
