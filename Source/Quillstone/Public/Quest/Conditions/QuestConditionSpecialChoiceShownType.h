#pragma once
// Met once a dialogue reveals a choice line that carries a special choice of ChoiceType (or a kind derived from it)
// and that the player can pick; it stays met. While watched it follows the choice nodes of the cinematic dialogue
// that plays and of every one that starts playing later.
#include "Conditions/QuestConditionType.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UCinematicDialogue;
class UCinematicNode_Choice;
class USpecialDialogueChoice;

class UQuestConditionSpecialChoiceShownType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionSpecialChoiceShownType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    TSubclassOf<USpecialDialogueChoice> ChoiceType;

    // Tests the playing dialogue's choice node, if it shows one, and follows the choices its choice nodes reveal;
    // every dialogue that starts playing while not met is followed as well.
    void Start(UWorld* InWorld) override;
    // Stops following the dialogues.
    void Stop() override;
    // A choice node revealed its lines: nothing once met, else the lines are tested and a match is reported.
    void OnChoicesRevealed(const UCinematicNode_Choice& ChoiceNode);
    bool IsFulfilled() const override { return bMet; }
    bool EvaluateCondition() const override { return bMet; }
    void ForceEvaluatingConditionToTrue() override { bMet = true; }
    void ForceEvaluatingConditionToFalse() override { bMet = false; }

private:
    void FollowChoices(UCinematicDialogue* Dialogue);
    void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    void OnChoiceNodeStarted(UCinematicNode_Choice* ChoiceNode);

    bool bMet = false;
    TWeakObjectPtr<UWorld> World;
    std::vector<TWeakObjectPtr<UCinematicDialogue>> FollowedDialogues;
};
