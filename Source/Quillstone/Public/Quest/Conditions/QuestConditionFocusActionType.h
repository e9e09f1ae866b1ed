#pragma once
// Waits for a moment of the player's combat focus: focus targeting starting or ending, an action cancelled,
// submitted or executed (by the abilities AllowedAbilities lists, any when it is empty), the plan's execution
// starting, the focus target changing, the action cost being applied, or the charged action slots reaching a
// threshold (ChargedSlots, or the unlocked slots with bFullyCharged). Final: a latch on the condition, with the
// current state answering too for the start, the end and the charged slots. Without a controller; without the
// player's focus component it is false and watches nothing. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class UAbilitySystemComponent;
class UCombatFocusComponent;
class UFocusAbilityBase;
struct FOnAttributeChangeData;

QS_ENUM(EFocusActionConditionType, uint8, StartFocusMode = 0, EndFocusMode = 1, ActionCanceled = 2, ActionSubmitted = 3, ActionExecuted = 4,
        PlanExecutionStarted = 5, FocusTargetChanged = 6, ChargedActionSlots = 7, SpentActionSlots = 8)

class UQuestConditionFocusActionType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionFocusActionType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    void ForceEvaluatingConditionToTrue() override { bTriggered = true; }
    void ForceEvaluatingConditionToFalse() override { bTriggered = false; }
    // Binds the player's focus notification that PauseUntil names, once.
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    // Unbinds, clears the latch and cancels the poll.
    void EndEvaluation(FQuestRunContext& Context) override;

    // The awaited moment: latches.
    void OnConditionTriggered();
    // An action of InAbility: latches for any ability while AllowedAbilities is empty, else only for an ability
    // whose exact class is listed (a listed parent class does not count).
    void OnFocusAction(UFocusAbilityBase* InAbility);
    void OnFocusTargetChanged(AActor* TargetActor);
    // Latches when the condition holds now, else polls again after PollInterval.
    void OnReEvaluateCondition();
    // Sets the latch and wakes the node.
    void Trigger();
    bool IsLatched() const { return bTriggered; }

    static constexpr float PollInterval = 0.1f;

    EFocusActionConditionType PauseUntil = EFocusActionConditionType::StartFocusMode;
    std::vector<TSubclassOf<UFocusAbilityBase>> AllowedAbilities;
    // ChargedActionSlots: the threshold is the player's unlocked slots instead of ChargedSlots.
    bool bFullyCharged = false;
    // ChargedActionSlots: how many charged slots are awaited.
    float ChargedSlots = 1.0f;

private:
    // The charged-slots threshold of the player now.
    float ChargedSlotsThreshold(const UAbilitySystemComponent& Abilities) const;
    void OnChargedSlotsChanged(const FOnAttributeChangeData& Data);
    UCombatFocusComponent* FindFocus() const;

    bool bBound = false;
    bool bTriggered = false;
    TWeakObjectPtr<UCombatFocusComponent> BoundFocus;
    TWeakObjectPtr<UAbilitySystemComponent> BoundAbilities;
    FDelegateHandle ChargedSlotsHandle;
    TWeakObjectPtr<UWorld> PollWorld;
    FTimerHandle PollTimer;
};
