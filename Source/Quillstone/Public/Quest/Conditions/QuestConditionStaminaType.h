#pragma once
// Holds while a character's stamina compares with a threshold (an absolute value, or a percentage of its maximum
// stamina). While the node waits, stamina changes of the character resolved when the wait began wake it when the
// test holds. No controller, no latch.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "MovieScene/MovieSceneFactCondition.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestConditionHealthType.h"

class UQuestConditionStaminaType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionStaminaType, UQuestConditionType)
public:
    ~UQuestConditionStaminaType() override;
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    void EndEvaluation(FQuestRunContext& Context) override;
    bool TestCharacter(const AQuillstoneCharacterBase* Character) const;
    void OnTargetStaminaChanged(float NewValue, float OldValue);

    FActorReference ActorRef;
    EConditionCheckType Condition = EConditionCheckType::EVCT_LessEqual;
    EConditionTestType TestType = EConditionTestType::ECTT_AbsoluteValue;
    float AbsoluteValue = 0.0f;
    // Percent of the maximum, 0 to 100.
    float Percentage = 0.0f;

    TWeakObjectPtr<AQuillstoneCharacterBase> ObservedCharacter;

private:
    void StopObserving();
    FDelegateHandle StaminaHandle;
};
