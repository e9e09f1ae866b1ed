#pragma once
// Holds while every referenced character is on the ground (its movement mode is its default land mode) or, with
// OffTheGround, while none is. While the node waits, movement-mode changes of the characters resolved when the wait
// began wake it when the condition holds. A reference that finds no actor is reported and answers false.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Framework/CharacterMovementComponent.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

#include <utility>
#include <vector>

class ACharacter;

QS_ENUM(EMovementModeWalkingTestExpectedResult, uint8, OnTheGround = 0, OffTheGround = 1)

class UQuestConditionCharacterMovementModeWalkingType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCharacterMovementModeWalkingType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // The walk over the resolved actors stops at the first that fails; an actor that is not a character, or one
    // without a movement component, fails. Nothing resolved: "No Actor found!" and false.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
    EMovementModeWalkingTestExpectedResult ExpectedResult = EMovementModeWalkingTestExpectedResult::OnTheGround;
};

class UQuestConditionCharacterMovementModeWalkingType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionCharacterMovementModeWalkingType_Controller, UQuestNodeController)
public:
    ~UQuestConditionCharacterMovementModeWalkingType_Controller() override;
    // Listens to the movement-mode changes of every resolved character; reports "Actor %s is not a Character." for
    // any other resolved actor.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnMovementModeChanged(ACharacter* Character, EMovementMode PreviousMode, uint8 PreviousCustomMode);

    size_t GetBoundCharacterCount() const { return Bound.size(); }

private:
    void UnbindAll();
    std::vector<std::pair<TWeakObjectPtr<ACharacter>, FDelegateHandle>> Bound;
};
