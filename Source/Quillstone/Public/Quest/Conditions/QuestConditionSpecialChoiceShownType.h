#pragma once
// Met once a dialogue reveals a choice line that carries a special choice of ChoiceType (or a kind derived from it)
// and that the player can pick; it stays met (final: the controller's latch). While the node waits the controller
// follows the choice nodes of the cinematic dialogue that plays and of every one that starts playing later.
#include "Conditions/QuestConditionType.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

#include <vector>

class UCinematicDialogue;
class UCinematicNode_Choice;
class UCinematicSubsystem;
class USpecialDialogueChoice;

class UQuestConditionSpecialChoiceShownType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionSpecialChoiceShownType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    // Empty: matches no choice.
    TSubclassOf<USpecialDialogueChoice> ChoiceType;
};

class UQuestConditionSpecialChoiceShownType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionSpecialChoiceShownType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionSpecialChoiceShownType_Controller() override;
    // Tests the playing dialogue's choice node, if it shows one, and follows the choices its choice nodes reveal;
    // every dialogue that starts playing while not latched is followed as well.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // The choice test: nothing once latched, else the lines are tested and a match latches and wakes the node.
    void OnChoicesRevealed(UCinematicNode_Choice* ChoiceNode);
    void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);

private:
    void FollowChoices(UCinematicDialogue* Dialogue);
    void Unbind();

    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
    std::vector<TWeakObjectPtr<UCinematicDialogue>> FollowedDialogues;
};
