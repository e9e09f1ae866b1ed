#pragma once
// Holds when the referenced cinematic character is in no dialogue: latched by the controller when a dialogue finishes
// and the character is free; otherwise tested at each evaluation. A reference that finds no cinematic character is
// reported ("Cinematic Character not found!") and fails. Final.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UCinematicDialogue;
class UCinematicSubsystem;

class UQuestConditionCharacterFinishedDialoguesType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCharacterFinishedDialoguesType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    // The latch, or else the character test.
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // The first resolved actor is a cinematic character that no dialogue binds now.
    bool TestCharacter() const;

    FActorReference ActorRef;
};

class UQuestConditionCharacterFinishedDialoguesType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionCharacterFinishedDialoguesType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionCharacterFinishedDialoguesType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnDialogueFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState);
    void OnGameplayDialogueFinished(UCinematicDialogue* Dialogue);

private:
    void Retest();
    void Unbind();
    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
    FDelegateHandle FinishedHandle;
    FDelegateHandle GameplayFinishedHandle;
};
