#pragma once
// Holds while a character's health compares with a threshold (an absolute value, or a percentage of its maximum
// health); for the vampire player the blood counts as health, against the blood bar's maximum. A death makes the
// tested value 0, so "health at most X" holds at death and "health above X" does not. While the node waits the
// observed character's health (and the player's blood) changes wake it when the test holds, unless the character is
// the target of a playing focus ability and bAllowedDuringFocusAbility is false: then the node is woken once the
// ability has finished. A reference to community NPCs observes the first NPC that is spawned (one at a time). No
// controller, no latch.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Conditions/QuestStubSetObserver.h"
#include "MovieScene/MovieSceneFactCondition.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

class AQuillstoneCharacterBase;
class UFocusAbilityBase;
class UFocusAbilitiesSubsystem;

QS_ENUM(EConditionTestType, uint8, ECTT_AbsoluteValue = 0, ECCT_Percentage = 1)

class UQuestConditionHealthType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionHealthType, UQuestConditionType)
public:
    ~UQuestConditionHealthType() override;
    bool IsFinal() const override { return false; }
    // Older data kept the percentage in AbsoluteValue: a negative Percentage takes AbsoluteValue.
    void PostLoad() override;
    // The first resolved actor is a character whose value passes the test; with the died flag the value is 0.
    bool EvaluateCondition() const override;
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    void EndEvaluation(FQuestRunContext& Context) override;
    // The value test on a character (null only with the died flag). Reports a missing ability system or
    // attribute set through the owning node and answers false.
    bool TestCharacter(const AQuillstoneCharacterBase* Character) const;

    void OnTargetHealthChanged(float NewValue, float OldValue);
    void OnDied();
    void OnFocusAbilityFinished(UFocusAbilityBase* PreviousAbility);

    bool HasDied() const { return bDied; }

    FActorReference ActorRef;
    EConditionCheckType Condition = EConditionCheckType::EVCT_LessEqual;
    EConditionTestType TestType = EConditionTestType::ECTT_AbsoluteValue;
    // Health points (ECTT_AbsoluteValue).
    float AbsoluteValue = 0.0f;
    // Percent of the maximum, 0 to 100 (ECCT_Percentage); -1 in data older than percentages.
    float Percentage = -1.0f;
    // False: a target of a playing focus ability wakes the node only when the ability has finished.
    bool bAllowedDuringFocusAbility = false;

    TWeakObjectPtr<AQuillstoneCharacterBase> ObservedCharacter;

private:
    void Observe(AQuillstoneCharacterBase* Character);
    void StopObserving();

    std::unique_ptr<FQuestStubSetObserver> NpcObserver;
    TWeakObjectPtr<UFocusAbilitiesSubsystem> FocusAbilities;
    FDelegateHandle HealthHandle;
    FDelegateHandle BloodHandle;
    FDelegateHandle DiedHandle;
    FDelegateHandle FocusFinishedHandle;
    bool bDied = false;
};
