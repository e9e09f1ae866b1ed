#pragma once
// Waits for a focus action of the player: only the action it pauses for, and only by the abilities it allows.
// Declared with what the focus abilities call; the condition's own events come with the quest conditions.
#include "Conditions/QuestConditionType.h"
#include "Object/SubclassOf.h"

#include <vector>

class UFocusAbilityBase;

QS_ENUM(EFocusActionConditionType, uint8, StartFocusMode, EndFocusMode, ActionCanceled, ActionSubmitted, ActionExecuted, PlanExecutionStarted,
        FocusTargetChanged, ChargedActionSlots, SpentActionSlots)

class UQuestConditionFocusActionType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionFocusActionType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    // Triggers for any focus ability while AllowedAbilities is empty, else only for an ability whose exact class
    // is listed (a listed parent class does not count).
    void OnFocusAction(const UFocusAbilityBase* InAbility);
    // Marks the condition met.
    void Trigger() { bTriggered = true; }

    EFocusActionConditionType PauseUntil = EFocusActionConditionType::StartFocusMode;
    std::vector<TSubclassOf<UFocusAbilityBase>> AllowedAbilities;
    bool bFullyCharged = false;
    int32 ChargedSlots = 0;
    bool bTriggered = false;
};
